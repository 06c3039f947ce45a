#pragma once
// The Linux console's virtual terminals, for a window drawn on one through KMS/DRM. SDL takes
// the keyboard from the terminal (so that keys do not leak into it), and with it the kernel's
// own Ctrl+Alt+F1..F12; and a display held by the guide would hide any other terminal. So the
// guide's terminal is switched by the guide itself: Ctrl+Alt+Fn asks the kernel for terminal
// n, the kernel asks back before it leaves (a signal), and the guide then gives up the display
// (DRM master) and answers; coming back, the kernel signals again and the guide takes the
// display back and draws anew. Meanwhile the guide takes no key and draws nothing: the keys
// typed on the other terminal are its own.

#include <poll.h>

#include <vector>

namespace rivuk {

class ConsoleVt {
 public:
  // Takes over the switching of the terminal the guide runs on (its controlling terminal),
  // with `drmFd` the display's descriptor; does nothing where that is no virtual terminal.
  explicit ConsoleVt(int drmFd);
  ConsoleVt(const ConsoleVt&) = delete;
  ConsoleVt& operator=(const ConsoleVt&) = delete;
  // Gives the switching back to the kernel.
  ~ConsoleVt();

  // Whether the guide's terminal is the one on the screen.
  bool active() const { return active_; }
  // The descriptor to sleep on for the kernel's requests, appended to `fds`.
  void addDescriptors(std::vector<pollfd>& fds) const;
  // Answers what the kernel asked since: returns true when the terminal has just come back
  // (everything is to be drawn again).
  bool answer();
  // Ctrl+Alt+F`n`: the kernel is asked for terminal n (1 to 12). False where this is not
  // switching (then the key is the guide's as any other).
  bool switchTo(int n);

 private:
  int tty_ = -1;       // the guide's terminal, where it is a virtual terminal
  int ownNumber_ = 0;  // its number: 1 for tty1
  int drm_ = -1;
  int wakeRead_ = -1;  // the signals' news
  int wakeWrite_ = -1;
  bool active_ = true;
};

}  // namespace rivuk
