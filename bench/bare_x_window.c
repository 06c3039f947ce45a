/* A bare Xlib window to measure the window display against: a simple window of the size
   given (at the place given, or the screen's corner), filled with one of two colours by one
   XPutImage of the whole window, and at every key press with the other, as a program without
   any toolkit would. It prints "ready" once its window is mapped and filled.

   Usage: bare_x_window DISPLAY WIDTH HEIGHT [X Y] */

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static const uint32_t colours[2] = {0x0000AA, 0xFFFF55};

static XImage* filled_image(Display* display, Visual* visual, unsigned width, unsigned height,
                            uint32_t colour) {
  size_t count = (size_t)width * height;
  uint32_t* pixels = malloc(count * sizeof *pixels);
  if (!pixels) return NULL;
  for (size_t i = 0; i < count; ++i) pixels[i] = colour;
  XImage* image =
      XCreateImage(display, visual, 24, ZPixmap, 0, (char*)pixels, width, height, 32, 0);
  if (!image) free(pixels);
  return image;
}

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    fprintf(stderr, "usage: %s DISPLAY WIDTH HEIGHT [X Y]\n", argv[0]);
    return 2;
  }
  unsigned width = (unsigned)strtoul(argv[2], NULL, 10);
  unsigned height = (unsigned)strtoul(argv[3], NULL, 10);
  int x = argc == 6 ? atoi(argv[4]) : 0, y = argc == 6 ? atoi(argv[5]) : 0;
  if (width == 0 || height == 0) {
    fprintf(stderr, "%s: the size must be at least 1 x 1\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(argv[1]);
  if (!display) {
    fprintf(stderr, "%s: cannot open display %s\n", argv[0], argv[1]);
    return 1;
  }
  int screen = DefaultScreen(display);
  if (DefaultDepth(display, screen) != 24) {
    fprintf(stderr, "%s: the screen is not 24 bits deep\n", argv[0]);
    return 1;
  }
  Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, width, height, 0, 0, 0);
  XStoreName(display, window, "bare");
  XSelectInput(display, window, KeyPressMask | ExposureMask | StructureNotifyMask);
  XMapWindow(display, window);
  Visual* visual = DefaultVisual(display, screen);
  GC gc = DefaultGC(display, screen);
  XImage* images[2];
  for (int i = 0; i < 2; ++i) {
    images[i] = filled_image(display, visual, width, height, colours[i]);
    if (!images[i]) {
      fprintf(stderr, "%s: no memory for a %u x %u image\n", argv[0], width, height);
      return 1;
    }
  }
  int shown = 0, ready = 0;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == KeyPress) shown = 1 - shown;
    if (event.type == KeyPress || event.type == Expose || event.type == MapNotify) {
      XPutImage(display, window, gc, images[shown], 0, 0, 0, 0, width, height);
      XFlush(display);
      if (!ready) {
        ready = 1;
        puts("ready");
        fflush(stdout);
      }
    }
  }
}
