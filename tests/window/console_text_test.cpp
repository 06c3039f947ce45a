/*
 * Checks how console output in code page 437 becomes lines of UTF-8 text.
 */
#include "platform/window/console_text.h"

#include <gtest/gtest.h>

namespace rivuk {
namespace {

TEST(ConsoleText, ConsoleOutputAsLinesOfUtf8Text) {
  struct Case {
    std::string_view output;
    std::string_view text;
  };
  // Empty lines vanish, and a last line without CR LF still gets its line break: "*Break*" becomes
  // "*Break*\n". Bytes below 32 other than line ends are drawn as their glyphs.
  for (const Case c : {
           Case{"\r\nFile not found in line 32775 of module RIVUK    at address 0D2E:03A7\r\n",
                "File not found in line 32775 of module RIVUK    at address 0D2E:03A7\n"},
           Case{"*Break*", "*Break*\n"},
           Case{"\r\nInput past end of file in line 1\r\n*Break*",
                "Input past end of file in line 1\n*Break*\n"},
           Case{"\x01 \xdb\x9b\xe1", "\u263a \u2588\u00a2\u00df\n"},
           Case{"\r\n\r\n", ""},
           Case{"", ""},
       }) {
    EXPECT_EQ(consoleText(c.output), c.text) << c.output;
  }
}

}  // namespace
}  // namespace rivuk
