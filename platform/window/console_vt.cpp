#include "platform/window/console_vt.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace rivuk {
namespace {

// The kernel's DRM requests to give up and take back the display (its uapi numbers:
// DRM_IOCTL_DROP_MASTER and DRM_IOCTL_SET_MASTER, _IO('d', 0x1f) and _IO('d', 0x1e)).
constexpr unsigned long kDropMaster = _IO('d', 0x1f);
constexpr unsigned long kSetMaster = _IO('d', 0x1e);
// The signals the kernel sends: leave (release) and come back (acquire).
constexpr int kReleaseSignal = SIGUSR1;
constexpr int kAcquireSignal = SIGUSR2;
// The terminal devices' major number: /dev/ttyN is (4, N).
constexpr unsigned kTtyMajor = 4;

std::atomic<int> wakeFd{-1};
std::atomic<bool> releaseAsked{false};
std::atomic<bool> acquireAsked{false};

extern "C" void onVtSignal(int signal) {
  (signal == kReleaseSignal ? releaseAsked : acquireAsked).store(true);
  const int fd = wakeFd.load();
  const char byte = 1;
  if (fd >= 0) (void)!::write(fd, &byte, 1);
}

// The number of the virtual terminal `fd` is, or 0.
int vtNumber(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return 0;
  if (major(info.st_rdev) != kTtyMajor) return 0;
  const unsigned minorNumber = minor(info.st_rdev);
  return minorNumber >= 1 && minorNumber <= 63 ? static_cast<int>(minorNumber) : 0;
}

}  // namespace

ConsoleVt::ConsoleVt(int drmFd) : drm_(drmFd) {
  ownNumber_ = vtNumber(STDIN_FILENO);
  if (ownNumber_ == 0) return;
  tty_ = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  int pipeFds[2];
  if (tty_ < 0 || ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    if (tty_ >= 0) ::close(tty_);
    tty_ = -1;
    return;
  }
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  wakeFd.store(wakeWrite_);
  struct sigaction action {};
  action.sa_handler = onVtSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(kReleaseSignal, &action, nullptr);
  ::sigaction(kAcquireSignal, &action, nullptr);
  vt_mode mode{};
  mode.mode = VT_PROCESS;
  mode.relsig = kReleaseSignal;
  mode.acqsig = kAcquireSignal;
  if (::ioctl(tty_, VT_SETMODE, &mode) != 0) {
    ::close(tty_);
    tty_ = -1;
  }
}

ConsoleVt::~ConsoleVt() {
  if (tty_ >= 0) {
    vt_mode mode{};
    mode.mode = VT_AUTO;
    ::ioctl(tty_, VT_SETMODE, &mode);
    ::close(tty_);
  }
  wakeFd.store(-1);
  if (wakeRead_ >= 0) ::close(wakeRead_);
  if (wakeWrite_ >= 0) ::close(wakeWrite_);
}

void ConsoleVt::addDescriptors(std::vector<pollfd>& fds) const {
  if (wakeRead_ >= 0) fds.push_back({wakeRead_, POLLIN, 0});
}

bool ConsoleVt::answer() {
  if (wakeRead_ < 0) return false;
  char bytes[64];
  while (::read(wakeRead_, bytes, sizeof bytes) > 0) {
  }
  bool cameBack = false;
  if (releaseAsked.exchange(false) && tty_ >= 0) {
    // The display first: the other terminal can be shown only once it is free.
    ::ioctl(drm_, kDropMaster, 0);
    active_ = false;
    ::ioctl(tty_, VT_RELDISP, 1);
  }
  if (acquireAsked.exchange(false) && tty_ >= 0) {
    ::ioctl(tty_, VT_RELDISP, VT_ACKACQ);
    ::ioctl(drm_, kSetMaster, 0);
    active_ = true;
    cameBack = true;
  }
  return cameBack;
}

bool ConsoleVt::switchTo(int n) {
  if (tty_ < 0 || n < 1 || n > 12) return false;
  if (n != ownNumber_) ::ioctl(tty_, VT_ACTIVATE, n);
  return true;
}

}  // namespace rivuk
