#include "platform/break_request.h"

#include <atomic>

namespace rivuk {
namespace {

std::atomic<bool> breakRequested{false};
std::atomic<bool> requestPending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "raised from signal handlers");

}  // namespace

void raiseBreakRequest() noexcept {
  breakRequested.store(true);
  requestPending.store(true);
}

bool takeBreakRequest() noexcept {
  if (!requestPending.exchange(false)) return false;
  return breakRequested.exchange(false);
}

}  // namespace rivuk
