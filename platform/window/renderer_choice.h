#pragma once
// Which SDL renderer the window draws with, decided before any graphics library is loaded.
// A 320 x 200 picture needs no GPU: where GL would only be Mesa's software rasteriser (a
// virtual machine, Xvfb, a machine without a render node) SDL's own software renderer draws
// it into the window's shared-memory image, with no GL context, no GL libraries and no
// rasteriser threads. Where the GL is really accelerated, the accelerated renderer is kept.

#include <string>

namespace rivuk {

enum class Renderer { Software, Accelerated };

// What the choice depends on, as found on the host.
struct RendererFacts {
  const char* setting = nullptr;              // RIVUK_RENDERER: software, accelerated or unset
  const char* libglAlwaysSoftware = nullptr;  // LIBGL_ALWAYS_SOFTWARE, Mesa's own switch
  bool renderNodePresent = false;             // a GPU render node (/dev/dri/renderD*) we may open
  bool displayOffersDri3 = true;              // the X server hands out GPU buffers (Xvfb does not)
  bool onlyGl = false;  // the video driver draws through GL alone (KMS/DRM): no choice to make
};

struct RendererChoice {
  Renderer renderer = Renderer::Software;
  std::string error;  // an unknown RIVUK_RENDERER, and what it may be
};

// Where the video driver has no other way to draw, GL; else RIVUK_RENDERER decides when it is
// set; otherwise the accelerated renderer only where a render node can be opened, the display
// hands out GPU buffers and Mesa is not told to draw in software.
RendererChoice chooseRenderer(const RendererFacts& facts);

// Whether a Mesa-style boolean setting is on: 1, true, y or yes, in any case.
bool settingIsOn(const char* value);

// The facts of this host, but for the video driver's part, which the caller knows.
RendererFacts hostRendererFacts(bool displayOffersDri3, bool onlyGl);

}  // namespace rivuk
