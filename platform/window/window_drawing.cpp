#include "platform/window/window_thread.h"

#include <algorithm>

namespace rivuk {

void WindowScreen::Thread::toggleFullScreen() {
  fullScreen_ = !fullScreen_;
  if (fullScreenWay_ == FullScreenWay::WindowManager) {
    SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else {
    SDL_SetWindowBordered(window_, fullScreen_ ? SDL_FALSE : SDL_TRUE);
  }
  if (fullScreen_ && fullScreenWay_ == FullScreenWay::CoveringWindow) {
    SDL_SetWindowPosition(window_, desktop_.x, desktop_.y);
    SDL_SetWindowSize(window_, desktop_.width, desktop_.height);
  } else if (!fullScreen_) {
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  settleSurfaces();
  dirty_ = true;
}

void WindowScreen::Thread::settleSurfaces() {
  // SDL's KMS/DRM driver makes its GBM and EGL surfaces anew at the first present after the
  // window was made full screen or resized (as SDL_CreateWindow does with a full-screen
  // window), and puts the new surface's empty buffer on the screen: a frame drawn before
  // that present was drawn into the old surface and is lost. A present of black first lets
  // the driver remake them, so that the frames drawn after it reach the screen.
  if (!kmsdrm_ || !renderer_) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

int WindowScreen::Thread::sleepLimit_ms(Clock::time_point now) const {
  if (!onScreen()) return kNoTimeLimit;  // nothing is drawn until the terminal is back
  std::optional<Clock::time_point> due;
  if (dirty_ && hasDisplay_) due = lastFrame_ + frameInterval_;  // held back by the refresh rate
  if (blinks_) {
    const auto toggle = start_ + nextBlinkToggle(now - start_);
    if (!due || toggle < *due) due = toggle;
  }
  if (const auto hide = pointer_.nextChange(now); hide && (!due || *hide < *due)) due = hide;
  if (!due) return kNoTimeLimit;
  if (*due <= now) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - now).count();
  return static_cast<int>(std::min<long long>(left, 1000));
}

void WindowScreen::Thread::drawIfDue(Clock::time_point now) {
  const BlinkPhase phase = blinks_ ? blinkPhaseAt(now - start_) : BlinkPhase::On;
  if (!hasDisplay_ || (!dirty_ && phase == shownPhase_)) return;
  if (!onScreen()) {  // another terminal has the display: drawn once it is back
    dirty_ = true;
    return;
  }
  // Never more frames than the display shows: a change within a frame's time of the last
  // one is drawn when that time is up.
  if (now - lastFrame_ < frameInterval_) {
    dirty_ = true;
    return;
  }
  draw(phase);
  lastFrame_ = now;
  shownPhase_ = phase;
  dirty_ = false;
}

void WindowScreen::Thread::drawableSize(int& width, int& height) const {
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
  } else {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
  }
}

void WindowScreen::Thread::draw(BlinkPhase phase) {
  const Frame picture = renderPicture(display_, phase);
  const std::uint32_t border = borderRgb(display_);
  if (!renderer_) {
    drawIntoWindowSurface(picture, border);
    return;
  }
  rendererPresenter_->draw(picture, border);
  SDL_RenderPresent(renderer_);
}

void WindowScreen::Thread::drawIntoWindowSurface(const Frame& picture, std::uint32_t border) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface && surfacePresenter_.draw(surface, picture, border, changedRects_)) {
    if (!changedRects_.empty()) {
      SDL_UpdateWindowSurfaceRects(window_, changedRects_.data(),
                                   static_cast<int>(changedRects_.size()));
    }
    return;
  }
  // An image of another depth than 32 bits: SDL's software renderer draws into it instead.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) return;
  rendererPresenter_.emplace(renderer_);
  rendererPresenter_->draw(picture, border);
  SDL_RenderPresent(renderer_);
}

}  // namespace rivuk
