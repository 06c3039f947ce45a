#include "platform/output_spill.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace rivuk {
namespace {

// Streams that take a set number of bytes each, and keep what they took.
struct Streams final : OutputSpill::Streams {
  std::size_t toOutput(std::string_view bytes) override { return take(bytes, outputRoom, output); }
  std::size_t toError(std::string_view bytes) override { return take(bytes, errorRoom, error); }

  static std::size_t take(std::string_view bytes, std::size_t& room, std::string& into) {
    const std::size_t n = std::min(bytes.size(), room);
    into.append(bytes.substr(0, n));
    room -= n;
    return n;
  }

  std::size_t outputRoom = std::string::npos;
  std::size_t errorRoom = std::string::npos;
  std::string output;
  std::string error;
};

TEST(OutputSpill, WhatStandardOutputCannotTakeAndAllAfterItGoesToStandardError) {
  struct Case {
    const char* what;
    std::size_t outputRoom;
    std::size_t errorRoom;
    const char* output;
    const char* error;
  };
  // "report" then "*Break*", each written whole or in part.
  const Case cases[] = {
      {"output takes all", std::string::npos, std::string::npos, "report*Break*", ""},
      {"output fails at once", 0, std::string::npos, "", "report*Break*"},
      // A later write goes to standard error although standard output has room again.
      {"output takes part", 3, std::string::npos, "rep", "ort*Break*"},
      {"error fails too: nothing more", 3, 2, "rep", "or"},
  };
  for (const Case& c : cases) {
    Streams streams;
    streams.outputRoom = c.outputRoom;
    streams.errorRoom = c.errorRoom;
    OutputSpill spill;
    spill.write("report", streams);
    streams.outputRoom = std::string::npos;
    spill.write("*Break*", streams);
    EXPECT_EQ(streams.output, c.output) << c.what;
    EXPECT_EQ(streams.error, c.error) << c.what;
  }
}

TEST(OutputSpill, KeptForStandardErrorUntilTheDisplayIsGivenBackWithinABound) {
  Streams streams;
  streams.outputRoom = 0;
  OutputSpill spill(OutputSpill::When::AfterRestore);
  spill.write(std::string(OutputSpill::kMostKept - 1, 'r'), streams);
  spill.write("*Break*", streams);  // only its first byte is kept
  EXPECT_EQ(streams.error, "");
  spill.releaseSpill(streams);
  EXPECT_EQ(streams.error, std::string(OutputSpill::kMostKept - 1, 'r') + "*");
  spill.write("\r\n", streams);  // once the display is back: at once
  EXPECT_TRUE(streams.error.ends_with("*\r\n"));
  EXPECT_EQ(streams.output, "");
}

}  // namespace
}  // namespace rivuk
