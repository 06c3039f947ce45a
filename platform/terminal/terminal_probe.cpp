#include "platform/terminal/terminal_probe.h"

#include <charconv>

namespace rivuk {
namespace {

constexpr char kEscape = '\x1b';
constexpr int kIncomplete = -1;
constexpr std::size_t kLongestAnswer = 64;  // longer than any answer we ask for

bool parameterByte(char c) { return (c >= '0' && c <= '9') || c == ';'; }

bool listsParameter(std::string_view parameters, std::string_view wanted) {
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
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size() ? value : 0;
}

}  // namespace

int ProbeReplies::cellSizeAnswerLength(std::string_view rest) {
  // ESC [ 6 ; height ; width t. Anything else (Ctrl+PageDown is ESC [ 6 ; 5 ~) is typed.
  static constexpr std::string_view kIntro = "\x1b[6;";
  const std::size_t intro = std::min(rest.size(), kIntro.size());
  if (rest.substr(0, intro) != kIntro.substr(0, intro)) return 0;
  std::size_t i = intro;
  while (i < rest.size() && parameterByte(rest[i])) ++i;
  if (i == rest.size()) return rest.size() < kLongestAnswer ? kIncomplete : 0;
  if (intro < kIntro.size() || rest[i] != 't') return 0;
  const std::string_view size = rest.substr(kIntro.size(), i - kIntro.size());
  const std::size_t split = size.find(';');
  if (split != std::string_view::npos) {
    features_.cellHeight = smallNumber(size.substr(0, split));
    features_.cellWidth = smallNumber(size.substr(split + 1));
  }
  return static_cast<int>(i + 1);
}

int ProbeReplies::graphicsAnswerLength(std::string_view rest) {
  // ESC _ G keys ; message ESC backslash
  const std::size_t end = rest.find("\x1b\\", 2);
  if (end == std::string_view::npos) return rest.size() < kLongestAnswer ? kIncomplete : 0;
  const std::string_view body = rest.substr(2, end - 2);
  if (body.empty() || body[0] != 'G') return 0;
  const std::size_t message = body.find(';');
  if (message != std::string_view::npos && body.substr(message + 1) == "OK") {
    features_.kittyGraphics = true;
  }
  return static_cast<int>(end + 2);
}

int ProbeReplies::answerLength(std::string_view rest) {
  if (rest.size() >= 2 && rest[1] == '_') return graphicsAnswerLength(rest);
  if (rest.size() >= 3 && rest[1] == '[' && rest[2] == '6') return cellSizeAnswerLength(rest);
  // ESC [ ? parameters final, the final byte being 'u' (keyboard flags) or 'c' (attributes).
  static constexpr std::string_view kIntro = "\x1b[?";
  const std::size_t intro = std::min(rest.size(), kIntro.size());
  if (rest.substr(0, intro) != kIntro.substr(0, intro)) return 0;
  std::size_t i = intro;
  while (i < rest.size() && parameterByte(rest[i])) ++i;
  if (i == rest.size()) return rest.size() < kLongestAnswer ? kIncomplete : 0;
  if (intro < kIntro.size()) return 0;
  const std::string_view parameters = rest.substr(kIntro.size(), i - kIntro.size());
  if (rest[i] == 'u') {
    features_.kittyKeyboard = true;
  } else if (rest[i] == 'c') {
    features_.answered = true;
    // The first parameter is the terminal's class; the rest are its features.
    const std::size_t first = parameters.find(';');
    if (first != std::string_view::npos) {
      features_.sixel = listsParameter(parameters.substr(first + 1), "4");
    }
  } else {
    return 0;
  }
  return static_cast<int>(i + 1);
}

bool ProbeReplies::feed(std::span<const std::uint8_t> bytes) {
  held_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t pos = 0;
  while (pos < held_.size()) {
    if (held_[pos] != kEscape) {
      typed_ += held_[pos++];
      continue;
    }
    const int length = answerLength(std::string_view(held_).substr(pos));
    if (length == kIncomplete) break;
    if (length == 0) {
      typed_ += held_[pos++];
    } else {
      pos += static_cast<std::size_t>(length);
    }
  }
  held_.erase(0, pos);
  return features_.answered;
}

void ProbeReplies::finish() {
  typed_ += held_;
  held_.clear();
}

}  // namespace rivuk
