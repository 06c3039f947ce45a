#pragma once
// Whether the host has a graphical display for the window display to open: what the display
// choice looks at before it loads the window at all, and the window when it picks SDL's
// video driver.

namespace rivuk {

// Standard input is one of the machine's own virtual consoles (/dev/tty1, /dev/tty2, ...),
// where SDL draws through the kernel's mode setting.
bool onVirtualConsole();

// A desktop is named (DISPLAY or WAYLAND_DISPLAY), or the program runs on a virtual console.
// A terminal reached over the network is neither.
bool graphicalDisplayAvailable();

}  // namespace rivuk
