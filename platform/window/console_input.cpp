/*
 * Reads the kernel's event devices directly for pointer presses, pointer motion and the times of
 * key presses. The constructor opens the devices already there and listens to udev for later ones.
 * Once poll() reports one of the descriptors handed out, a read drains each device and then the
 * udev news. Newly announced devices are only noted there, and a separate call opens them. Open
 * devices are kept by path, and their descriptors are closed when they are unplugged, replaced or
 * the object ends.
 */
#include "platform/window/console_input.h"

#include <dirent.h>
#include <fcntl.h>
#include <libudev.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <ctime>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

namespace rivuk {
namespace {

constexpr const char* kInputFolder = "/dev/input";

// A device's bits of one kind (EVIOCGBIT, EVIOCGPROP), to test by number.
template <std::size_t Bits>
class DeviceBits {
 public:
  bool read(int fd, unsigned long request) { return ::ioctl(fd, request, words_.data()) >= 0; }
  bool has(unsigned bit) const {
    return bit < Bits && (words_[bit / kWordBits] >> (bit % kWordBits)) & 1UL;
  }
  static constexpr unsigned long size() { return sizeof(std::array<unsigned long, kWords>); }

 private:
  static constexpr std::size_t kWordBits = sizeof(unsigned long) * CHAR_BIT;
  static constexpr std::size_t kWords = (Bits + kWordBits - 1) / kWordBits;
  // Zeroed, so that after a failed request each bit tests as absent.
  std::array<unsigned long, kWords> words_{};
};

PointerCapabilities capabilitiesOf(int fd) {
  DeviceBits<ABS_CNT> abs;
  DeviceBits<REL_CNT> rel;
  DeviceBits<KEY_CNT> keys;
  DeviceBits<INPUT_PROP_CNT> props;
  abs.read(fd, EVIOCGBIT(EV_ABS, abs.size()));
  rel.read(fd, EVIOCGBIT(EV_REL, rel.size()));
  keys.read(fd, EVIOCGBIT(EV_KEY, keys.size()));
  props.read(fd, EVIOCGPROP(props.size()));
  PointerCapabilities caps;
  caps.absX = abs.has(ABS_X);
  caps.absY = abs.has(ABS_Y);
  caps.multitouch = abs.has(ABS_MT_POSITION_X) && abs.has(ABS_MT_POSITION_Y);
  caps.relX = rel.has(REL_X);
  caps.relY = rel.has(REL_Y);
  caps.leftButton = keys.has(BTN_LEFT);
  caps.touch = keys.has(BTN_TOUCH);
  caps.finger = keys.has(BTN_TOOL_FINGER);
  caps.pen = keys.has(BTN_TOOL_PEN) || keys.has(BTN_STYLUS);
  caps.direct = props.has(INPUT_PROP_DIRECT);
  return caps;
}

// The axis' range and where the device is on it now.
std::optional<input_absinfo> axisOf(int fd, unsigned axis) {
  input_absinfo info{};
  if (::ioctl(fd, EVIOCGABS(axis), &info) < 0) return std::nullopt;
  return info;
}

std::optional<PointerEvents> pointerOf(int fd) {
  switch (classifyPointer(capabilitiesOf(fd))) {
    case PointerKind::Relative: return PointerEvents();
    case PointerKind::Absolute: {
      // The kernel reports an absolute axis only when it changes, so the present position is read
      // here as the one to start from.
      const auto x = axisOf(fd, ABS_X), y = axisOf(fd, ABS_Y);
      if (!x || !y) return std::nullopt;
      return PointerEvents::absolute({x->minimum, x->maximum}, {y->minimum, y->maximum}, x->value,
                                     y->value);
    }
    // Without a pointer the device is still read, for the times of its key presses.
    case PointerKind::TouchScreen:
    case PointerKind::NotPointer: break;
  }
  return std::nullopt;
}

// A device with keys or buttons; one without (an accelerometer, a lid switch, a speaker)
// has nothing a visitor presses, and an accelerometer's stream would only wake the thread.
bool hasKeys(int fd) {
  DeviceBits<EV_CNT> types;
  return types.read(fd, EVIOCGBIT(0, types.size())) && types.has(EV_KEY);
}

// Asks for the events' times on the monotonic clock, which the steady clock is; the kernel
// gives the wall clock's otherwise.
bool askForMonotonicTimes(int fd) {
  int clock = CLOCK_MONOTONIC;
  return ::ioctl(fd, EVIOCSCLOCKID, &clock) == 0;
}

std::chrono::steady_clock::time_point timeOf(const input_event& event) {
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::seconds(event.input_event_sec) +
          std::chrono::microseconds(event.input_event_usec)));
}

// Leaves out the folder's other entries, such as "mice" or "by-id", which do not give these event
// records.
bool isEventDevice(std::string_view path) {
  return path.starts_with(std::string(kInputFolder) + "/event");
}

}  // namespace

