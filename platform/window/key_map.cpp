#include "platform/window/key_map.h"

#include "platform/host_keys.h"

namespace rivuk {
namespace {

// SDL's scancodes are the keys' USB usages.
std::uint16_t usageOf(SDL_Scancode scancode) { return static_cast<std::uint16_t>(scancode); }

Modifiers modifiersOf(std::uint16_t mod) {
  return Modifiers{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0};
}

bool numLock(std::uint16_t mod) { return (mod & KMOD_NUM) != 0; }

// SDL's keycode of a character key is the layout's character for it.
char32_t layoutCharacter(SDL_Keycode keycode) {
  return keycode > 0 && keycode < SDLK_SCANCODE_MASK ? static_cast<char32_t>(keycode) : 0;
}

}  // namespace

bool waitsForText(SDL_Scancode scancode, std::uint16_t mod) {
  return typesText(usageOf(scancode), modifiersOf(mod), numLock(mod));
}

std::optional<KeyEvent> translateKey(const HostKey& key) {
  return translateUsbKey(UsbKey{usageOf(key.scancode), layoutCharacter(key.keycode),
                                modifiersOf(key.mod), numLock(key.mod), key.text});
}

void KeyAssembler::deliver(const HostKey& key, std::vector<KeyEvent>& out) {
  if (const auto event = translateKey(key)) out.push_back(*event);
}

void KeyAssembler::keyDown(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mod,
                           std::vector<KeyEvent>& out) {
  flush(out);
  if (waitsForText(scancode, mod)) {
    pending_ = Pending{scancode, keycode, mod};
    return;
  }
  deliver(HostKey{scancode, keycode, mod, {}}, out);
}

void KeyAssembler::text(std::string_view utf8, std::vector<KeyEvent>& out) {
  if (utf8.empty()) return;
  // The first character belongs to the key pressed before it (if any); the rest (an input
  // method's composed text) come with no key of their own.
  std::size_t split = 1;
  while (split < utf8.size() && (static_cast<unsigned char>(utf8[split]) & 0xC0) == 0x80) ++split;
  if (pending_) {
    const Pending p = *pending_;
    pending_.reset();
    deliver(HostKey{p.scancode, p.keycode, p.mod, utf8.substr(0, split)}, out);
  } else {
    deliver(HostKey{SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, KMOD_NONE, utf8.substr(0, split)}, out);
  }
  if (split < utf8.size()) text(utf8.substr(split), out);
}

void KeyAssembler::flush(std::vector<KeyEvent>& out) {
  if (!pending_) return;
  const Pending p = *pending_;
  pending_.reset();
  // A plain key that typed nothing (a dead key, say) gives nothing; Alt with a key that
  // typed nothing is the Alt combination.
  deliver(HostKey{p.scancode, p.keycode, p.mod, {}}, out);
}

}  // namespace rivuk
