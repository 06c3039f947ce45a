/*
 * Runs replies as a terminal would send them through a KeyDecoder and checks which features
 * ProbeReplies draws from them. The decoder sorts the bytes into answers and typed keys; the
 * answers go on to the ProbeReplies and the keys come back to the test, so both sides of the split
 * can be checked. Each reply under test gets a ProbeReplies of its own, so nothing one terminal
 * switched on shows in the next. The questions sent at the start, and the multiplexer check, are
 * tested directly without any decoding.
 */
#include "platform/terminal/terminal_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "tests/terminal/decoded_events.h"

namespace rivuk {
namespace {

// The start's wait: what the terminal sends, read by the key decoder in the given pieces,
// its answers handed to the probe; the keys typed meanwhile are returned.
std::vector<KeyEvent> probe(ProbeReplies& replies, const std::vector<std::string_view>& reads) {
  // One decoder serves all the pieces of a call, so a sequence cut between two reads can be
  // joined.
  KeyDecoder decoder;
  DecodedInput out;
  for (const std::string_view read : reads) {
    // Each piece carries the same time, so no wait can run out between two reads.
    decoder.feed(std::span(reinterpret_cast<const std::uint8_t*>(read.data()), read.size()),
                 KeyDecoder::Clock::time_point{}, out);
  }
  for (const std::string& answer : answersOf(out)) replies.take(answer);
  return keysOf(out);
}

TEST(TerminalProbe, AnswersTellWhatTheTerminalCanDo) {
  struct Case {
    std::string_view reply;
    bool kittyKeyboard, kittyGraphics, sixel;
  };
  // Sixel needs a parameter that is exactly 4: "65;4;6;22" has one, "64;14" has not. A graphics
  // reply counts only with OK, so the ENOTSUPPORTED one leaves kittyGraphics false.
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
    EXPECT_TRUE(probe(replies, {c.reply}).empty()) << c.reply.substr(1);
    // Holds even for rows with no feature, since each reply ends with the device attributes.
    EXPECT_TRUE(replies.features().answered);
    EXPECT_EQ(replies.features().kittyKeyboard, c.kittyKeyboard) << c.reply.substr(1);
    EXPECT_EQ(replies.features().kittyGraphics, c.kittyGraphics) << c.reply.substr(1);
    EXPECT_EQ(replies.features().sixel, c.sixel) << c.reply.substr(1);
  }
}

TEST(TerminalProbe, AnswersSplitOverReadsAreJoined) {
  ProbeReplies replies;
  // The cuts fall inside a sequence, inside the graphics string, and right after an Escape, which
  // must not come out as a key.
  EXPECT_TRUE(probe(replies, {"\x1b[?", "1u\x1b_Gi=31;O", "K\x1b\\\x1b", "[?62;", "4c"}).empty());
  EXPECT_TRUE(replies.features().answered);
  EXPECT_TRUE(replies.features().kittyKeyboard);
  EXPECT_TRUE(replies.features().kittyGraphics);
  EXPECT_TRUE(replies.features().sixel);
}

TEST(TerminalProbe, CellSizeInPixels) {
  struct Case {
    std::string_view reply;
    int width, height;
    std::size_t keys;
  };
  // The height comes before the width: "6;13;6t" is 13 high and 6 wide. A height out of range
  // becomes 0 while the width beside it is kept.
  const Case cases[] = {
      {"\x1b[6;13;6t\x1b[?63;4c", 6, 13, 0},
      {"\x1b[?63;4c", 0, 0, 0},                 // not answered
      {"\x1b[6;20t\x1b[?63;4c", 0, 0, 0},       // no width
      {"\x1b[6;99999;8t\x1b[?63;4c", 8, 0, 0},  // no such height
      {"\x1b[6;5~\x1b[?63;4c", 0, 0, 1},        // Ctrl+PageDown typed
  };
  for (const Case& c : cases) {
    ProbeReplies replies;
    EXPECT_EQ(probe(replies, {c.reply}).size(), c.keys) << c.reply.substr(1);
    EXPECT_EQ(replies.features().cellWidth, c.width) << c.reply.substr(1);
    EXPECT_EQ(replies.features().cellHeight, c.height) << c.reply.substr(1);
  }
  ProbeReplies split;
  probe(split, {"\x1b[6", ";16;8", "t\x1b[?62;4c"});
  EXPECT_EQ(split.features().cellWidth, 8);
  EXPECT_EQ(split.features().cellHeight, 16);
}

TEST(TerminalProbe, KeysTypedMeanwhileAreKeysAndNoAnswer) {
  ProbeReplies replies;
  const auto keys = probe(replies, {" 7\x1b[A", "\r\x1b[?1;2c2"});
  // Space, 7, the up arrow and Enter, then the 2 that follows the answer's final c.
  EXPECT_EQ(keys.size(), 5u);
  EXPECT_TRUE(replies.features().answered);
  EXPECT_FALSE(replies.features().kittyKeyboard);
}

TEST(TerminalProbe, SynchronizedUpdateWhereTheModeIsKnown) {
  struct Case {
    std::string_view reply;
    bool synchronized;
  };
  // Only states 1 and 2 of mode 2026 count.
  const Case cases[] = {
      {"\x1b[?2026;2$y\x1b[?62c", true},   // known, off now
      {"\x1b[?2026;1$y\x1b[?62c", true},   // known, on
      {"\x1b[?2026;0$y\x1b[?62c", false},  // not known
      {"\x1b[?2026;4$y\x1b[?62c", false},  // fixed off
      {"\x1b[?2027;2$y\x1b[?62c", false},  // another mode
      {"\x1b[?62c", false},                // no answer
  };
  for (const Case& c : cases) {
    ProbeReplies replies;
    EXPECT_TRUE(probe(replies, {c.reply}).empty()) << c.reply.substr(1);
    EXPECT_EQ(replies.features().synchronizedUpdate, c.synchronized) << c.reply.substr(1);
  }
}

TEST(TerminalProbe, NoGraphicsQueryInsideAMultiplexer) {
  EXPECT_NE(startQuestions(false).find(kGraphicsQuery), std::string::npos);
  const std::string inside = startQuestions(true);
  EXPECT_EQ(inside.find("\x1b_"), std::string::npos) << "no string of any kind";
  // The order matters: a question placed after this one could be answered when the wait is already
  // over.
  EXPECT_TRUE(inside.ends_with(kDeviceAttributesQuery)) << "its answer ends the wait";
  EXPECT_NE(inside.find(kSynchronizedUpdateQuery), std::string::npos);
  struct Case {
    const char* tmux;
    const char* sty;
    std::string_view term;
    bool inside;
  };
  // Either variable is enough whatever the terminal type says; an empty one counts as unset.
  const Case cases[] = {
      {"/tmp/tmux-1000/default,123,0", nullptr, "xterm-256color", true},
      {nullptr, "123.pts-1.host", "xterm", true},
      {nullptr, nullptr, "tmux-256color", true},
      {nullptr, nullptr, "screen.xterm-256color", true},
      {"", "", "xterm-kitty", false},
      {nullptr, nullptr, "xterm-256color", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(insideMultiplexer(c.tmux, c.sty, c.term), c.inside) << c.term;
  }
}

TEST(TerminalProbe, NoAnswerLeavesNothingOn) {
  ProbeReplies replies;
  EXPECT_EQ(probe(replies, {"x"}).size(), 1u);
  // This tells a silent terminal from one that answered but has no features.
  EXPECT_FALSE(replies.features().answered);
  EXPECT_FALSE(replies.features().kittyKeyboard);
}

}  // namespace
}  // namespace rivuk
