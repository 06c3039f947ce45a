/*
 * A short write marks its stream as failed for good; for standard output, only the bytes it did
 * not take go on towards standard error.
 */
#include "platform/output_spill.h"

#include <algorithm>

namespace rivuk {

void OutputSpill::write(std::string_view bytes, Streams& streams) {
  if (!outputFailed_) {
    const std::size_t written = streams.toOutput(bytes);
    if (written == bytes.size()) return;
    outputFailed_ = true;
    bytes.remove_prefix(written);
  }
  if (when_ == When::AfterRestore) {
    // With 65,000 bytes kept, 536 more fit and the rest is dropped; min() stops the subtraction
    // from wrapping.
    kept_.append(bytes.substr(0, kMostKept - std::min(kept_.size(), kMostKept)));
    return;
  }
  toError(bytes, streams);
}

void OutputSpill::releaseSpill(Streams& streams) {
  when_ = When::AtOnce;
  toError(kept_, streams);
  kept_.clear();
}

void OutputSpill::toError(std::string_view bytes, Streams& streams) {
  if (errorFailed_ || bytes.empty()) return;
  errorFailed_ = streams.toError(bytes) != bytes.size();
}

}  // namespace rivuk
