// Variable look-up order, program-local levels, real and complex items.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "backup/memstore/store/mcs_folder_clear.h"
#include "backup/memstore/variables/mcs_local_frames.h"
#include "backup/memstore/variables/mcs_var_numbers.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

using storetest::StoreTest;

// Folder and name in writable nine-byte buffers, since the resolve calls put the place they chose
// into the folder. At most eight bytes are copied into zeroed arrays, so the ninth stays a
// terminator even for a full name such as "@LOCAL40".
struct VarNames {
  char folder[9] = {};
  char name[9] = {};
  VarNames(const char* f, const char* n) {
    std::memcpy(folder, f, strnlen(f, 8));
    std::memcpy(name, n, strnlen(n, 8));
  }
};

// Its first byte, 0x01, also tells a stored value from the 0xF0 that a newly declared local starts
// with.
const uint8_t kOne[12] = {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10};  // 1.0

class VariableTest : public StoreTest {};

// An empty folder asks for the search, and the folder where it ended is written back. "a" exists
// in both main and library, so finding it in main proves the order of those two.
TEST_F(VariableTest, ReadOrderIsSystemLocalCurrentLibrary) {
  ASSERT_EQ(Put("main", "a", 12), 0);
  ASSERT_EQ(Put("library", "a", 12), 0);
  ASSERT_EQ(Put("library", "b", 12), 0);
  ASSERT_EQ(Put("system", "\xE4\x1A", 12), 0);
  struct Row {
    const char* name;
    const char* folder;
    int status;
  } rows[] = {
      {"a", "main", 0},           // current folder before library
      {"b", "library", 0},        // library last
      {"\xE4\x1A", "system", 0},  // a system variable
      {"zz", "library", 48},      // missing: the last place searched
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    VarNames n("", row.name);
    EXPECT_EQ(McsResolveReadFolder(n.folder, n.name), row.status);
    EXPECT_STREQ(n.folder, row.folder);
  }
  // A folder given by the caller is used as it is: main also holds "a", but it is not looked at.
  VarNames given("library", "a");
  EXPECT_EQ(McsResolveReadFolder(given.folder, given.name), 0);
  EXPECT_STREQ(given.folder, "library");
  // An unknown folder gives the same 48 as a missing item here, whereas the folder calls further
  // down answer 64.
  VarNames missing("nofolder", "a");
  EXPECT_EQ(McsResolveReadFolder(missing.folder, missing.name), 48);
}

TEST_F(VariableTest, LocalLevelIsSearchedAndWrittenOnlyForItsOwnNames) {
  ASSERT_EQ(Put("main", "a", 12), 0);
  char folder[9];
  int previous = -1;
  ASSERT_EQ(McsPushLocalFrame(folder, &previous, nullptr), 0);
  EXPECT_STREQ(folder, "@LOCAL1");
  // The previous depth is 0 because no level was open before this push.
  EXPECT_EQ(previous, 0);
  ASSERT_EQ(McsDeclareLocal("a", nullptr, nullptr), 0);

  VarNames read("", "a");
  EXPECT_EQ(McsResolveReadFolder(read.folder, read.name), 0);
  EXPECT_STREQ(read.folder, "@LOCAL1");
  VarNames find("", "a");
  // A hit in a local level has its own status, so callers of the find must not treat 0 as the only
  // success. The resolve call above answers a plain 0 for the same name.
  EXPECT_EQ(McsFindVariable(find.folder, find.name, nullptr, nullptr, nullptr, nullptr), kVarFoundInLocal);

  // Writing to a name the level already holds stays in the level. An undeclared name goes to the
  // current folder instead, as "new" shows.
  VarNames known("", "a");
  EXPECT_EQ(McsResolveWriteFolder(known.folder, known.name), 0);
  EXPECT_STREQ(known.folder, "@LOCAL1");
  VarNames fresh("", "new");
  EXPECT_EQ(McsResolveWriteFolder(fresh.folder, fresh.name), 0);
  EXPECT_STREQ(fresh.folder, "main");

  // With this header byte set, a write to a name that the local level does not hold is refused
  // instead of falling through to main.
  McsArenaBase()->bytes[memstore::kHeaderLocalOnly] = 1;
  VarNames refused("", "new");
  EXPECT_EQ(McsResolveWriteFolder(refused.folder, refused.name), kVarLocalOnlyRefused);
  McsArenaBase()->bytes[memstore::kHeaderLocalOnly] = 0;
}

