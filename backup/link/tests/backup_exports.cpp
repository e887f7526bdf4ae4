// The exports of libBackup.so, loaded by name as the wizard loads them,
// against calcsim on a socket.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "backup/link/exchange/tests/support/calcsim_process.h"
#include "platform/tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Drives the library's C entry points through function pointers, with no link-time tie to them.
// For each test the fixture points the environment at a fresh temporary folder and socket path,
// then loads the library and looks up its symbols. A test first asserts that both steps worked,
// since the fixture itself reports nothing. The tests then cover the version code before a
// connect, a save and restore against a running simulator, and the results with no calculator
// there.
const std::string kLibraryPath = std::string(ROMWRIGHT_BIN_DIR "/libBackup.so");

// A null member means the symbol was not found. The casts from dlsym are unchecked, so a changed
// export signature must be changed here by hand.
struct Exports {
  void (*setWindow)(void*) = nullptr;
  int (*closeUsb)() = nullptr;
  void (*getVersionCode)(std::uint8_t*, std::uint8_t*, std::uint32_t*) = nullptr;
  int (*restore)() = nullptr;
  int (*save)() = nullptr;
};

class BackupExportsTest : public ::testing::Test {
 protected:
  BackupExportsTest() {
    library_ = dlopen(kLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) return;
    exports_.setWindow = reinterpret_cast<void (*)(void*)>(dlsym(library_, "VQXSetExchangeWindow"));
    exports_.closeUsb = reinterpret_cast<int (*)()>(dlsym(library_, "CloseUSB"));
    exports_.getVersionCode =
        reinterpret_cast<void (*)(std::uint8_t*, std::uint8_t*, std::uint32_t*)>(dlsym(library_, "GetVersionCode"));
    exports_.restore = reinterpret_cast<int (*)()>(dlsym(library_, "OnBackupRestore"));
    exports_.save = reinterpret_cast<int (*)()>(dlsym(library_, "OnBackupSave"));
  }
  ~BackupExportsTest() override {
    if (library_) dlclose(library_);
  }
  bool Bound() const {
    return exports_.setWindow && exports_.closeUsb && exports_.getVersionCode && exports_.restore && exports_.save;
  }
  fs::path BackupFolder() const { return documents_ / "ZORVA" / "Tesselon Manager" / "OldVersion"; }

  // Declaration order matters: the folder comes before the paths built from it, and the variables
  // are set before the constructor body loads the library. The destructor body unloads it while
  // they all still exist.
  platform::testing::TempDir dir_;
  fs::path documents_ = dir_.path() / "Documents";
  platform::testing::ScopedEnv documentsEnv_{"XDG_DOCUMENTS_DIR", documents_.c_str()};
  platform::testing::ScopedEnv configEnv_{"XDG_CONFIG_HOME", (dir_.path() / "config").c_str()};
  platform::testing::ScopedEnv usbEnv_{"TESSELON_USB", ("sim:" + (dir_.path() / "calc.sock").string()).c_str()};
  void* library_ = nullptr;
  Exports exports_;
};

TEST_F(BackupExportsTest, BeforeAnyConnectTheVersionCodeIsAllZero) {
  ASSERT_NE(library_, nullptr) << dlerror();
  ASSERT_TRUE(Bound());
  std::uint8_t device[8], version[8];
  // Filled with a non-zero pattern, so that zeros afterwards prove the call wrote all eight bytes.
  std::memset(device, 0xAA, 8);
  std::memset(version, 0xAA, 8);
  std::uint32_t hardware = 0xAAAAAAAA;
  exports_.getVersionCode(device, version, &hardware);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(device), 8), std::string(8, '\0'));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(version), 8), std::string(8, '\0'));
  EXPECT_EQ(hardware, 0u);
}

TEST_F(BackupExportsTest, SaveRestoreAndTheVersionCodeThroughTheLoadedLibrary) {
  ASSERT_NE(library_, nullptr) << dlerror();
  ASSERT_TRUE(Bound());
  exports_.setWindow(nullptr);
  exports_.getVersionCode(nullptr, nullptr, nullptr);  // no outputs: nothing written, no crash

  exchange_test::CalcsimProcess calcsim(dir_.path(), {"--device-id", "SIMCALC", "--os-version", "0299ABCD",
                                                      "--hardware-byte", "7"});
  ASSERT_TRUE(calcsim.Ready()) << calcsim.Log();
  ASSERT_EQ(exports_.save(), 1) << calcsim.Log();
  EXPECT_TRUE(fs::exists(BackupFolder() / "backup_0000.mcs"));
  EXPECT_TRUE(fs::exists(BackupFolder() / "backup_0000.fls"));

  std::uint8_t device[8], version[8];
  std::uint32_t hardware = 0;
  exports_.getVersionCode(device, version, &hardware);
  // "SIMCALC" has seven characters, so the eighth byte is left unchecked; the version fills all
  // eight, leaving no room for a terminator.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(device), 7), "SIMCALC");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(version), 8), "0299ABCD");
  EXPECT_EQ(hardware, 7u);

  // Restores from the pair the save above has just put in the folder, so the order of the two
  // calls matters.
  EXPECT_EQ(exports_.restore(), 1) << calcsim.Log();
  EXPECT_EQ(exports_.closeUsb(), 1) << calcsim.Log();
}

TEST_F(BackupExportsTest, WithoutACalculatorEveryWorkingExportFails) {
  ASSERT_NE(library_, nullptr) << dlerror();
  ASSERT_TRUE(Bound());
  EXPECT_EQ(exports_.closeUsb(), 0);
  // The failed save must also leave no memory image behind, which the last check confirms.
  EXPECT_EQ(exports_.save(), 0);
  EXPECT_EQ(exports_.restore(), 0) << "no backup to restore";
  EXPECT_FALSE(fs::exists(BackupFolder() / "backup_0000.mcs"));
}

}  // namespace
