/*
 * Checks how SDL key presses become PC keystrokes, from single keys to whole event sequences.
 * translateKey turns one key and the text it typed into a keystroke or nothing. SDL reports that
 * text in a separate event after the key, so waitsForText tells which keys to hold back, and
 * KeyAssembler holds such a key until its text, the next key or a flush settles it. The last test
 * covers the UTF-8 decoding and the code page 437 lookup for typed characters.
 */
#include "platform/window/key_map.h"

#include <gtest/gtest.h>

#include "platform/pc_keys.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace rivuk {
namespace {

// One key press with the text that came with it. The scancode is the key's place on the keyboard,
// the keycode what the layout puts there, and an empty expected value means that no keystroke
// results.
struct Case {
  const char* name;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  std::uint16_t mod;
  const char* text;
  std::optional<KeyEvent> expected;
};

// A character of 0 or 224 marks an extended key, which only its scan code identifies. The ctrl and
// alt flags are part of the comparison, so a case must state them.
KeyEvent key(std::uint8_t character, std::uint8_t scan, bool ctrl = false, bool alt = false) {
  return KeyEvent{Keystroke{character, scan}, ctrl, alt};
}

// Right Alt is AltGr on some layouts and a plain Alt on others, and both arrive as KMOD_RALT. The
// cases below tell them apart by the text: "@" from the Q key was typed by AltGr, while "a" from
// the A key is only the letter itself, so it counts as Alt+A.
constexpr std::uint16_t kNone = KMOD_NONE, kShift = KMOD_LSHIFT, kCtrl = KMOD_LCTRL,
                        kAlt = KMOD_LALT, kAltGr = KMOD_RALT, kNum = KMOD_NUM;

TEST(KeyMap, HostKeysBecomePcKeystrokes) {
  // Typed characters take the scan code of the key's place: e acute on the French 2 key gives 3.
  // Alt with a letter goes by the letter instead, so the French A, in the US Q place, gives 30 and
  // not 16. F1 to F10 run from 59 to 68, and a modifier moves the run: Shift starts it at 84 and
  // Alt at 104, and Ctrl ends it at 103. F12 lies outside that run, at 134.
  const Case cases[] = {
      // Characters come from the layout's text, with the scan code of the key's place.
      {"a", SDL_SCANCODE_A, 'a', kNone, "a", key('a', 30)},
      {"Shift+A", SDL_SCANCODE_A, 'a', kShift, "A", key('A', 30)},
      {"7", SDL_SCANCODE_7, '7', kNone, "7", key('7', 8)},
      {"Shift+7 on a US layout", SDL_SCANCODE_7, '7', kShift, "&", key('&', 8)},
      {"space", SDL_SCANCODE_SPACE, ' ', kNone, " ", key(' ', 57)},
      {"e acute on a French layout", SDL_SCANCODE_2, 0xE9, kNone, "\xC3\xA9", key(130, 3)},
      {"AltGr+Q typing @ on a German layout", SDL_SCANCODE_Q, 'q', kAltGr, "@", key('@', 16)},
      {"AltGr+E typing the euro sign, not in code page 437", SDL_SCANCODE_E, 'e', kAltGr,
       "\xE2\x82\xAC", std::nullopt},
      {"a key that typed nothing (a dead key)", SDL_SCANCODE_LEFTBRACKET, '^', kNone, "",
       std::nullopt},
      {"keypad 7 with Num Lock", SDL_SCANCODE_KP_7, SDLK_KP_7, kNum, "7", key('7', 71)},
      // Alt with a letter, a digit, minus or equals: the extended key, no character.
      {"Alt+A", SDL_SCANCODE_A, 'a', kAlt, "", key(0, 30, false, true)},
      {"Alt+A with the text X sends anyway", SDL_SCANCODE_A, 'a', kAlt, "a",
       key(0, 30, false, true)},
      {"Right Alt+A on a US layout", SDL_SCANCODE_A, 'a', kAltGr, "a", key(0, 30, false, true)},
      {"Alt+Shift+Z", SDL_SCANCODE_Z, 'z', kAlt | kShift, "Z", key(0, 44, false, true)},
      {"Alt+A on a French layout (key in the US Q place)", SDL_SCANCODE_Q, 'a', kAlt, "",
       key(0, 30, false, true)},
      {"Alt+1", SDL_SCANCODE_1, '1', kAlt, "", key(0, 120, false, true)},
      {"Alt+0", SDL_SCANCODE_0, '0', kAlt, "", key(0, 129, false, true)},
      {"Alt+minus", SDL_SCANCODE_MINUS, '-', kAlt, "", key(0, 130, false, true)},
      {"Alt+equals", SDL_SCANCODE_EQUALS, '=', kAlt, "", key(0, 131, false, true)},
      // Ctrl with a letter is 1-26; Ctrl+C is a key like any other.
      {"Ctrl+A", SDL_SCANCODE_A, 'a', kCtrl, "", key(1, 30, true)},
      {"Ctrl+C", SDL_SCANCODE_C, 'c', kCtrl, "", key(3, 46, true)},
      {"Ctrl+Z", SDL_SCANCODE_Z, 'z', KMOD_RCTRL, "", key(26, 44, true)},
      {"Ctrl+2", SDL_SCANCODE_2, '2', kCtrl, "", key(0, 3, true)},
      {"Ctrl+1 gives nothing", SDL_SCANCODE_1, '1', kCtrl, "", std::nullopt},
      // The break.
      {"Ctrl+Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, kCtrl, "", kCtrlBreak},
      {"Ctrl+Scroll Lock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_RCTRL, "", kCtrlBreak},
      {"Pause alone", SDL_SCANCODE_PAUSE, SDLK_PAUSE, kNone, "", std::nullopt},
      {"Scroll Lock alone", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, kNone, "", std::nullopt},
      {"Ctrl+Alt+Scroll Lock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, kCtrl | kAlt, "",
       std::nullopt},
      // Function keys with their shifts.
      {"F1", SDL_SCANCODE_F1, SDLK_F1, kNone, "", key(0, 59)},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, kNone, "", key(0, 68)},
      {"F12", SDL_SCANCODE_F12, SDLK_F12, kNone, "", key(0, 134)},
      {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, kShift, "", key(0, 84)},
      {"Ctrl+F10", SDL_SCANCODE_F10, SDLK_F10, kCtrl, "", key(0, 103, true)},
      {"Alt+F1", SDL_SCANCODE_F1, SDLK_F1, kAlt, "", key(0, 104, false, true)},
      {"Alt+F12", SDL_SCANCODE_F12, SDLK_F12, kAlt, "", key(0, 140, false, true)},
      // Cursor and editing keys: the separate keys mark theirs with 224, the keypad's with 0.
      {"Up", SDL_SCANCODE_UP, SDLK_UP, kNone, "", key(224, 72)},
      {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kCtrl, "", key(224, 115, true)},
      {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, kNone, "", key(224, 81)},
      {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, kNone, "", key(224, 83)},
      {"keypad 8 without Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, kNone, "", key(0, 72)},
      {"keypad 1 without Num Lock", SDL_SCANCODE_KP_1, SDLK_KP_1, kNone, "", key(0, 79)},
      {"keypad 5 without Num Lock", SDL_SCANCODE_KP_5, SDLK_KP_5, kNone, "", std::nullopt},
      // The other keys that are no character.
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kNone, "", key(13, 28)},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNone, "", key(13, 28)},
      {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kNone, "", key(27, 1)},
      {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kNone, "", key(8, 14)},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, kNone, "", key(9, 15)},
      {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, kShift, "", key(0, 15)},
      {"Alt+Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kAlt, "",
       key(0, 14, false, true)},
      {"Ctrl+PrtSc", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, kCtrl, "", key(0, 114, true)},
      {"PrtSc alone", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, kNone, "", std::nullopt},
      {"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, kShift, "", std::nullopt},
      {"a key a PC lacks", SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, kNone, "", std::nullopt},
      // Text from an input method, with no key of its own.
      {"composed u umlaut", SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, kNone, "\xC3\xBC", key(129, 0)},
  };
  for (const Case& c : cases) {
    const auto got = translateKey(HostKey{c.scancode, c.keycode, c.mod, c.text});
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

// A key must wait exactly when a text event may follow, or its character would be lost. AltGr may
// type something, so it waits; the keypad's 7 types only with Num Lock on and is a cursor key
// otherwise. Enter and F1 send no text.
TEST(KeyMap, OnlyCharacterKeysWithoutCtrlWaitForTheirText) {
  EXPECT_TRUE(waitsForText(SDL_SCANCODE_A, kNone));
  EXPECT_TRUE(waitsForText(SDL_SCANCODE_A, kShift));
  EXPECT_TRUE(waitsForText(SDL_SCANCODE_A, kAltGr));
  EXPECT_TRUE(waitsForText(SDL_SCANCODE_KP_7, kNum));
  EXPECT_FALSE(waitsForText(SDL_SCANCODE_KP_7, kNone));
  EXPECT_FALSE(waitsForText(SDL_SCANCODE_A, kCtrl));
  EXPECT_FALSE(waitsForText(SDL_SCANCODE_F1, kNone));
  EXPECT_FALSE(waitsForText(SDL_SCANCODE_RETURN, kNone));
}

TEST(KeyAssembler, PairsEachKeyPressWithTheTextItTyped) {
  KeyAssembler a;
  std::vector<KeyEvent> out;
  a.keyDown(SDL_SCANCODE_7, '7', kNone, out);
  EXPECT_TRUE(out.empty());  // waits for its text
  a.text("7", out);
  // Enter needs no text, so it must come out behind the 7 that was pressed before it.
  a.keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, kNone, out);
  a.flush(out);
  EXPECT_EQ(out, (std::vector<KeyEvent>{key('7', 8), key(13, 28)}));
}

// Four keys go in and three keystrokes come out, because the dead key types nothing by itself.
TEST(KeyAssembler, KeyThatTypedNothingIsSettledByTheNextKeyOrTheEndOfEvents) {
  KeyAssembler a;
  std::vector<KeyEvent> out;
  a.keyDown(SDL_SCANCODE_A, 'a', kAlt, out);  // Alt+A: no text comes
  // Stands for the end of the waiting events: a key still without text is settled as having typed
  // none, which for Alt+A is the extended key.
  a.flush(out);
  a.keyDown(SDL_SCANCODE_LEFTBRACKET, '^', kNone, out);  // a dead key
  // This press settles the dead key, which has no text and so gives nothing, and E becomes the key
  // that waits.
  a.keyDown(SDL_SCANCODE_E, 'e', kNone, out);
  // The text belongs to the latest key, so e circumflex, 136 in code page 437, gets E's scan code
  // 18 and not that of the dead key.
  a.text("\xC3\xAA", out);  // the dead key and e made e circumflex
  a.keyDown(SDL_SCANCODE_C, 'c', kCtrl, out);  // Ctrl keys go at once
  EXPECT_EQ(out, (std::vector<KeyEvent>{key(0, 30, false, true), key(136, 18), key(3, 46, true)}));
}

// Only the first character belongs to the key that was pressed and gets its scan code, 49 for N.
// The others have no key of their own and get 0, and a character that code page 437 lacks is left
// out without stopping those after it.
TEST(KeyAssembler, ComposedTextGivesOneKeystrokePerCharacter) {
  KeyAssembler a;
  std::vector<KeyEvent> out;
  a.keyDown(SDL_SCANCODE_N, 'n', kNone, out);
  a.text("n\xC3\xB1\xE2\x82\xAC!", out);  // n, n tilde, the euro sign (none), !
  EXPECT_EQ(out, (std::vector<KeyEvent>{key('n', 49), key(164, 0), key('!', 0)}));
}

// ASCII characters that print keep their number. Control characters give nothing: 127 is reached
// through U+2302, the glyph the code page shows there, and not through the delete character 0x7F.
TEST(UnicodeCp437, MapsWhatCodePage437Has) {
  EXPECT_EQ(cp437ForTyped(U'A'), 65);
  EXPECT_EQ(cp437ForTyped(U'~'), 126);
  EXPECT_EQ(cp437ForTyped(U'\u00C7'), 128);  // C cedilla
  EXPECT_EQ(cp437ForTyped(U'\u00E9'), 130);  // e acute
  EXPECT_EQ(cp437ForTyped(U'\u00DF'), 225);  // sharp s
  EXPECT_EQ(cp437ForTyped(U'\u2588'), 219);  // full block
  EXPECT_EQ(cp437ForTyped(U'\u00A0'), 255);
  EXPECT_EQ(cp437ForTyped(U'\u2302'), 127);
  EXPECT_EQ(cp437ForTyped(U'\u20AC'), std::nullopt);  // euro sign
  EXPECT_EQ(cp437ForTyped(U'\t'), std::nullopt);
  EXPECT_EQ(cp437ForTyped(0x7F), std::nullopt);
  // One character each of one, two, three and four bytes.
  EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x9F"),
            (std::vector<char32_t>{U'a', U'\u00E9', U'\u20AC', U'\U0001F41F'}));
  // A sequence cut off after its first byte gives one replacement character, U+FFFD, and is not
  // dropped.
  EXPECT_EQ(decodeUtf8("\xC3"), (std::vector<char32_t>{0xFFFD}));
}

}  // namespace
}  // namespace rivuk
