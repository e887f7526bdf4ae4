#pragma once
// Test fixture for the wizard: a data folder with a generated TLOSDATA.BIN,
// a private temp folder, a manual clock, a scripted UI, an in-memory
// profile, and a stand-in for the updating library whose procedures record
// their calls. The wizard runs on a thread of its own, which owns its
// windows; the test drives the clock, the UI and the library's messages.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/manual_clock.h"
#include "platform/profile_store.h"
#include "platform/tests/eventually.h"
#include "platform/tests/temp_dir.h"
#include "platform/ui_scripted.h"
#include "platform/window.h"
#include "tools/osdatagen/lz_compress.h"
#include "tools/osdatagen/os_data_file.h"
#include "tools/osdatagen/os_image_builder.h"
#include "wizard/os_dead_flag.h"
#include "wizard/property_sheet.h"

namespace wizard_test {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;
using platform::testing::Eventually;

inline Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The updating library's stand-in: records calls, answers as set.
struct FakeUpdater {
  std::mutex mutex;
  int initialize = 0, finalize = 0, abort = 0, execute = 0, getStatus = 0;
  std::vector<std::string> calls;  // in order, by short name
  int port = -1, speed = -1, interfaceKind = -1;
  std::uintptr_t window = 0;
  std::uint32_t modeWord = 0;
  int force = -1;
  std::string loadedPath;
  Bytes loadedImage;
  int loadResult = 0;
  int fileType = 3;
  int executeResult = 0;

  void Reset() {
    std::lock_guard lock(mutex);
    initialize = finalize = abort = execute = getStatus = 0;
    calls.clear();
    port = speed = interfaceKind = force = -1;
    window = 0;
    modeWord = 0;
    loadedPath.clear();
    loadedImage.clear();
    loadResult = 0;
    fileType = 3;
    executeResult = 0;
  }
  template <typename F>
  auto With(F f) {
    std::lock_guard lock(mutex);
    return f(*this);
  }
};

inline FakeUpdater gFake;

extern "C" {
inline int FakeAbort() { return gFake.With([](FakeUpdater& f) { f.calls.push_back("Abort"); return ++f.abort, 0; }); }
inline int FakeGetStatus() { return gFake.With([](FakeUpdater& f) { return ++f.getStatus, 0; }); }
inline int FakeInitialize() {
  return gFake.With([](FakeUpdater& f) { f.calls.push_back("InitializeModule"); return ++f.initialize, 0; });
}
inline int FakeSetInterface(int port, int speed, int kind) {
  return gFake.With([&](FakeUpdater& f) {
    f.calls.push_back("SetInterface");
    f.port = port, f.speed = speed, f.interfaceKind = kind;
    return 0;
  });
}
inline int FakeSetParameter(std::uintptr_t window, std::uint32_t mode, int force) {
  return gFake.With([&](FakeUpdater& f) {
    f.calls.push_back("SetParameter");
    f.window = window, f.modeWord = mode, f.force = force;
    return 0;
  });
}
inline int FakeLoadUpdateFile(const char* path) {
  return gFake.With([&](FakeUpdater& f) {
    f.calls.push_back("LoadUpdateFile");
    f.loadedPath = path;
    f.loadedImage = ReadFile(path);
    return f.loadResult;
  });
}
inline int FakeGetFileStatus() {
  return gFake.With([](FakeUpdater& f) { f.calls.push_back("GetFileStatus"); return f.fileType; });
}
inline int FakeExecuteUpdate() {
  return gFake.With([](FakeUpdater& f) { f.calls.push_back("ExecuteUpdate"); ++f.execute; return f.executeResult; });
}
inline int FakeFinalize() {
  return gFake.With([](FakeUpdater& f) { f.calls.push_back("FinalizeModule"); return ++f.finalize, 0; });
}
}

inline UpdaterBinding FakeBinding() {
  UpdaterBinding binding;
  binding.procs = {FakeAbort,          FakeGetStatus,       FakeInitialize,    FakeSetInterface, FakeSetParameter,
                   FakeLoadUpdateFile, FakeGetFileStatus,   FakeExecuteUpdate, FakeFinalize};
  binding.bound = true;
  return binding;
}

// The backup library's stand-in: a save that answers as set and the
// calculator's version data. By default the backup succeeds and the rules
// lead to the install page for the fixture's data file.
struct FakeBackup {
  std::mutex mutex;
  int saves = 0;
  std::vector<int> saveResults;  // consumed in order; 1 once they run out
  std::uintptr_t window = 0;
  std::string deviceInfo1 = "01000000";
  std::string osVersion = "02000000";
  std::uint32_t deviceByte = 0;

