#include "platform/window/window_thread.h"

#include <chrono>

namespace rivuk {

void WindowScreen::Thread::handle(const SDL_Event& event) {
  if (event.type == shared_.wakeEvent_) {
    takeDisplay();
    return;
  }
  const Clock::time_point now = Clock::now();
  // On the console each key press SDL reports takes the time the kernel gave it, also one
  // that is no key for the guide, so that the keys after it keep theirs.
  const Clock::time_point keyAt =
      event.type == SDL_KEYDOWN && console_ ? consoleKeyTimes_.next(now) : now;
  const bool input = event.type == SDL_KEYDOWN || event.type == SDL_TEXTINPUT ||
                     event.type == SDL_FINGERDOWN || event.type == SDL_MOUSEBUTTONDOWN;
  if (input && !onScreen()) return;  // typed on another terminal: not the guide's
  switch (event.type) {
    case SDL_QUIT:
      // The window's close button or the window manager: the console is gone, and the
      // guide's next poll ends the host, with no key prompt.
      shared_.closed_.store(true);
      shared_.wake_.wake();
      break;
    case SDL_KEYDOWN: keyDown(event.key, keyAt); break;
    case SDL_TEXTINPUT: input_.text(event.text.text, now); break;
    case SDL_FINGERDOWN: fingerDown(event.tfinger); break;
    case SDL_MOUSEBUTTONDOWN: mouseDown(event.button); break;
    case SDL_MOUSEMOTION:
      // SDL moves its mouse after a finger too; only a real mouse shows the pointer.
      if (event.motion.which != SDL_TOUCH_MOUSEID) pointer_.mouseMoved(Clock::now());
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The window's image is sent whole again (and made anew at a new size).
          surfacePresenter_.forget();
          dirty_ = true;
          break;
        default: break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: dirty_ = true; break;
    default: break;
  }
}

void WindowScreen::Thread::keyDown(const SDL_KeyboardEvent& key, Clock::time_point at) {
  const SDL_Keysym& sym = key.keysym;
  const bool enter = sym.scancode == SDL_SCANCODE_RETURN || sym.scancode == SDL_SCANCODE_KP_ENTER;
  // Alt+Enter switches between full screen and a window; it is no key for the guide.
  if (enter && (sym.mod & KMOD_ALT) && !(sym.mod & KMOD_CTRL)) {
    if (!key.repeat) toggleFullScreen();
    return;
  }
  // Ctrl+Alt+F1 to F12 on the console: another terminal, as the console's own keys are.
  if (vt_ && (sym.mod & KMOD_CTRL) && (sym.mod & KMOD_ALT) && sym.scancode >= SDL_SCANCODE_F1 &&
      sym.scancode <= SDL_SCANCODE_F12 &&
      vt_->switchTo(static_cast<int>(sym.scancode - SDL_SCANCODE_F1) + 1)) {
    return;
  }
  input_.keyDown(sym.scancode, sym.sym, sym.mod, at);
}

void WindowScreen::Thread::fingerDown(const SDL_TouchFingerEvent& finger) {
  // A touchpad's fingers are where the pointer is, not where they touch: only a touch
  // screen's touches are presses.
  if (SDL_GetTouchDeviceType(finger.touchId) != SDL_TOUCH_DEVICE_DIRECT) return;
  pointer_.touched();
  int width = 0, height = 0, drawableWidth = 0, drawableHeight = 0;
  SDL_GetWindowSize(window_, &width, &height);
  drawableSize(drawableWidth, drawableHeight);
  const float x = finger.x * static_cast<float>(width), y = finger.y * static_cast<float>(height);
  // The second touch of a double tap is the same tap; a cell is a fortieth of the picture.
  const double cell = drawableWidth > 0
                          ? layoutWindow(drawableWidth, drawableHeight).picture.width *
                                static_cast<double>(width) / (40.0 * drawableWidth)
                          : 0.0;
  const auto at = TapFilter::Clock::time_point(std::chrono::milliseconds(finger.timestamp));
  if (!taps_.counts(x, y, cell, at)) return;
  press(x, y, Clock::now());
}

void WindowScreen::Thread::mouseDown(const SDL_MouseButtonEvent& button) {
  // The clicks SDL makes up from touches are left out: the touch itself is the press. On the
  // console, SDL's clicks are at an absolute pointer's raw axis values: the presses are read
  // from the devices (consolePointer).
  if (console_ || button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) return;
  press(static_cast<float>(button.x), static_cast<float>(button.y), Clock::now());
}

void WindowScreen::Thread::consolePointer() {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  for (const ConsolePress& pressed : consolePresses_) {
    const PointerPress& at = pressed.at;
    if (at.x && at.y) {
      press(*at.x * static_cast<float>(width), *at.y * static_cast<float>(height), pressed.when);
    } else {
      // A relative mouse presses where SDL has moved its pointer.
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      press(static_cast<float>(x), static_cast<float>(y), pressed.when);
    }
  }
  consolePresses_.clear();
  // SDL put its pointer at the raw axis values: its image goes where the device points.
  if (const auto moved = console_->takeMotion(); moved && moved->x && moved->y) {
    SDL_WarpMouseInWindow(window_, static_cast<int>(*moved->x * static_cast<float>(width)),
                          static_cast<int>(*moved->y * static_cast<float>(height)));
  }
}

void WindowScreen::Thread::press(float x, float y, Clock::time_point at) {
  int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  drawableSize(width, height);
  if (windowWidth <= 0 || windowHeight <= 0) return;
  // Window coordinates to the drawable's pixels, which differ on a high-density screen.
  const auto px = static_cast<int>(x * static_cast<float>(width) / static_cast<float>(windowWidth));
  const auto py =
      static_cast<int>(y * static_cast<float>(height) / static_cast<float>(windowHeight));
  const auto cell = gridCellAt(layoutWindow(width, height), px, py);
  if (!cell) return;
  input_.press(*cell, at);
}

void WindowScreen::Thread::updatePointer(Clock::time_point now) {
  const bool show = pointer_.visibleAt(now);
  if (show == pointerShown_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  pointerShown_ = show;
}

}  // namespace rivuk
