// Whole backups and restores against calcsim over its socket: the files
// land in a temporary documents folder, are loaded back and compared item
// by item and file by file with what calcsim holds.
#include "backup/link/exchange/backup_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <map>
#include <random>

#include "backup/link/exchange/backup_files.h"
#include "backup/link/exchange/tests/support/calcsim_process.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/link/image/mcs_image_file.h"
#include "backup/link/protocol/link_state.h"
#include "backup/memstore/byte_order/byte_order.h"
#include "backup/core/core_startup.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_records.h"
#include "backup/memstore/storage/storage_image_file.h"
#include "backup/core/link_registry.h"
#include "platform/tests/temp_dir.h"
#include "platform/ui_port_hook.h"
#include "platform/ui_scripted.h"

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

// The bytes a calculator memory holding these item records uses: the fixed
// header and folder table, then a directory entry and the data per item.
std::size_t MemoryBytesUsed(const Bytes& records) {
  std::size_t used = 2400, at = 0;
  while (at + 49 <= records.size()) {
    const std::uint32_t size = Be32(records, at + 32);
    if (!FieldName(records, at + 16).empty()) used += 20 + size;
    at += 49 + size;
  }
  return used;
}

// Loads the memory image into a store of its own and checks every item
// the calculator holds against it, in calculator byte order. With `exactly`,
// the image's folders that the PC copies (those not starting with '@') hold
// nothing more.
void ExpectImageHolds(const fs::path& file, const CalcMemory& memory, bool exactly = false) {
  McsArena* previous = McsArenaBase();
  ASSERT_EQ(McsInitArena(), 0);
  McsArena* image = McsArenaBase();
  ASSERT_EQ(McsOpenImageFile(file.c_str()), 0) << file;
  for (const auto& folder : memory.folders) {
    if (BackupPassesOver(folder)) continue;
    EXPECT_EQ(McsFindFolder(folder.c_str(), nullptr, nullptr), 0) << "folder " << folder;
  }
  for (const auto& [key, item] : memory.items) {
    if (BackupPassesOver(key.first)) continue;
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
  for (int index = 1; exactly && index <= 134; ++index) {
    McsFolderEntry* folder = nullptr;
    ASSERT_EQ(McsFolderByIndex(index, &folder), 0);
    const std::string name(folder->Name(), strnlen(folder->Name(), 8));
    if (name.empty() || name[0] == '@') continue;
    const auto* entries = reinterpret_cast<const McsDirEntry*>(memstore::LiveBytes() + folder->DirectoryOffset());
    for (int i = 0; i < folder->ItemCount(); ++i) {
      const std::string item(entries[i].Name(), strnlen(entries[i].Name(), 8));
      EXPECT_TRUE(memory.items.count({name, item})) << "the image holds " << name << "\\" << item
                                                    << ", which the calculator does not";
    }
  }
  McsSetArenaBase(previous);
  McsFreeArena(image);
}

// Every item of `sent` that a restore brings back, with what arrived for
// it (a missing one fails).
template <class Check>
void ForEachRestored(const CalcMemory& sent, const CalcMemory& arrived, Check check) {
  for (const auto& [key, item] : sent.items) {
    if (BackupPassesOver(key.first)) continue;
    SCOPED_TRACE(key.first + "\\" + key.second);
    const auto found = arrived.items.find(key);
    ASSERT_NE(found, arrived.items.end());
    check(key, item, found->second);
  }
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
  // The calculator lists its own resources folder, whose 9-byte name no
  // PC folder could hold: the backup passes over it and holds the rest.
  EXPECT_NE(std::find(memory.folders.begin(), memory.folders.end(), "resources"), memory.folders.end());
  EXPECT_TRUE(memory.items.count({"resources", "icons"}));
  ExpectImageHolds(BackupFolder() / "backup_0000.mcs", memory);
  const CalcStorage storage = ParseStorage(ReadBytes(calcsim->FlashOut()));
  ASSERT_FALSE(storage.files.empty());
  ExpectStorageHolds(BackupFolder() / "backup_0000.fls", storage);

  ASSERT_EQ(BackupServiceSave(), 1) << calcsim->Log();
  EXPECT_EQ(BackupServiceLastNumber(), 1);
  EXPECT_EQ(BackupFiles(), (std::vector<std::string>{"backup_0000.fls", "backup_0000.mcs", "backup_0001.fls",
                                                      "backup_0001.mcs"}));
}

// A calculator whose memory is full to the last byte carries the same
// system items as the PC's own store; its backup is complete and the
// image's user folders hold exactly what the calculator holds.
TEST_F(BackupServiceTest, AFullMemoryBacksUpCompletely) {
  auto calcsim = StartCalcsim("calc", {"--fill-memory", "full"});
  ASSERT_TRUE(calcsim->Ready()) << calcsim->Log();
  const Bytes contents = ReadBytes(calcsim->MemoryOut());
  EXPECT_EQ(MemoryBytesUsed(contents), 524288u) << "calcsim's memory is not full";
  ASSERT_EQ(BackupServiceSave(), 1) << calcsim->Log();
  const CalcMemory memory = ParseMemory(contents);
  ExpectImageHolds(BackupFolder() / "backup_0000.mcs", memory, true);
}

// The full memory above fits the PC's image only because calcsim carries
// the very system items a new PC store starts with; were the PC's items to
// change, calcsim's copy must follow.
TEST_F(BackupServiceTest, AFullCalculatorCarriesTheSystemItemsOfANewPcStore) {
  auto calcsim = StartCalcsim("calc", {"--fill-memory", "full"});
  ASSERT_TRUE(calcsim->Ready()) << calcsim->Log();
  const Bytes records = ReadBytes(calcsim->MemoryOut());
  std::map<std::pair<std::string, std::string>, CalcItem> held;
  for (std::size_t at = 0; at + 49 <= records.size();) {
    const std::uint32_t size = Be32(records, at + 32);
    held[{FieldName(records, at), FieldName(records, at + 16)}] =
        CalcItem{records[at + 36], false, Bytes(records.begin() + at + 49, records.begin() + at + 49 + size)};
    at += 49 + size;
  }

  McsArena* previous = McsArenaBase();
  ASSERT_EQ(McsInitArena(), 0);
  McsArena* store = McsArenaBase();
  LinkRegisterAll();
  LinkProcessAll();
  int compared = 0;
  for (int index = 1; index <= 134; ++index) {
    McsFolderEntry* folder = nullptr;
    ASSERT_EQ(McsFolderByIndex(index, &folder), 0);
    const std::string name(folder->Name(), strnlen(folder->Name(), 8));
    const auto* entries = reinterpret_cast<const McsDirEntry*>(memstore::LiveBytes() + folder->DirectoryOffset());
    for (int i = 0; i < folder->ItemCount(); ++i) {
      const std::string item(entries[i].Name(), strnlen(entries[i].Name(), 8));
      SCOPED_TRACE(name + "\\" + item);
      uint8_t type = 0;
      uint8_t* data = nullptr;
      uint32_t size = 0;
      ASSERT_EQ(McsFindItem(name.c_str(), item.c_str(), &type, nullptr, &data, &size), 0);
      Bytes calculatorOrder(data, data + size);
      ASSERT_EQ(McsConvertItem(name.c_str(), item.c_str(), calculatorOrder.data(), type, size, kMcsToCalculatorOrder), 1);
      const auto found = held.find({name, item});
      ASSERT_NE(found, held.end()) << "calcsim lacks a system item";
      // The sample's own items of the same name stand for the calculator's.
      if (name == "system" && (item == "LISTSYS" || item == "STATCALC")) continue;
      EXPECT_EQ(found->second.type, type);
      EXPECT_EQ(found->second.data, calculatorOrder);
      ++compared;
    }
  }
  McsSetArenaBase(previous);
  McsFreeArena(store);
  EXPECT_GT(compared, 0);
}

// One item record of a calcsim memory file: the 49-byte header (names
// padded with 0xFF, big-endian size, type, 'U', 'Q', ten 0xFF) and the data.
// An empty item name with type 0 and no data declares the folder.
Bytes ItemRecord(const std::string& folder, const std::string& item, uint8_t type, const Bytes& data) {
  Bytes record(49, 0xFF);
  std::copy(folder.begin(), folder.end(), record.begin());
  std::copy(item.begin(), item.end(), record.begin() + 16);
  for (int i = 0; i < 4; ++i) record[32 + i] = static_cast<uint8_t>(data.size() >> (24 - 8 * i));
  record[36] = type;
  record[37] = 'U';
  record[38] = 'Q';
  record.insert(record.end(), data.begin(), data.end());
  return record;
}

// Stored expressions (type 18) travel in the calculator's byte order: the
// backup converts them to the PC's order in the memory image, where they
// read back as the trees that were written, and a restore gives the
// calculator its very bytes again.
TEST_F(BackupServiceTest, StoredExpressionsRoundTripThroughBackupAndRestore) {
  const std::vector<std::string> expressions = {
      "(+ x (* 2 y) (^ z 3))",
      "(list 1 -7/2 r2.5 \"text\")",
      "(= (sin x) r-0.125)",
      "123456789012345678901234567890",
      "-98765432109876543210/3",
      "(mat (row 1 2) (row r1E-20 (c r1.5 -3)))",
      "(with (+ x 1) (= x q:main\\a))",
  };
  std::vector<std::string> texts;
  std::map<std::string, Bytes> written;  // item name to calculator bytes
  Bytes memoryFile = ItemRecord("main", "", 0, {});
  for (std::size_t i = 0; i < expressions.size(); ++i) {
    SCOPED_TRACE(expressions[i]);
    Bytes bytes;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* tree = treetext::Tree(expressions[i]);
      texts.push_back(treetext::Text(tree));
      const std::uint16_t size = CasStoredExprSize(tree);
      bytes.assign(size, 0);
      const int previous = CasSetStoreSwap(1);
      CasWriteStoredExpr(&tree, bytes.data(), size);
      CasSetStoreSwap(previous);
    });
    ASSERT_EQ(code, 0);
    ASSERT_EQ(bytes.size() % 4, 0u);
    const std::string name = "E" + std::to_string(i + 1);
    written[name] = bytes;
    const Bytes record = ItemRecord("main", name, 18, bytes);
    memoryFile.insert(memoryFile.end(), record.begin(), record.end());
  }
  const fs::path contents = dir_.path() / "expressions.mem";
  std::ofstream(contents, std::ios::binary).write(reinterpret_cast<const char*>(memoryFile.data()),
                                                   static_cast<std::streamsize>(memoryFile.size()));
  {
    auto source = StartCalcsim("source", {"--memory", contents.string()});
    ASSERT_TRUE(source->Ready()) << source->Log();
    ASSERT_EQ(BackupServiceSave(), 1) << source->Log();
  }

  McsArena* previous = McsArenaBase();
  ASSERT_EQ(McsInitArena(), 0);
  McsArena* image = McsArenaBase();
  ASSERT_EQ(McsOpenImageFile((BackupFolder() / "backup_0000.mcs").c_str()), 0);
  for (std::size_t i = 0; i < expressions.size(); ++i) {
    SCOPED_TRACE(expressions[i]);
    const std::string name = "E" + std::to_string(i + 1);
    uint8_t type = 0;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(McsFindItem("main", name.c_str(), &type, nullptr, &data, &size), 0);
    EXPECT_EQ(type, 18);
    std::string text;
    const CasErrorCode code = cas::RunGuarded([&] { text = treetext::Text(CasReadStoredExpr(data, size)); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text, texts[i]);
  }
  McsSetArenaBase(previous);
  McsFreeArena(image);

  const fs::path empty = dir_.path() / "empty";
  std::ofstream(empty).close();
  auto target = StartCalcsim("target", {"--memory", empty.string()});
  ASSERT_TRUE(target->Ready()) << target->Log();
  ASSERT_EQ(BackupServiceRestore(), 1) << target->Log();
  const CalcMemory arrived = ParseMemory(ReadBytes(target->MemoryOut()));
  for (const auto& [name, bytes] : written) {
    SCOPED_TRACE(name);
    const auto found = arrived.items.find({"main", name});
    ASSERT_NE(found, arrived.items.end());
    EXPECT_EQ(found->second.type, 18);
    EXPECT_EQ(found->second.data, bytes);
  }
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
  ForEachRestored(sent, arrived, [](const auto&, const CalcItem& item, const CalcItem& found) {
    EXPECT_EQ(found.type, item.type);
    EXPECT_EQ(found.data, item.data);
  });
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

// The same with the boxes the service shows recorded: a scripted program
// port answers each one (OK to errors and notices).
class BackupServiceMessagesTest : public BackupServiceTest {
 protected:
  BackupServiceMessagesTest() {
    shared_.SetInputHandler([](const platform::UiInput&) {});
    for (int i = 0; i < 200; ++i) ui_.QueueAnswer(platform::UiAnswer::kOk);
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : ui_.State().boxes) texts.push_back(box.text);
    return texts;
  }
  // The boxes shown from the `first`-th on.
  std::vector<std::string> BoxesFrom(std::size_t first) const {
    std::vector<std::string> texts = Boxes();
    texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(std::min(first, texts.size())));
    return texts;
  }
  // Whether `later` is shown after `first` (both present).
  bool ShownInOrder(const std::string& first, const std::string& later) const {
    const auto texts = Boxes();
    const auto a = std::find(texts.begin(), texts.end(), first);
    return a != texts.end() && std::find(a + 1, texts.end(), later) != texts.end();
  }
  static std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const auto& text : texts) all += "[" + text + "] ";
    return all;
  }
  // A complete backup of calcsim's sample as backup_0000.
  void MakeBackup() {
    auto source = StartCalcsim("source");
    ASSERT_TRUE(source->Ready());
    ASSERT_EQ(BackupServiceSave(), 1) << source->Log();
  }

  platform::UiScripted ui_;
  platform::SharedUiPort shared_{ui_};
  platform::ScopedProcessUiPort hook_{&shared_};
};

