#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/pc_keys.h"
#include "tests/terminal/decoded_events.h"
#include "platform/terminal/terminfo_keys.h"

namespace rivuk {
namespace {

using Clock = KeyDecoder::Clock;
const Clock::time_point kStart{};

std::vector<KeyEvent> decode(const char* term, std::string_view bytes) {
  KeyDecoder decoder(terminfoKeysFor(term));
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  auto events = keysFed(decoder, std::span(data, bytes.size()), kStart);
  const auto late = keysExpired(decoder, kStart + KeyDecoder::kEscapeWait);
  events.insert(events.end(), late.begin(), late.end());
  return events;
}

// The same bytes one a read, at the same instant.
std::vector<KeyEvent> decodeByteByByte(const char* term, std::string_view bytes) {
  KeyDecoder decoder(terminfoKeysFor(term));
  std::vector<KeyEvent> events;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    const auto some = keysFed(decoder, std::span(&b, 1), kStart);
    events.insert(events.end(), some.begin(), some.end());
  }
  const auto late = keysExpired(decoder, kStart + KeyDecoder::kEscapeWait);
  events.insert(events.end(), late.begin(), late.end());
  return events;
}

DecodedInput decodeAll(std::string_view bytes) {
  KeyDecoder decoder;
  DecodedInput out;
  decoder.feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), kStart,
               out);
  decoder.expire(kStart + KeyDecoder::kEscapeWait, out);
  return out;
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
      {"xterm-256color", "\x03", key(3, 46, true)},  // Ctrl+C is a key
      {"xterm-256color", "\x01", key(1, 30, true)},
      {"xterm-256color", "\x1a", key(26, 44, true)},  // Ctrl+Z too
      {"xterm-256color", "\xc3\xa9", key(130, 0)},    // é is code 130
      // Alt arrives as an Escape before the key.
      {"xterm-256color",
       "\x1b"
       "a",
       key(0, 30, false, true)},
      {"xterm-256color",
       "\x1b"
       "A",
       key(0, 30, false, true)},
      {"xterm-256color",
       "\x1b"
       "1",
       key(0, 120, false, true)},
      {"xterm-256color",
       "\x1b"
       "0",
       key(0, 129, false, true)},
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
      {"xterm-kitty", "\x1b[57362;69u", kCtrlBreak},   // Caps Lock on as well
      {"xterm-kitty", "\x1b[57362;5:1u", kCtrlBreak},  // a press, said outright
      {"xterm-kitty", "\x1b[57362;5:2u", kCtrlBreak},  // a held Ctrl+Pause repeats
      {"xterm-kitty", "\x1b[97;5:2u", key(1, 30, true)},
      {"xterm-kitty", "\x1b[1;1:2A", key(224, 72)},
      {"xterm-kitty", "\x1b[57361;5u", key(0, 114, true)},
      {"xterm-kitty", "\x1b[57399u", key('0', 11)},  // the keypad's 0
      {"xterm-kitty", "\x1b[127;5u", key(127, 14, true)},
      // The same keys in C1 form, and rxvt's forms of the modifiers.
      {"xterm-256color",
       "\x9b"
       "A",
       key(224, 72)},
      {"xterm-256color",
       "\x8f"
       "P",
       key(0, 59)},
      {"rxvt-unicode-256color", "\x1b[a", key(224, 72)},
      {"rxvt-unicode-256color", "\x1bOd", key(224, 115, true)},
      {"rxvt-unicode-256color", "\x1b[5^", key(224, 132, true)},
      {"rxvt-unicode-256color", "\x1b[7~", key(224, 71)},
      {"rxvt-unicode-256color", "\x1b\x1b[A", key(0, 152, false, true)},  // Alt+Up
      // The application keypad types its characters.
      {"xterm-256color", "\x1bOM", key(13, 28)},
      {"xterm-256color", "\x1bOw", key('7', 8)},
      // Alt with a character that is not ASCII, and Enter.
      {"xterm-256color", "\x1b\xc3\xa9", key(130, 0, false, true)},
      {"xterm-256color", "\x1b\r", key(0, 28, false, true)},
  };
  for (const Case& c : cases) {
    const auto events = decode(c.term, c.bytes);
    EXPECT_EQ(decodeByteByByte(c.term, c.bytes), events) << c.term << " " << shown(c.bytes);
    ASSERT_EQ(events.size(), 1u) << c.term << " " << shown(c.bytes);
    const KeyEvent& e = events[0];
    EXPECT_EQ(e, c.expected) << c.term << " " << shown(c.bytes) << " gave "
                             << int(e.stroke.character) << "," << int(e.stroke.scan) << " ctrl "
                             << e.ctrl << " alt " << e.alt;
  }
}

