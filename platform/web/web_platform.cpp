#include "platform/web/web_platform.h"

#include <algorithm>
#include <cstddef>

#include "platform/key_backlog.h"
#include "platform/poll_sleeper.h"
#include "platform/web/page_fetch.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_host.h"
#include "platform/web/web_input.h"

namespace rivuk {
namespace {

using Clock = PollSleeper::Clock;

Clock::time_point pageNow() { return pageTime(rivuk_web_now()); }

class WebPlatform final : public Platform, private PollSleeper::Host {
 public:
  // A page's timers are held while its tab is hidden or frozen, or its thread busy: the
  // polls count by the clock all the same, as the kiosk's own machine would have polled.
  WebPlatform() : canvas_(pageNow()), sleeper_(pageNow(), LateWakeUps::CountEverySlot) {}

  PollResult poll(const DisplayState& display, KeyIntercept& intercept,
                  std::uint64_t maxPolls) override {
    show(display);
    return sleeper_.poll(*this, intercept, maxPolls);
  }

  void deliver(KeySink& keys) override { backlog_.release(keys); }
  // The queue has been emptied: what the page kept before now goes with it.
  void discardKeys() override {
    backlog_.clear();
    inputs_.clear();
  }

  DataFiles& dataFiles() override { return files_; }
  bool canShowGraphics() const override { return true; }
  bool standardInputIsConsole() const override { return true; }
  bool standardOutputIsConsole() const override { return true; }
  void writeStandardOutput(std::string_view) override {}

  // Keys typed meanwhile stay waiting; the ending drops them before it asks for a key.
  void pause(const DisplayState& display, std::chrono::milliseconds duration) override {
    show(display);
    const Clock::time_point end = pageNow() + duration;
    while (pageNow() < end) sleepUntil(end);
  }

  bool consoleClosed() const override { return false; }

  // The page stays, and what it shows with it.
  void restoreStartMode(const DisplayState& display, std::string_view) override { show(display); }

 private:
  void show(const DisplayState& display) {
    if (display.version == shownVersion_) return;
    shownVersion_ = display.version;
    canvas_.show(display, pageNow());
  }

  // What the sleeping poll needs of the page.
  Clock::time_point now() const override { return pageNow(); }

  // Sleeps until an input the guide takes comes, or `until`; the canvas is drawn again
  // meanwhile when the viewport changes and at each blink toggle.
  bool sleepUntil(Clock::time_point until) override {
    for (;;) {
      const Clock::time_point now = pageNow();
      if (now >= until) return false;
      const Clock::time_point wake = std::min(until, canvas_.nextChange(now));
      const double deadline = wake == Clock::time_point::max() ? -1.0 : pageMilliseconds(wake);
      const auto why = static_cast<WebWake>(rivuk_web_wait(deadline));
      const std::size_t before = inputs_.size();
      inputs_.take(canvas_.width(), canvas_.height(), &rivuk_web_take_input);
      if (inputs_.size() > before) return true;
      if (why == WebWake::Relayout) canvas_.relayout(pageNow());
      canvas_.advance(pageNow());
    }
  }

  std::optional<Clock::time_point> oldestKeyArrival() const override {
    // Keys held back for a full queue are offered to it again by the next poll.
    if (!backlog_.empty()) return Clock::time_point::min();
    return inputs_.oldestArrival();
  }

  // Within the backlog's bound: what it has no room for waits with the page's inputs.
  void takeKeysArrivedBy(Clock::time_point by, KeyIntercept& intercept) override {
    inputs_.takeArrivedBy(by, backlog_.room(),
                          [&](const InputEvent& event) { backlog_.take(event, intercept); });
  }

  bool closed() const override { return false; }
  bool takeContinued() override { return false; }

  WebCanvas canvas_;
  PollSleeper sleeper_;
  WebInputs inputs_;
  KeyBacklog backlog_;
  PageFiles files_;
  std::uint64_t shownVersion_ = ~std::uint64_t{0};
};

}  // namespace

std::unique_ptr<Platform> openWebPlatform() { return std::make_unique<WebPlatform>(); }

}  // namespace rivuk
