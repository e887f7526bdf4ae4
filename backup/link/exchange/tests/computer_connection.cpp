// The PC endpoint against fresh image files: lists, reads and writes of
// items and storage files, questions, folder operations, whole images.
#include "backup/link/exchange/computer_connection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backup/link/exchange/mcs_item_record.h"
#include "backup/link/exchange/tests/support/exchange_fixture.h"
#include "backup/link/image/mcs_image_file.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/storage/storage_image_file.h"

namespace fs = std::filesystem;
using namespace exchange_test;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Passes transfer records to the PC endpoint and checks the results on real image files under the
// fixture's path. A folder string joins the image file and the folder inside it with '$', and
// nothing after the '$' means the image itself. The helpers build such requests, while host_
// supplies answers to overwrite questions and collects questions and errors. Writes work on a
// loaded image, so tests that check saved contents call EndBatch first and then load the file into
// a separate store.
class ComputerConnectionTest : public ExchangeFixture {
 protected:
  std::vector<LinkListEntry> List(const std::string& folderPath, bool storage = false) {
    std::vector<LinkListEntry> entries;
    TransferRecord record;
    record.folder = folderPath;
    record.onEntry = [&](const LinkListEntry& e) { entries.push_back(e); };
    // A failed listing marks the test as failed but still returns the entries gathered so far.
    EXPECT_EQ(storage ? pc_.ListStorage(record) : pc_.List(record), 1);
    return entries;
  }
  // The record is taken by value because the request needs a pointer to mutable bytes, and this
  // copy lives until WriteItem returns.
  int Write(const std::string& folderPath, const std::string& item, Bytes record) {
    TransferRecord write;
    write.folder = folderPath;
    write.item = item;
    write.data = &record;
    return pc_.WriteItem(write);
  }
  Bytes ItemRecord(const std::string& folder, const std::string& item, Bytes data, bool locked = false,
                   std::uint8_t type = 5) {
    Bytes record = MakeItemRecord({folder, item, static_cast<std::uint32_t>(data.size()), type, locked});
    // The copy doesn't grow the vector, so it relies on MakeItemRecord having already made room
    // for the data after the header.
    std::copy(data.begin(), data.end(), record.begin() + kItemRecordHeaderBytes);
    return record;
  }

  ComputerConnection pc_;
  std::string mcs_ = Path("a.mcs");
};

TEST_F(ComputerConnectionTest, AFreshMemoryImageListsItsFoldersAndIsWrittenToDisk) {
  const auto folders = List(mcs_ + "$");
  std::vector<std::string> names;
  for (const auto& f : folders) {
    names.push_back(f.name);
    EXPECT_EQ(f.typeText, "Folder");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"system", "library", "main"}));
  EXPECT_EQ(fs::file_size(mcs_), kMcsImageFileSize) << "a missing file is created holding the empty store";
}

TEST_F(ComputerConnectionTest, ItemsGoInAndComeOutAsRecordsAndTheImageIsSavedAtTheEndOfTheBatch) {
  const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8};
  // A new image has just system, library and main, so this write also has to create the folder
  // work.
  ASSERT_EQ(Write(mcs_ + "$work", "A", ItemRecord("work", "A", data, true)), 1);
  const auto items = List(mcs_ + "$work");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, "A");
  // The size counts the 8 data bytes without the record header.
  EXPECT_EQ(items[0].size, 8u);
  EXPECT_EQ(items[0].typeText, "String");
  EXPECT_EQ(items[0].attribute, 'L') << "a record marked 'L' leaves the item locked";

  Bytes out;
  TransferRecord read;
  read.folder = mcs_ + "$work";
  read.item = "A";
  read.data = &out;
  ASSERT_EQ(pc_.ReadItem(read), 1);
  // Reading rebuilds the whole record, header and lock mark included, so it equals the one
  // written.
  EXPECT_EQ(out, ItemRecord("work", "A", data, true));

  pc_.EndBatch();
  EXPECT_FALSE(pc_.TakeSaveFailure());
  // The file now holds the item: load it into a store of its own.
  McsArena* previous = McsArenaBase();
  ASSERT_EQ(McsInitArena(), 0);
  McsArena* loaded = McsArenaBase();
  ASSERT_EQ(McsOpenImageFile(mcs_.c_str()), 0);
  uint32_t size = 0;
  EXPECT_EQ(McsFindItem("work", "A", nullptr, nullptr, nullptr, &size), 0);
  EXPECT_EQ(size, 8u);
  // The base is switched back before the loaded arena is freed, so it never points at freed
  // memory.
  McsSetArenaBase(previous);
  McsFreeArena(loaded);
  EXPECT_EQ(McsArenaBase(), previous) << "the library's own store is live again";
}

