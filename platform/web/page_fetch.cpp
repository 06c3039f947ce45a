#include "platform/web/page_fetch.h"

#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/web/page_files.h"
#include "platform/web/web_host.h"

namespace rivuk {

OpenedFile PageFiles::openFile(const std::string& name, ReadCheck beforeRead) {
  // The page's folder has no folders of its own to look in.
  if (!isPageFile(name.c_str())) return {nullptr, ENOENT, false};
  std::uint32_t size = 0;
  const int error = pageFileError(rivuk_web_fetch_file(name.c_str(), kPageFileLimit, &size));
  if (error != 0) return {nullptr, error, false};
  std::vector<std::uint8_t> bytes(size);
  rivuk_web_take_fetched(bytes.data());
  return openedBytes(std::move(bytes), std::move(beforeRead));
}

}  // namespace rivuk
