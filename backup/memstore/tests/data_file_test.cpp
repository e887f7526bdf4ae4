// Item files and storage files: opening, resizing, reads and writes that
// stop at the end, renames, deletes, name rules and error texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/memstore/files/data_file.h"
#include "backup/memstore/messages/error_box.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/storage/storage_module.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ItemFileTest : public storetest::StoreTest {};

// Sizes are rounded up to a multiple of four, so asking for 10 bytes gives 12. A file constructed
// with type 0 creates its item with type 84.
TEST_F(ItemFileTest, OpenForWritingMakesOrResizesTheItem) {
  McsItemFile file("data", "main", 0);
  ASSERT_TRUE(file.Open(1, 10));
  EXPECT_EQ(file.Size(), 12u);
  uint8_t type = 0;
  ASSERT_EQ(McsFindItem("main", "data", &type, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(type, 84);
  EXPECT_TRUE(file.Write("abcdefghijklmnop", 16));  // what does not fit is dropped without an error
  EXPECT_EQ(Read("main", "data"), (Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l'}));
  file.Close();
  // Opening an existing item for writing resizes it in place and keeps the bytes that still fit,
  // here the first four.
  ASSERT_TRUE(file.Open(1, 4));
  EXPECT_EQ(Read("main", "data"), (Bytes{'a', 'b', 'c', 'd'}));
  ASSERT_TRUE(file.Open(1, 8));
  EXPECT_EQ(Read("main", "data").size(), 8u);
  // Reading: a short read copies what is there and sets the error.
  ASSERT_TRUE(file.Open(0, 0));
  uint8_t buffer[12] = {};
  // Twelve bytes are asked of an eight-byte item: eight are copied, the position stops at 8 and
  // the call reports failure.
  EXPECT_FALSE(file.Read(buffer, 12));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "abcd");
  EXPECT_EQ(file.Position(), 8u);
  EXPECT_FALSE(file.Read(buffer, 1));  // sticky
}

// Each row opens a type 84 file. "typed" exists with type 5, so it is refused for reading and
// writing alike. The codes are plain numbers that mostly coincide with characters: '0' is 48, '1'
// is 49, and the 50 for a locked item is '2'.
TEST_F(ItemFileTest, OpenFailures) {
  ASSERT_EQ(McsWriteItem("main", "typed", 5, 4, "abcd"), 0);
  ASSERT_EQ(McsWriteItem("main", "locked", 84, 4, "abcd"), 0);
  ASSERT_EQ(McsLockItem("main", "locked"), 0);
  struct Row {
    const char* name;
    const char* folder;
    int write;
    int code;
    const char* text;
  } rows[] = {
      {"locked", "main", 1, 50, "Locked or Protected"},
      {"typed", "main", 0, '1', "Duplicate Name"},
      {"typed", "main", 1, '1', "Duplicate Name"},
      {"absent", "main", 0, '0', "Undefined Variable"},
      {"absent", "nofolder", 1, '@', "Not Found"},
      {"", "main", 0, '&', "Invalid Name"},
      {"toolongname", "main", 0, '\'', "Name is up to 8 bytes"},
      {"sin", "main", 0, '#', "Reserved Name or System Variable"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " in " + r.folder);
    McsItemFile file(r.name, r.folder, 84);
    // Open reports failure as 0; the reason has to be fetched through ErrorCode or ErrorText.
    EXPECT_EQ(file.Open(r.write, 4), 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.ErrorCode(), r.code);
    CalcString text;
    file.ErrorText(text);
    EXPECT_EQ(std::string(text.Text()), r.text);
  }
  // The refused open for writing must not have resized or retyped the existing item.
  EXPECT_EQ(Read("main", "typed"), (Bytes{'a', 'b', 'c', 'd'}));
  // A file that has not failed gives an empty text, not a fallback message.
  McsItemFile fine("ok", "main", 84);
  CalcString none;
  fine.ErrorText(none);
  EXPECT_EQ(std::string(none.Text()), "");
}

TEST_F(ItemFileTest, ErrorMessagesByCode) {
  struct Row {
    int code;
    int message;
  } rows[] = {{'#', 361}, {'?', 361}, {'A', 399}, {'\'', 398}, {'0', 387}, {'B', 388}, {'5', 357},
              {'3', 366}, {'I', 386}, {';', 381}, {'<', 382}, {'=', 383}, {'>', 384}, {'@', 370},
              {'C', 420}, {'H', 121}, {'J', 400}, {'_', 353}, {'m', 423}, {'n', 422}, {'o', 424},
              {'p', 425}, {'r', 470}, {'x', 415}, {0, 415}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(McsItemErrorMessage(r.code), r.message);
  }
  // Storage codes are negative, and several share one message. The last two rows are item codes,
  // which are accepted here too: '0' gives 387 exactly as in the item table.
  struct StorageRow {
    int code;
    int message;
  } storageRows[] = {{-39, 358}, {-13, 358}, {-12, 353}, {-4, 353}, {-35, 386}, {-34, 366}, {-26, 370},
                     {-1, 370},  {-30, 357}, {-8, 357},  {-20, 399}, {-2, 399},  {-31, 415}, {-40, 415},
                     {'0', 387}, {50, 357}};
  for (const StorageRow& r : storageRows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(StorageErrorMessage(r.code), r.message);
  }
}

// An open file works on the item's data inside the store, and that data shifts when another item
// is created or resized. Refresh has to be called after such a change and before the next read or
// write.
TEST_F(ItemFileTest, RefreshFollowsTheItemWhenDataMoves) {
  McsItemFile file("late", "main", 84);
  ASSERT_TRUE(file.Open(1, 8));
  ASSERT_TRUE(file.Write("abcd", 4));
  // An item in front of it moves its data.
  ASSERT_EQ(McsWriteItem("main", "early", 5, 400, nullptr), 0);
  // Finds the data again but keeps the position at 4, so the next write continues with bytes 4 to
  // 7.
  file.Refresh();
  ASSERT_TRUE(file.Write("efgh", 4));
  EXPECT_EQ(Read("main", "late"), (Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}));
  // Shorter than the position: no bytes left and the error.
  ASSERT_EQ(McsRemoveBytes("main", "late", 4, 4), 0);
  // The item is now 4 bytes long while the position is 8, so no valid place is left to continue
  // from.
  file.Refresh();
  EXPECT_TRUE(file.Failed());
  EXPECT_EQ(file.BytesLeft(), 0u);
}

// The empty folder name is already replaced when the object is constructed, before any Open.
TEST_F(ItemFileTest, EmptyFolderMeansTheCurrentFolder) {
  McsItemFile file("x", "", 84);
  EXPECT_EQ(std::string(file.Folder()), "main");
  ASSERT_TRUE(file.Open(1, 4));
  EXPECT_EQ(Read("main", "x").size(), 4u);
}

TEST_F(ItemFileTest, RenameMoveAndDelete) {
  int index = 0;
  ASSERT_EQ(McsCreateFolder("work", &index), 0);
  ASSERT_EQ(McsWriteItem("main", "a", 84, 4, "abcd"), 0);
  McsItemFile file("a", "main", 84);
  EXPECT_EQ(file.Rename("b", "main"), 0);
  EXPECT_EQ(Read("main", "b"), (Bytes{'a', 'b', 'c', 'd'}));
  // The object follows its own rename: it now stands for "b", and that is the item moved to
  // "work".
  EXPECT_EQ(file.MoveTo("work"), 0);
  EXPECT_EQ(Read("work", "b"), (Bytes{'a', 'b', 'c', 'd'}));
  EXPECT_TRUE(Read("main", "b").empty());
  // Rename returns -1 on failure and leaves the reason in ErrorCode, whereas the second Delete
  // below returns the item code itself.
  EXPECT_EQ(file.Rename("c", "nofolder"), -1);
  EXPECT_EQ(file.ErrorCode(), '@');
  McsItemFile again("b", "work", 84);
  EXPECT_EQ(again.Delete(), 0);
  EXPECT_TRUE(Read("work", "b").empty());
  EXPECT_EQ(again.Delete(), '0');
  // Empty item names name the folder.
  McsItemFile folder("", "work", 84);
  EXPECT_EQ(folder.Rename("", "play"), 0);
  EXPECT_EQ(McsFindFolder("play", nullptr, nullptr), 0);
  McsItemFile play("", "play", 84);
  EXPECT_EQ(play.Delete(), 0);
  // 64 is '@', the same "Not Found" code that the rename into a missing folder gave.
  EXPECT_EQ(McsFindFolder("play", nullptr, nullptr), 64);
}

TEST_F(ItemFileTest, ShowErrorUsesTheLongLayout) {
  std::vector<std::string> boxes;
  // The handler captures the local vector by reference, so the previous handler must be put back
  // before this test ends; a later error box would otherwise write to a destroyed object.
  auto old = memstore::SetErrorBoxHandler([&](const std::string& title, const std::string& text, bool longText) {
    boxes.push_back(title + "|" + text + (longText ? "|long" : "|short"));
  });
  McsItemFile file("absent", "main", 84);
  file.Open(0, 0);
  file.ShowError();
  memstore::SetErrorBoxHandler(old);
  EXPECT_EQ(boxes, std::vector<std::string>{"ERROR!|Undefined Variable|long"});
}

// Leading spaces are not counted, and what follows needs at least five characters: "   .txt"
// leaves four and fails, "  .abcd" leaves five and passes. The first character after the spaces
// may not be '*', '?' or a backslash, though later ones may. A two-byte character counts once, so
// four of them are too short despite their eight bytes. Thirty characters pass and thirty-one
// fail.
TEST(StorageNameRule, Table) {
  struct Row {
    const char* name;
    int code;
  } rows[] = {
      {"", -2},          {"abcd", -2},       {"abcde", 0},         {"   *abcd", -2},      {"  ?xxxx", -2},
      {"\\abcde", -2},   {"a*?\\\\", 0},     {"     ", -2},        {"   .txt", -2},       {"  .abcd", 0},
      {"main.WLR", 0},   {"\xEC\x41\xEC\x42\xEC\x43\xEC\x44", -2},  {"\xEC\x41\xEC\x42\xEC\x43\xEC\x44x", 0},
      {"abcdefghijklmnopqrstuvwxyz1234", 0}, {"abcdefghijklmnopqrstuvwxyz12345", -2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(StorageCheckName(r.name), r.code);
  }
}

class StorageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The module store is shared between tests, so it is emptied before and after each one to keep
    // containers from leaking across.
    StoreModuleStore().Clear();
    ASSERT_EQ(StoreCreateContainer("first.WLR"), 0);
    ASSERT_EQ(StoreCreateContainer("second.WLR"), 0);
  }
  void TearDown() override { StoreModuleStore().Clear(); }
  // Members are addressed as container, backslash, name. A missing member and an empty one both
  // give an empty result.
  Bytes Data(const char* path) {
    const StorageMember* m = StoreModuleStore().FindMember(path);
    return m != nullptr ? m->data : Bytes{};
  }
};

TEST_F(StorageFileTest, WriteReadAndRewrite) {
  {
    // The inner scope ends the file's life before the stored bytes are inspected.
    StorageFile f("notes", "first.WLR");
    ASSERT_TRUE(f.Open(1, 0));
    EXPECT_TRUE(f.Write("hello", 5));
    EXPECT_EQ(f.Size(), 5u);
  }
  EXPECT_EQ(Data("first.WLR\\notes"), (Bytes{'h', 'e', 'l', 'l', 'o'}));
  StorageFile w("notes", "first.WLR");
  ASSERT_TRUE(w.Open(1, 0));  // an existing file is written anew
  EXPECT_TRUE(w.Write("ab", 2));
  w.Close();
  EXPECT_EQ(Data("first.WLR\\notes"), (Bytes{'a', 'b'}));
  StorageFile r("notes", "first.WLR");
  ASSERT_TRUE(r.Open(0, 0));
  char buffer[4] = {};
  // Reading zero bytes succeeds and leaves the file usable for the next check.
  EXPECT_TRUE(r.Read(buffer, 0));
  EXPECT_FALSE(r.Read(buffer, 3));  // only 2 there
  EXPECT_EQ(r.ErrorCode(), -2);
  EXPECT_EQ(r.Exists(), 1);
  // Reading a file that is not there makes it.
  StorageFile absent("absent", "first.WLR");
  EXPECT_EQ(absent.Exists(), 0);
  ASSERT_TRUE(absent.Open(0, 0));
  EXPECT_EQ(absent.Exists(), 1);
  // Names are checked first.
  StorageFile bad("abc", "first.WLR");
  EXPECT_FALSE(bad.Open(1, 0));
  EXPECT_EQ(bad.ErrorCode(), -2);
  // The name itself is acceptable; the failure comes from the container, which SetUp did not
  // create. Opening a file does not make a container, while a rename into one does.
  StorageFile noContainer("notes", "third.WLR");
  EXPECT_FALSE(noContainer.Open(1, 0));
  CalcString text;
  noContainer.ErrorText(text);
  EXPECT_EQ(std::string(text.Text()), "Invalid Name");
}

TEST_F(StorageFileTest, RenameMoveAndDelete) {
  {
    StorageFile f("notes", "first.WLR");
    ASSERT_TRUE(f.Open(1, 0));
    // 3000 bytes make sure that a move between containers carries the whole content and not just a
    // first portion.
    std::vector<uint8_t> big(3000, 7);
    ASSERT_TRUE(f.Write(big.data(), static_cast<uint32_t>(big.size())));
  }
  StorageFile f("notes", "first.WLR");
  EXPECT_EQ(f.Rename("notes", "first.WLR"), 0);  // nothing to do
  EXPECT_EQ(f.Rename("moved", "second.WLR"), 0);
  EXPECT_EQ(Data("second.WLR\\moved").size(), 3000u);
  EXPECT_TRUE(Data("first.WLR\\notes").empty());
  EXPECT_EQ(f.Rename("again", "second.WLR"), 0);
  EXPECT_EQ(Data("second.WLR\\again").size(), 3000u);
  // "x*" has two characters, so the name rule refuses it before anything is moved, and the file
  // keeps its place as "again".
  EXPECT_EQ(f.Rename("x*", "second.WLR"), -1);
  EXPECT_EQ(f.ErrorCode(), -2);
  // A move to a container that is not there makes it.
  StorageFile g("again", "second.WLR");
  EXPECT_EQ(g.Rename("final", "third.WLR"), 0);
  EXPECT_EQ(Data("third.WLR\\final").size(), 3000u);
  EXPECT_EQ(g.Delete(), 0);
  // Deleting a missing storage file returns -1, unlike an item file, which returns its error code.
  EXPECT_EQ(g.Delete(), -1);
  // Renaming the container itself.
  StorageFile c("", "second.WLR");
  // An empty file name makes the object stand for the container, as an empty item name does for a
  // folder.
  EXPECT_EQ(c.Rename("", "renamed.WLR"), 0);
  EXPECT_NE(StoreModuleStore().FindContainer("renamed.WLR"), nullptr);
}

}  // namespace
