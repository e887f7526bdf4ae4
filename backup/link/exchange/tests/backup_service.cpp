// Whole backups and restores against calcsim over its socket: the files
// land in a temporary documents folder, are loaded back and compared item
// by item and file by file with what calcsim holds.
#include "backup/link/exchange/backup_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backup/link/exchange/backup_files.h"
#include "backup/link/exchange/tests/support/calcsim_process.h"
#include "backup/link/image/mcs_image_file.h"
#include "backup/link/protocol/link_state.h"
#include "backup/memstore/byte_order.h"
#include "backup/memstore/core/core_startup.h"
#include "backup/memstore/mcs_arena.h"
#include "backup/memstore/mcs_folders.h"
#include "backup/memstore/mcs_items.h"
#include "backup/memstore/storage_image_file.h"
#include "platform/tests/temp_dir.h"

namespace fs = std::filesystem;
using namespace exchange_test;

namespace {

class BackupServiceTest : public ::testing::Test {
 protected:
  BackupServiceTest() {
    SysStartCore(1);
    linkproto::LinkState() = linkproto::LinkSessionState{};
  }
  ~BackupServiceTest() override { SysStopCore(); }

  fs::path BackupFolder() const { return documents_ / "ZORVA" / "Tesselon Manager" / "OldVersion"; }
  std::vector<std::string> BackupFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(BackupFolder(), ec)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Runs `body` with calcsim serving the device.
  std::unique_ptr<CalcsimProcess> StartCalcsim(const std::string& name, std::vector<std::string> options = {}) {
    const fs::path folder = dir_.path() / name;
    fs::create_directories(folder);
    auto calcsim = std::make_unique<CalcsimProcess>(folder, std::move(options));
    device_ = calcsim->Device();
    setenv("TESSELON_USB", device_.c_str(), 1);
    return calcsim;
  }

  platform::testing::TempDir dir_;
  fs::path documents_ = dir_.path() / "Documents";
  platform::testing::ScopedEnv documentsEnv_{"XDG_DOCUMENTS_DIR", documents_.c_str()};
  platform::testing::ScopedEnv usbEnv_{"TESSELON_USB", nullptr};
  platform::testing::ScopedEnv configEnv_{"XDG_CONFIG_HOME", (dir_.path() / "config").c_str()};
  std::string device_;
};

// Loads the memory image into a store of its own and checks every item
// the calculator holds against it, in calculator byte order.
void ExpectImageHolds(const fs::path& file, const CalcMemory& memory) {
  McsArena* previous = McsArenaBase();
  ASSERT_EQ(McsInitArena(), 0);
  McsArena* image = McsArenaBase();
  ASSERT_EQ(McsOpenImageFile(file.c_str()), 0) << file;
  for (const auto& folder : memory.folders) {
    EXPECT_EQ(McsFindFolder(folder.c_str(), nullptr, nullptr), 0) << "folder " << folder;
  }
  for (const auto& [key, item] : memory.items) {
    SCOPED_TRACE(key.first + "\\" + key.second);
    uint8_t type = 0;
    McsDirEntry* entry = nullptr;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(McsFindItem(key.first.c_str(), key.second.c_str(), &type, &entry, &data, &size), 0);
    EXPECT_EQ(type, item.type);
    EXPECT_EQ((entry->Flags() & 1) != 0, item.locked);
    Bytes copy(data, data + size);
    ASSERT_EQ(McsConvertItem(key.first.c_str(), key.second.c_str(), copy.data(), type, size, kMcsToCalculatorOrder),
              1);
    EXPECT_EQ(copy, item.data);
  }
  McsSetArenaBase(previous);
  McsFreeArena(image);
}

void ExpectStorageHolds(const fs::path& file, const CalcStorage& storage) {
  StorageStore store;
  std::string error;
  ASSERT_EQ(StoreLoad(store, file, &error), 1) << error;
  for (const auto& container : storage.containers) {
    EXPECT_NE(store.FindContainer(container), nullptr) << container;
  }
  for (const auto& [path, data] : storage.files) {
    const StorageMember* member = store.FindMember(path);
    ASSERT_NE(member, nullptr) << path;
    EXPECT_EQ(member->data, data) << path;
  }
}

TEST_F(BackupServiceTest, SaveWritesThePairThatHoldsTheCalculatorsMemoryAndStorage) {
  auto calcsim = StartCalcsim("calc");
  ASSERT_TRUE(calcsim->Ready()) << calcsim->Log();
  ASSERT_EQ(BackupServiceSave(), 1) << calcsim->Log();
  EXPECT_EQ(BackupFiles(), (std::vector<std::string>{"backup_0000.fls", "backup_0000.mcs"}));
  const CalcMemory memory = ParseMemory(ReadBytes(calcsim->MemoryOut()));
  ASSERT_FALSE(memory.items.empty());
  ExpectImageHolds(BackupFolder() / "backup_0000.mcs", memory);
  const CalcStorage storage = ParseStorage(ReadBytes(calcsim->FlashOut()));
  ASSERT_FALSE(storage.files.empty());
  ExpectStorageHolds(BackupFolder() / "backup_0000.fls", storage);

  ASSERT_EQ(BackupServiceSave(), 1) << calcsim->Log();
  EXPECT_EQ(BackupServiceLastNumber(), 1);
  EXPECT_EQ(BackupFiles(), (std::vector<std::string>{"backup_0000.fls", "backup_0000.mcs", "backup_0001.fls",
                                                      "backup_0001.mcs"}));
}

}  // namespace
