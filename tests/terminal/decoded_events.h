#pragma once
// What the key decoder's tests look at in its one ordered stream: the events of one kind, in
// the order they came.

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace rivuk {

template <class Event>
std::vector<Event> eventsOf(const DecodedInput& in) {
  std::vector<Event> out;
  for (const DecodedEvent& event : in) {
    if (const auto* e = std::get_if<Event>(&event)) out.push_back(*e);
  }
  return out;
}

inline std::vector<KeyEvent> keysOf(const DecodedInput& in) { return eventsOf<KeyEvent>(in); }

inline std::vector<std::string> answersOf(const DecodedInput& in) {
  std::vector<std::string> out;
  for (const TerminalAnswer& answer : eventsOf<TerminalAnswer>(in)) out.push_back(answer.text);
  return out;
}

inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The keys that feeding `bytes` at `now` completes.
inline std::vector<KeyEvent> keysFed(KeyDecoder& decoder, std::span<const std::uint8_t> bytes,
                                     KeyDecoder::Clock::time_point now) {
  DecodedInput out;
  decoder.feed(bytes, now, out);
  return keysOf(out);
}

// The keys that a wait running out by `now` settles.
inline std::vector<KeyEvent> keysExpired(KeyDecoder& decoder, KeyDecoder::Clock::time_point now) {
  DecodedInput out;
  decoder.expire(now, out);
  return keysOf(out);
}

}  // namespace rivuk