// A find answers what resolving the place and then finding the item there
// answers: status, place, name and every output, found or not, with and
// without a local level.
TEST_F(VariableTest, FindIsResolveThenFindItem) {
  ASSERT_EQ(Put("main", "a", 12), 0);
  ASSERT_EQ(Put("main", "m", 24), 0);
  ASSERT_EQ(Put("library", "a", 12), 0);
  ASSERT_EQ(Put("library", "b", 12), 0);
  ASSERT_EQ(Put("system", "\xE4\x1A", 12), 0);
  // Runs the two-step way on one copy of the names and the single call on another, since both may
  // change their buffers.
  auto compare = [](const char* folder, const char* name) {
    SCOPED_TRACE(std::string(folder) + "/" + name);
    VarNames old(folder, name);
    VarNames now(folder, name);
    // The status is dropped on purpose: the item search at the resolved place gives the one to
    // compare.
    McsResolveReadFolder(old.folder, old.name);
    // The two sets of outputs start with different values, so an output that both calls leave
    // unwritten shows up as a mismatch. Both must therefore fill every output even when nothing is
    // found.
    uint8_t oldType = 9, nowType = 7;
    McsDirEntry* oldEntry = nullptr;
    McsDirEntry* nowEntry = reinterpret_cast<McsDirEntry*>(&nowType);
    uint8_t* oldData = nullptr;
    uint8_t* nowData = &nowType;
    uint32_t oldSize = 5, nowSize = 6;
    int oldStatus = McsFindItem(old.folder, old.name, &oldType, &oldEntry, &oldData, &oldSize);
    // The item search knows nothing of levels and answers 0, so a hit in a folder with the local
    // prefix is turned into the status the find uses. This also covers a caller who names
    // "@LOCAL1" directly.
    if (oldStatus == 0 && std::strncmp(old.folder, "@LOCAL", 6) == 0) oldStatus = kVarFoundInLocal;
    EXPECT_EQ(McsFindVariable(now.folder, now.name, &nowType, &nowEntry, &nowData, &nowSize), oldStatus);
    // Compares all nine bytes, so leftovers behind the terminator count as a difference too.
    EXPECT_EQ(std::string(now.folder, 9), std::string(old.folder, 9));
    EXPECT_EQ(std::string(now.name, 9), std::string(old.name, 9));
    EXPECT_EQ(nowType, oldType);
    EXPECT_EQ(nowEntry, oldEntry);
    EXPECT_EQ(nowData, oldData);
    EXPECT_EQ(nowSize, oldSize);
  };
  const char* const names[] = {"a", "b", "m", "zz", "\xE4\x1A", "\xE4\x1B"};
  const char* const folders[] = {"", "main", "library", "system", "nofolder", "@LOCAL1"};
  // Six folders by six names give 36 pairs, run once without a level and once with one.
  for (const char* folder : folders)
    for (const char* name : names) compare(folder, name);
  ASSERT_EQ(McsPushLocalFrame(nullptr, nullptr, nullptr), 0);
  // "b" now hides the item in library and "m" the one in main, while "a" is still found beyond the
  // level.
  ASSERT_EQ(McsDeclareLocal("b", nullptr, nullptr), 0);
  ASSERT_EQ(McsDeclareLocal("m", nullptr, nullptr), 0);
  for (const char* folder : folders)
    for (const char* name : names) compare(folder, name);
}

