#pragma once
// What the page does for the web display (web_host.js): the clock, the one sleep, the inputs
// that came meanwhile, the canvas, the screen as text, the data files, and the end.

#include <cstdint>

namespace rivuk {

// One input as the page kept it: a key press (kind 1) by its USB usage, with its modifier
// bits and the text it typed, or a press (kind 2) at a pixel of the canvas; `timeMs` is when
// it came, on the page's clock.
struct WebInput {
  std::int32_t kind = 0;
  std::int32_t usage = 0;
  std::int32_t modifiers = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t unused = 0;
  double timeMs = 0;
  char text[16] = {};
};

inline constexpr std::int32_t kWebKeyPress = 1;
inline constexpr std::int32_t kWebPress = 2;

// The modifier bits of a key press.
inline constexpr std::int32_t kWebShift = 1;
inline constexpr std::int32_t kWebCtrl = 2;
inline constexpr std::int32_t kWebAlt = 4;
inline constexpr std::int32_t kWebNumLock = 8;
inline constexpr std::int32_t kWebAltGraph = 16;

// Why a wait ended.
enum class WebWake : int { Deadline = 0, Input = 1, Relayout = 2 };

}  // namespace rivuk

extern "C" {
// The page's clock, in milliseconds (performance.now()).
double rivuk_web_now();
// Sleeps until an input arrives, the viewport changes or `deadlineMs` (none when negative).
int rivuk_web_wait(double deadlineMs);
// Moves the oldest input into `input`; 0 when none waits.
int rivuk_web_take_input(rivuk::WebInput* input);
int rivuk_web_viewport_width();
int rivuk_web_viewport_height();
// RGBA pixels, `columns` x `height`, each column drawn `scale` pixels wide, with the border
// colour (0xRRGGBB) around them.
void rivuk_web_present(const void* pixels, int columns, int height, int scale,
                       std::uint32_t border);
// The screen's rows as UTF-8 text, one a line, and what a screen reader hears of it (see
// spokenText); `picture` when the title picture is shown.
void rivuk_web_show_text(const char* rows, const char* spoken, int picture);
// Fetches a file of the page's folder, at most `limit` bytes of it, and keeps it for
// rivuk_web_take_fetched: 200 with its size in `size`, else the answer's status, or 0.
int rivuk_web_fetch_file(const char* name, std::uint32_t limit, std::uint32_t* size);
// Copies the bytes the last fetch kept into `into` (room for its size) and lets them go.
void rivuk_web_take_fetched(void* into);
// The guide has ended with `status`.
void rivuk_web_ended(int status);
}