constexpr char kSendAllFailed[] = "Send All failed";
constexpr char kConnectionLost[] = "Connection closed unexpectedly";

// A calculator with no folders and no containers gives a pair the restore
// would refuse: the save fails with a box that says why, and keeps no pair.
TEST_F(BackupServiceMessagesTest, ASaveOfAnEmptyCalculatorSaysWhyItFailed) {
  const fs::path empty = dir_.path() / "empty";
  std::ofstream(empty).close();
  auto calcsim = StartCalcsim("calc", {"--memory", empty.string(), "--flash", empty.string()});
  ASSERT_TRUE(calcsim->Ready()) << calcsim->Log();
  EXPECT_EQ(BackupServiceSave(), 0) << calcsim->Log();
  const auto texts = Boxes();
  ASSERT_EQ(texts.size(), 1u) << Joined(texts);
  EXPECT_NE(texts[0].find("The backup cannot be saved"), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find("no storage files"), std::string::npos) << texts[0];
  EXPECT_FALSE(NewestCompleteBackup(BackupFolder()));
}

// A damaged storage file is found before anything goes out: the restore
// names the file, says nothing was sent, and the calculator never hears
// from the PC.
TEST_F(BackupServiceMessagesTest, ADamagedStorageFileIsRefusedBeforeTheCalculatorIsCalled) {
  MakeBackup();
  const fs::path storageFile = BackupFolder() / "backup_0000.fls";
  const std::string whole = ReadText(storageFile);
  ASSERT_GT(whole.size(), 300u);
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } rows[] = {
      {"truncated", whole.substr(0, 300), ""},
      {"size past the end", "00010001010008main.WLR000102" "0003big0000000005dc" + std::string(253, 'x'),
       "claims 1500 bytes but only 253 follow"},
      {"bad container count", "0001000201" "0008main.WLR0000", "announces 2 containers but holds 1"},
  };
  int run = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::ofstream(storageFile, std::ios::binary | std::ios::trunc) << row.bytes;
    auto target = StartCalcsim("target" + std::to_string(run++));
    ASSERT_TRUE(target->Ready());
    const Bytes memoryBefore = ReadBytes(target->MemoryOut());
    const Bytes storageBefore = ReadBytes(target->FlashOut());
    const std::size_t boxesBefore = Boxes().size();
    EXPECT_EQ(BackupServiceRestore(), 0) << target->Log();
    const auto texts = Boxes();
    ASSERT_EQ(texts.size(), boxesBefore + 1) << Joined(texts);
    const std::string& text = texts.back();
    EXPECT_NE(text.find(storageFile.filename().string()), std::string::npos) << text;
    EXPECT_NE(text.find("damaged"), std::string::npos) << text;
    EXPECT_NE(text.find(row.reason), std::string::npos) << text;
    EXPECT_NE(text.find("Nothing was sent"), std::string::npos) << text;
    EXPECT_EQ(ReadBytes(target->MemoryOut()), memoryBefore);
    EXPECT_EQ(ReadBytes(target->FlashOut()), storageBefore);
    const std::string log = target->Log();
    EXPECT_EQ(log.find("received"), std::string::npos) << log;
    EXPECT_EQ(log.find("run 1"), std::string::npos) << "the calculator was not even called\n" << log;
    EXPECT_EQ(ReadText(storageFile), row.bytes) << "the damaged file is left as it was";
  }
}