  template <typename Fn>
  auto With(Fn fn) {
    std::lock_guard lock(mutex);
    return fn(*this);
  }
  void Reset() {
    std::lock_guard lock(mutex);
    saves = 0;
    saveResults.clear();
    window = 0;
    deviceInfo1 = "01000000";
    osVersion = "02000000";
    deviceByte = 0;
  }
};
inline FakeBackup gBackup;

extern "C" {
inline int FakeBackupSave() {
  return gBackup.With([](FakeBackup& b) {
    ++b.saves;
    if (b.saveResults.empty()) return 1;
    const int result = b.saveResults.front();
    b.saveResults.erase(b.saveResults.begin());
    return result;
  });
}
inline void FakeBackupSetWindow(void* window) {
  gBackup.With([window](FakeBackup& b) { return b.window = reinterpret_cast<std::uintptr_t>(window); });
}
inline void FakeBackupVersionCode(std::uint8_t* device, std::uint8_t* os, std::uint32_t* byte) {
  gBackup.With([&](FakeBackup& b) {
    std::memcpy(device, b.deviceInfo1.data(), 8);
    std::memcpy(os, b.osVersion.data(), 8);
    *byte = b.deviceByte;
    return 0;
  });
}
}

inline BackupBinding FakeBackupBinding() {
  BackupBinding binding;
  binding.OnBackupSave = FakeBackupSave;
  binding.VQXSetExchangeWindow = FakeBackupSetWindow;
  binding.GetVersionCode = FakeBackupVersionCode;
  binding.bound = true;
  return binding;
}

class WizardFixture : public ::testing::Test {
 protected:
  static constexpr const char* kApp = "Romwright";

  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    dataFolder_ = root_.path() / "data";
    tempFolder_ = root_.path() / "tmp";
    fs::create_directories(dataFolder_);
    fs::create_directories(tempFolder_);
    tmpEnv_ = std::make_unique<platform::testing::ScopedEnv>("TMPDIR", tempFolder_.c_str());
    gFake.Reset();
    gBackup.Reset();
    image_ = osdatagen::BuildOsImage({});
  }

