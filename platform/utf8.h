#pragma once
// The characters of the UTF-8 text that the host keyboard types, and text written in UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace rivuk {

// The characters of a UTF-8 text; a malformed sequence counts as U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view text);

// Appends `c` to `out` in UTF-8.
void appendUtf8(std::string& out, char32_t c);

}  // namespace rivuk
