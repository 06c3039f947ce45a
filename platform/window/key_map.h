#pragma once
// SDL key events as PC keystrokes. The mapping is a pure function of the key (SDL scancode
// and keycode), the modifier state and the text the key typed, so it is tested as a table
// without SDL running. SDL reports a key press and the text it types as two events; the
// KeyAssembler pairs them.

#include <SDL2/SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keystroke.h"

namespace rivuk {

struct HostKey {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;  // the physical key
  SDL_Keycode keycode = SDLK_UNKNOWN;            // the layout's meaning of it
  std::uint16_t mod = KMOD_NONE;                 // SDL_Keymod bits
  std::string_view text;                         // UTF-8 text the key typed; may be empty
};

// The PC keystroke of a key press, or nullopt when a PC keyboard would give none (a shift
// key alone, Pause, a character code page 437 lacks). Ctrl+Pause and Ctrl+Scroll Lock are
// the break. Characters come from the text, mapped to code page 437, with the scan code of
// the key's place on a US keyboard; Alt with a letter or digit is its extended key with no
// character; Ctrl with a letter is 1-26.
std::optional<KeyEvent> translateKey(const HostKey& key);

// Whether the character of this key press comes by text input (and the press should wait
// for it): a character key with no modifier, with Shift, or with Alt (which may be AltGr).
bool waitsForText(SDL_Scancode scancode, std::uint16_t mod);

// Pairs key presses with the text they type, in the order SDL delivers them: a key press
// that types text is held until its text arrives, or until the next key press or the end
// of the host's events shows that it typed none.
class KeyAssembler {
 public:
  void keyDown(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mod,
               std::vector<KeyEvent>& out);
  void text(std::string_view utf8, std::vector<KeyEvent>& out);
  void flush(std::vector<KeyEvent>& out);
  // A key press waits for its text.
  bool waiting() const { return pending_.has_value(); }

 private:
  struct Pending {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    std::uint16_t mod;
  };
  void deliver(const HostKey& key, std::vector<KeyEvent>& out);
  std::optional<Pending> pending_;
};

}  // namespace rivuk
