// The whole program on the headless console, from its start at the title screen: the
// shipped data files, and the start without them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/run_guide.h"
#include "platform/headless/headless_platform.h"
#include "tests/support/display_text.h"
#include "platform/headless/key_script.h"
#include "tests/support/temp_dir.h"

namespace rivuk {
namespace {

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TitleStartTest : public test::TempDirTest {
 protected:
  int run(const std::string& keys) {
    const auto script = parseKeyScript(keys);
    platform_ = std::make_unique<HeadlessPlatform>(script->keys, script->endPoll);
    return runGuide(*platform_);
  }
  std::unique_ptr<HeadlessPlatform> platform_;
};

TEST_F(TitleStartTest, WithoutTheIdleLimitFileTheReportStandsOnTheBlueScreen) {
  EXPECT_EQ(run("space"), 53);
  const DisplayState& d = platform_->finalDisplay();
  EXPECT_EQ(d.frameBuffer, DisplayState{}.frameBuffer);
  expectReportOnBlueScreen(
      d, "File not found in line 32775 of module RIVUK    at address 0D2E:03A7");
  EXPECT_TRUE(platform_->restored());
}

TEST_F(TitleStartTest, TheShippedPictureComesBackAfterTheSpeciesMenusIdleLimit) {
  const std::filesystem::path data = RIVUK_DATA_DIR;
  std::filesystem::copy_file(data / "SPRTTITL.PIC", "SPRTTITL.PIC");
  writeFile("TIMEOUT.DAT", "5\r\n");
  const std::string picture = readAll(data / "SPRTTITL.PIC");
  ASSERT_EQ(picture.size(), 16391u);

  // A key leaves the title; five idle polls on the species menu bring the picture back.
  EXPECT_EQ(run("space wait:20"), 0);
  const DisplayState& d = platform_->finalDisplay();
  EXPECT_EQ(d.mode, DisplayMode::Graphics);
  EXPECT_EQ(d.backgroundColor, 1);
  EXPECT_TRUE(std::equal(d.frameBuffer.begin(), d.frameBuffer.end(),
                         reinterpret_cast<const std::uint8_t*>(picture.data()) + 7));
  EXPECT_EQ(platform_->polls(), 1u + 5u + 16u) << "title, species menu, title again";
}

}  // namespace
}  // namespace rivuk
