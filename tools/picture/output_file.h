#pragma once
// Writing the file a tool makes without ever removing what the tool did not create. A
// regular file (or a link to one) is written to a temporary file beside it, which replaces it
// only once it is whole: a failed write leaves the old file as it was. A device or a FIFO
// that is already there is written directly and left in place whatever happens; a FIFO that
// nobody reads is refused at once rather than waited for.

#include <cstdint>
#include <span>
#include <string>

namespace rivuk::picture {

// Makes `bytes` the content of `path`. On failure, false with the reason in one line in
// `error` ("no space left on the device", say), the path not named.
bool writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes,
                     std::string* error);

}  // namespace rivuk::picture
