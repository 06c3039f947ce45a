/*
 * Builds the string of questions for the terminal and turns each complete answer into flags and
 * sizes in features_. Every answer enters through take(), which tells the kinds apart by their
 * opening and final bytes and hands the body to the parser for that kind. Each kind writes its own
 * fields, so the answers may come in any order, and one of no known kind changes nothing.
 */
#include "platform/terminal/terminal_probe.h"

#include <algorithm>
#include <charconv>

namespace rivuk {
namespace {

constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kApc = "\x1b_";
constexpr std::string_view kSt = "\x1b\\";

bool listsParameter(std::string_view parameters, std::string_view wanted) {
  // Whole fields are compared: "62;4" lists "4", "62;14" does not. At the last field `end` is the
  // size, so `start` passes it and the loop ends.
  std::size_t start = 0;
  while (start <= parameters.size()) {
    const std::size_t end = std::min(parameters.find(';', start), parameters.size());
    if (parameters.substr(start, end - start) == wanted) return true;
    start = end + 1;
  }
  return false;
}

// A number of at most four digits, the whole of `text`; 0 for anything else.
int smallNumber(std::string_view text) {
  int value = 0;
  if (text.empty() || text.size() > 4) return 0;
  // Four digits cannot overflow an int; the check of `end` turns down text such as "12x".
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size() ? value : 0;
}

}  // namespace

void ProbeReplies::takeCellSize(std::string_view parameters) {
  // 6 ; height ; width
  if (!parameters.starts_with("6;")) return;
  // "6;20;10" leaves "20;10": height 20, width 10. Without the second semicolon the earlier size
  // stays.
  const std::string_view size = parameters.substr(2);
  const std::size_t split = size.find(';');
  if (split == std::string_view::npos) return;
  features_.cellHeight = smallNumber(size.substr(0, split));
  features_.cellWidth = smallNumber(size.substr(split + 1));
}

void ProbeReplies::takeGraphics(std::string_view body) {
  // G keys ; message
  if (body.empty() || body[0] != 'G') return;
  const std::size_t message = body.find(';');
  if (message != std::string_view::npos && body.substr(message + 1) == "OK") {
    features_.kittyGraphics = true;
  }
}

std::string startQuestions(bool inMultiplexer) {
  std::string questions(kKeyboardQuery);
  if (!inMultiplexer) questions += kGraphicsQuery;
  questions += kCellSizeQuery;
  questions += kSynchronizedUpdateQuery;
  // Asked last, since its answer sets `answered`: a terminal that replies in order has dealt with
  // the other questions by then.
  questions += kDeviceAttributesQuery;
  return questions;
}

bool insideMultiplexer(const char* tmux, const char* sty, std::string_view term) {
  const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
  return set(tmux) || set(sty) || term.starts_with("tmux") || term.starts_with("screen");
}

void ProbeReplies::takeModeReport(std::string_view parameters) {
  // mode ; state $, the state 1 set, 2 reset (0 unknown mode, 3 and 4 fixed)
  if (!parameters.ends_with('$')) return;
  // The answer "?2026;2$y" arrives here as "2026;2$", and state 2 turns the feature on.
  parameters.remove_suffix(1);
  const std::size_t split = parameters.find(';');
  if (split == std::string_view::npos || parameters.substr(0, split) != "2026") return;
  const int state = smallNumber(parameters.substr(split + 1));
  features_.synchronizedUpdate = state == 1 || state == 2;
}

void ProbeReplies::take(std::string_view answer) {
  if (answer.starts_with(kApc) && answer.ends_with(kSt) &&
      answer.size() >= kApc.size() + kSt.size()) {
    takeGraphics(answer.substr(kApc.size(), answer.size() - kApc.size() - kSt.size()));
    return;
  }
  // At least one byte must follow the introducer, or the length computed for `parameters` would
  // wrap below zero.
  if (!answer.starts_with(kCsi) || answer.size() < kCsi.size() + 1) return;
  const char final = answer.back();
  std::string_view parameters = answer.substr(kCsi.size(), answer.size() - kCsi.size() - 1);
  if (final == 't') {
    takeCellSize(parameters);
    return;
  }
  if (!parameters.starts_with('?')) return;
  parameters.remove_prefix(1);
  if (final == 'y') {
    takeModeReport(parameters);
  } else if (final == 'u') {
    features_.kittyKeyboard = true;
  } else if (final == 'c') {
    features_.answered = true;
    // The first parameter is the terminal's class; the rest are its features.
    const std::size_t first = parameters.find(';');
    if (first != std::string_view::npos) {
      // "?62;4;22c" has sixel; "?4c" does not, its 4 being the class.
      features_.sixel = listsParameter(parameters.substr(first + 1), "4");
    }
  }
}

}  // namespace rivuk