TEST_F(ComputerConnectionTest, SystemSummaryIsNeitherReadNorWritten) {
  // The 9 is a marker: the read reports success, and an unchanged buffer shows that nothing was
  // delivered.
  Bytes out = {9};
  TransferRecord read;
  read.folder = mcs_ + "$system";
  read.item = "summary";
  read.data = &out;
  EXPECT_EQ(pc_.ReadItem(read), 1);
  EXPECT_EQ(out, Bytes{9});
  EXPECT_EQ(Write(mcs_ + "$system", "summary", ItemRecord("system", "summary", {1, 2, 3, 4})), 1);
}

TEST_F(ComputerConnectionTest, OverwritesAskWithTheItemsFlagsAndFollowTheAnswer) {
  // Both items start filled with 1 and the new records hold 7, so the first byte later tells which
  // data survived.
  ASSERT_EQ(Write(mcs_ + "$main", "L", ItemRecord("main", "L", {1, 1, 1, 1}, true)), 1);
  ASSERT_EQ(Write(mcs_ + "$main", "P", ItemRecord("main", "P", {1, 1, 1, 1})), 1);
  struct Row {
    const char* item;
    int answer;
    int result;
    int flags;
    std::uint8_t expectFirstByte;
  };
  // The order matters: P is cancelled while it still holds 1s, and the last row then overwrites
  // it. Skip returns 1 like a finished write, while cancel returns 0.
  const Row rows[] = {
      {"L", 3, 1, 3, 1},  // locked: flags 1 + 2; skip keeps the old data
      {"P", 5, 0, 1, 1},  // cancel stops with failure
      {"P", 1, 1, 1, 7},  // overwrite
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.item + std::to_string(row.answer));
    host_.questions.clear();
    host_.answers = {row.answer};
    EXPECT_EQ(Write(mcs_ + "$main", row.item, ItemRecord("main", row.item, {7, 7, 7, 7})), row.result);
    ASSERT_EQ(host_.questions.size(), 1u);
    EXPECT_EQ(host_.questions[0].flags, row.flags);
    uint8_t* data = nullptr;
    // McsFindItem searches the current store, so the image is made current for the lookup and data
    // is read before Restore.
    pc_.MemoryImage(mcs_ + "$")->MakeCurrent();
    ASSERT_EQ(McsFindItem("main", row.item, nullptr, nullptr, &data, nullptr), 0);
    EXPECT_EQ(data[0], row.expectFirstByte);
    pc_.MemoryImage(mcs_ + "$")->Restore();
  }
}

TEST_F(ComputerConnectionTest, DamagedRecordsAreRefused) {
  Bytes shortRecord = ItemRecord("main", "X", {1, 2, 3, 4});
  shortRecord.pop_back();  // the header says 4 data bytes, 3 are there
  EXPECT_EQ(Write(mcs_ + "$main", "X", shortRecord), 0);
  EXPECT_EQ(Write(mcs_ + "$main", "X", Bytes(10, 0)), 0);
  EXPECT_EQ(host_.errors.size(), 2u);
  // Neither refused write may leave a partial item X behind.
  EXPECT_TRUE(List(mcs_ + "$main").empty());
}

TEST_F(ComputerConnectionTest, ADamagedImageFileIsRefusedAndLeftAsItWas) {
  const std::string junk = "this is not a memory image";
  {
    // The inner scope closes the stream, so the junk is on disk before the endpoint opens the
    // file.
    std::ofstream out(mcs_, std::ios::binary);
    out << junk;
  }
  TransferRecord list;
  list.folder = mcs_ + "$";
  // Called directly because the List helper expects success.
  EXPECT_EQ(pc_.List(list), 0);
  EXPECT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(fs::file_size(mcs_), junk.size()) << "the user's file is not replaced by an empty image";
}

