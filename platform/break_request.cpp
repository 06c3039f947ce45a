#include "platform/break_request.h"

#include <atomic>

namespace rivuk {
namespace {

// Raised and taken whole: a request raised while the break check takes one is seen by the
// same check or the next.
std::atomic<bool> breakRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "raised from signal handlers");

}  // namespace

void raiseBreakRequest() noexcept { breakRequested.store(true); }

bool takeBreakRequest() noexcept { return breakRequested.exchange(false); }

}  // namespace rivuk