  void TearDown() override {
    // A wizard still running gives up when the clock passes its limit.
    for (int i = 0; i < 100 && running_.load(); ++i) {
      clock_.Advance(60'000);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (thread_.joinable()) thread_.join();
    EXPECT_TRUE(fs::is_empty(tempFolder_)) << "the expanded image must not outlive the wizard";
  }

  // TLOSDATA.BIN for the fixture's image: compressed unless `stored`.
  void WriteDataFile(bool stored = false, const std::string& name = "TLOSDATA.BIN") {
    Bytes file = osdatagen::BuildOsDataFile(image_, {});
    WriteFile(dataFolder_ / name, stored ? file : osdatagen::LzCompress(file));
  }

  WizardServices Services() {
    WizardServices services;
    services.ui = &ui_;
    services.applicationName = kApp;
    services.calculatorPresent = [this] { return present_.load(); };
    services.readOsDead = [this] { return static_cast<int>(ReadOsDead(profile_, kApp)); };
    services.writeOsDead = [this](int value) { WriteOsDead(profile_, kApp, static_cast<std::uint32_t>(value)); };
    services.loadUpdater = [this] { return bindUpdater_ ? FakeBinding() : UpdaterBinding{}; };
    services.loadBackup = [this] { return bindBackup_ ? FakeBackupBinding() : BackupBinding{}; };
    services.ownerText = [](std::int64_t) { return std::optional<std::string>(); };
    services.secondCalculatorPresent = [this] { return second_.load(); };
    services.updateFilesProblem = [this] { return filesProblem_; };  // set before Start
    services.cancelLibraryWork = [this] { ++libraryCancels_; };
    services.deviceConfigured = [this] { return configured_.load(); };
    services.unattended = unattended_;
    services.loaderProblem = [this] { return loaderProblem_; };  // set before Start
    return services;
  }

  // Runs the wizard on its own thread; it gives up after an hour of the
  // test clock (unless a test sets giveUpMs_), which TearDown uses to end a
  // wizard left running.
  void Start(std::string dataFolder = "") {
    if (dataFolder.empty()) dataFolder = dataFolder_.string();
    if (thread_.joinable()) thread_.join();
    running_ = true;
    thread_ = std::thread([this, dataFolder, services = Services()] {
      {
        CMyPropertySheet sheet(dataFolder, 0, services);
        sheet.SetGiveUpAfterMs(giveUpMs_);
        sheet_ = &sheet;
        sheet.DoModal();
        sheet_ = nullptr;
        outcome_ = sheet.Outcome();
        failure_ = sheet.FailureText();
      }
      running_ = false;
    });
  }

  bool WaitPage(const std::string& name) {
    return Eventually([&] { return ui_.CurrentPage() == name; });
  }
  bool WaitEnd() {
    bool ended = Eventually([&] { return !running_.load(); });
    if (ended && thread_.joinable()) thread_.join();
    return ended;
  }
  // Posts one of the library's messages to the install page, as the
  // library's thread does.
  void PostFromLibrary(std::uint32_t code, std::uintptr_t first, std::intptr_t second = 0) {
    ASSERT_TRUE(platform::PostToWindow(InstallWindow(), code, first, second));
  }
  // The install page's window, once the wizard gave it to the library.
  platform::WindowHandle InstallWindow() {
    Eventually([] { return gFake.With([](FakeUpdater& f) { return f.window != 0; }); });
    return gFake.With([](FakeUpdater& f) { return f.window; });
  }
  // Waits until the wizard thread is blocked on the clock with a deadline
  // still ahead: everything due so far has been handled. (The wizard always
  // has a deadline: its give-up timer.)
  bool Settle() {
    return Eventually([&] {
      auto next = clock_.NextDeadline();
      return clock_.TimedWaits() == 1 && next && *next > clock_.NowMs();
    });
  }
  // Lets `ms` of the clock pass and waits until what fell due was handled.
  void Tick(std::uint64_t ms = 500) {
    ASSERT_TRUE(Settle());
    clock_.Advance(ms);
    ASSERT_TRUE(Settle());
  }
  // Passes the backup page with a calculator present: its first poll backs
  // up, 2 s later it moves on.
  void PassBackupPage() {
    ASSERT_TRUE(WaitPage("backup"));
    Tick(500);
    Tick(2000);
  }
  // Waits until a status text has been shown `count` times in all.
  bool WaitStatusCount(std::size_t count) {
    return Eventually([&] { return ui_.State().statusTexts.size() >= count; });
  }
  std::optional<std::uint32_t> OsDead() {
    return profile_.ReadDword(WizardProfileKey(kApp), "Link_ver3", "OSDead");
  }

  platform::testing::TempDir root_;
  fs::path dataFolder_, tempFolder_;
  std::unique_ptr<platform::testing::ScopedEnv> tmpEnv_;
  platform::ManualClock clock_;
  platform::ScopedClock scopedClock_{clock_};
  platform::UiScripted ui_;
  platform::MemoryProfileStore profile_;
  std::atomic<bool> present_{false};
  bool bindUpdater_ = true;
  bool bindBackup_ = true;
  Bytes image_;

  std::atomic<bool> second_{false};
  std::string filesProblem_;
  std::atomic<bool> configured_{true};  // a calculator is configured
  bool unattended_ = false;             // --yes
  std::uint32_t giveUpMs_ = 3'600'000;  // 0: no deadline (the test ends the run)
  std::string loaderProblem_;
  std::atomic<int> libraryCancels_{0};

  std::thread thread_;
  std::atomic<CMyPropertySheet*> sheet_{nullptr};  // while DoModal runs
  std::atomic<bool> running_{false};
  WizardOutcome outcome_ = WizardOutcome::kRunning;
  std::string failure_;
};

}  // namespace wizard_test
