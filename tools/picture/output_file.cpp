#include "tools/picture/output_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace rivuk::picture {
namespace {

// The reason of the last failed call, in lower case as the rest of a tool's line.
std::string reason(int error) {
  std::string text = std::strerror(error);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  return text;
}

bool fail(std::string* error, std::string what) {
  if (error) *error = std::move(what);
  return false;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes, std::string* error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(error, reason(errno));
    if (n == 0) return fail(error, "the write took nothing");
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

// A device or a FIFO: written where it is. Opening does not wait for a FIFO's reader.
bool writeInPlace(const std::string& path, bool fifo, std::span<const std::uint8_t> bytes,
                  std::string* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (fifo && errno == ENXIO) return fail(error, "a FIFO that nobody reads");
    return fail(error, reason(errno));
  }
  // The write itself waits for a reader that is there, as any writer of a FIFO does.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const bool written = writeAll(fd, bytes, error);
  const bool closed = ::close(fd) == 0 || errno == EINTR;
  if (written && !closed) return fail(error, reason(errno));
  return written;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A regular file, there or not: a temporary file in the same folder, renamed over it once
// it is whole, so that the file is either the old one or the new one. The new file takes the
// old one's permissions and, where allowed, owner; a new one gets those the umask leaves.
bool replaceRegular(const std::string& path, const std::optional<struct stat>& old,
                    std::span<const std::uint8_t> bytes, std::string* error) {
  const std::string folder = folderOf(path);
  std::string temporary = folder + "/.rivuk-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return fail(error, "no file can be made in " + folder + ": " + reason(errno));
  mode_t mode = 0666;
  if (old) {
    mode = old->st_mode & 07777;
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
      // Not ours to give away: the file becomes ours, as any new file would.
    }
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  bool ok = writeAll(fd, bytes, error);
  if (ok && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)) ok = fail(error, reason(errno));
  if (::close(fd) != 0 && ok) ok = fail(error, reason(errno));
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) ok = fail(error, reason(errno));
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace

bool writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes,
                     std::string* error) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0) {
    if (errno != ENOENT) return fail(error, reason(errno));
    return replaceRegular(path, std::nullopt, bytes, error);
  }
  // A link is followed: what it names is written, and the link stays. Only a regular file
  // needs the folder it is in; anything else is opened through the link itself, so that
  // /dev/stdout works when it names a pipe (a name no path resolves to).
  std::string target = path;
  struct stat info = link;
  if (S_ISLNK(link.st_mode)) {
    if (::stat(path.c_str(), &info) != 0) return fail(error, "a link to nothing: " + reason(errno));
    if (S_ISREG(info.st_mode)) {
      char* resolved = ::realpath(path.c_str(), nullptr);
      if (resolved == nullptr) return fail(error, "a link to nothing: " + reason(errno));
      target = resolved;
      ::free(resolved);
    }
  }
  if (S_ISREG(info.st_mode)) return replaceRegular(target, info, bytes, error);
  if (S_ISDIR(info.st_mode)) return fail(error, "a folder, not a file");
  if (S_ISSOCK(info.st_mode)) return fail(error, "a socket, not a file");
  return writeInPlace(target, S_ISFIFO(info.st_mode), bytes, error);
}

}  // namespace rivuk::picture
