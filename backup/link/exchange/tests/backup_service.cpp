// Whole backups and restores against calcsim over its socket: the files
// land in a temporary documents folder, are loaded back and compared item
// by item and file by file with what calcsim holds.
#include "backup/link/exchange/backup_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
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

TEST_F(BackupServiceTest, CalculatorsFromVersion0300GetNoBackupAndTheSaveSucceeds) {
  struct Row {
    const char* version;
    bool backedUp;
  };
  const Row rows[] = {{"0300", false}, {"0301", false}, {"1000", false}, {"0299", true}, {"02.5", true}};
  int run = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.version);
    auto calcsim = StartCalcsim("calc" + std::to_string(run++), {"--os-version", row.version});
    ASSERT_TRUE(calcsim->Ready()) << calcsim->Log();
    const auto before = BackupFiles().size();
    EXPECT_EQ(BackupServiceSave(), 1) << calcsim->Log();
    EXPECT_EQ(BackupFiles().size(), before + (row.backedUp ? 2 : 0));
    uint8_t version[8] = {};
    std::memcpy(version, linkproto::LinkState().deviceOsVersion.data(), 8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(version), 4), row.version);
  }
}

TEST_F(BackupServiceTest, RestoreSendsTheNewestCompletePairBack) {
  {
    auto source = StartCalcsim("source");
    ASSERT_TRUE(source->Ready());
    ASSERT_EQ(BackupServiceSave(), 1) << source->Log();
  }
  // An older, different backup under a higher number, and a newer lone
  // memory image: neither may be restored.
  fs::copy_file(BackupFolder() / "backup_0000.mcs", BackupFolder() / "backup_0007.mcs");
  {
    std::ofstream(BackupFolder() / "backup_0007.fls") << "0001" << "0000";
  }
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(BackupFolder() / "backup_0007.mcs", old);
  fs::last_write_time(BackupFolder() / "backup_0007.fls", old);
  fs::copy_file(BackupFolder() / "backup_0000.mcs", BackupFolder() / "backup_0009.mcs");

  const fs::path empty = dir_.path() / "empty";
  std::ofstream(empty).close();
  auto target = StartCalcsim("target", {"--memory", empty.string(), "--flash", empty.string()});
  ASSERT_TRUE(target->Ready()) << target->Log();
  ASSERT_EQ(BackupServiceRestore(), 1) << target->Log();
  const CalcMemory sent = ParseMemory(ReadBytes(dir_.path() / "source" / "memory.out"));
  const CalcMemory arrived = ParseMemory(ReadBytes(target->MemoryOut()));
  for (const auto& [key, item] : sent.items) {
    SCOPED_TRACE(key.first + "\\" + key.second);
    const auto found = arrived.items.find(key);
    ASSERT_NE(found, arrived.items.end());
    EXPECT_EQ(found->second.type, item.type);
    EXPECT_EQ(found->second.data, item.data);
  }
  const CalcStorage sentFiles = ParseStorage(ReadBytes(dir_.path() / "source" / "flash.out"));
  const CalcStorage arrivedFiles = ParseStorage(ReadBytes(target->FlashOut()));
  EXPECT_EQ(arrivedFiles.files, sentFiles.files);
}

TEST_F(BackupServiceTest, RestoreWithoutACompleteBackupSendsNothing) {
  fs::create_directories(BackupFolder());
  std::ofstream(BackupFolder() / "backup_0003.mcs").close();  // a lone, empty memory image
  auto calcsim = StartCalcsim("calc");
  ASSERT_TRUE(calcsim->Ready());
  EXPECT_EQ(BackupServiceRestore(), 0);
  EXPECT_EQ(calcsim->Log().find("run 1"), std::string::npos) << "the calculator was not even called";
}

TEST_F(BackupServiceTest, WhenEveryNumberIsTakenTheSaveFailsAndReplacesNothing) {
  fs::create_directories(BackupFolder());
  for (int i = 0; i < kBackupNumberLimit; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, i % 2 ? "backup_%04d.mcs" : "BACKUP_%04d.FLS", i);
    std::ofstream(BackupFolder() / name) << "old";
  }
  auto calcsim = StartCalcsim("calc");
  ASSERT_TRUE(calcsim->Ready());
  EXPECT_EQ(BackupServiceSave(), 0);
  EXPECT_EQ(ReadText(BackupFolder() / "backup_9999.mcs"), "old");
  EXPECT_EQ(BackupFiles().size(), static_cast<std::size_t>(kBackupNumberLimit));
}

// Each fault fails the backup; the files of this call are gone and the
// earlier backup is as it was.
TEST_F(BackupServiceTest, EveryInjectedFaultFailsTheSaveAndLeavesEarlierBackupsAlone) {
  fs::create_directories(BackupFolder());
  std::ofstream(BackupFolder() / "backup_0000.mcs") << "earlier memory";
  std::ofstream(BackupFolder() / "backup_0000.fls") << "earlier storage";
  const std::vector<std::vector<std::string>> faults = {
      {"--nak", "5"},
      {"--control", "0"},
      {"--control", "1"},
      {"--control", "4"},
      {"--header-mismatch"},
      {"--header-mismatch", "--fault-at", "13"},
      {"--unplug-after", "3000"},
      {"--nak", "5", "--fault-at", "14"},
      {"--control", "0", "--fault-at", "13"},
  };
  int run = 0;
  for (const auto& fault : faults) {
    std::string row;
    for (const auto& part : fault) row += part + " ";
    SCOPED_TRACE(row);
    auto calcsim = StartCalcsim("calc" + std::to_string(run++), fault);
    ASSERT_TRUE(calcsim->Ready());
    EXPECT_EQ(BackupServiceSave(), 0) << calcsim->Log();
    EXPECT_EQ(BackupFiles(), (std::vector<std::string>{"backup_0000.fls", "backup_0000.mcs"}));
    EXPECT_EQ(ReadText(BackupFolder() / "backup_0000.mcs"), "earlier memory");
    EXPECT_EQ(ReadText(BackupFolder() / "backup_0000.fls"), "earlier storage");
  }
}

TEST_F(BackupServiceTest, AnItemTheLinkCannotConvertFailsTheBackup) {
  auto calcsim = StartCalcsim("calc", {"--unconvertible-item"});
  ASSERT_TRUE(calcsim->Ready());
  EXPECT_EQ(BackupServiceSave(), 0) << calcsim->Log();
  EXPECT_TRUE(BackupFiles().empty());
}

TEST_F(BackupServiceTest, ARestoreTheCalculatorAbortsFails) {
  {
    auto source = StartCalcsim("source");
    ASSERT_TRUE(source->Ready());
    ASSERT_EQ(BackupServiceSave(), 1) << source->Log();
  }
  for (const char* status : {"FFFF", "0001"}) {
    SCOPED_TRACE(status);
    auto target = StartCalcsim(std::string("target") + status, {"--status", status});
    ASSERT_TRUE(target->Ready());
    EXPECT_EQ(BackupServiceRestore(), 0) << target->Log();
  }
  EXPECT_EQ(BackupFiles(), (std::vector<std::string>{"backup_0000.fls", "backup_0000.mcs"}));
}

TEST_F(BackupServiceTest, NoCalculatorMeansNoBackup) {
  setenv("TESSELON_USB", ("sim:" + (dir_.path() / "nobody.sock").string()).c_str(), 1);
  EXPECT_EQ(BackupServiceSave(), 0);
  EXPECT_EQ(BackupServiceClose(), 0);
  EXPECT_TRUE(BackupFiles().empty());
}

}  // namespace
