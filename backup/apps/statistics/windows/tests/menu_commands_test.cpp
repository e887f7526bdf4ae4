// The list editor's menu and icon commands that open a window of another
// kind: DispStat (a menu's result window, not a program's) and the
// statistics graph (the preparation's errors shown to the person).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/windows/editor/stat_editor_window.h"
#include "backup/apps/statistics/windows/results/stat_result_window.h"
#include "backup/apps/statistics/windows/stat_windows_startup.h"
#include "backup/apps/statistics/windows/tests/stat_screen_fixture.h"
#include "backup/core/stat_items.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/messages/language.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/message_window.h"
#include "backup/widgets/text_mixin.h"

namespace {

class DispStatMenuTest : public statwintest::StatScreenTest {
 protected:
  void SetUp() override {
    StatScreenTest::SetUp();
    ASSERT_EQ(ListSysRecreate(), 1);
    statwin::StatWindowsStart();
  }
  void TearDown() override {
    statwin::StatWindowsStop();
    StatScreenTest::TearDown();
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

  statcalc::StatCalcRecord r = statwintest::LinearOfThreePoints();
  ASSERT_EQ(r.StoreResults(), 0);
  ASSERT_TRUE(window->RunCommand(1300));
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(fromProgram) << "a close request would end it with the program's 1167";
  kittest::Pump() = nullptr;
}

// Icon 2002 on lists that cannot be drawn: the preparation's error is
// shown (here StatGraph1's scatter plot over an empty list2 is "Invalid
// Dimension"), and no graph window opens.
TEST_F(DispStatMenuTest, TheStatGraphIconShowsThePreparationsError) {
  ASSERT_EQ(StatSysWriteDefaults(10), 0);
  statcalc::StatGraphSetting scatter;
  ASSERT_EQ(scatter.Load(1), 0);
  scatter.on = 1;
  ASSERT_EQ(scatter.Store(1), 0);
  PutList("\xe4\x5d", {1, 2, 3}, "system");
  auto* window = new statwin::StatEditorWindow(app_layout::kWholeRect, main, 0, 1, 1);
  main->SetPane(nullptr, window, 1);
  std::vector<std::string> boxes;
  kittest::Pump() = [&] {
    Widget* front = root->FirstChild();
    if (front == nullptr || front == main) {
      queue->SetQuitFlag(1);
      return;
    }
    if (auto* box = dynamic_cast<MessageWindow*>(front)) boxes.push_back(box->Text2() != nullptr ? box->Text2() : "");
    queue->Push(GuiMessage(GuiMessage::kClose, front));
  };
  ASSERT_TRUE(window->RunCommand(2002));
  kittest::Pump() = nullptr;
  EXPECT_EQ(boxes, std::vector<std::string>{SysMessageText(AppErrorMessageNumber(9))}) << "one box: Invalid Dimension";
  EXPECT_EQ(main->FindPaneByType(GraphWindow::kType), nullptr);
}

}  // namespace
