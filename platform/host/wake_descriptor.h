#pragma once
// A descriptor that wakes a thread asleep in poll or ppoll on it: an eventfd that another
// thread, or a signal handler, writes, and that the sleeper reads empty when it wakes. Writing
// it is async-signal-safe.

namespace rivuk {

class WakeDescriptor {
 public:
  // Opens the eventfd; on failure `valid()` is false and errno says why.
  WakeDescriptor();
  ~WakeDescriptor();
  WakeDescriptor(const WakeDescriptor&) = delete;
  WakeDescriptor& operator=(const WakeDescriptor&) = delete;

  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Makes the descriptor readable until it is drained.
  void wake() const noexcept { wake(fd_); }
  // The same for a descriptor known only by its number (a signal handler's copy); nothing
  // for a negative one.
  static void wake(int fd) noexcept;
  // Takes every wake-up so far: the descriptor is readable again only after the next.
  void drain() const noexcept;

 private:
  int fd_ = -1;
};

}  // namespace rivuk
