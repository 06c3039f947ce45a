// Fuzzes the terminal key decoder. The first byte picks the terminal type; the rest is what
// the terminal sent, fed all at once and again one byte a read. Any bytes must decode without
// a crash, an out-of-bounds access or a hang, whatever the split; no key may come from
// nothing; and once every wait for the rest of a sequence has run out nothing is left waiting.
// (Which keys malformed sequences give may depend on the split: libtermkey decides some of
// them as the bytes come, so only well-formed input is compared, in the decoder's tests.)

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace {

using rivuk::KeyDecoder;
using rivuk::KeyEvent;

const KeyDecoder::Clock::time_point kStart{};

// Lets every wait run out; each expiry takes at least one byte, so this ends.
std::size_t expireAll(KeyDecoder& decoder) {
  std::size_t keys = 0;
  while (const auto due = decoder.deadline()) keys += decoder.expire(*due).size();
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static constexpr const char* kTerms[] = {"xterm-256color", "tmux-256color", "linux",
                                           "xterm-kitty"};
  const char* term = kTerms[data[0] % std::size(kTerms)];
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);

  KeyDecoder whole(term);
  std::size_t keys = whole.feed(bytes, kStart).size();
  keys += expireAll(whole);
  if (keys > bytes.size()) std::abort();

  KeyDecoder split(term);
  keys = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) keys += split.feed(bytes.subspan(i, 1), kStart).size();
  keys += expireAll(split);
  if (keys > bytes.size()) std::abort();
  return 0;
}
