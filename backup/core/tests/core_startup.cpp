/*
 * Checks the start and stop of the core as a whole: what a start brings up, what a stop takes
 * down, and that a restart, or a start over a running core, keeps nothing of the former one. Tests
 * start the core themselves, and the fixture stops it afterwards. Language and live store are
 * shared by the whole process, so each test has to leave them in order for the next.
 */
#include "backup/core/core_startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_check.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/system_flags.h"

namespace {

class CoreStartupTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ended the test early, so no core is left running. After a test that
  // stopped the core itself this is a second stop, which has to be harmless.
  void TearDown() override {
    SysStopCore();
    EXPECT_EQ(cas::CurrentEngine(), nullptr);
    SysSetLanguage(1, 1);
  }

  static std::string currentFolder() {
    char name[9] = {};
    McsFolderEntry* entry = nullptr;
    int index = 0;
    EXPECT_EQ(McsGetCurrentFolder(name, &entry, &index), 0);
    return name;
  }
  static bool hasItem(const char* folder, const char* name) {
    std::uint8_t type = 0;
    McsDirEntry* entry = nullptr;
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    return McsFindItem(folder, name, &type, &entry, &data, &size) == 0;
  }
};

TEST_F(CoreStartupTest, StartBringsUpEngineStoreLanguageAndOutputBuffer) {
  // Debug mode and language 4 are set beforehand so that the checks below can show that the start
  // itself changes both.
  SysSetDebugMode(1);
  SysSetLanguage(4, 1);

  EXPECT_EQ(SysStartCore(1), 1);
  EXPECT_EQ(SysGetLanguage(), 1);
  EXPECT_EQ(SysIsDebugMode(), 0);
  ASSERT_NE(cas::CurrentEngine(), nullptr);
  EXPECT_NE(CasOutputBuffer(), nullptr);
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
  EXPECT_NE(CasAlloc(16), nullptr) << "the pool takes allocations";
  ASSERT_NE(McsArenaBase(), nullptr);
  EXPECT_EQ(currentFolder(), "main");
  int position = -1;
  EXPECT_EQ(McsCheckArena(&position), 0);
  EXPECT_STREQ(SysMessageText(341), "ERROR :");
}

TEST_F(CoreStartupTest, LanguageOfTheStartIsStored) {
  for (int language : {0, 1, 3, 5, 9}) {
    SCOPED_TRACE("language " + std::to_string(language));
    EXPECT_NE(SysStartCore(language), 0);
    EXPECT_EQ(SysGetLanguage(), language);
    SysStopCore();
  }
}

TEST_F(CoreStartupTest, StopTakesDownEngineAndStoreAndIsHarmlessWhenDown) {
  ASSERT_NE(SysStartCore(1), 0);
  SysStopCore();
  EXPECT_EQ(cas::CurrentEngine(), nullptr);
  EXPECT_EQ(McsArenaBase(), nullptr);
  SysStopCore();
  EXPECT_EQ(McsArenaBase(), nullptr);
}

TEST_F(CoreStartupTest, RestartGivesAnEmptyStoreAndAFreshPool) {
  ASSERT_NE(SysStartCore(1), 0);
  // An item and a pool allocation are left behind on purpose, so that the checks after the restart
  // have something that could have survived.
  const std::uint32_t value = 7;
  ASSERT_EQ(McsWriteItem("main", "kept", 5, 4, &value), 0);
  ASSERT_NE(CasAlloc(64), nullptr);
  SysStopCore();

  ASSERT_NE(SysStartCore(0), 0);
  EXPECT_EQ(SysGetLanguage(), 0);
  EXPECT_FALSE(hasItem("main", "kept"));
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

TEST_F(CoreStartupTest, StartingARunningCoreReplacesItWithoutLeftovers) {
  ASSERT_NE(SysStartCore(1), 0);
  const std::uint32_t value = 7;
  ASSERT_EQ(McsWriteItem("main", "old", 5, 4, &value), 0);

  // One holder again, not two: the old engine went with its buffer.
  EXPECT_EQ(SysStartCore(3), 1);
  EXPECT_EQ(SysGetLanguage(), 3);
  EXPECT_FALSE(hasItem("main", "old"));
  EXPECT_EQ(CasReleaseOutputBuffer(), 0);
  // The sanitizer build reports the old pool or store if they were leaked.
}

TEST_F(CoreStartupTest, StopFreesOnlyTheCoresOwnStore) {
  ASSERT_NE(SysStartCore(1), 0);
  // Formatting this arena makes it the live one, so the core's own store is no longer the live
  // base when the core stops.
  auto borrowed = std::make_unique<McsArena>();
  ASSERT_EQ(McsFormatArena(borrowed.get()), 0);
  ASSERT_EQ(McsArenaBase(), borrowed.get());

  SysStopCore();
  EXPECT_EQ(McsArenaBase(), borrowed.get()) << "a store made live by others stays live";
  // The borrowed arena is freed at the end of this test, before TearDown runs, so the base must
  // not point at it any longer.
  McsSetArenaBase(nullptr);
}

}  // namespace