TEST_F(BackupServiceMessagesTest, ADamagedMemoryImageIsRefusedBeforeTheCalculatorIsCalled) {
  MakeBackup();
  const fs::path memoryFile = BackupFolder() / "backup_0000.mcs";
  std::string bytes = ReadText(memoryFile);
  std::fill(bytes.begin(), bytes.begin() + 64, '\xA5');
  std::ofstream(memoryFile, std::ios::binary | std::ios::trunc) << bytes;
  auto target = StartCalcsim("target");
  ASSERT_TRUE(target->Ready());
  EXPECT_EQ(BackupServiceRestore(), 0);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_NE(Boxes().back().find("backup_0000.mcs is damaged"), std::string::npos) << Joined(Boxes());
  EXPECT_NE(Boxes().back().find("Nothing was sent"), std::string::npos) << Joined(Boxes());
  EXPECT_EQ(target->Log().find("run 1"), std::string::npos) << target->Log();
}

// A memory image whose arena loads but one of whose items the restore
// cannot read or the link cannot convert for the calculator (a changed
// field of a list, or a changed name the store no longer finds) is
// refused before the calculator is called: the restore names the item,
// says nothing was sent, and the calculator holds what it held.
class UnconvertibleItemTest : public BackupServiceMessagesTest {
 protected:
  // Restores `bytes` as backup_0000.mcs into an empty calcsim; the result,
  // and whether anything reached the calculator.
  struct Outcome {
    int result = -1;
    bool calculatorChanged = false;
    std::string log;
  };
  Outcome RestoreInto(const std::string& name, const std::string& bytes) {
    std::ofstream(BackupFolder() / "backup_0000.mcs", std::ios::binary | std::ios::trunc) << bytes;
    const fs::path empty = dir_.path() / "empty";
    std::ofstream(empty).close();
    auto target = StartCalcsim(name, {"--memory", empty.string(), "--flash", empty.string()});
    Outcome outcome;
    if (!target->Ready()) return outcome;
    const Bytes memoryBefore = ReadBytes(target->MemoryOut());
    const Bytes storageBefore = ReadBytes(target->FlashOut());
    outcome.result = BackupServiceRestore();
    outcome.log = target->Log();
    outcome.calculatorChanged = ReadBytes(target->MemoryOut()) != memoryBefore ||
                                ReadBytes(target->FlashOut()) != storageBefore ||
                                outcome.log.find("received") != std::string::npos;
    return outcome;
  }
};

