// Backup's dialogs through its exports, with libBackup.so loaded by name as
// the wizard loads it: on the UI port that the program installed for the
// process, and with none installed, their unattended defaults. Against
// calcsim on a socket.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "backup/link/exchange/tests/support/calcsim_process.h"
#include "platform/tests/temp_dir.h"
#include "platform/ui_port_hook.h"
#include "platform/ui_scripted.h"

namespace fs = std::filesystem;

namespace {

const std::string kLibraryPath = std::string(ROMWRIGHT_BIN_DIR "/libBackup.so");

class BackupLibraryDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = dlopen(kLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    save_ = reinterpret_cast<int (*)()>(dlsym(library_, "OnBackupSave"));
    restore_ = reinterpret_cast<int (*)()>(dlsym(library_, "OnBackupRestore"));
    ASSERT_TRUE(save_ && restore_);
  }
  void TearDown() override {
    if (library_) dlclose(library_);
  }

  platform::testing::TempDir dir_;
  platform::testing::ScopedEnv documentsEnv_{"XDG_DOCUMENTS_DIR", (dir_.path() / "Documents").c_str()};
  platform::testing::ScopedEnv configEnv_{"XDG_CONFIG_HOME", (dir_.path() / "config").c_str()};
  platform::testing::ScopedEnv usbEnv_{"TESSELON_USB", ("sim:" + (dir_.path() / "calc.sock").string()).c_str()};
  void* library_ = nullptr;
  int (*save_)() = nullptr;
  int (*restore_)() = nullptr;
};

// The backup's progress dialog shows in front of the program's page, which
// returns afterwards; a restore the calculator refuses (no room) puts up
// error boxes that wait for the program's input.
TEST_F(BackupLibraryDialogs, OnTheProgramsPortTheTransferShowsAndErrorBoxesWaitForTheProgram) {
  platform::UiScripted ui;
  platform::SharedUiPort shared(ui);
  platform::ScopedProcessUiPort hook(&shared);
  std::atomic<int> programInputs{0};
  shared.SetInputHandler([&](const platform::UiInput&) { ++programInputs; });
  shared.ShowPage({"backup", {}, false, false});  // the page behind the dialogs

  exchange_test::CalcsimProcess calcsim(dir_.path(), {"--status", "0001"});
  ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
  ASSERT_EQ(save_(), 1) << calcsim.Log();
  const auto afterSave = ui.State();
  EXPECT_NE(std::find(afterSave.pages.begin(), afterSave.pages.end(), "progress"), afterSave.pages.end())
      << "the transfer's progress dialog shows on the program's port";
  EXPECT_EQ(afterSave.pages.back(), "backup") << "and the program's page comes back after it";
  EXPECT_FALSE(afterSave.progress.empty());

  std::atomic<bool> returned{false};
  int result = -1;
  std::thread restore([&] {
    result = restore_();
    returned = true;
  });
  int answered = 0;
  while (!returned) {
    if (!ui.State().boxOpen) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    // An open box holds the export until the program answers it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(returned.load());
    ASSERT_TRUE(ui.Answer(platform::UiAnswer::kOk));
    ++answered;
  }
  restore.join();
  EXPECT_EQ(result, 0) << calcsim.Log();
  const auto boxes = ui.State().boxes;
  EXPECT_EQ(static_cast<int>(boxes.size()), answered);
  EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const platform::UiBox& box) {
    return box.icon == platform::UiIcon::kError && box.text == "Send All failed";
  }));
  EXPECT_EQ(programInputs.load(), 0) << "the answers went to Backup's dialogs";
  EXPECT_EQ(ui.State().pages.back(), "backup");
  EXPECT_EQ(shared.OpenLeases(), 0);
}

TEST_F(BackupLibraryDialogs, WithNoPortInstalledTheBoxesTakeTheirDefaults) {
  ASSERT_EQ(platform::ProcessUiPort(), nullptr);
  exchange_test::CalcsimProcess calcsim(dir_.path(), {"--status", "0001"});
  ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
  ASSERT_EQ(save_(), 1) << calcsim.Log();
  EXPECT_EQ(restore_(), 0) << calcsim.Log();
}

}  // namespace
