// Fuzzes the start's wait for the terminal's answers: what the terminal sends reaches the key
// decoder (awaiting answers for a second, as the start does) in pieces cut at random, each up
// to a second late in all, and the answers go to the probe.
//
// An even first byte makes the rest a recipe: each byte picks an answer of a kind the start
// asks for (with numbers from the bytes after it) or a typed key, so the stream is known, and
// however it is cut and delayed, exactly those answers and those keys must come out, in their
// order. An odd first byte sends the rest as it is, cut at random but all within the Escape
// wait (so that nothing but the wait for answers decides how bytes are read): any bytes must
// decode without a crash or a hang, the cut stream must give the same keys and answers as all
// of it at once, nothing may wait once the waits are over, no more may come out than went in,
// and the probe takes whatever answers came.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_probe.h"

namespace {

using rivuk::DecodedEvent;
using rivuk::DecodedInput;
using rivuk::KeyDecoder;
using rivuk::KeyEvent;
using rivuk::ProbeReplies;
using rivuk::TerminalAnswer;
using Clock = KeyDecoder::Clock;
using std::chrono::milliseconds;

const Clock::time_point kStart{};
const Clock::time_point kAnswersUntil = kStart + milliseconds(1000);

// A fixed sequence of numbers from the input itself, for the cuts and the delays.
class Picks {
 public:
  explicit Picks(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t b : bytes) state_ = (state_ ^ b) * 0x100000001b3ULL;
  }
  std::uint64_t next(std::uint64_t below) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return below == 0 ? 0 : (state_ >> 33) % below;
  }

 private:
  std::uint64_t state_ = 0xcbf29ce484222325ULL;
};

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Feeds `stream` in pieces cut where `picks` says, the pieces at rising times within `span`
// of the start (at most the wait for answers); then lets every wait run out.
DecodedInput cutAndDelayed(std::string_view stream, Picks& picks, std::int64_t span) {
  KeyDecoder decoder;
  decoder.awaitAnswers(kAnswersUntil);
  DecodedInput out;
  std::int64_t at = 0;
  while (!stream.empty()) {
    const std::size_t piece = 1 + picks.next(stream.size());
    decoder.feed(bytesOf(stream.substr(0, piece)), kStart + milliseconds(at), out);
    stream.remove_prefix(piece);
    at += static_cast<std::int64_t>(picks.next(static_cast<std::uint64_t>(span - at)));
  }
  int rounds = 0;
  while (const auto due = decoder.deadline()) {
    decoder.expire(*due, out);
    if (++rounds > 2) std::abort();  // the wait for an answer, then the Escape wait
  }
  return out;
}

DecodedInput all(std::string_view stream) {
  KeyDecoder decoder;
  decoder.awaitAnswers(kAnswersUntil);
  DecodedInput out;
  decoder.feed(bytesOf(stream), kStart, out);
  decoder.expire(kAnswersUntil + milliseconds(100), out);
  if (decoder.deadline()) std::abort();
  return out;
}

std::vector<std::string> answersOf(const DecodedInput& in) {
  std::vector<std::string> out;
  for (const DecodedEvent& event : in) {
    if (const auto* answer = std::get_if<TerminalAnswer>(&event)) out.push_back(answer->text);
  }
  return out;
}

// The answers and keys a recipe makes, and what the terminal sends for them.
struct Recipe {
  std::string stream;
  DecodedInput expected;
};

Recipe cook(std::span<const std::uint8_t> bytes) {
  constexpr std::string_view kTyped = " 0123456789xyz\r";
  Recipe recipe;
  std::size_t i = 0;
  const auto number = [&] { return std::to_string(i < bytes.size() ? bytes[i++] : 0); };
  while (i < bytes.size()) {
    const std::uint8_t pick = bytes[i++];
    std::string answer;
    switch (pick % 6) {
      case 0: answer = "\x1b[?" + number() + "u"; break;
      case 1: answer = std::string("\x1b_Gi=31;") + (pick & 8 ? "OK" : "ENOTSUP") + "\x1b\\"; break;
      case 2: answer = "\x1b[6;" + number() + ";" + number() + "t"; break;
      case 3: answer = "\x1b[?2026;" + std::to_string(pick % 5) + "$y"; break;
      case 4:
        answer = "\x1b[?" + number();
        for (int more = pick % 4; more > 0; --more) answer += ";" + number();
        answer += "c";
        break;
      default: {
        const char typed = kTyped[pick % kTyped.size()];
        KeyDecoder alone;
        alone.feed(bytesOf(std::string_view(&typed, 1)), kStart, recipe.expected);
        recipe.stream += typed;
        continue;
      }
    }
    recipe.stream += answer;
    recipe.expected.emplace_back(TerminalAnswer{answer});
  }
  return recipe;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  Picks picks(std::span(data, size));
  if (data[0] % 2 == 0) {
    const Recipe recipe = cook(rest);
    if (cutAndDelayed(recipe.stream, picks, 1000) != recipe.expected) std::abort();
    return 0;
  }
  const std::string_view stream(reinterpret_cast<const char*>(rest.data()), rest.size());
  const DecodedInput whole = all(stream);
  const DecodedInput cut = cutAndDelayed(stream, picks, KeyDecoder::kEscapeWait.count());
  if (whole.size() > stream.size() || cut != whole) std::abort();
  ProbeReplies replies;
  for (const std::string& answer : answersOf(whole)) replies.take(answer);
  return 0;
}
