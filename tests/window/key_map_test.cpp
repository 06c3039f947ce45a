#include "platform/window/key_map.h"

#include <gtest/gtest.h>

#include "platform/pc_keys.h"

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

// The table itself is tested in the platform's tests; here, what SDL's key events bring to
// it: the scancode as the usage, the keycode as the layout's character (none for the keys
// SDL names by their scancode), each side's modifier bits and Num Lock.
TEST(KeyMap, SdlKeyEventsReachTheSharedTable) {
  const Case cases[] = {
      {"Shift+A", SDL_SCANCODE_A, 'a', KMOD_RSHIFT, "A", key('A', 30)},
      {"Alt+A on a French layout (key in the US Q place)", SDL_SCANCODE_Q, 'a', kAlt, "",
       key(0, 30, false, true)},
      {"Right Alt+A on a US layout", SDL_SCANCODE_A, 'a', kAltGr, "a", key(0, 30, false, true)},
      {"AltGr+Q typing @ on a German layout", SDL_SCANCODE_Q, 'q', kAltGr, "@", key('@', 16)},
      {"Ctrl+Z", SDL_SCANCODE_Z, 'z', KMOD_RCTRL, "", key(26, 44, true)},
      {"Ctrl+Scroll Lock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_RCTRL, "", kCtrlBreak},
      {"keypad 7 with Num Lock", SDL_SCANCODE_KP_7, SDLK_KP_7, kNum, "7", key('7', 71)},
      {"keypad 8 without Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, kNone, "", key(0, 72)},
      {"F12", SDL_SCANCODE_F12, SDLK_F12, kNone, "", key(0, 134)},
      {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_RSHIFT, "", key(0, 84)},
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kNone, "", key(13, 28)},
      {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, kShift, "", key(0, 15)},
      {"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, kShift, "", std::nullopt},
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

}  // namespace
}  // namespace rivuk
