#include "platform/terminal/terminal_probe.h"

#include <gtest/gtest.h>

#include <string_view>

namespace rivuk {
namespace {

std::span<const std::uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(TerminalProbe, AnswersTellWhatTheTerminalCanDo) {
  struct Case {
    std::string_view reply;
    bool kittyKeyboard, kittyGraphics, sixel;
  };
  const Case cases[] = {
      {"\x1b[?1u\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", true, true, false},  // kitty
      {"\x1b[?0u\x1b[?65;4;6;22c", true, false, true},  // foot: flags 0 still answers
      {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62c", false, false, false},
      {"\x1b[?63;1;2;4;6c", false, false, true},  // xterm with sixel
      {"\x1b[?1;2c", false, false, false},        // tmux
      {"\x1b[?6c", false, false, false},          // the Linux console
      {"\x1b[?64;14c", false, false, false},      // 14 is not 4
  };
  for (const Case& c : cases) {
    ProbeReplies replies;
    EXPECT_TRUE(replies.feed(bytes(c.reply)));
    EXPECT_EQ(replies.features().kittyKeyboard, c.kittyKeyboard);
    EXPECT_EQ(replies.features().kittyGraphics, c.kittyGraphics);
    EXPECT_EQ(replies.features().sixel, c.sixel);
    EXPECT_TRUE(replies.typed().empty());
  }
}

TEST(TerminalProbe, AnswersSplitOverReadsAreJoined) {
  ProbeReplies replies;
  EXPECT_FALSE(replies.feed(bytes("\x1b[?")));
  EXPECT_FALSE(replies.feed(bytes("1u\x1b_Gi=31;O")));
  EXPECT_FALSE(replies.feed(bytes("K\x1b\\\x1b")));
  EXPECT_FALSE(replies.feed(bytes("[?62;")));
  EXPECT_TRUE(replies.feed(bytes("4c")));
  EXPECT_TRUE(replies.features().kittyKeyboard);
  EXPECT_TRUE(replies.features().kittyGraphics);
  EXPECT_TRUE(replies.features().sixel);
  EXPECT_TRUE(replies.typed().empty());
}

TEST(TerminalProbe, CellSizeInPixels) {
  struct Case {
    std::string_view reply;
    int width, height;
    std::string_view typed;
  };
  const Case cases[] = {
      {"\x1b[6;13;6t\x1b[?63;4c", 6, 13, ""},
      {"\x1b[?63;4c", 0, 0, ""},                            // not answered
      {"\x1b[6;20t\x1b[?63;4c", 0, 0, ""},                 // no width
      {"\x1b[6;99999;8t\x1b[?63;4c", 8, 0, ""},            // no such height
      {"\x1b[6;5~\x1b[?63;4c", 0, 0, "\x1b[6;5~"},          // Ctrl+PageDown typed
  };
  for (const Case& c : cases) {
    ProbeReplies replies;
    EXPECT_TRUE(replies.feed(bytes(c.reply))) << c.reply.substr(1);
    EXPECT_EQ(replies.features().cellWidth, c.width) << c.reply.substr(1);
    EXPECT_EQ(replies.features().cellHeight, c.height) << c.reply.substr(1);
    EXPECT_EQ(replies.typed(), c.typed) << c.reply.substr(1);
  }
  ProbeReplies split;
  EXPECT_FALSE(split.feed(bytes("\x1b[6")));
  EXPECT_FALSE(split.feed(bytes(";16;8")));
  EXPECT_TRUE(split.feed(bytes("t\x1b[?62;4c")));
  EXPECT_EQ(split.features().cellWidth, 8);
  EXPECT_EQ(split.features().cellHeight, 16);
}

TEST(TerminalProbe, KeysTypedMeanwhileAreKept) {
  ProbeReplies replies;
  EXPECT_FALSE(replies.feed(bytes(" 7\x1b[A")));
  EXPECT_TRUE(replies.feed(bytes("\r\x1b[?1;2c2\x1b")));
  replies.finish();  // the Escape at the end was a key, not the start of an answer
  EXPECT_EQ(replies.typed(), " 7\x1b[A\r2\x1b");
  EXPECT_FALSE(replies.features().kittyKeyboard);
}

TEST(TerminalProbe, NoAnswerLeavesNothingOn) {
  ProbeReplies replies;
  EXPECT_FALSE(replies.feed(bytes("x")));
  replies.finish();
  EXPECT_FALSE(replies.features().answered);
  EXPECT_FALSE(replies.features().kittyKeyboard);
  EXPECT_EQ(replies.typed(), "x");
}

}  // namespace
}  // namespace rivuk