TEST_F(ComputerConnectionTest, FolderOperationsAndDeletingAWholeImage) {
  TransferRecord create;
  create.folder = mcs_ + "$work";
  EXPECT_EQ(pc_.CreateFolder(create), 1);
  EXPECT_EQ(pc_.CreateFolder(create), 1) << "an existing folder is fine";
  ASSERT_EQ(Write(mcs_ + "$work", "A", ItemRecord("work", "A", {1, 2, 3, 4})), 1);
  TransferRecord del;
  del.folder = mcs_ + "$work";
  // Refused while A is still inside; the same request succeeds once the item is deleted.
  EXPECT_EQ(pc_.DeleteFolder(del), 0);
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0], "Folder work is not empty");
  TransferRecord delItem;
  delItem.folder = mcs_ + "$work";
  delItem.item = "A";
  EXPECT_EQ(pc_.DeleteItem(delItem), 1);
  EXPECT_EQ(pc_.DeleteFolder(del), 1);

  TransferRecord whole;
  // With no folder after the '$', DeleteFolder removes the image file itself and the endpoint
  // drops its loaded copy.
  whole.folder = mcs_ + "$";
  EXPECT_EQ(pc_.DeleteFolder(whole), 1);
  EXPECT_FALSE(fs::exists(mcs_));
  EXPECT_EQ(pc_.ImageCount(), 0u);
}

TEST_F(ComputerConnectionTest, StorageFilesRoundTripThroughTheStorageImage) {
  const std::string fls = Path("a.fls");
  TransferRecord container;
  container.folder = fls + "$main.WLR";
  ASSERT_EQ(pc_.CreateContainer(container), 1);
  EXPECT_EQ(pc_.CreateContainer(container), 1) << "an existing container is fine";
  const Bytes data = {'h', 'e', 'l', 'l', 'o'};
  // The record carries the full name, container and file joined by a backslash, while the request
  // splits it between folder and item.
  Bytes record = MakeStorageRecord("main.WLR\\doc", data);
  TransferRecord write;
  write.folder = fls + "$main.WLR";
  write.item = "doc";
  write.data = &record;
  ASSERT_EQ(pc_.WriteStorageFile(write), 1);

  const auto containers = List(fls + "$", true);
  ASSERT_EQ(containers.size(), 1u);
  EXPECT_EQ(containers[0].name, "main.WLR");
  EXPECT_EQ(containers[0].typeText, "D");
  const auto files = List(fls + "$main.WLR", true);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, "doc");
  EXPECT_EQ(files[0].size, 5u);
  EXPECT_EQ(files[0].typeText, "b");

  Bytes out;
  TransferRecord read;
  read.folder = fls + "$main.WLR";
  read.item = "doc";
  read.data = &out;
  ASSERT_EQ(pc_.ReadStorageFile(read), 1);
  EXPECT_EQ(out, MakeStorageRecord("main.WLR\\doc", data));

  pc_.EndBatch();
  // A separate store loaded after EndBatch shows that the data came from disk and not from the
  // endpoint's memory.
  StorageStore reloaded;
  ASSERT_EQ(StoreLoad(reloaded, fls), 1);
  ASSERT_NE(reloaded.FindMember("main.WLR\\doc"), nullptr);
  EXPECT_EQ(reloaded.FindMember("main.WLR\\doc")->data, data);

  // A second write of the same file asks first.
  host_.answers = {3};
  EXPECT_EQ(pc_.WriteStorageFile(write), 1);
  ASSERT_EQ(host_.questions.size(), 1u);
  EXPECT_EQ(host_.questions[0].flags, 1);
}

TEST_F(ComputerConnectionTest, AStorageRecordLongerThanItsDataIsRefused) {
  const std::string fls = Path("b.fls");
  Bytes record = MakeStorageRecord("main.WLR\\doc", {1, 2, 3});
  // Dropping the last byte leaves two of the three data bytes the record was built for.
  record.resize(record.size() - 1);
  TransferRecord write;
  write.folder = fls + "$main.WLR";
  write.item = "doc";
  write.data = &record;
  EXPECT_EQ(pc_.WriteStorageFile(write), 0);
}

}  // namespace
