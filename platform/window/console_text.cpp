/*
 * Turns code page 437 bytes into UTF-8, holding a line end back until a glyph follows it.
 */
#include "platform/window/console_text.h"

#include <cstdint>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace rivuk {

std::string consoleText(std::string_view bytes) {
  std::string out;
  bool lineEnd = false;  // a line end waits for text after it
  for (const char c : bytes) {
    if (c == '\r') continue;
    if (c == '\n') {
      // A run of line ends gives one newline: "A\n\nB" becomes "A\nB\n".
      lineEnd = !out.empty();
      continue;
    }
    if (lineEnd) out += '\n';
    lineEnd = false;
    appendUtf8(out, glyphFor(static_cast<std::uint8_t>(c)));
  }
  if (!out.empty()) out += '\n';
  return out;
}

}  // namespace rivuk
