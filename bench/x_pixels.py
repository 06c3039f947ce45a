"""Pixels read straight from an X server (XGetImage through ctypes), and keys typed into it
(XTest), for the measurements of the window display: one pixel costs a round trip to the
server, well under a millisecond, a whole window a few milliseconds, and a key is sent as soon
as it is asked for (xdotool's own start takes ten milliseconds and more)."""

import ctypes
import ctypes.util
import time

Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF
# Where XImage keeps what is read here, on 64-bit Linux: int width, height, xoffset, format;
# char *data; int byte_order, bitmap_unit, bitmap_bit_order, bitmap_pad, depth, bytes_per_line.
DATA_OFFSET = 16
BYTES_PER_LINE_OFFSET = 44


class XPixels:
    """A connection of our own to the X server, to read pixels of the root window or of one
    window."""

    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.c_void_p
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                     ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                     ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        # A window that goes away between a look and the next is no reason to end.
        self.handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
            lambda display, event: 0)
        self.x.XSetErrorHandler(self.handler)
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open {display}")
        self.root = self.x.XDefaultRootWindow(self.display)
        self.xtest = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                 ctypes.c_ulong]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                          ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

    def _image(self, drawable, x, y, width, height):
        image = self.x.XGetImage(self.display, self.root if drawable is None else drawable,
                                 x, y, width, height, ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        data = ctypes.cast(image + DATA_OFFSET, ctypes.POINTER(ctypes.c_void_p)).contents.value
        line = ctypes.cast(image + BYTES_PER_LINE_OFFSET, ctypes.POINTER(ctypes.c_int)).contents
        out = ctypes.string_at(data, line.value * height)
        self.x.XDestroyImage(image)
        return out

    def pixel(self, x, y, drawable=None):
        """(red, green, blue) at (x, y) of the root window or of `drawable`; None when it
        cannot be read (the window has gone)."""
        data = self._image(drawable, x, y, 1, 1)
        if data is None:
            return None
        value = int.from_bytes(data[:4], "little")
        return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)

    def grab(self, drawable, width, height):
        """All of a window's pixels, 32 bits each, row after row; None when it cannot be read."""
        return self._image(drawable, 0, 0, width, height)

    def settled(self, width, height, seconds=0.3):
        """The screen's pixels once they have not changed for `seconds`."""
        last, since = self.grab(None, width, height), time.monotonic()
        while time.monotonic() - since < seconds:
            time.sleep(0.02)
            now = self.grab(None, width, height)
            if now != last:
                last, since = now, time.monotonic()
        return last

    def key(self, name, window):
        """Types the key of keysym `name` ("space", "Return", "7") into `window`: the focus
        goes there, the key goes down and up, and the server has the events when this returns."""
        code = self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(name.encode()))
        self.x.XSetInputFocus(self.display, window, 1, 0)  # RevertToPointerRoot, CurrentTime
        for down in (1, 0):
            self.xtest.XTestFakeKeyEvent(self.display, code, down, 0)
        self.x.XSync(self.display, 0)

    def close(self):
        self.x.XCloseDisplay(self.display)