TEST_F(VariableTest, DeclaredLocalHoldsTheNoValueReal) {
  EXPECT_EQ(McsDeclareLocal("x", nullptr, nullptr), kNoLocalLevel);
  ASSERT_EQ(McsPushLocalFrame(nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(McsPushLocalFrame(nullptr, nullptr, nullptr), 0);
  int level = 0;
  int index = 0;
  ASSERT_EQ(McsDeclareLocal("x", &level, &index), 0);
  // With two levels open, the name goes into the innermost one, and its number is reported.
  EXPECT_EQ(level, 2);
  EXPECT_EQ(index, 91);
  const std::vector<uint8_t> expected = {0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 31, 0};
  EXPECT_EQ(Read("@LOCAL2", "x"), expected);
  uint8_t type = 0;
  McsFindItem("@LOCAL2", "x", &type, nullptr, nullptr, nullptr);
  EXPECT_EQ(type, 1);
  // Declaring again keeps the value that is there.
  ASSERT_EQ(McsWriteItem("@LOCAL2", "x", 1, 12, kOne), 0);
  EXPECT_EQ(McsDeclareLocal("x", nullptr, nullptr), 0);
  // 0xF0 here would mean that the second declaration had written the starting value over the
  // stored one.
  EXPECT_EQ(Read("@LOCAL2", "x")[0], 0x01);
}

TEST_F(VariableTest, LevelsStopAtFortyAndPopEmptiesTheInnermost) {
  for (int level = 1; level <= 40; ++level) ASSERT_EQ(McsPushLocalFrame(nullptr, nullptr, nullptr), 0) << level;
  char folder[9];
  EXPECT_EQ(McsPushLocalFrame(folder, nullptr, nullptr), kLocalLevelsFull);
  // Level 0 asks for the innermost level, and the call replaces it with the real number.
  int level = 0;
  ASSERT_EQ(McsLocalFolder(folder, &level), 0);
  EXPECT_EQ(level, 40);
  EXPECT_STREQ(folder, "@LOCAL40");
  ASSERT_EQ(Put("@LOCAL40", "v", 12), 0);
  // The item is locked to show that a pop removes locked items as well.
  ASSERT_EQ(McsLockItem("@LOCAL40", "v"), 0);
  // Popping level 0 empties the innermost level and lowers the depth, here from 40 to 39.
  EXPECT_EQ(McsPopLocalFrame(0), 0);
  EXPECT_EQ(McsFindItem("@LOCAL40", "v", nullptr, nullptr, nullptr, nullptr), 48);
  level = 0;
  ASSERT_EQ(McsLocalFolder(folder, &level), 0);
  EXPECT_EQ(level, 39);
  // Popping a numbered level empties it but keeps the depth.
  ASSERT_EQ(Put("@LOCAL3", "w", 12), 0);
  EXPECT_EQ(McsPopLocalFrame(3), 0);
  EXPECT_EQ(McsFindItem("@LOCAL3", "w", nullptr, nullptr, nullptr, nullptr), 48);
  // Levels run from 1 to 40, so 41 is refused with 68.
  level = 41;
  EXPECT_EQ(McsLocalFolder(folder, &level), 68);
  // Drops the 39 levels still open at once, which leaves the next pop nothing to work on.
  McsResetLocalFrames();
  EXPECT_EQ(McsPopLocalFrame(0), kNoLocalLevel);
}

TEST_F(VariableTest, LocalFolderNames) {
  struct Row {
    int level;
    // Numbers outside 1 to 40 all give the name with 0, so 41 and -3 end up the same.
    const char* name;
  } rows[] = {{1, "@LOCAL1"}, {9, "@LOCAL9"}, {10, "@LOCAL10"}, {40, "@LOCAL40"}, {41, "@LOCAL0"}, {-3, "@LOCAL0"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.level);
    char buffer[9] = {};
    McsLocalFolderName(buffer, row.level);
    EXPECT_STREQ(buffer, row.name);
  }
}

TEST_F(VariableTest, StoreAndRecallRealAndComplex) {
  VarNames store("", "r");
  ASSERT_EQ(McsStoreReal(store.folder, store.name, kOne), 0);
  // The empty folder was resolved for writing, and the chosen place came back in the buffer.
  EXPECT_STREQ(store.folder, "main");
  VarNames recall("", "r");
  uint8_t out[12] = {};
  ASSERT_EQ(McsRecallReal(recall.folder, recall.name, out), 0);
  EXPECT_EQ(0, std::memcmp(out, kOne, 12));

  // A complex item is two twelve-byte reals, one after the other; here the second is left as zero
  // bytes.
  uint8_t pair[24] = {};
  std::memcpy(pair, kOne, 12);
  VarNames complex("main", "c");
  ASSERT_EQ(McsStoreComplex(complex.folder, complex.name, pair), 0);
  uint8_t type = 0;
  uint32_t size = 0;
  McsFindItem("main", "c", &type, nullptr, nullptr, &size);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(size, 24u);

  struct Row {
    const char* name;
    uint8_t type;
    uint32_t size;
    int status;
  } rows[] = {{"c", 2, 24, kRecallNotReal}, {"long", 1, 16, kRecallNotTwelve}, {"none", 0, 0, 48}};
  // Type 1 passes the check for a real, so it is the size of 16 that makes the recall fail.
  ASSERT_EQ(McsWriteItem("main", "long", 1, 16, nullptr), 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    VarNames n("", row.name);
    EXPECT_EQ(McsRecallReal(n.folder, n.name, out), row.status);
  }
}

TEST_F(VariableTest, ClearFolderUnlocksAndDeletesEverything) {
  ASSERT_EQ(Put("main", "a", 8), 0);
  ASSERT_EQ(Put("main", "b", 8), 0);
  ASSERT_EQ(McsLockItem("main", "a"), 0);
  // One item is locked, the other carries a run mark, and the folder has a flag set; none of these
  // may stop the clearing, and the flag must be gone afterwards.
  McsSetRunMark("main", "b");
  ASSERT_EQ(McsSetFolderFlags("main", 0x01), 0);
  EXPECT_EQ(McsClearFolder("main"), 0);
  EXPECT_TRUE(Names("main").empty());
  // Starts with all bits set, so a flag read that wrote nothing would fail the check.
  uint8_t flags = 0xFF;
  McsGetFolderFlags("main", &flags);
  EXPECT_EQ(flags & 0x01, 0);
  EXPECT_EQ(McsClearFolder("nofolder"), 64);
}

TEST_F(VariableTest, DeleteAllItemsReportsTheLastFailure) {
  ASSERT_EQ(Put("main", "a", 8), 0);
  ASSERT_EQ(Put("main", "b", 8), 0);
  // The run mark makes deleting "a" fail with 52. Unlike McsClearFolder, this call does not remove
  // the mark, so "b" behind it survives as well.
  McsSetRunMark("main", "a");
  EXPECT_EQ(McsDeleteAllItems("main", true), 52);
  EXPECT_EQ(Names("main").size(), 2u);  // the first item blocks every round
  McsClearRunMark("main", "a");
  EXPECT_EQ(McsDeleteAllItems("main", true), 0);
  EXPECT_TRUE(Names("main").empty());
  // An empty folder name is an error here and does not stand for the current folder.
  EXPECT_EQ(McsDeleteAllItems("", false), 64);
  EXPECT_EQ(McsDeleteAllItems("nofolder", false), 64);
}

}  // namespace
