// The Romwright program with a person at its keys: Backup's dialogs appear
// on the wizard's own screen and wait for the person's answer, instead of
// taking their defaults on the side; with --yes they take their defaults
// there without waiting. Against calcsim, whose first data
// exchange fails so that Backup puts up its error box.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/tests/temp_dir.h"
#include "tools/osdatagen/lz_compress.h"
#include "tools/osdatagen/os_data_file.h"
#include "tools/osdatagen/os_image_builder.h"
#include "testing/child_process.h"
#include "wizard/tests/process_runner.h"

namespace wizard_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The program with its keys from a pipe we hold and its screen (standard
// output) and progress stream (standard error) in two files.
class InteractiveRomwright {
 public:
  InteractiveRomwright(const std::vector<std::string>& args, const fs::path& folder,
                       const std::vector<std::string>& environment)
      : out_(folder / "screen.txt"),
        err_(folder / "progress.txt"),
        process_(ROMWRIGHT_BIN_DIR "/Romwright", args,
                 {environment, true, out_, testsupport::ChildIo::Err::File, err_}) {}
  ~InteractiveRomwright() { process_.Stop(SIGKILL); }
  InteractiveRomwright(const InteractiveRomwright&) = delete;
  InteractiveRomwright& operator=(const InteractiveRomwright&) = delete;

  bool Started() const { return process_.Started(); }
  std::string Screen() const { return ReadText(out_); }
  std::string Progress() const { return ReadText(err_); }
  // Waits (real time) until the screen holds `text` after `from`; its
  // position, or npos when the time ran out or the program ended.
  std::size_t WaitScreen(const std::string& text, std::size_t from = 0, int timeoutMs = 90'000) {
    return process_.WaitOutput(text, timeoutMs, from);
  }
  bool Running() { return process_.Running(); }
  bool Type(const char* keys) { return process_.Type(keys); }
  int WaitExit(int timeoutMs) { return process_.WaitExit(timeoutMs); }

 private:
  fs::path out_, err_;
  testsupport::ChildProcess process_;
};

class RomwrightBackupDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = root_.path() / "data";
    fs::create_directories(data_);
    fs::create_directories(root_.path() / "tmp");
    fs::create_directories(root_.path() / "config");
    Bytes file = osdatagen::LzCompress(osdatagen::BuildOsDataFile(osdatagen::BuildOsImage({}), {}));
    std::ofstream(data_ / "TLOSDATA.BIN", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  }
  std::vector<std::string> Environment() const {
    return {"TMPDIR=" + (root_.path() / "tmp").string(), "XDG_CONFIG_HOME=" + (root_.path() / "config").string(),
            "XDG_DOCUMENTS_DIR=" + (root_.path() / "Documents").string()};
  }
  fs::path Backups() const { return root_.path() / "Documents" / "ZORVA" / "Tesselon Manager" / "OldVersion"; }

  platform::testing::TempDir root_;
  fs::path data_;
};

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(RomwrightBackupDialogs, BackupsErrorBoxWaitsOnTheWizardsScreenForThePersonsKey) {
  // The first exchange gives up after five refusals: Backup says so in its
  // error box; the backup page tries again, and the second run succeeds.
  CalcsimProcess calcsim(root_.path(), {"--nak", "5", "--fault-runs", "1"});
  ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
  InteractiveRomwright romwright({"--timeout", "120", "--usb", calcsim.Device(), data_.string()}, root_.path(),
                                 Environment());
  ASSERT_TRUE(romwright.Started());

  const std::size_t box = romwright.WaitScreen("  Error: Send All failed\n  [Enter] OK\n");
  ASSERT_NE(box, std::string::npos) << romwright.Screen() << romwright.Progress();
  // Nobody answered: the box holds the backup, nothing is tried again.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(romwright.Running());
  EXPECT_EQ(CountOf(romwright.Progress(), "Status: Connecting to the Tesselon"), 1) << romwright.Progress();
  EXPECT_EQ(romwright.Progress().find("Send All failed"), std::string::npos) << "the box is on the wizard's screen";

  ASSERT_TRUE(romwright.Type("\n"));
  ASSERT_NE(romwright.WaitScreen("-> OK", box), std::string::npos) << romwright.Screen();
  ASSERT_NE(romwright.WaitScreen("[f] Finish", box), std::string::npos) << romwright.Screen() << romwright.Progress();
  ASSERT_TRUE(romwright.Type("f"));
  EXPECT_EQ(romwright.WaitExit(30'000), 0) << romwright.Screen() << romwright.Progress();
  EXPECT_EQ(CountOf(romwright.Progress(), "Status: Connecting to the Tesselon"), 2);
  EXPECT_TRUE(fs::exists(Backups() / "backup_0000.mcs"));
  EXPECT_TRUE(fs::exists(Backups() / "backup_0000.fls"));
}

TEST_F(RomwrightBackupDialogs, UnattendedTheErrorBoxOnTheWizardsScreenTakesItsDefaultAtOnce) {
  CalcsimProcess calcsim(root_.path(), {"--nak", "5", "--fault-runs", "1"});
  ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
  InteractiveRomwright romwright({"--yes", "--timeout", "120", "--usb", calcsim.Device(), data_.string()}, root_.path(),
                                 Environment());
  ASSERT_TRUE(romwright.Started());
  EXPECT_EQ(romwright.WaitExit(120'000), 0) << romwright.Screen() << romwright.Progress();
  EXPECT_NE(romwright.Screen().find("  Error: Send All failed\n  -> OK\n"), std::string::npos) << romwright.Screen();
  EXPECT_EQ(CountOf(romwright.Progress(), "Status: Connecting to the Tesselon"), 2);
  EXPECT_TRUE(fs::exists(Backups() / "backup_0000.mcs"));
}

}  // namespace
}  // namespace wizard_test