TEST(KeyDecoder, KeysAPcKeyboardLacksGiveNothing) {
  const std::string_view cases[] = {
      "\x1b[57362u",    // Pause alone
      "\x1b[57362;7u",  // Ctrl+Alt+Pause is no break
      "\x1b[?1u",       // late answers to the start's queries
      "\x1b[?62;4c",
      "\x1b[200~",  // a paste mark
  };
  for (const std::string_view bytes : cases) {
    EXPECT_TRUE(decode("xterm-256color", bytes).empty()) << shown(bytes);
  }
}

TEST(KeyDecoder, KittyReleaseEventsPressNothing) {
  const std::string_view releases[] = {
      "\x1b[57362;5:3u",  // letting go of Ctrl+Pause is no second break
      "\x1b[57359;5:3u", "\x1b[97;1:3u", "\x1b[97;5:3u",
      "\x1b[1;1:3A",  // a cursor key
      "\x1b[3;1:3~",  // Delete
      "\x1b[13;1:3u",
  };
  for (const std::string_view bytes : releases) {
    EXPECT_TRUE(decode("xterm-kitty", bytes).empty()) << shown(bytes);
  }
  // The key after a release is read as usual.
  EXPECT_EQ(decode("xterm-kitty", "\x1b[57362;5:3u7"), std::vector<KeyEvent>{key('7', 8)});
}

TEST(KeyDecoder, TheTerminalsQuitCharacterIsTheBreak) {
  struct Case {
    std::optional<std::uint8_t> quit;
    std::string_view bytes;
    std::vector<KeyEvent> expected;
  };
  const KeyEvent ctrlBackslash = decode("xterm-256color", "\x1c").at(0);
  const KeyEvent ctrlAltBackslash = decode("xterm-256color", "\x1b\x1c").at(0);
  EXPECT_FALSE(ctrlBackslash == kCtrlBreak);
  const Case cases[] = {
      {0x1c, "\x1c", {kCtrlBreak}},        // Ctrl+\ as the byte
      {0x1c, "\x1b[92;5u", {kCtrlBreak}},  // and in the kitty keyboard protocol
      {0x1c, "7\x1c\x37", {key('7', 8), kCtrlBreak, key('7', 8)}},
      {0x1c, "\x1b\x1c", {ctrlAltBackslash}},       // Ctrl+Alt+\ is not
      {0x1c, "\x03", {key(3, 46, true)}},           // Ctrl+C stays a key
      {std::nullopt, "\x1c", {ctrlBackslash}},      // no quit character: an ordinary key
      {'q', "q\x1c", {kCtrlBreak, ctrlBackslash}},  // `stty quit q`
      {0x1b, "\x1b", {key(27, 1)}},                 // Escape cannot be the quit character
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(terminfoKeysFor("xterm-kitty"), c.quit);
    DecodedInput out;
    decoder.feed(std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()),
                 kStart, out);
    decoder.expire(kStart + KeyDecoder::kEscapeWait, out);
    EXPECT_EQ(keysOf(out), c.expected) << shown(c.bytes);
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
  EXPECT_TRUE(keysFed(decoder, first, kStart).empty());
  EXPECT_EQ(keysFed(decoder, second, kStart), std::vector<KeyEvent>{key('a', 30)});
  const std::uint8_t cut[] = {0x1b, '[', '\''};
  EXPECT_TRUE(keysFed(decoder, cut, kStart).empty());
  EXPECT_TRUE(keysExpired(decoder, kStart + KeyDecoder::kEscapeWait).empty());
  EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoder, SeveralKeysInOneReadComeOutInOrder) {
  const auto events = decode("xterm-256color", " 7\r2\x1b[A\x1bOP");
  const std::vector<KeyEvent> expected = {key(' ', 57), key('7', 8),  key(13, 28),
                                          key('2', 3),  key(224, 72), key(0, 59)};
  EXPECT_EQ(events, expected);
}

