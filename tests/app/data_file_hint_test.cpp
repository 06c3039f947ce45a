// The line that follows a data file's failure on standard error: for a file not found, not
// readable or not a regular file only, naming the file, the folder and the shipped copies.

#include "app/data_file_hint.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace rivuk {
namespace {

TEST(DataFileHint, NamesTheFileTheFolderAndTheShippedCopies) {
  struct Case {
    ProgramEnding ending;
    const char* expected;  // null: no line
  };
  const Case cases[] = {
      {ProgramEnding::failure(FailureCode::FileNotFound, kIdleLimitFileSite),
       "rivuk: there is no TIMEOUT.DAT in /tmp, the folder the guide was started in; the "
       "shipped data files are in /usr/share/rivuk"},
      {ProgramEnding::failure(FailureCode::PathNotFound, kTitleScreenSite),
       "rivuk: there is no SPRTTITL.PIC in /tmp, the folder the guide was started in; the "
       "shipped data files are in /usr/share/rivuk"},
      {ProgramEnding::failure(FailureCode::PathFileAccessError, kTitleScreenSite),
       "rivuk: SPRTTITL.PIC in /tmp, the folder the guide was started in, cannot be read or "
       "is not a regular file; the shipped data files are in /usr/share/rivuk"},
      {ProgramEnding::failure(FailureCode::PermissionDenied, kIdleLimitFileSite),
       "rivuk: TIMEOUT.DAT in /tmp, the folder the guide was started in, cannot be read or "
       "is not a regular file; the shipped data files are in /usr/share/rivuk"},
      // What the file holds, or the display, is no question of the folder.
      {ProgramEnding::failure(FailureCode::InputPastEndOfFile, kIdleLimitFileSite), nullptr},
      {ProgramEnding::failure(FailureCode::BadFileMode, kTitleScreenSite), nullptr},
      {ProgramEnding::failure(FailureCode::DeviceIOError, kTitleScreenSite), nullptr},
      {ProgramEnding::failure(FailureCode::IllegalFunctionCall, kTitleScreenSite), nullptr},
      {ProgramEnding::brk(), nullptr},
      {ProgramEnding::hostEnded(), nullptr},
  };
  for (const Case& c : cases) {
    const auto hint = dataFileHint(c.ending, "/tmp", "/usr/share/rivuk");
    if (c.expected == nullptr) {
      EXPECT_FALSE(hint) << *hint;
    } else {
      EXPECT_EQ(hint.value_or("(none)"), c.expected);
    }
  }
}

class ShippedFolder : public test::TempDirTest {};

TEST_F(ShippedFolder, IsTheFirstThatHoldsBothFiles) {
  const auto half = dir_ / "half";
  const auto whole = dir_ / "whole";
  std::filesystem::create_directories(half);
  std::filesystem::create_directories(whole);
  writeFile(half / "TIMEOUT.DAT", "60000\n");
  writeFile(whole / "TIMEOUT.DAT", "60000\n");
  writeFile(whole / "SPRTTITL.PIC", "x");
  EXPECT_EQ(shippedDataFolder(
                {(dir_ / "none").string(), half.string(), whole.string(), "/usr/share/rivuk"}),
            std::filesystem::canonical(whole).string());
  // None holds them: the last, the install's own folder, is named all the same.
  EXPECT_EQ(shippedDataFolder({half.string(), "/usr/share/rivuk"}), "/usr/share/rivuk");
}

}  // namespace
}  // namespace rivuk
