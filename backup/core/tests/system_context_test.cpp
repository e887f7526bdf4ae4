// The system context: re-initialising "system", packing and unpacking the
// user's state, and the copy, rename and write helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/memstore/messages/language.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/core/link_registry.h"
#include "backup/core/system_context.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ContextTest : public storetest::StoreTest {
 protected:
  // The order matters: the store has to be set up before anything works on it, and links have to
  // be registered before they are processed.
  void SetUp() override {
    StoreTest::SetUp();
    SysSetLanguage(0, 1);
    LinkRegisterAll();
    LinkProcessAll();
  }

  bool Exists(const char* folder, const char* name) {
    return McsFindItem(folder, name, nullptr, nullptr, nullptr, nullptr) == 0;
  }

  std::string Current() {
    char name[9] = {};
    McsGetCurrentFolder(name, nullptr, nullptr);
    return name;
  }

  // Every item of "system" with its bytes, in directory order.
  std::vector<std::pair<std::string, Bytes>> SystemItems() {
    std::vector<std::pair<std::string, Bytes>> items;
    // Directory order is kept, so comparing two results also catches items that were reordered,
    // added or dropped, not just changed bytes.
    for (const std::string& name : Names("system")) items.emplace_back(name, Read("system", name.c_str()));
    return items;
  }
};

TEST_F(ContextTest, RestoreWithoutSavedContextChangesNothing) {
  ASSERT_EQ(McsCreateFolder("work", nullptr), 0);
  ASSERT_EQ(McsSetCurrentFolder("work", nullptr, nullptr), 0);
  EXPECT_EQ(SysRestoreContext(), 0);
  EXPECT_EQ(Current(), "work");
  ASSERT_EQ(McsWriteItem("@REV3", "SaveContext", 5, 8, nullptr), 0);  // an empty name
  EXPECT_EQ(SysRestoreContext(), 0);
  EXPECT_EQ(Current(), "work");
}

TEST_F(ContextTest, SavedFolderComesBackOrMainWhenItWasDeleted) {
  ASSERT_EQ(McsCreateFolder("work", nullptr), 0);
  ASSERT_EQ(McsSetCurrentFolder("work", nullptr, nullptr), 0);
  ASSERT_EQ(SysSaveContext(), 0);
  // The saved name fills 8 bytes, padded with zeros. A restore uses it once and deletes the item,
  // also when the folder is gone and main is chosen instead.
  EXPECT_EQ(Read("@REV3", "SaveContext"), (Bytes{'w', 'o', 'r', 'k', 0, 0, 0, 0}));
  ASSERT_EQ(McsSetCurrentFolder("main", nullptr, nullptr), 0);
  EXPECT_EQ(SysRestoreContext(), 0);
  EXPECT_EQ(Current(), "work");
  EXPECT_FALSE(Exists("@REV3", "SaveContext"));

  ASSERT_EQ(SysSaveContext(), 0);
  ASSERT_EQ(McsSetCurrentFolder("main", nullptr, nullptr), 0);
  ASSERT_EQ(McsDeleteFolder("work"), 0);
  EXPECT_EQ(SysRestoreContext(), 0);
  EXPECT_EQ(Current(), "main");
  EXPECT_FALSE(Exists("@REV3", "SaveContext"));
}