TEST(KeyDecoder, ALoneEscapeWaitsForTheRestOfASequence) {
  KeyDecoder decoder;
  const std::uint8_t escape[] = {0x1b};
  EXPECT_TRUE(keysFed(decoder, escape, kStart).empty());
  ASSERT_TRUE(decoder.deadline().has_value());
  EXPECT_EQ(*decoder.deadline(), kStart + KeyDecoder::kEscapeWait);
  EXPECT_TRUE(keysExpired(decoder, kStart + KeyDecoder::kEscapeWait / 2).empty());
  // The rest of a cursor key arriving in a later read completes it.
  const std::uint8_t rest[] = {'[', 'A'};
  EXPECT_EQ(keysFed(decoder, rest, kStart + std::chrono::milliseconds(10)),
            std::vector<KeyEvent>{key(224, 72)});
  EXPECT_FALSE(decoder.deadline().has_value());

  // Nothing follows: once the wait is over it is the Escape key.
  EXPECT_TRUE(keysFed(decoder, escape, kStart).empty());
  EXPECT_EQ(keysExpired(decoder, kStart + KeyDecoder::kEscapeWait),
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

namespace rivuk {
namespace {

TEST(KeyDecoder, InputsThatOnceCrashedTheDecoderGiveTheirKeys) {
  struct Case {
    const char* term;
    std::string_view bytes;
    std::vector<KeyEvent> expected;
  };
  const Case cases[] = {
      // Escape, then a sequence with an intermediate byte (dropped), then three characters.
      {"xterm-256color", "\x1b\x1b[%A[%A", {key('[', 26), key('%', 6), key('A', 30)}},
      {"tmux-256color", "\x1b\x1b[ A[ A", {key('[', 26), key(' ', 57), key('A', 30)}},
      {"linux", "\x1b\x1b[/A[/A", {key('[', 26), key('/', 53), key('A', 30)}},
      {"xterm-kitty", "\x1b\x1b[(A[(A", {key('[', 26), key('(', 10), key('A', 30)}},
      // The inputs the fuzzer found first, after their byte that picks the terminal.
      {"xterm-kitty", "\x1b\x1b[\x1b$", {key(0, 5, false, true)}},
      {"linux", "\x1b\x1b[\n\x02", {key(10, 36, true), key(2, 48, true)}},
      {"tmux-256color",
       "\x1b\x1b[+5P[+5P",
       {key('[', 26), key('+', 13), key('5', 6), key('P', 25)}},
      // C1 controls: DCS swallows up to the next ST, so nothing of this is a key.
      {"xterm-256color", "\x90uu\x9b;uu\x9bu", {}},
      {"xterm-256color", "\x9b;uu\x9bu7", {key('u', 22), key('7', 8)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.term, c.bytes), c.expected) << c.term << " " << shown(c.bytes);
    EXPECT_EQ(decodeByteByByte(c.term, c.bytes), c.expected) << c.term << " " << shown(c.bytes);
  }
}

TEST(KeyDecoder, BrokenCharactersAreDroppedAndTheNextByteReadAfresh) {
  const std::string_view cases[] = {
      "\xc0\xaf"
      "7",  // overlong '/'
      "\xe0\x80\xaf"
      "7",  // overlong, three bytes
      "\xed\xa0\x80"
      "7",  // a surrogate
      "\xf4\xa0\x80\x80"
      "7",  // past the last code point
      "\xff\xfe"
      "7",
      "\xbf"
      "7",  // a stray continuation byte
      "\xe2\x82"
      "7",  // cut short
  };
  for (const std::string_view bytes : cases) {
    EXPECT_EQ(decode("xterm-256color", bytes), std::vector<KeyEvent>{key('7', 8)}) << shown(bytes);
  }
}

TEST(KeyDecoder, StringsAreSwallowedUpToTheirEnd) {
  const std::string_view cases[] = {
      "\x1b]0;title\x07"
      "7",
      "\x1b]0;title\x1b\\"
      "7",
      "\x1bPq#0;2;0;0;0\x1b\\"
      "7",
      "\x9d"
      "0;t\x9c"
      "7",
      "\x1b^private\x1b\\"
      "7",
      "\x1bXanything\x07"
      "7",
  };
  for (const std::string_view bytes : cases) {
    EXPECT_EQ(decode("xterm-256color", bytes), std::vector<KeyEvent>{key('7', 8)}) << shown(bytes);
  }
  // However long; an Escape inside that is not ST ends it and begins what follows.
  std::string endless = "\x1b]";
  endless.append(100000, 'x');
  endless +=
      "\x07"
      "7";
  EXPECT_EQ(decode("xterm-256color", endless), std::vector<KeyEvent>{key('7', 8)});
  EXPECT_EQ(decode("xterm-256color", "\x1b]0;t\x1b[A"), std::vector<KeyEvent>{key(224, 72)});
}

TEST(KeyDecoder, ABareIntroducerIsAltWithItsKeyOnceTheWaitRunsOut) {
  EXPECT_EQ(decode("xterm-256color", "\x1b["), std::vector<KeyEvent>{key(0, 26, false, true)});
  EXPECT_EQ(decode("xterm-256color", "\x1bO"), std::vector<KeyEvent>{key(0, 24, false, true)});
  EXPECT_EQ(decode("xterm-256color", "\x1bP"), std::vector<KeyEvent>{key(0, 25, false, true)});
  EXPECT_EQ(decode("xterm-256color", "\x1b\x1b"), std::vector<KeyEvent>{key(0, 1, false, true)});
  EXPECT_TRUE(decode("xterm-256color", "\x1b[1;").empty()) << "a cut sequence is dropped";
}

TEST(KeyDecoder, ALateByteCountsAfterTheWait) {
  // An Escape whose wait ran out before the next read is the Escape key, even if no expiry
  // was asked for in between.
  KeyDecoder decoder;
  const std::uint8_t escape[] = {0x1b};
  const std::uint8_t a[] = {'a'};
  EXPECT_TRUE(keysFed(decoder, escape, kStart).empty());
  EXPECT_EQ(keysFed(decoder, a, kStart + KeyDecoder::kEscapeWait),
            (std::vector<KeyEvent>{key(27, 1), key('a', 30)}));
}

TEST(KeyDecoder, MouseReportsAreNoKeys) {
  const DecodedInput sgr = decodeAll("\x1b[<0;12;5M\x1b[<0;12;5m\x1b[<65;3;4M\x1b[<20;1;2M");
  EXPECT_TRUE(keysOf(sgr).empty());
  const auto pointers = eventsOf<PointerEvent>(sgr);
  ASSERT_EQ(pointers.size(), 4u);
  EXPECT_EQ(pointers[0], (PointerEvent{0, 12, 5, false, false, {}}));
  EXPECT_EQ(pointers[1], (PointerEvent{0, 12, 5, true, false, {}}));
  EXPECT_EQ(pointers[2], (PointerEvent{65, 3, 4, false, false, {}}));
  EXPECT_EQ(pointers[3], (PointerEvent{0, 1, 2, false, false, {true, true, false}}));
  // Old reports carry three raw bytes, whatever they are.
  const DecodedInput old = decodeAll(
      "\x1b[M \x1b\x9b"
      "7");
  EXPECT_EQ(keysOf(old), std::vector<KeyEvent>{key('7', 8)});
  EXPECT_TRUE(eventsOf<PointerEvent>(old).empty());
}

TEST(KeyDecoder, AnswersToTheStartsQuestionsGoApart) {
  const DecodedInput in = decodeAll(
      "\x1b[?1u"
      "7\x1b[?63;1;2;3;4;6;8;9;15;16;18;21;22;28;29c\x1b_Gi=31;OK\x1b\\"
      "\x1b[6;13;6t\x9b?62c");
  EXPECT_EQ(keysOf(in), std::vector<KeyEvent>{key('7', 8)});
  const std::vector<std::string> answers = {"\x1b[?1u",
                                            "\x1b[?63;1;2;3;4;6;8;9;15;16;18;21;22;28;29c",
                                            "\x1b_Gi=31;OK\x1b\\", "\x1b[6;13;6t", "\x1b[?62c"};
  EXPECT_EQ(answersOf(in), answers);
  // The key keeps its place between the answers.
  ASSERT_EQ(in.size(), 6u);
  EXPECT_TRUE(std::holds_alternative<KeyEvent>(in[1]));
}

// All the start's answers, then keys typed behind them.
constexpr std::string_view kAnswers =
    "\x1b[?1u\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1b[?2026;2$y\x1b[?62;22c";
constexpr std::string_view kTypedBehind = " 7\r";

struct Delivered {
  std::vector<std::string> answers;
  std::vector<KeyEvent> keys;
};

// Feeds `pieces` to a decoder awaiting answers for a second, piece i at `at[i]`, then lets
// every wait run out.
Delivered deliver(const std::vector<std::string_view>& pieces,
                  const std::vector<Clock::duration>& at) {
  KeyDecoder decoder;
  decoder.awaitAnswers(kStart + std::chrono::seconds(1));
  DecodedInput out;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    decoder.feed(bytesOf(pieces[i]), kStart + at[i], out);
  decoder.expire(kStart + std::chrono::seconds(2), out);
  return {answersOf(out), keysOf(out)};
}

TEST(KeyDecoder, AnswersSplitAnywhereAndLateAreTheProbesAndNeverKeys) {
  const std::string all = std::string(kAnswers) + std::string(kTypedBehind);
  const std::vector<std::string> answers = {"\x1b[?1u", "\x1b_Gi=31;OK\x1b\\", "\x1b[6;16;8t",
                                            "\x1b[?2026;2$y", "\x1b[?62;22c"};
  const std::vector<KeyEvent> keys = {key(' ', 57), key('7', 8), key('\r', 28)};
  using std::chrono::milliseconds;
  // Split once at every byte of the answers, the rest up to a second late.
  for (const milliseconds late :
       {milliseconds(0), milliseconds(100), milliseconds(400), milliseconds(999)}) {
    for (std::size_t cut = 1; cut < kAnswers.size(); ++cut) {
      const std::string_view text = all;
      const Delivered got = deliver({text.substr(0, cut), text.substr(cut)}, {{}, late});
      ASSERT_EQ(got.answers, answers) << "cut at " << cut << ", " << late.count() << " ms late";
      ASSERT_EQ(got.keys, keys) << "cut at " << cut << ", " << late.count() << " ms late";
    }
  }
  // Split twice, anywhere, each piece later than the one before.
  for (std::size_t first = 1; first < kAnswers.size(); ++first) {
    for (std::size_t second = first + 1; second < kAnswers.size(); ++second) {
      const std::string_view text = all;
      const Delivered got =
          deliver({text.substr(0, first), text.substr(first, second - first), text.substr(second)},
                  {{}, milliseconds(300), milliseconds(700)});
      ASSERT_EQ(got.answers, answers) << "cut at " << first << " and " << second;
      ASSERT_EQ(got.keys, keys) << "cut at " << first << " and " << second;
    }
  }
}

TEST(KeyDecoder, AnAnswerNeverFinishedIsDroppedWholeAtTheEndOfItsWait) {
  using std::chrono::milliseconds;
  for (const std::string_view open : {"\x1b", "\x1b[", "\x1b[?62;", "\x1b[6;16", "\x1b_Gi=31;O",
                                      "\x1b_Gi=31;OK\x1b", "\x9b?62"}) {
    KeyDecoder decoder;
    decoder.awaitAnswers(kStart + std::chrono::seconds(1));
    EXPECT_TRUE(keysFed(decoder, bytesOf(open), kStart + milliseconds(10)).empty());
    EXPECT_TRUE(keysExpired(decoder, kStart + milliseconds(999)).empty()) << shown(open);
    EXPECT_EQ(decoder.deadline(), kStart + std::chrono::seconds(1)) << shown(open);
    EXPECT_TRUE(keysExpired(decoder, kStart + std::chrono::seconds(1)).empty()) << shown(open);
    EXPECT_EQ(decoder.deadline(), std::nullopt) << shown(open);
    // What comes after is read afresh, and the Escape wait is as before.
    EXPECT_EQ(keysFed(decoder, bytesOf("7\x1b"), kStart + milliseconds(1100)),
              std::vector<KeyEvent>{key('7', 8)});
    EXPECT_EQ(keysExpired(decoder, kStart + milliseconds(1150)), std::vector<KeyEvent>{key(27, 1)});
  }
  // Once the answers are in, an Escape is a key after the Escape wait again, and a sequence
  // no answer begins with (a mouse report's) never waited longer.
  KeyDecoder decoder;
  decoder.awaitAnswers(kStart + std::chrono::seconds(1));
  EXPECT_TRUE(keysFed(decoder, bytesOf("\x1b[?62c\x1b"), kStart).empty());
  decoder.answersIn();
  EXPECT_EQ(keysExpired(decoder, kStart + KeyDecoder::kEscapeWait),
            std::vector<KeyEvent>{key(27, 1)});
  decoder.awaitAnswers(kStart + std::chrono::seconds(1));
  EXPECT_TRUE(keysFed(decoder, bytesOf("\x1bO"), kStart).empty());
  EXPECT_EQ(decoder.deadline(), kStart + KeyDecoder::kEscapeWait);
}

TEST(KeyDecoder, KeyStringsFromTerminfoAreKnownToo) {
  const Keystroke f1 = *keyForNamedKey(NamedKey::F1);
  KeyDecoder decoder({{"\x1b[99z", eventFor(f1)}});
  const std::string_view bytes = "\x1b[99z\x1b[98z";
  EXPECT_EQ(keysFed(decoder, bytesOf(bytes), kStart), std::vector<KeyEvent>{eventFor(f1)});
}

}  // namespace
}  // namespace rivuk
