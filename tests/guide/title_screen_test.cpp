/*
 * Runs the title screen on the headless console, in a temporary directory where each test first
 * writes the data files it wants found. run() builds a platform and a console from scripted keys
 * and tells a plain return from an ending by its result; the tests then check the display, the
 * shared GuideState and the platform. Together the failure cases fix an order: the graphics screen
 * comes first, then the idle limit from TIMEOUT.DAT, then the picture.
 */
#include "guide/title_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/memory_image.h"
#include "platform/headless/headless_platform.h"
#include "tests/support/display_text.h"
#include "platform/headless/key_script.h"
#include "tests/support/temp_dir.h"

namespace rivuk {
namespace {

// A whole-screen picture with a different byte at every offset.
MemoryImageFile testPicture() {
  std::array<std::uint8_t, 16384> frame{};
  // The cast keeps the low eight bits, so neighbouring bytes differ: offset 0 holds 1, offset 1
  // holds 8, and offset 37 wraps from 260 to 4.
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return MemoryImageFile::ofFrameBuffer(frame);
}

std::string asText(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class TitleScreenTest : public test::TempDirTest {
 protected:
  // Runs the title screen with `keys`, then, if it ended the program, the rest of the ending.
  // Returns the exit status, or -1 when the title screen returned.
  int run(const std::string& keys) {
    const auto script = parseKeyScript(keys);
    // endPoll is the poll after the script's last word: for "space" the key comes on poll 1 and
    // endPoll is 2.
    platform_ = std::make_unique<HeadlessPlatform>(script->keys, script->endPoll);
    console_ = std::make_unique<Console>(*platform_);
    try {
      runTitleScreen(*console_, state_);
    } catch (const ProgramEnding& ending) {
      return console_->endProgram(ending);
    }
    return -1;
  }

  // What the screen showed when the ending gave the display back.
  const DisplayState& ended() const { return platform_->finalDisplay(); }

  // This member hides the namespace function of the same name, so the call inside needs its
  // rivuk:: qualifier.
  void expectReportOnBlueScreen(const std::string& report) {
    rivuk::expectReportOnBlueScreen(ended(), report);
    EXPECT_TRUE(platform_->restored());
  }

  // The console is built on *platform_, so platform_ is declared first: members are destroyed in
  // reverse order, and the console goes before the platform.
  std::unique_ptr<HeadlessPlatform> platform_;
  std::unique_ptr<Console> console_;
  GuideState state_;
};

TEST_F(TitleScreenTest, ShowsThePictureOnBlueAndWaitsForAnyKey) {
  writeFile("TIMEOUT.DAT", "300\r\n");
  const MemoryImageFile picture = testPicture();
  writeFile("SPRTTITL.PIC", asText(picture.encode()));
  // Values left over from an earlier visitor, so that the empty and zero fields checked below can
  // come only from the title screen's reset.
  state_.digitBuffer = "12";
  state_.speciesNumber = 7;
  state_.currentHeaderName = "CHANNEL BASS";

  // No idle limit here: thousands of polls go by before the arrow key ends the wait.
  EXPECT_EQ(run("wait:5000 up"), -1);
  // The wait takes polls 1 to 5000 and the arrow key is delivered on poll 5001.
  EXPECT_EQ(platform_->polls(), 5001u);
  const DisplayState& d = console_->display();
  EXPECT_EQ(d.mode, DisplayMode::Graphics);
  EXPECT_EQ(d.backgroundColor, 1);
  // This form of std::equal takes its length from the first range, so picture.data must hold at
  // least as many bytes as the frame buffer.
  EXPECT_TRUE(std::equal(d.frameBuffer.begin(), d.frameBuffer.end(), picture.data.begin()));
  EXPECT_EQ(state_.idleLimit, 300);
  EXPECT_EQ(state_.digitBuffer, "");
  EXPECT_EQ(state_.speciesNumber, 0);
  EXPECT_EQ(state_.currentHeaderName, "");
  EXPECT_EQ(state_.lastKey.size(), 2) << "the arrow key is in lastKey, unused";
}

TEST_F(TitleScreenTest, ReadsTheIdleLimitAtEveryVisit) {
  writeFile("SPRTTITL.PIC", asText(testPicture().encode()));
  writeFile("TIMEOUT.DAT", "300\r\n");
  ASSERT_EQ(run("7"), -1);
  EXPECT_EQ(state_.idleLimit, 300);
  writeFile("TIMEOUT.DAT", "&H10\r\n");
  // The platform goes on counting from the first visit, so the new key is placed on the next poll,
  // not on poll 1.
  platform_->append(parseKeyScript("space", platform_->polls() + 1)->keys,
                    platform_->polls() + 1);
  // Called directly, because run() would build a new platform and console; here the second visit
  // meets the ones the first visit left. The new limit is written in hexadecimal: &H10 is 16.
  runTitleScreen(*console_, state_);
  EXPECT_EQ(state_.idleLimit, 16);
}

TEST_F(TitleScreenTest, MissingIdleLimitFileLeavesTheBlueScreenEmpty) {
  // The picture is in place, so the failure comes from the missing limit file, and the empty frame
  // buffer shows that the limit is read before the picture.
  writeFile("SPRTTITL.PIC", asText(testPicture().encode()));
  EXPECT_EQ(run("space"), 53);
  const DisplayState& d = ended();
  EXPECT_EQ(d.frameBuffer, DisplayState{}.frameBuffer) << "the picture is never loaded";
  expectReportOnBlueScreen("File not found in line 32775 of module RIVUK    at address 0D2E:03A7");
}

TEST_F(TitleScreenTest, MissingPictureFailsAtLine40) {
  writeFile("TIMEOUT.DAT", "60000\r\n");
  EXPECT_EQ(run("space"), 53);
  EXPECT_EQ(ended().frameBuffer, DisplayState{}.frameBuffer);
  expectReportOnBlueScreen("File not found in line 40 of module RIVUK    at address 0D2E:01C4");
}

TEST_F(TitleScreenTest, ShortPictureLeavesWhatWasReadOnScreen) {
  writeFile("TIMEOUT.DAT", "60000\r\n");
  const std::vector<std::uint8_t> whole = testPicture().encode();
  // The header and 4000 bytes: the top 100 even rows, the odd rows still empty.
  writeFile("SPRTTITL.PIC", asText({whole.begin(), whole.begin() + 7 + 4000}));
  EXPECT_EQ(run("space"), 54);
  const DisplayState& d = ended();
  // The last byte read is 90 (3999 * 7 + 1, low eight bits). Offsets 4000 and 8192 would hold 97
  // and 1 in the whole picture, so the zeros there prove that nothing was loaded past the cut.
  EXPECT_EQ(d.frameBuffer[3999], whole[7 + 3999]);
  EXPECT_EQ(d.frameBuffer[4000], 0);
  EXPECT_EQ(d.frameBuffer[8192], 0);
  // The report is written over the part of the picture on screen.
  expectReportOnBlueScreen("Bad file mode in line 40 of module RIVUK    at address 0D2E:01C4");
}

TEST_F(TitleScreenTest, NoColourGraphicsFailsBeforeTheDisplayChanges) {
  writeFile("TIMEOUT.DAT", "60000\r\n");
  writeFile("SPRTTITL.PIC", asText(testPicture().encode()));
  const auto script = parseKeyScript("space");
  // Built here and not by run(), because graphics must be switched off before the title screen
  // starts, and the display is checked without endProgram() having run.
  platform_ = std::make_unique<HeadlessPlatform>(script->keys, script->endPoll);
  platform_->setCanShowGraphics(false);
  platform_->setStandardOutputIsConsole(false);
  console_ = std::make_unique<Console>(*platform_);
  state_.idleLimit = 5;
  try {
    runTitleScreen(*console_, state_);
    // FAIL() returns from the test, so the checks below the block are reached only after a
    // ProgramEnding.
    FAIL() << "the title screen needs the graphics screen";
  } catch (const ProgramEnding& ending) {
    EXPECT_EQ(ending.code, FailureCode::IllegalFunctionCall);
  }
  EXPECT_EQ(console_->display().mode, DisplayMode::Host);
  EXPECT_EQ(state_.idleLimit, 5) << "the state is not reset yet";
  // endProgram() is not called in this test, so the report must already have been written by the
  // time the ending is caught.
  EXPECT_EQ(platform_->standardOutput(),
            failureReport(FailureCode::IllegalFunctionCall, kTitleScreenSite));
}

}  // namespace
}  // namespace rivuk