TEST_F(ContextTest, WriteOrReplaceRewritesInPlaceOrAnew) {
  ASSERT_EQ(McsWriteItem("main", "a", 5, 8, nullptr), 0);
  ASSERT_EQ(Put("main", "b", 400, 3), 0);
  const uint8_t* before = nullptr;
  uint8_t* data = nullptr;
  McsFindItem("main", "a", nullptr, nullptr, &data, nullptr);
  // The address of the item's bytes is kept, so that an equal pointer after a write of the same
  // size and type shows that the item did not move.
  before = data;
  const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(SysWriteOrReplace("main", "a", 5, 8, eight), 0);
  McsFindItem("main", "a", nullptr, nullptr, &data, nullptr);
  EXPECT_EQ(data, before);  // in place
  EXPECT_EQ(Read("main", "a"), Bytes(eight, eight + 8));
  // Sizes round up to a multiple of 4: 6 becomes 8 with two zero bytes at the end, and 3 becomes 4
  // further down. The old size of a would still fit, but its type changes from 5 to 7.
  const uint8_t six[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_EQ(SysWriteOrReplace("main", "a", 7, 6, six), 0);  // rounded to 8, another type
  EXPECT_EQ(Read("main", "a"), (Bytes{9, 9, 9, 9, 9, 9, 0, 0}));
  uint8_t type = 0;
  McsFindItem("main", "a", &type, nullptr, nullptr, nullptr);
  EXPECT_EQ(type, 7);
  EXPECT_EQ(SysWriteOrReplace("main", "new", 5, 3, six), 0);
  EXPECT_EQ(Read("main", "new").size(), 4u);
}

TEST_F(ContextTest, CopyAndRenameHelpersLeaveMissingItemsAlone) {
  // The helpers return 1 when the source is missing and 0 when the work is done. An existing
  // destination is replaced whole, so dest shrinks from 16 bytes to 8.
  EXPECT_EQ(SysCopyIfExists("main", "none", "main", "dest"), 1);
  EXPECT_EQ(SysRenameIfExists("main", "none", "dest"), 1);
  ASSERT_EQ(Put("main", "src", 8, 1), 0);
  ASSERT_EQ(Put("main", "dest", 16, 2), 0);
  EXPECT_EQ(SysCopyIfExists("main", "src", "main", "dest"), 0);
  EXPECT_EQ(Read("main", "dest"), Read("main", "src"));
  EXPECT_EQ(SysRenameIfExists("main", "src", "dest"), 0);
  EXPECT_FALSE(Exists("main", "src"));
  EXPECT_EQ(Read("main", "dest").size(), 8u);
}

TEST_F(ContextTest, InitSystemRebuildsOnceThenRestores) {
  ASSERT_EQ(McsWriteItem("@APLWORK", "History", 5, 8, nullptr), 0);
  // Flags 45 and 0 are kept in different folders, which lets the test see that a rebuild carries
  // the settings of @REV3 over but starts those of "system" afresh.
  ASSERT_EQ(SysSetSetupFlag(45, 9), 0);  // a user's @REV3 setting
  ASSERT_EQ(SysSetSetupFlag(0, 2), 0);   // a user's "system" setting
  ASSERT_EQ(Put("system", "user", 8, 4), 0);
  EXPECT_EQ(SysInitSystem(), 0);
  EXPECT_FALSE(Exists("system", "user"));
  EXPECT_TRUE(Exists("@APLWORK", "History"));  // parked and back
  EXPECT_FALSE(Exists("@APLWORK", "SaveHist"));
  EXPECT_EQ(SysGetSetupFlag(45), 9);           // the @REV3 flags come back
  EXPECT_EQ(SysGetSetupFlag(0), 0);            // "system" is fresh
  EXPECT_FALSE(Exists("@REV3", "StupCPY1"));
  ASSERT_TRUE(Exists("@REV3", "InitSystem"));
  const auto fresh = SystemItems();

  // The second call restores the snapshot: a record that would recreate
  // "user" is not run again.
  ASSERT_EQ(Put("system", "user", 8, 4), 0);
  ASSERT_EQ(McsDeleteItem("@REV3", "Setup"), 0);
  EXPECT_EQ(SysInitSystem(), 0);
  EXPECT_EQ(SystemItems(), fresh);
  storetest::Check();
}

TEST_F(ContextTest, PackThenUnpackGivesTheUserStateBack) {
  ASSERT_EQ(McsCreateFolder("work", nullptr), 0);
  ASSERT_EQ(McsSetCurrentFolder("work", nullptr, nullptr), 0);
  ASSERT_EQ(McsWriteItem("@APLWORK", "History", 5, 8, nullptr), 0);
  // Flag 2 is 1 in the fresh state, so storing 0 here tells the user's settings from fresh ones
  // after packing and again after unpacking.
  ASSERT_EQ(SysSetSetupFlag(2, 0), 0);
  ASSERT_EQ(Put("system", "user", 8, 4), 0);
  const auto before = SystemItems();

  ASSERT_EQ(SysPackData(), 0);
  // Packing ends with wLor as the current folder over a fresh "system". Unpacking has to leave
  // that folder, remove it and return to work.
  EXPECT_EQ(Current(), "wLor");
  EXPECT_FALSE(Exists("system", "user"));
  EXPECT_EQ(SysGetSetupFlag(2), 1);  // the fresh state
  ASSERT_EQ(Put("wLor", "doc", 8, 5), 0);
  // A locked item in wLor must not keep SysUnpackData from removing the folder; the 64 from
  // McsFindFolder below means that it is gone.
  ASSERT_EQ(McsLockItem("wLor", "doc"), 0);

  EXPECT_EQ(SysUnpackData(), 0);
  EXPECT_EQ(SystemItems(), before);
  EXPECT_EQ(Current(), "work");
  EXPECT_EQ(SysGetSetupFlag(2), 0);
  int index = 0;
  EXPECT_EQ(McsFindFolder("wLor", nullptr, &index), 64);
  // A leftover SaveContext would make the next SysRestoreContext switch folders, so the items that
  // carried the state must be gone after unpacking.
  for (const char* name : {"PackData", "SaveContext", "InitSystem"}) EXPECT_FALSE(Exists("@REV3", name)) << name;
  EXPECT_TRUE(Exists("@APLWORK", "History"));
  storetest::Check();
}

TEST_F(ContextTest, UnpackWithNothingPackedReportsTheFirstFailureAndGoesOn) {
  // InitSystem is present but PackData is not, so unpacking meets a failure with code 48. That
  // code is kept as the result while later steps run, and the removal of InitSystem shows that
  // they did.
  ASSERT_EQ(McsWriteItem("@REV3", "InitSystem", 83, 8, nullptr), 0);
  EXPECT_EQ(SysUnpackData(), 48);  // no "PackData"
  EXPECT_FALSE(Exists("@REV3", "InitSystem"));  // the later steps still ran
}

}  // namespace
