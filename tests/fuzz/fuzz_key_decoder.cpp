// Fuzzes the terminal key decoder. The first byte picks the terminal type (whose terminfo key
// strings the decoder is given); the rest is what the terminal sent, fed all at once and again
// one byte a read, at one instant. Any bytes must decode without a crash, an out-of-bounds
// access or a hang; no key may come from nothing; once every wait for the rest of a sequence
// has run out nothing is left waiting; and both feeds give the same keys, mouse reports and
// answers in the same order, since the decoder decides nothing by how the bytes were split.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminfo_keys.h"

namespace {

using rivuk::DecodedInput;
using rivuk::KeyDecoder;
using rivuk::KeyString;

const KeyDecoder::Clock::time_point kStart{};

const std::vector<KeyString>& keysOf(std::uint8_t choice) {
  static const std::vector<KeyString> kKeys[] = {
      rivuk::terminfoKeysFor("xterm-256color"), rivuk::terminfoKeysFor("tmux-256color"),
      rivuk::terminfoKeysFor("linux"), rivuk::terminfoKeysFor("xterm-kitty"),
      rivuk::terminfoKeysFor("rxvt-unicode-256color")};
  return kKeys[choice % std::size(kKeys)];
}

// Lets every wait run out; each expiry settles what waits, so this ends.
void expireAll(KeyDecoder& decoder, DecodedInput& out) {
  int rounds = 0;
  while (const auto due = decoder.deadline()) {
    decoder.expire(*due, out);
    if (++rounds > 1) std::abort();  // one expiry must settle everything
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<KeyString>& keys = keysOf(data[0]);
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);

  KeyDecoder whole(keys);
  DecodedInput wholeOut;
  whole.feed(bytes, kStart, wholeOut);
  expireAll(whole, wholeOut);
  if (wholeOut.size() > bytes.size()) std::abort();

  KeyDecoder split(keys);
  DecodedInput splitOut;
  for (std::size_t i = 0; i < bytes.size(); ++i) split.feed(bytes.subspan(i, 1), kStart, splitOut);
  expireAll(split, splitOut);
  if (wholeOut != splitOut) std::abort();
  return 0;
}
