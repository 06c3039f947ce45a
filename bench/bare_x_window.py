"""A bare Xlib window to measure the window display against: it covers the screen (or takes
the size given), and at every key press fills itself with the other of two colours by one
XPutImage of the whole window, as a program without any toolkit would. It prints "ready" once
its window is mapped and filled.

Usage: python3 bench/bare_x_window.py DISPLAY WIDTH HEIGHT"""

import ctypes
import ctypes.util
import sys

KEY_PRESS, EXPOSE, MAP_NOTIFY = 2, 12, 19
KEY_PRESS_MASK, EXPOSURE_MASK, STRUCTURE_NOTIFY_MASK = 1, 1 << 15, 1 << 17
Z_PIXMAP = 2
COLOURS = (0x0000AA, 0xFFFF55)


def main():
    display_name, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XDefaultScreen.argtypes = [ctypes.c_void_p]
    x.XDefaultVisual.restype = ctypes.c_void_p
    x.XDefaultVisual.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XDefaultGC.restype = ctypes.c_void_p
    x.XDefaultGC.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                      ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint,
                                      ctypes.c_ulong, ctypes.c_ulong]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
    x.XCreateImage.restype = ctypes.c_void_p
    x.XCreateImage.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                               ctypes.c_int, ctypes.c_char_p, ctypes.c_uint, ctypes.c_uint,
                               ctypes.c_int, ctypes.c_int]
    x.XPutImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_void_p,
                            ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                            ctypes.c_uint, ctypes.c_uint]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]

    display = x.XOpenDisplay(display_name.encode())
    screen = x.XDefaultScreen(display)
    window = x.XCreateSimpleWindow(display, x.XDefaultRootWindow(display), 0, 0, width, height,
                                   0, 0, 0)
    x.XStoreName(display, window, b"bare")
    x.XSelectInput(display, window, KEY_PRESS_MASK | EXPOSURE_MASK | STRUCTURE_NOTIFY_MASK)
    x.XMapWindow(display, window)
    visual, gc = x.XDefaultVisual(display, screen), x.XDefaultGC(display, screen)
    images = []
    for colour in COLOURS:
        data = ctypes.create_string_buffer(colour.to_bytes(4, "little") * (width * height))
        image = x.XCreateImage(display, visual, 24, Z_PIXMAP, 0, data, width, height, 32, 0)
        images.append((image, data))
    event = ctypes.create_string_buffer(192)
    shown = 0
    ready = False
    while True:
        x.XNextEvent(display, event)
        kind = int.from_bytes(event.raw[:4], "little")
        if kind == KEY_PRESS:
            shown = 1 - shown
        if kind in (KEY_PRESS, EXPOSE, MAP_NOTIFY):
            x.XPutImage(display, window, gc, images[shown][0], 0, 0, 0, 0, width, height)
            x.XFlush(display)
            if not ready:
                ready = True
                print("ready", flush=True)


main()
