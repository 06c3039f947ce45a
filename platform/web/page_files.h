#pragma once
// The data files of the web display come from the page's own folder: every time the guide
// opens one by its plain name, it is fetched anew and read from memory, so that a changed
// file on the server counts from the next title on.

#include <cstdint>

namespace rivuk {

// The most of a file's body that is kept; the readers take far less of either data file.
inline constexpr std::uint32_t kPageFileLimit = 1u << 20;

// Whether a name opened is a file of the page's folder: a plain name, with no folder in it.
bool isPageFile(const char* path);

// The system error that an answer to the fetch of a data file stands for, as opening a file
// would report it: 0 for a file that came (2xx), ENOENT for one that is not there (404,
// 410), EACCES for one refused (401, 403), ENXIO when no answer came at all (offline with
// nothing kept), EIO for any other answer.
int pageFileError(int status);

}  // namespace rivuk
