#pragma once
// Whether a descriptor is the systemd journal's stream. A service manager that connects a
// service's standard output or error to the journal sets JOURNAL_STREAM to that stream's
// "device:inode"; a descriptor that shows the same device and inode is that stream (and not,
// say, a file a child redirected it to).

namespace rivuk {

// `journalStream` is the value of JOURNAL_STREAM (null when it is not set).
bool isJournalStream(const char* journalStream, int fd);

}  // namespace rivuk
