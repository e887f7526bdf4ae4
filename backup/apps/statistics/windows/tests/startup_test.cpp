// Start-up hands the calculations their graph-set builder; stop takes it
// back.
#include <gtest/gtest.h>

#include "backup/apps/statistics/calc/items/stat_graph_record.h"
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"
#include "backup/apps/statistics/windows/graphprep/stat_graph_side.h"
#include "backup/apps/statistics/windows/tests/stat_core_fixture.h"
#include "backup/apps/statistics/windows/stat_windows_startup.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {

class StatWindowsStartupTest : public stattest::StatTest {
 protected:
  // Stopping here as well keeps a test that ends early on a failed ASSERT from leaving the builder
  // installed for the next one. The test below has already stopped by then, so a second stop has
  // to work.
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
  // Fatal on failure, because the checks below dereference set, which a refused load is not relied
  // on to fill.
  ASSERT_EQ(statcalc::StatGraphLoadAll(&set, 1, &error, 0), 1);
  EXPECT_EQ(error, 0);
  EXPECT_EQ((*set)[1]->drawn, 1);
  EXPECT_EQ((*set)[1]->label, "StatGraph1");
  // The caller frees the loaded set, and does so before the last load reuses the pointer.
  statcalc::StatGraphFreeAll(set);

  statwin::StatWindowsStop();
  EXPECT_EQ(statcalc::StatGraphLoadAll(&set, 1, &error, 0), 0);
}

// The graph preparation reads the graph application's View Window: its
// log axes, its automatic-view flag and setup flag 24.
class StatWindowsGraphSideTest : public statwintest::StatCoreTest {
 protected:
  void TearDown() override {
    statwin::StatWindowsStop();
    StatCoreTest::TearDown();
  }
};

TEST_F(StatWindowsGraphSideTest, GraphSideIsTheGraphApplicationsViewWindow) {
  statwin::StatWindowsStart();
  ASSERT_EQ(StatSysWriteDefaults(10), 0);
  PutList("\xe4\x5d", {1, 2, 3}, "system");
  statcalc::StatGraphSetting s;
  ASSERT_EQ(s.Load(1), 0);
  // Loaded first, so the fields not set here keep their stored defaults, list1 as the source among
  // them.
  s.on = 1;
  s.graphType = 4;  // a histogram of list1
  ASSERT_EQ(s.Store(1), 0);

  ASSERT_EQ(GraphSetYLog(1), 0);
  EXPECT_EQ(statwin::StatGraphYLog(), 1);
  statcalc::StatGraphSet* set = nullptr;
  uint16_t error = 0;
  // The refusal comes back as 0 with the reason in error, like the 200 for the absent builder
  // above.
  EXPECT_EQ(statcalc::StatGraphLoadAll(&set, 1, &error, 0), 0);
  EXPECT_EQ(error, 51) << "a histogram on a log axis";
  ASSERT_EQ(GraphSetYLog(0), 0);
  ASSERT_EQ(GraphSetXLog(1), 0);
  EXPECT_EQ(statwin::StatGraphXLog(), 1);
  ASSERT_EQ(GraphSetXLog(0), 0);

  // Set through the graph application and cleared through the statistics side: reading 0 back
  // shows that both use one flag.
  ASSERT_EQ(GraphSetAutoView(1), 0);
  statwin::StatGraphSetAutoView(0);
  EXPECT_EQ(GraphGetAutoView(), 0);

  // The flag counts the other way round: 1 makes the view not automatic, 0 automatic.
  SysSetSetupFlag(24, 1);
  EXPECT_EQ(statwin::StatGraphViewIsAutomatic(), 0);
  SysSetSetupFlag(24, 0);
  EXPECT_EQ(statwin::StatGraphViewIsAutomatic(), 1);

  // A large finite value such as 1e99 passes with 0, while plus infinity is refused with 84.
  EXPECT_EQ(statwin::StatGraphCheckRange(statcalc::Real::Of(1e99)), 0);
  EXPECT_EQ(statwin::StatGraphCheckRange(statcalc::Real::PlusInf()), 84);
}

}  // namespace
