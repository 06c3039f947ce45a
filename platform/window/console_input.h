#pragma once
// The Linux console's input devices, opened a second time beside SDL's own reading of them
// (each reader of an evdev device gets every event). SDL's event wait polls on its KMS/DRM
// path, waking a thousand times a second; the SDL thread sleeps on these descriptors instead,
// and on udev's news of devices coming and going, and then lets SDL read its own. From the
// pointers' events it also takes the presses that SDL would place wrongly (see
// console_pointer.h), and from the keyboards' events when their keys were pressed (see
// ConsoleKeyTimes), each at the time the kernel gave it.
//
// A device is opened here only after SDL has opened it (at the start, and after SDL has
// looked at udev's news of it): the kernel hands each event to the readers in the order they
// opened the device, so that whenever this reader wakes, SDL's has the event too.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>

#include "platform/window/console_key_times.h"
#include "platform/window/console_pointer.h"

struct udev;
struct udev_monitor;

namespace rivuk {

// A pointer's press, and when the kernel had it.
struct ConsolePress {
  PointerPress at;
  std::chrono::steady_clock::time_point when;
};

class ConsoleInput {
 public:
  // Opens the devices there are now, and udev's news of others (without it, the devices of
  // the start only).
  ConsoleInput();
  ConsoleInput(const ConsoleInput&) = delete;
  ConsoleInput& operator=(const ConsoleInput&) = delete;
  ~ConsoleInput();

  // The descriptors to sleep on, appended to `fds`.
  void addDescriptors(std::vector<pollfd>& fds) const;
  // Reads everything waiting, without blocking: the pointers' presses go to `presses` in
  // order, the keyboards' key presses to `keys`; news of devices is kept for openNewDevices.
  void read(std::vector<ConsolePress>& presses, ConsoleKeyTimes& keys);
  // Opens the devices that came since the last call; call it once SDL has taken in its events.
  void openNewDevices();
  // Where the absolute pointer that moved last now is, if one moved since the last call.
  std::optional<PointerPress> takeMotion();

 private:
  struct Device {
    int fd = -1;
    std::optional<PointerEvents> pointer;  // none: only read to be woken, and for its keys
    bool kernelTimes = false;              // its events carry the steady clock's time
  };
  void open(const std::string& path);
  void close(const std::string& path);
  void readDevice(Device& device, std::vector<ConsolePress>& presses, ConsoleKeyTimes& keys,
                  bool& gone);
  void readNews();

  std::map<std::string, Device> devices_;
  std::vector<std::string> added_;  // devices udev told of, to open
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  std::optional<PointerPress> motion_;
};

}  // namespace rivuk
