#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace rivuk {
namespace {

constexpr std::string_view kReport =
    "Illegal function call in line 40 of module RIVUK    at address 0D2E:01C4";

// As the window writes it to standard error once it has gone.
TEST(ConsoleText, ConsoleOutputAsLinesOfUtf8Text) {
  struct Case {
    std::string_view output;
    std::string_view text;
  };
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
    EXPECT_EQ(consoleTextUtf8(c.output, "\n"), c.text) << c.output;
  }
}

// As the terminal writes it on its own screen once the guide has left it, still raw.
TEST(ConsoleText, TheReportAsALineOfItsOwn) {
  const auto line = [](std::string_view output) { return consoleTextUtf8(output, "\r\n"); };
  EXPECT_EQ(line("\r\n" + std::string(kReport) + "\r\n"), std::string(kReport) + "\r\n");
  EXPECT_EQ(line("*Break*"), "*Break*\r\n");
  EXPECT_EQ(line("\r\nA\r\n\r\nHit\xdb"), "A\r\n\r\nHit\u2588\r\n");
  EXPECT_EQ(line(""), "");
}

}  // namespace
}  // namespace rivuk
