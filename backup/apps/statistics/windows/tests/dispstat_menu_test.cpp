// DispStat of the menus (the list editor's Calc menu) against DispStat run
// by a program: only the program's result window answers a close request
// with 1167.
#include <gtest/gtest.h>

#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/windows/editor/stat_editor_window.h"
#include "backup/apps/statistics/windows/results/stat_result_window.h"
#include "backup/apps/statistics/windows/tests/stat_screen_fixture.h"
#include "backup/core/stat_items.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"

namespace {

class DispStatMenuTest : public statwintest::StatScreenTest {
 protected:
  void SetUp() override {
    StatScreenTest::SetUp();
    ASSERT_EQ(ListSysRecreate(), 1);
  }
};

// DispStat from the Calc menu shows the published results in a window of
// a menu, not of a program: a close request ends it like any dialog (with
// 1000; the answer 1167 belongs to DispStat run by a program); with
// nothing published it shows no result window.
TEST_F(DispStatMenuTest, TheListEditorsWindowIsNoProgramsWindow) {
  auto* window = new statwin::StatEditorWindow(app_layout::kWholeRect, main, 0, 1, 1);
  main->SetPane(nullptr, window, 1);
  int opened = 0;
  bool fromProgram = false;
  kittest::Pump() = [&] {
    Widget* front = root->FirstChild();
    if (front == nullptr || front == main) {
      queue->SetQuitFlag(1);
      return;
    }
    if (auto* shown = dynamic_cast<statwin::StatResultWindow*>(front)) {
      ++opened;
      fromProgram = shown->FromProgram();
    }
    queue->Push(GuiMessage(GuiMessage::kClose, front));
  };
  ASSERT_TRUE(window->RunCommand(1300));
  EXPECT_EQ(opened, 0) << "nothing published: no result window";

  PutList("xs", {1, 2, 3});
  PutList("ys", {2, 4, 7});
  statcalc::StatCalcRecord r;
  r.SetXList("main", "xs", 0);
  r.SetYList("main", "ys", 0);
  r.SetFreqList("", "", 1, 0);
  r.SetCalcType(statcalc::kCalcLinear, 0);
  ASSERT_EQ(r.Calculate(0), 0);
  ASSERT_EQ(r.StoreResults(), 0);
  ASSERT_TRUE(window->RunCommand(1300));
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(fromProgram) << "a close request would end it with the program's 1167";
  kittest::Pump() = nullptr;
}

}  // namespace
