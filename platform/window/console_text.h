#pragma once
// Console output shown in the window (the failure report, "*Break*"), as text for standard
// error, where it stays once the window has gone: the glyphs of its code page 437 codes in
// UTF-8, its line ends as newlines, none before it and one after it.

#include <string>
#include <string_view>

namespace rivuk {

std::string consoleText(std::string_view bytes);

}  // namespace rivuk
