#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/pc_keys.h"
#include "platform/terminal/terminfo_keys.h"

namespace rivuk {
namespace {

using Clock = KeyDecoder::Clock;
const Clock::time_point kStart{};

std::vector<KeyEvent> decode(const char* term, std::string_view bytes) {
  KeyDecoder decoder(terminfoKeysFor(term));
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  auto events = decoder.feed(std::span(data, bytes.size()), kStart);
  const auto late = decoder.expire(kStart + KeyDecoder::kEscapeWait);
  events.insert(events.end(), late.begin(), late.end());
  return events;
}

std::string shown(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    out += (u < 32 || u > 126) ? "\\x" + std::to_string(u) + " " : std::string(1, c);
  }
  return out;
}

constexpr KeyEvent key(std::uint8_t character, std::uint8_t scan, bool ctrl = false,
                       bool alt = false) {
  return {{character, scan}, ctrl, alt};
}

TEST(KeyDecoder, TerminalSequencesGiveThePcKeystrokes) {
  struct Case {
    const char* term;
    std::string_view bytes;
    KeyEvent expected;
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      // Characters carry the scan code of their key; control keys their PC codes.
      {"xterm-256color", "7", key('7', 8)},
      {"xterm-256color", "A", key('A', 30)},
      {"xterm-256color", " ", key(' ', 57)},
      {"xterm-256color", "\r", key(13, 28)},
      {"xterm-256color", "\x7f", key(8, 14)},
      {"xterm-256color", "\t", key(9, 15)},
      {"xterm-256color", "\x03", key(3, 46, true)},   // Ctrl+C is a key
      {"xterm-256color", "\x01", key(1, 30, true)},
      {"xterm-256color", "\x1a", key(26, 44, true)},  // Ctrl+Z too
      {"xterm-256color", "\xc3\xa9", key(130, 0)},    // é is code 130
      // Alt arrives as an Escape before the key.
      {"xterm-256color", "\x1b" "a", key(0, 30, false, true)},
      {"xterm-256color", "\x1b" "A", key(0, 30, false, true)},
      {"xterm-256color", "\x1b" "1", key(0, 120, false, true)},
      {"xterm-256color", "\x1b" "0", key(0, 129, false, true)},
      // Function keys, with the modifiers xterm encodes.
      {"xterm-256color", "\x1bOP", key(0, 59)},
      {"xterm-256color", "\x1b[21~", key(0, 68)},
      {"xterm-256color", "\x1b[23~", key(0, 133)},
      {"xterm-256color", "\x1b[24~", key(0, 134)},
      {"xterm-256color", "\x1b[1;2P", key(0, 84)},
      {"xterm-256color", "\x1b[1;5P", key(0, 94, true)},
      {"xterm-256color", "\x1b[1;3P", key(0, 104, false, true)},
      {"xterm-256color", "\x1b[24;2~", key(0, 136)},
      {"xterm-256color", "\x1b[24;5~", key(0, 138, true)},
      {"xterm-256color", "\x1b[24;3~", key(0, 140, false, true)},
      // Cursor and editing keys, both cursor-key modes, and their Ctrl forms.
      {"xterm-256color", "\x1b[A", key(224, 72)},
      {"xterm-256color", "\x1bOA", key(224, 72)},
      {"xterm-256color", "\x1b[B", key(224, 80)},
      {"xterm-256color", "\x1b[D", key(224, 75)},
      {"xterm-256color", "\x1b[C", key(224, 77)},
      {"xterm-256color", "\x1b[H", key(224, 71)},
      {"xterm-256color", "\x1b[F", key(224, 79)},
      {"xterm-256color", "\x1b[5~", key(224, 73)},
      {"xterm-256color", "\x1b[6~", key(224, 81)},
      {"xterm-256color", "\x1b[2~", key(224, 82)},
      {"xterm-256color", "\x1b[3~", key(224, 83)},
      {"xterm-256color", "\x1b[1;5D", key(224, 115, true)},
      {"xterm-256color", "\x1b[1;5C", key(224, 116, true)},
      {"xterm-256color", "\x1b[1;5H", key(224, 119, true)},
      {"xterm-256color", "\x1b[1;5F", key(224, 117, true)},
      {"xterm-256color", "\x1b[5;5~", key(224, 132, true)},
      {"xterm-256color", "\x1b[6;5~", key(224, 118, true)},
      {"xterm-256color", "\x1b[3;5~", key(224, 147, true)},
      {"xterm-256color", "\x1b[Z", key(0, 15)},
      // tmux and the Linux console send Home and End the old way; the console its own F1-F5.
      {"tmux-256color", "\x1b[1~", key(224, 71)},
      {"tmux-256color", "\x1b[4~", key(224, 79)},
      {"tmux-256color", "\x1bOP", key(0, 59)},
      {"tmux-256color", "\x1b[1;5P", key(0, 94, true)},
      {"linux", "\x1b[[A", key(0, 59)},
      {"linux", "\x1b[[E", key(0, 63)},
      // The kitty keyboard protocol.
      {"xterm-kitty", "\x1b[97;5u", key(1, 30, true)},
      {"xterm-kitty", "\x1b[97;3u", key(0, 30, false, true)},
      {"xterm-kitty", "\x1b[97;4u", key(0, 30, false, true)},
      {"xterm-kitty", "\x1b[27u", key(27, 1)},
      {"xterm-kitty", "\x1b[13u", key(13, 28)},
      {"xterm-kitty", "\x1b[9;2u", key(0, 15)},
      {"xterm-kitty", "\x1b[50;5u", key(0, 3, true)},
      {"xterm-kitty", "\x1b[57362;5u", kCtrlBreak},
      {"xterm-kitty", "\x1b[57359;5u", kCtrlBreak},
      {"xterm-kitty", "\x1b[57362;69u", kCtrlBreak},  // Caps Lock on as well
      {"xterm-kitty", "\x1b[57361;5u", key(0, 114, true)},
  };
  for (const Case& c : cases) {
    const auto events = decode(c.term, c.bytes);
    ASSERT_EQ(events.size(), 1u) << c.term << " " << shown(c.bytes);
    const KeyEvent& e = events[0];
    EXPECT_EQ(e, c.expected) << c.term << " " << shown(c.bytes) << " gave " << int(e.stroke.character)
                             << "," << int(e.stroke.scan) << " ctrl " << e.ctrl << " alt " << e.alt;
  }
}

TEST(KeyDecoder, KeysAPcKeyboardLacksGiveNothing) {
  const std::string_view cases[] = {
      "\x1b[57362u",     // Pause alone
      "\x1b[57362;7u",   // Ctrl+Alt+Pause is no break
      "\x1b[?1u",        // late answers to the start's queries
      "\x1b[?62;4c",
      "\x1b[200~",      // a paste mark
  };
  for (const std::string_view bytes : cases) {
    EXPECT_TRUE(decode("xterm-256color", bytes).empty()) << shown(bytes);
  }
}

TEST(KeyDecoder, SequencesNoKeySendsAreDropped) {
  // Sequences with intermediate bytes.
  EXPECT_EQ(decode("xterm-256color", "\x1b['P7"), std::vector<KeyEvent>{key('7', 8)});
  EXPECT_EQ(decode("tmux-256color", "\x1b[1 q\x1b[A"), std::vector<KeyEvent>{key(224, 72)});
  EXPECT_EQ(decode("linux", "\x1b[!p\x1b[[A"), std::vector<KeyEvent>{key(0, 59)});
  // Numbers larger than any key's.
  EXPECT_EQ(decode("xterm-kitty", "\x1b[3655555555555555551u\x1b[1114112u7"),
            std::vector<KeyEvent>{key('7', 8)});
  // Split over reads, or cut short by a wait that runs out, the same.
  KeyDecoder decoder;
  const std::uint8_t first[] = {0x1b, '[', '2'};
  const std::uint8_t second[] = {'\'', 'P', 'a'};
  EXPECT_TRUE(decoder.feed(first, kStart).empty());
  EXPECT_EQ(decoder.feed(second, kStart), std::vector<KeyEvent>{key('a', 30)});
  const std::uint8_t cut[] = {0x1b, '[', '\''};
  EXPECT_TRUE(decoder.feed(cut, kStart).empty());
  EXPECT_TRUE(decoder.expire(kStart + KeyDecoder::kEscapeWait).empty());
  EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoder, SeveralKeysInOneReadComeOutInOrder) {
  const auto events = decode("xterm-256color", " 7\r2\x1b[A\x1bOP");
  const std::vector<KeyEvent> expected = {key(' ', 57), key('7', 8), key(13, 28), key('2', 3),
                                          key(224, 72), key(0, 59)};
  EXPECT_EQ(events, expected);
}

TEST(KeyDecoder, ALoneEscapeWaitsForTheRestOfASequence) {
  KeyDecoder decoder;
  const std::uint8_t escape[] = {0x1b};
  EXPECT_TRUE(decoder.feed(escape, kStart).empty());
  ASSERT_TRUE(decoder.deadline().has_value());
  EXPECT_EQ(*decoder.deadline(), kStart + KeyDecoder::kEscapeWait);
  EXPECT_TRUE(decoder.expire(kStart + KeyDecoder::kEscapeWait / 2).empty());
  // The rest of a cursor key arriving in a later read completes it.
  const std::uint8_t rest[] = {'[', 'A'};
  EXPECT_EQ(decoder.feed(rest, kStart + std::chrono::milliseconds(10)),
            std::vector<KeyEvent>{key(224, 72)});
  EXPECT_FALSE(decoder.deadline().has_value());

  // Nothing follows: once the wait is over it is the Escape key.
  EXPECT_TRUE(decoder.feed(escape, kStart).empty());
  EXPECT_EQ(decoder.expire(kStart + KeyDecoder::kEscapeWait),
            std::vector<KeyEvent>{key(27, 1)});
  EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoder, AnEndlessSequenceDoesNotStopTheKeysAfterIt) {
  std::string bytes = "\x1b[";
  bytes.append(2000, '1');
  bytes += "x7";  // the x ends it; no key is that long
  EXPECT_EQ(decode("xterm-256color", bytes), std::vector<KeyEvent>{key('7', 8)});
}

}  // namespace
}  // namespace rivuk
