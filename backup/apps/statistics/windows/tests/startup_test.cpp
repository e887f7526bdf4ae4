// Start-up hands the calculations their graph-set builder; stop takes it
// back.
#include <gtest/gtest.h>

#include "backup/apps/statistics/calc/items/stat_graph_record.h"
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"
#include "backup/apps/statistics/windows/stat_windows_startup.h"

namespace {

class StatWindowsStartupTest : public stattest::StatTest {
 protected:
  void TearDown() override {
    statwin::StatWindowsStop();
    StatTest::TearDown();
  }
};

TEST_F(StatWindowsStartupTest, GraphSetIsPreparedThroughTheInstalledBuilder) {
  ASSERT_EQ(StatSysWriteDefaults(10), 0);  // StatGraph1: a scatter of list1, list2
  stattest::PutList("\xe4\x5d", {1, 2, 3}, "system");
  stattest::PutList("\xe4\x5e", {3, 1, 2}, "system");
  statcalc::StatGraphSet* set = nullptr;
  uint16_t error = 0;
  EXPECT_EQ(statcalc::StatGraphLoadAll(&set, 1, &error, 0), 0) << "no builder yet";
  EXPECT_EQ(error, 200);

  statwin::StatWindowsStart();
  ASSERT_EQ(statcalc::StatGraphLoadAll(&set, 1, &error, 0), 1);
  EXPECT_EQ(error, 0);
  EXPECT_EQ((*set)[1]->drawn, 1);
  EXPECT_EQ((*set)[1]->label, "StatGraph1");
  statcalc::StatGraphFreeAll(set);

  statwin::StatWindowsStop();
  EXPECT_EQ(statcalc::StatGraphLoadAll(&set, 1, &error, 0), 0);
}

}  // namespace
