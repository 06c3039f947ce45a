/*
 * Calls writeOutputFile on real files, links, devices and FIFOs and checks its result, its error
 * text, what the target then holds and which names the folder lists. Plain names such as "new.png"
 * and paths under dir_ lead to the same folder, so the tests write with one and list with the
 * other. Two tests need a second party: a forked child that runs under a file size limit, and a
 * thread that reads a FIFO while the test writes to it.
 */
#include "tools/picture/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/support/temp_dir.h"

namespace rivuk::picture {
namespace {

namespace fs = std::filesystem;

// The span only points into the text, so the text must outlive the call that uses it.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Reads to the end of the file. On a FIFO that means the open waits for a writer, and the read
// ends when the last writer closes.
std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Everything in the folder but what the test put there: no temporary file may be left.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename());
  }
  // directory_iterator gives names in no set order, so they are sorted to compare with fixed
  // lists.
  std::sort(names.begin(), names.end());
  return names;
}

class OutputFileTest : public test::TempDirTest {};

TEST_F(OutputFileTest, ARegularFileIsReplacedWholeAndALinkToItStays) {
  std::string error;
  ASSERT_TRUE(writeOutputFile("new.png", bytesOf("picture"), &error)) << error;
  EXPECT_EQ(contentOf("new.png"), "picture");

  writeFile("old.png", "the old picture, longer than the new one");
  ::chmod("old.png", 0640);
  // The new content is shorter than the old, so an overwrite without truncation would show as a
  // leftover tail.
  ASSERT_TRUE(writeOutputFile("old.png", bytesOf("new"), &error)) << error;
  EXPECT_EQ(contentOf("old.png"), "new");
  struct stat info {};
  ASSERT_EQ(::stat("old.png", &info), 0);
  // The mask drops the file type bits of st_mode and keeps the permissions with setuid, setgid and
  // sticky.
  EXPECT_EQ(info.st_mode & 07777, 0640u) << "the old file's permissions";

  fs::create_directory("pictures");
  writeFile("pictures/title.png", "old");
  fs::create_symlink("pictures/title.png", "link.png");
  ASSERT_TRUE(writeOutputFile("link.png", bytesOf("through the link"), &error)) << error;
  EXPECT_TRUE(fs::is_symlink("link.png"));
  EXPECT_EQ(contentOf("pictures/title.png"), "through the link");

  EXPECT_EQ(namesIn(dir_),
            (std::vector<std::string>{"link.png", "new.png", "old.png", "pictures"}));
  EXPECT_EQ(namesIn(dir_ / "pictures"), std::vector<std::string>{"title.png"});
}

TEST_F(OutputFileTest, AFailedWriteLeavesTheGoodFileAsItWas) {
  writeFile("good.png", "a good picture");
  // A disk that takes no more than 4 bytes a file, in a child of its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The limit holds for a whole process, so only the child takes it on. The child leaves by _exit
  // with its verdict as the status, which keeps gtest's reporting and the folder's cleanup in the
  // parent.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both 4 bytes, and the picture has 19. With SIGXFSZ ignored, writing
    // past the limit fails with EFBIG instead of killing the child.
    const rlimit limit{4, 4};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool written = writeOutputFile("good.png", bytesOf("a picture too large"), &error);
    ::_exit(!written && error == "file too large" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write fails with its reason";
  EXPECT_EQ(contentOf("good.png"), "a good picture");
  EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"good.png"});
}

TEST_F(OutputFileTest, DevicesAndFifosAreWrittenInPlaceAndNeverRemoved) {
  struct Case {
    const char* what;
    const char* target;  // what the link in the folder names
    const char* error;   // empty: written
  };
  ASSERT_EQ(::mkfifo("unread", 0600), 0);
  const Case cases[] = {
      {"a full device", "/dev/full", "no space left on device"},
      {"a device that takes everything", "/dev/null", ""},
      {"a FIFO nobody reads", "unread", "a FIFO that nobody reads"},
      {"a folder", "/", "a folder, not a file"},
      {"a link to nothing", "nothing", "a link to nothing: no such file or directory"},
  };
  for (const Case& c : cases) {
    const fs::path link = dir_ / "out.png";
    // A relative target such as "unread" is resolved from the folder that holds the link, here
    // dir_.
    fs::create_symlink(c.target, link);
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    const bool written = writeOutputFile(link, bytesOf("picture"), &error);
    // Opening a FIFO for writing normally waits for a reader, and here none ever comes, so the
    // call has to give up by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.what;
    EXPECT_EQ(written, *c.error == '\0') << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_TRUE(fs::is_symlink(link)) << c.what << ": the link is still there";
    // Removes the link and not its target, so that the next case can create the same name again.
    fs::remove(link);
  }
  EXPECT_TRUE(fs::is_fifo("unread"));
  EXPECT_TRUE(fs::exists("/dev/full"));
  EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"unread"});
}

TEST_F(OutputFileTest, AFifoWithAReaderGetsTheWholePicture) {
  ASSERT_EQ(::mkfifo("read", 0600), 0);
  const std::string picture(100'000, 'p');  // more than a pipe holds at once
  std::string got;
  // Only the thread touches got until join, so it needs no lock.
  std::thread reader([&] { got = contentOf("read"); });
  std::string error;
  EXPECT_TRUE([&] {
    // The reader may not have opened its end yet: asked again until it has.
    for (int i = 0; i < 500; ++i) {
      if (writeOutputFile("read", bytesOf(picture), &error)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }()) << error;
  reader.join();
  EXPECT_EQ(got, picture);
}

}  // namespace
}  // namespace rivuk::picture