TEST_F(UnconvertibleItemTest, ABackupWithAnItemTheLinkCannotConvertIsRefusedBeforeAnythingIsSent) {
  MakeBackup();
  const std::string good = ReadText(BackupFolder() / "backup_0000.mcs");
  // Single-byte changes of the sample's backup inside its system lists.
  const struct {
    std::size_t at;
    unsigned char was, now;
    const char* why;
  } rows[] = {
      {2600, 0x0A, 0x1B, "variable system\\Sheet3D cannot be converted for the Tesselon"},
      {2664, 0x53, 0xCC, "cannot be read"},  // changed item names the store no longer finds
      {2667, 0x70, 0x77, "cannot be read"},
      {2724, 0x56, 0x9E, "cannot be read"},
  };
  int run = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE("offset " + std::to_string(row.at));
    ASSERT_GT(good.size(), row.at);
    ASSERT_EQ(static_cast<unsigned char>(good[row.at]), row.was) << "the sample's backup has changed";
    std::string bytes = good;
    bytes[row.at] = static_cast<char>(row.now);
    const std::size_t boxesBefore = Boxes().size();
    const Outcome outcome = RestoreInto("target" + std::to_string(run++), bytes);
    EXPECT_EQ(outcome.result, 0) << outcome.log;
    EXPECT_FALSE(outcome.calculatorChanged) << outcome.log;
    EXPECT_EQ(outcome.log.find("run 1"), std::string::npos) << "the calculator was not even called\n" << outcome.log;
    const auto texts = BoxesFrom(boxesBefore);
    ASSERT_EQ(texts.size(), 1u) << Joined(texts);
    EXPECT_NE(texts[0].find("backup_0000.mcs is damaged"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("variable system\\"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find(row.why), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("Nothing was sent"), std::string::npos) << texts[0];
    EXPECT_EQ(ReadText(BackupFolder() / "backup_0000.mcs"), bytes) << "the damaged file is left as it was";
  }
}

// A folder name in the backup's folder table that the calculator would not
// create (a 0xFF ends a name in the link's field), or a slot holding items
// under a name that starts with 0, is refused before anything is sent:
// otherwise the folders before it go out and the restore stops there, or
// the slot's items are left out of a restore that says it is whole.
TEST_F(UnconvertibleItemTest, ABackupWithAFolderNameTheCalculatorRefusesIsRefusedBeforeAnythingIsSent) {
  MakeBackup();
  const std::string good = ReadText(BackupFolder() / "backup_0000.mcs");
  const struct {
    std::size_t at;
    unsigned char was;
    char now;
    const char* shown;
  } rows[] = {
      {712, '@', '\xFF', "folder \\xFFLOCAL18 "},  // a program-local folder, skipped while its '@' held
      {2360, 'e', '\xFF', "folder \\xFFmpty "},    // an ordinary folder between others
      {2394, 'i', '\xFF', "folder ma\\xFFn "},     // would arrive as a folder "ma"
      // A name starting with 0 reads as an empty slot: its items were left
      // out and the restore said it was whole.
      {280, 's', '\0', "folder \\x00ystem "},
      {2392, 'm', '\0', "folder \\x00ain "},
  };
  int run = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE("offset " + std::to_string(row.at));
    ASSERT_GT(good.size(), row.at);
    ASSERT_EQ(static_cast<unsigned char>(good[row.at]), row.was) << "the sample's backup has changed";
    std::string bytes = good;
    bytes[row.at] = row.now;
    const std::size_t boxesBefore = Boxes().size();
    const Outcome outcome = RestoreInto("target" + std::to_string(run++), bytes);
    EXPECT_EQ(outcome.result, 0) << outcome.log;
    EXPECT_FALSE(outcome.calculatorChanged) << outcome.log;
    EXPECT_EQ(outcome.log.find("run 1"), std::string::npos) << "the calculator was not even called\n" << outcome.log;
    const auto texts = BoxesFrom(boxesBefore);
    ASSERT_EQ(texts.size(), 1u) << Joined(texts);
    EXPECT_NE(texts[0].find("backup_0000.mcs is damaged"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find(row.shown), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("Nothing was sent"), std::string::npos) << texts[0];
  }
}

// Single-byte changes over the item area of the sample's backup: each
// restore either succeeds (the format has no checksum, so a changed data
// byte goes through) or is refused with the calculator untouched; none
// stops half-way.
TEST_F(UnconvertibleItemTest, NoSingleByteChangeLeavesTheCalculatorHalfRestored) {
  MakeBackup();
  const std::string good = ReadText(BackupFolder() / "backup_0000.mcs");
  ASSERT_GT(good.size(), 3400u);
  std::mt19937 random(20261215);
  // The system lists, where a changed byte most often breaks an item.
  std::uniform_int_distribution<std::size_t> offset(2400, 3400);
  std::uniform_int_distribution<int> value(0, 255);
  int refused = 0;
  for (int run = 0; run < 12; ++run) {
    std::string bytes = good;
    const std::size_t at = offset(random);
    const int now = value(random);
    if (static_cast<unsigned char>(bytes[at]) == now) continue;
    bytes[at] = static_cast<char>(now);
    SCOPED_TRACE("offset " + std::to_string(at) + " to " + std::to_string(now));
    const Outcome outcome = RestoreInto("target" + std::to_string(run), bytes);
    ASSERT_NE(outcome.result, -1) << "calcsim did not start";
    if (outcome.result == 0) {
      ++refused;
      EXPECT_FALSE(outcome.calculatorChanged) << "a failed restore changed the calculator\n" << outcome.log;
    } else {
      EXPECT_EQ(outcome.result, 1);
    }
  }
  EXPECT_GT(refused, 0) << "the sample should hold changes that break an item";
}

// A folder or container the calculator refuses to create (five NAKs, then
// the PC gives the packet up) fails the restore, naming it; nothing behind
// it is reported as restored.
TEST_F(BackupServiceMessagesTest, ARefusedFolderOrContainerFailsTheRestoreNamingIt) {
  MakeBackup();
  const CalcMemory sent = ParseMemory(ReadBytes(dir_.path() / "source" / "memory.out"));
  const CalcStorage sentFiles = ParseStorage(ReadBytes(dir_.path() / "source" / "flash.out"));
  const fs::path empty = dir_.path() / "empty";
  std::ofstream(empty).close();
  const struct {
    const char* name;
    const char* command;
    const char* text;
  } rows[] = {
      {"folder", "9", "Couldn't create folder "},
      {"container", "12", "Couldn't create storage folder "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto target = StartCalcsim(std::string("target-") + row.name,
                               {"--memory", empty.string(), "--flash", empty.string(), "--nak", "5", "--fault-at",
                                row.command});
    ASSERT_TRUE(target->Ready());
    const std::size_t boxesBefore = Boxes().size();
    EXPECT_EQ(BackupServiceRestore(), 0) << target->Log();
    const auto texts = Boxes();
    const auto refused = std::find_if(texts.begin() + static_cast<std::ptrdiff_t>(boxesBefore), texts.end(),
                                      [&](const std::string& t) { return t.rfind(row.text, 0) == 0; });
    ASSERT_NE(refused, texts.end()) << Joined(texts);
    const std::string named = refused->substr(std::strlen(row.text));
    if (std::string(row.name) == "folder") {
      EXPECT_NE(std::find(sent.folders.begin(), sent.folders.end(), named), sent.folders.end()) << named;
      const CalcMemory arrived = ParseMemory(ReadBytes(target->MemoryOut()));
      EXPECT_EQ(std::find(arrived.folders.begin(), arrived.folders.end(), named), arrived.folders.end())
          << named << " is not on the calculator";
    } else {
      EXPECT_NE(std::find(sentFiles.containers.begin(), sentFiles.containers.end(), named),
                sentFiles.containers.end())
          << named;
      const CalcStorage arrived = ParseStorage(ReadBytes(target->FlashOut()));
      EXPECT_TRUE(arrived.files.empty()) << "no file is restored behind a refused container";
    }
    EXPECT_TRUE(ShownInOrder(*refused, kSendAllFailed)) << Joined(texts);
  }
}

// When a transfer fails because the link is gone (the cable pulled in the
// middle of an item or of a storage file, or the calculator closing), the
// person is told so after the transfer's own message; no partial backup
// remains and the earlier one is untouched. A transfer refused while the
// link stays up says nothing about the connection.
TEST_F(BackupServiceMessagesTest, ALostLinkIsNamedAfterTheFailedTransfer) {
  fs::create_directories(BackupFolder());
  std::ofstream(BackupFolder() / "backup_0000.mcs") << "earlier memory";
  std::ofstream(BackupFolder() / "backup_0000.fls") << "earlier storage";
  // The bytes of item data in calcsim's sample memory: a cut past them lands
  // in the storage files.
  std::size_t memoryData = 0;
  {
    auto probe = StartCalcsim("probe");
    ASSERT_TRUE(probe->Ready());
    for (const auto& [key, item] : ParseMemory(ReadBytes(probe->MemoryOut())).items) memoryData += item.data.size();
  }
  const std::string inStorage = std::to_string(memoryData + 20000);
  const struct {
    const char* name;
    std::vector<std::string> options;
    bool linkGone;
  } rows[] = {
      {"hang-up mid-item", {"--fill-memory", "60000", "--unplug-after", "30000"}, true},
      {"hang-up mid-storage-file", {"--fill-flash", "60000", "--unplug-after", inStorage}, true},
      {"calculator closes", {"--control", "4", "--fault-at", "6:3"}, true},
      {"refused, link kept", {"--nak", "5", "--fault-at", "6:3"}, false},
  };
  int run = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto calcsim = StartCalcsim("calc" + std::to_string(run++), row.options);
    ASSERT_TRUE(calcsim->Ready());
    const std::size_t boxesBefore = Boxes().size();
    EXPECT_EQ(BackupServiceSave(), 0) << calcsim->Log();
    const std::vector<std::string> texts = BoxesFrom(boxesBefore);
    const auto failed = std::find(texts.begin(), texts.end(), kSendAllFailed);
    ASSERT_NE(failed, texts.end()) << Joined(texts);
    const bool lostShown = std::find(failed, texts.end(), kConnectionLost) != texts.end();
    EXPECT_EQ(lostShown, row.linkGone) << Joined(texts) << "\n" << calcsim->Log();
    EXPECT_EQ(BackupFiles(), (std::vector<std::string>{"backup_0000.fls", "backup_0000.mcs"}));
    EXPECT_EQ(ReadText(BackupFolder() / "backup_0000.mcs"), "earlier memory");
    EXPECT_EQ(ReadText(BackupFolder() / "backup_0000.fls"), "earlier storage");
  }
}

// A restore the calculator refuses for memory shows the memory box first
// and "Send All failed" after it, but never "Connection closed
// unexpectedly": the PC closed the link itself after that answer, so the
// link being gone is no news to report.
TEST_F(BackupServiceMessagesTest, ARestoreRefusedForMemoryShowsNoLostConnection) {
  MakeBackup();
  const struct {
    const char* name;
    std::vector<std::string> options;
    const char* memoryText;
  } rows[] = {
      {"folder refused", {"--status", "0004", "--fault-at", "9"}, "Folder limit reached"},
      {"item refused", {"--status", "0001", "--fault-at", "5"}, "Insufficient space"},
      {"storage file refused", {"--status", "0002", "--fault-at", "12:2"}, "File limit reached"},
  };
  int run = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto target = StartCalcsim("target" + std::to_string(run++), row.options);
    ASSERT_TRUE(target->Ready());
    const std::size_t boxesBefore = Boxes().size();
    EXPECT_EQ(BackupServiceRestore(), 0) << target->Log();
    const std::vector<std::string> texts = BoxesFrom(boxesBefore);
    // The memory box has said why; only the end of the restore follows it.
    // The memory pass that ran through before the storage was refused kept
    // the sample's two locked items, but they are the same in the backup:
    // no box names them.
    const std::vector<std::string> expected{row.memoryText, kSendAllFailed};
    EXPECT_EQ(texts, expected) << Joined(texts) << "\n" << target->Log();
  }
  EXPECT_EQ(BackupFiles(), (std::vector<std::string>{"backup_0000.fls", "backup_0000.mcs"}));
}

