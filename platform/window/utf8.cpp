/*
 * Turns UTF-8 bytes into code points: the lead byte gives the top bits and the count of
 * continuation bytes, which add six bits each.
 */
#include "platform/window/utf8.h"

namespace rivuk {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

std::vector<char32_t> decodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      c = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      c = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      c = lead & 0x07u;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    ++i;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++i) {
      // The byte that breaks a sequence is not consumed but read next as a lead: C3 41 gives
      // U+FFFD, then 0x41.
      if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // For C3 A9, 3 shifted by six is 0xC0, and 0x29 makes it 0xE9.
      c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    }
    out.push_back(ok ? c : kReplacement);
  }
  return out;
}

}  // namespace rivuk
