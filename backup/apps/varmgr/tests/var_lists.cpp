// The folder list and the variable list as the windows build them: order,
// counts, labels, filters, cut names and the picture's size check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/apps/varmgr/tests/var_test_fixture.h"
#include "backup/apps/varmgr/var_folder_list.h"
#include "backup/apps/varmgr/var_item_types.h"
#include "backup/apps/varmgr/var_list_entries.h"
#include "backup/apps/varmgr/var_picture.h"
#include "backup/apps/varmgr/var_text_cut.h"
#include "backup/memstore/store/mcs_le_bytes.h"

namespace vartest {
namespace {

using VarLists = VarTest;

std::vector<std::string> Names(const VarFolderList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.count; ++i) names.emplace_back(list.entries[i].name);
  return names;
}

TEST_F(VarLists, FoldersAreSortedWithTheirCountsAndLibraryOnlyWhenAsked) {
  Folder("work");
  Folder("alpha");
  Item("work", "a", 1);
  Item("work", "b", 1);
  VarFolderList list{};
  // Three, not two: main is in the store without the test creating it.
  EXPECT_EQ(VarBuildFolderList(&list, 0), 3);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"alpha", "main", "work"}));
  EXPECT_STREQ(list.entries[2].countText, "2 Vars");
  // The same list is filled again, so the call has to start over rather than append. Library takes
  // its sorted place between alpha and main instead of being pinned to an end.
  EXPECT_EQ(VarBuildFolderList(&list, 1), 4);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"alpha", "library", "main", "work"}));
}

TEST_F(VarLists, EightyEightFoldersAndLibraryFillTheListWithoutAnEndEntry) {
  char name[9];
  int made = 0;
  // The bound of 200 is only a stop for the loop; the store's first refusal ends it, and made then
  // holds how many folders fitted.
  for (int i = 0; i < 200; ++i) {
    std::snprintf(name, sizeof name, "f%03d", i);
    if (McsCreateFolder(name, nullptr) != 0) break;
    ++made;
  }
  ASSERT_EQ(made, 87);  // indices 3 to 89
  VarFolderList list{};
  EXPECT_EQ(VarBuildFolderList(&list, 1), kVarMaxFolders);
  EXPECT_EQ(list.count, kVarMaxFolders);
  // The 87 created folders plus main and library fill every slot. The names f000 to f086 sort
  // before library and main, so main in the last slot shows that the final entry is not lost.
  EXPECT_STREQ(list.entries[kVarMaxFolders - 1].name, "main");
}

TEST_F(VarLists, CopiesStopAtTheLastWholeCharacterThatFits) {
  struct Case {
    const char* text;
    std::size_t max;
    const char* expected;
  } cases[] = {
      {"abcdefghij", 8, "abcdefgh"},
      {"abcdefg\xEE\x10", 8, "abcdefg"},  // the two-byte character would be split
      {"abcdef\xEE\x10z", 8, "abcdef\xEE\x10"},
      {"12345 Vars", 10, "12345 Vars"},
      {"123456 Vars", 10, "123456 Var"},
      {"", 8, ""},
  };
  for (const Case& c : cases) {
    char out[16];
    // The X fill exposes a missing terminator. The limit counts text bytes only, so a full copy
    // with max 8 writes 9 bytes and the target needs max + 1.
    std::memset(out, 'X', sizeof out);
    VarCopyCut(out, c.text, c.max);
    EXPECT_STREQ(out, c.expected) << c.text;
  }
}

TEST_F(VarLists, TypeLabelsAndFiltersFollowTheItemTypeAndProgramKind) {
  struct Case {
    int type, kind;
    const char* label;
    int passingFilter;  // one code the item passes besides ALL (0: none)
  } cases[] = {
      {1, -1, "EXPR", 2},  {18, -1, "EXPR", 2}, {3, -1, "INT", 0},   {5, -1, "STR", 9},  {10, -1, "LIST", 3},
      {12, -1, "MAT", 4},  {71, 0, "PRGM", 6},  {71, 1, "EXE", 12},  {71, 2, "TEXT", 8}, {71, 3, "ERR", 0},
      {72, -1, "FUNC", 5}, {77, -1, "PICT", 10}, {78, -1, "MEM", 13}, {80, -1, "GMEM", 11}, {84, -1, "GEO", 7},
      {200, -1, "OTHR", 0},
  };
  // Only type 71 depends on the kind; the other rows pass -1. A row with passingFilter 0 must fail
  // every code from 2 up, since the loop never reaches 0.
  for (const Case& c : cases) {
    const auto type = static_cast<std::uint8_t>(c.type);
    EXPECT_STREQ(VarTypeLabel(type, c.kind), c.label) << c.type;
    EXPECT_TRUE(VarTypePasses(1, type, c.kind)) << c.type;
    for (int code = 2; code <= kVarFilterCount; ++code) {
      EXPECT_EQ(VarTypePasses(code, type, c.kind), code == c.passingFilter) << c.type << " code " << code;
    }
    EXPECT_FALSE(VarTypePasses(0, type, c.kind));
    EXPECT_FALSE(VarTypePasses(14, type, c.kind));
  }
  // A missing item fails even code 1, which lets every existing type through.
  EXPECT_FALSE(VarTypeFilterMatch("main", "missing", 1));
}

TEST_F(VarLists, TheListFiltersAndKeepsStoredNames) {
  Item("main", "data", 10);
  Item("main", "k", 3);
  Item("main", "m", 12);
  Item("main", "other", 10);
  std::vector<VarListEntry> entries;
  EXPECT_EQ(VarBuildList("main", 1, &entries), 4);
  EXPECT_STREQ(entries[1].name, "k");
  EXPECT_STREQ(entries[1].label, "INT");
  // The size shown is larger than the data: 12 bytes written by the fixture's default read as 32.
  EXPECT_STREQ(entries[1].sizeText, "32");
  // The vector is reused, and "other" at index 1, where "k" stood, shows that old entries are
  // replaced.
  EXPECT_EQ(VarBuildList("main", 3, &entries), 2);
  EXPECT_STREQ(entries[0].storedName, "data");
  EXPECT_STREQ(entries[1].storedName, "other");
  EXPECT_EQ(VarBuildList("nowhere", 1, &entries), 0);
}

TEST_F(VarLists, APictureIsShownOnlyWhenItsRowsLieInsideTheItem) {
  struct Case {
    std::uint32_t width, height, size;
    bool shown;
  } cases[] = {
      {16, 4, 16 + 8, true},  {9, 3, 16 + 6, true},   {16, 4, 16 + 7, false}, {0, 4, 64, false},
      {16, 0, 64, false},     {65535, 65535, 64, false}, {8, 1, 16, false},
  };
  // Rows are padded to whole bytes after a 16-byte header: width 9 takes 2 bytes a row, so 3 rows
  // need 16 + 6. At 16 by 4, 16 + 7 is one byte short.
  for (const Case& c : cases) {
    std::vector<std::uint8_t> data(std::max<std::uint32_t>(c.size, 16), 0);
    // The width sits in the upper half of the first little-endian word, so 16 is stored as bytes
    // 00 00 10 00.
    memstore::StoreLe32(data.data(), c.width << 16);
    memstore::StoreLe32(data.data() + 4, c.height);
    VarPictureSize size;
    EXPECT_EQ(VarReadPictureSize(data.data(), c.size, &size), c.shown) << c.width << "x" << c.height << " in " << c.size;
  }
  EXPECT_FALSE(VarReadPictureSize(nullptr, 64, nullptr));
}

}  // namespace
}  // namespace vartest