ConsoleInput::ConsoleInput() {
  if ((udev_ = udev_new())) {
    // Listening to "udev" rather than "kernel" brings the news after udev has handled the device
    // and set up its node and permissions.
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ &&
        (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "input", nullptr) < 0 ||
         udev_monitor_enable_receiving(monitor_) < 0)) {
      // The unref returns null, so a monitor that failed to start is neither polled nor read
      // later.
      monitor_ = udev_monitor_unref(monitor_);
    }
  }
  // Scanned only after the monitor listens: a device plugged in meanwhile is found here,
  // announced, or both, and a second open replaces the first.
  if (DIR* folder = ::opendir(kInputFolder)) {
    while (const dirent* entry = ::readdir(folder)) {
      const std::string path = std::string(kInputFolder) + "/" + entry->d_name;
      if (isEventDevice(path)) open(path);
    }
    ::closedir(folder);
  }
}

ConsoleInput::~ConsoleInput() {
  for (auto& [path, device] : devices_) ::close(device.fd);
  if (monitor_) udev_monitor_unref(monitor_);
  if (udev_) udev_unref(udev_);
}

void ConsoleInput::open(const std::string& path) {
  // Without this, opening a path again would overwrite its entry and leave the old descriptor
  // open.
  close(path);
  // Non-blocking, because readDevice() reads until nothing is left and would otherwise hang on the
  // last read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;  // not this process's to read (SDL cannot either)
  if (!hasKeys(fd)) {
    ::close(fd);
    return;
  }
  devices_[path] = Device{fd, pointerOf(fd), askForMonotonicTimes(fd)};
}

void ConsoleInput::close(const std::string& path) {
  const auto found = devices_.find(path);
  if (found == devices_.end()) return;
  ::close(found->second.fd);
  devices_.erase(found);
}

// The list holds only until read() or openNewDevices() closes or adds a device.
void ConsoleInput::addDescriptors(std::vector<pollfd>& fds) const {
  for (const auto& [path, device] : devices_) fds.push_back({device.fd, POLLIN, 0});
  if (monitor_) fds.push_back({udev_monitor_get_fd(monitor_), POLLIN, 0});
}

void ConsoleInput::read(std::vector<ConsolePress>& presses, ConsoleKeyTimes& keys) {
  for (auto it = devices_.begin(); it != devices_.end();) {
    bool gone = false;
    readDevice(it->second, presses, keys, gone);
    if (gone) {
      ::close(it->second.fd);
      it = devices_.erase(it);
    } else {
      ++it;
    }
  }
  readNews();
}

void ConsoleInput::readDevice(Device& device, std::vector<ConsolePress>& presses,
                              ConsoleKeyTimes& keys, bool& gone) {
  std::array<input_event, 64> events;
  for (;;) {
    const ssize_t n = ::read(device.fd, events.data(), sizeof events);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      gone = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);  // ENODEV: unplugged
      return;
    }
    const auto count = static_cast<std::size_t>(n) / sizeof(input_event);
    // Where the kernel's times are not on the monotonic clock, the events of one batch share the
    // time just after the read.
    const auto now = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < count; ++i) {
      const input_event& e = events[i];
      const auto when = device.kernelTimes ? timeOf(e) : now;
      // Comes before the pointer check, so that keyboards, which have no pointer, are counted too.
      if (isKeyPress(e.type, e.code, e.value)) keys.reported(when);
      if (!device.pointer) continue;
      if (auto press = device.pointer->take(e.type, e.code, e.value)) {
        presses.push_back({*press, when});
      }
    }
    if (device.pointer) {
      // Only the latest motion is kept: a later batch, or another device, overwrites it until
      // takeMotion() hands it over.
      if (auto moved = device.pointer->takeMotion()) motion_ = moved;
    }
  }
}

// Empties the monitor's queue. An added device waits in `added_` for openNewDevices(), while a
// removed one is closed at once; if a failed read has already dropped it, the close finds nothing
// and does nothing.
void ConsoleInput::readNews() {
  if (!monitor_) return;
  while (udev_device* device = udev_monitor_receive_device(monitor_)) {
    const char* node = udev_device_get_devnode(device);
    const char* action = udev_device_get_action(device);
    if (node && action && isEventDevice(node)) {
      if (std::strcmp(action, "add") == 0) added_.emplace_back(node);
      if (std::strcmp(action, "remove") == 0) close(node);
    }
    // `node` and `action` belong to the device, so it is released only after their last use.
    udev_device_unref(device);
  }
}

void ConsoleInput::openNewDevices() {
  // A path whose device has gone again fails to open and is passed over.
  for (const std::string& path : added_) open(path);
  added_.clear();
}

std::optional<PointerPress> ConsoleInput::takeMotion() {
  auto motion = motion_;
  motion_.reset();
  return motion;
}

}  // namespace rivuk