// A folder name longer than a name may be fails the backup with a box that
// names the folder and the rule.
TEST_F(BackupServiceMessagesTest, AFolderNameOverEightBytesIsNamedWithTheRule) {
  auto calcsim = StartCalcsim("calc", {"--long-folder", "NINEBYTES"});
  ASSERT_TRUE(calcsim->Ready());
  EXPECT_EQ(BackupServiceSave(), 0) << calcsim->Log();
  const auto texts = Boxes();
  const auto named = std::find_if(texts.begin(), texts.end(), [](const std::string& t) {
    return t.find("\"NINEBYTES\"") != std::string::npos && t.find("at most 8 bytes") != std::string::npos;
  });
  EXPECT_NE(named, texts.end()) << Joined(texts);
  EXPECT_TRUE(BackupFiles().empty());
}

}  // namespace

// Items locked on the calculator are kept as they are by a restore (its
// presets skip them without asking). The restore still succeeds, but the
// person is told which items were kept, and only those: the sample's own
// locked items (library\lib, work\x) are locked and the same on both
// sides, so keeping them kept nothing. The others arrive as backed up.
TEST_F(BackupServiceMessagesTest, ARestoreNamesTheLockedItemsItKept) {
  MakeBackup();
  Bytes memory = ReadBytes(dir_.path() / "source" / "memory.out");
  const CalcMemory sent = ParseMemory(memory);
  // The target holds the same memory with main\A and main\TXT locked and
  // holding other data.
  const std::vector<std::string> locked{"A", "TXT"};
  std::size_t at = 0;
  int marked = 0;
  while (at + 49 <= memory.size()) {
    const std::uint32_t size = Be32(memory, at + 32);
    const std::string item = FieldName(memory, at + 16);
    if (FieldName(memory, at) == "main" && std::find(locked.begin(), locked.end(), item) != locked.end()) {
      memory[at + 37] = 'L';
      ASSERT_GT(size, 4u);
      memory[at + 49 + 2] ^= 0x11;
      ++marked;
    }
    at += 49 + size;
  }
  ASSERT_EQ(marked, 2);
  const fs::path lockedMemory = dir_.path() / "locked.mem";
  {
    std::ofstream out(lockedMemory, std::ios::binary);
    out.write(reinterpret_cast<const char*>(memory.data()), static_cast<std::streamsize>(memory.size()));
  }
  const CalcMemory before = ParseMemory(memory);
  auto target = StartCalcsim("target", {"--memory", lockedMemory.string()});
  ASSERT_TRUE(target->Ready());
  const std::size_t boxesBefore = Boxes().size();
  EXPECT_EQ(BackupServiceRestore(), 1) << target->Log();
  const std::vector<std::string> texts = BoxesFrom(boxesBefore);
  EXPECT_EQ(texts, std::vector<std::string>{
                       "These items are locked on the Tesselon and were kept as they were: main\\A, main\\TXT"})
      << Joined(texts);
  const CalcMemory arrived = ParseMemory(ReadBytes(target->MemoryOut()));
  ForEachRestored(sent, arrived, [&](const auto& key, const CalcItem& item, const CalcItem& found) {
    const bool kept = key.first == "main" && std::find(locked.begin(), locked.end(), key.second) != locked.end();
    EXPECT_EQ(found.data, kept ? before.items.at(key).data : item.data);
    EXPECT_EQ(found.locked, kept || item.locked);
  });
}
