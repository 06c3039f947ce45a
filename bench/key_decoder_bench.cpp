// The terminal key decoder's cost per byte: ordinary typing (one key a read, characters and
// escape sequences as terminals send them) and a paste (4,096 bytes a read).

#include <benchmark/benchmark.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace {

using rivuk::DecodedInput;
using rivuk::KeyDecoder;

const KeyDecoder::Clock::time_point kNow{};

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void typing(benchmark::State& state) {
  // A visit's keys, each its own read.
  const std::vector<std::string_view> keys = {" ",      "7",      "\r",        "2",
                                              "\x1b[A", "\x1bOP", "\x1b[1;5D", "\x1b[24~"};
  std::size_t bytes = 0;
  for (const auto key : keys) bytes += key.size();
  KeyDecoder decoder;
  DecodedInput out;
  for (auto _ : state) {
    for (const auto key : keys) {
      decoder.feed(bytesOf(key), kNow, out);
      benchmark::DoNotOptimize(out.data());
      out.clear();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(typing);

void paste(benchmark::State& state) {
  std::string text;
  while (text.size() < 4096) text += "1234567890 SPORTFISH\r";
  text.resize(4096);
  KeyDecoder decoder;
  DecodedInput out;
  for (auto _ : state) {
    decoder.feed(bytesOf(text), kNow, out);
    benchmark::DoNotOptimize(out.data());
    out.clear();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(paste);

}  // namespace
