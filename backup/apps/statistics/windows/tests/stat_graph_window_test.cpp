// The statistics graph window over the real graph preparation: opened
// through the factory, drawing the prepared graphs, its Cls preparing them
// again, Zoom > Auto always off, the automatic-view button and setup flag
// 24, the settings broadcasts, and Set StatGraphs run from its icon.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "backup/apps/graph/window/stat_graph_window.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/apps/statistics/calc/commands/stat_app_services.h"
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/windows/dialogs/stat_graph_set_dialog.h"
#include "backup/apps/statistics/windows/graphprep/stat_interval_dialog.h"
#include "backup/apps/statistics/windows/stat_windows_startup.h"
#include "backup/apps/statistics/windows/tests/stat_screen_fixture.h"
#include "backup/core/stat_items.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/message_queue.h"

namespace {

class StatGraphWindowTest : public statwintest::StatScreenTest {
 protected:
  void SetUp() override {
    StatScreenTest::SetUp();
    ASSERT_EQ(ListSysRecreate(), 1);
    ASSERT_EQ(StatSysWriteDefaults(10), 0);  // StatGraph1: a scatter plot of list1, list2
    PutList("\xe4\x5d", {1, 2, 3}, "system");
    PutList("\xe4\x5e", {2, 4, 7}, "system");
    SysSetSetupFlag(24, 0);
    statwin::StatWindowsStart();
    AppWorkWindow* opened = AppOpenWindow(kStatGraphVariant, nullptr, 1);
    ASSERT_NE(opened, nullptr);
    window = dynamic_cast<StatGraphWindow*>(opened);
    ASSERT_NE(window, nullptr);
    Dispatch();
  }
  void TearDown() override {
    statwin::StatWindowsStop();
    StatScreenTest::TearDown();
  }
  void Click(int id) {
    GuiMessage m(GuiMessage::SignalType(static_cast<std::uint16_t>(id), gui_signal::kClicked), window);
    m.code = static_cast<std::uint16_t>(id);
    window->Message(m);
    Dispatch();
  }
  void Broadcast(int code) {
    GuiMessage m(app_msg::kStateChanged, window);
    m.code = static_cast<std::uint16_t>(code);
    window->Message(m);
    Dispatch();
  }
  void Key(int code) {
    GuiMessage m = GuiMessage::Key(static_cast<std::uint16_t>(code), 0);
    m.target = window;
    window->Message(m);
    Dispatch();
  }
  static double SystemValue(const char* name) {
    BcdReal v{};
    McsReadItemBytes("system", name, 0, 12, v.bytes);
    return BcdToDouble(v);
  }
  static void Dispatch() { GuiGetMessageQueue()->DispatchPending(); }
  double PointY(int a) {
    BcdReal x{}, y{};
    EXPECT_TRUE(window->View().Item(0).StatPoint(a, &x, &y));
    return BcdToDouble(y);
  }

  StatGraphWindow* window = nullptr;
};

TEST_F(StatGraphWindowTest, DrawsThePreparedGraphsAndItsClsPreparesThemAgain) {
  EXPECT_EQ(window->typeCode, 204);
  EXPECT_EQ(window->Variant(), kStatGraphVariant);
  Click(3092);
  ASSERT_EQ(window->View().ItemCount(), 1);
  EXPECT_EQ(window->View().Item(0).sourceKind, 1);
  EXPECT_EQ(window->ProgramDrawId(), 3092);
  EXPECT_DOUBLE_EQ(PointY(3), 7);
  // Cls from the menu keeps the graphs: they are prepared from the changed
  // list and drawn again.
  PutList("\xe4\x5e", {2, 4, 5}, "system");
  Click(3013);
  ASSERT_EQ(window->View().ItemCount(), 1);
  EXPECT_DOUBLE_EQ(PointY(3), 5);
  // Clear from the settings broadcast: nothing drawn, nothing to repeat.
  Broadcast(1914);
  EXPECT_EQ(window->View().ItemCount(), 0);
  EXPECT_EQ(window->ProgramDrawId(), 0);
}

TEST_F(StatGraphWindowTest, MenusHaveNoEditMenuAndZoomAutoIsAlwaysOff) {
  Click(3092);
  ASSERT_EQ(window->View().ItemCount(), 1);
  // Zoom, Analysis, Calc and the picture menu, stored last first.
  const MenuFullItem* bar = window->MenuPart();
  const std::int32_t captions[] = {110, 116, 759, 682};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bar[i].message, captions[i]) << i;
  EXPECT_EQ(bar[4].text, nullptr);
  EXPECT_FALSE(window->EntryEnabled(3039)) << "Zoom > Auto";
  EXPECT_TRUE(window->EntryEnabled(3035)) << "Zoom > Box";
  EXPECT_TRUE(window->EntryEnabled(1300)) << "DispStat";
  Broadcast(1904);
  EXPECT_FALSE(window->EntryEnabled(3039));
}

TEST_F(StatGraphWindowTest, TheCycleButtonMirrorsAndSetsSetupFlag24) {
  ASSERT_NE(window->AutoButton(), nullptr);
  EXPECT_EQ(window->AutoButton()->State(), 0);
  Click(3096);
  EXPECT_EQ(SysGetSetupFlag(24), 1);
  EXPECT_EQ(window->AutoButton()->State(), 1);
  EXPECT_EQ(window->View().ItemCount(), 1) << "the graphs are prepared and drawn";
  Click(3095);
  EXPECT_EQ(SysGetSetupFlag(24), 0);
  // Changed elsewhere: the mode broadcast shows it.
  SysSetSetupFlag(24, 1);
  Broadcast(1911);
  EXPECT_EQ(window->AutoButton()->State(), 1);
}

TEST_F(StatGraphWindowTest, ASettingsNoticeRedrawsOnlyWhileNoModalLoopRuns) {
  Click(3092);
  ASSERT_EQ(window->View().ItemCount(), 1);
  ASSERT_EQ(main->MenuOwner(), window);
  PutList("\xe4\x5e", {2, 4, 5}, "system");
  // The View Window notice arrives while a box runs modally: the menus
  // follow, the graphs are not drawn again.
  auto* box = new Window(kittest::R(40, 40, 119, 99), 0);
  int pumped = 0;
  kittest::Pump() = [&] {
    if (pumped++ == 0) {
      GuiMessage notice(app_msg::kStateChanged, window);
      notice.code = 1905;
      window->Message(notice);
    }
    GuiMessage ok(GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked), box);
    ok.code = gui_id::kOk;
    GuiGetMessageQueue()->Push(ok);
  };
  EXPECT_EQ(box->RunModal(1, 0), gui_id::kOk);
  kittest::Pump() = nullptr;
  delete box;
  Dispatch();
  EXPECT_DOUBLE_EQ(PointY(3), 7) << "drawn again under a modal loop";
  // The same notice with no modal loop running draws them again.
  for (int code : {1905, 1904}) {
    PutList("\xe4\x5e", {2, 4, code == 1905 ? 6.0 : 8.0}, "system");
    Broadcast(code);
    EXPECT_DOUBLE_EQ(PointY(3), code == 1905 ? 6 : 8) << code;
  }
}

TEST_F(StatGraphWindowTest, SetStatGraphsRedrawsOnlyAfterSet) {
  statwin::StatGraphSetDialog probe;
  const int left = probe.client.left, bottom = probe.client.bottom;
  auto tap = [&](int dx) { return "tap " + std::to_string(left + dx) + " " + std::to_string(bottom - 9) + "\n"; };
  EXPECT_EQ(window->View().ItemCount(), 0);
  RunScripted(tap(95), [&] {  // Cancel
    Click(3094);
    return 0;
  });
  EXPECT_EQ(window->View().ItemCount(), 0);
  RunScripted(tap(49), [&] {  // Set
    Click(3094);
    return 0;
  });
  EXPECT_EQ(window->View().ItemCount(), 1);
  EXPECT_EQ(window->ProgramDrawId(), 3092);
}

TEST_F(StatGraphWindowTest, DrawStatOpensTheWindowAndTheListEditorsSetArrives) {
  Broadcast(1914);
  EXPECT_EQ(statcalc::StatDrawStat(), 0);
  EXPECT_EQ(window->View().ItemCount(), 1);
  // The list editor's way: the prepared set rides with request 3091.
  statcalc::StatGraphSet* set = nullptr;
  ASSERT_EQ(statcalc::StatGraphLoadAll(&set, 0, nullptr, 0), 1);
  Broadcast(1914);
  GuiMessage m(GuiMessage::SignalType(3091, gui_signal::kClicked), window);
  m.code = 3091;
  m.SetPointer(set);
  window->Message(m);
  EXPECT_EQ(window->View().ItemCount(), 1);
}

// DrawStat run by a program: its Set Interval dialog is a program's, so a
// close request there ends the command with 134 (not a quiet cancel).
TEST_F(StatGraphWindowTest, DrawStatsIntervalDialogClosedAnswers134) {
  statcalc::StatGraphSetting histogram;
  ASSERT_EQ(histogram.Load(1), 0);
  histogram.on = 1;
  histogram.graphType = 4;
  ASSERT_EQ(histogram.Store(1), 0);
  int dialogs = 0;
  kittest::Pump() = [&] {
    Widget* front = root->FirstChild();
    if (front == nullptr || front == main) {
      queue->SetQuitFlag(1);
      return;
    }
    if (dynamic_cast<statwin::StatIntervalDialog*>(front) != nullptr) ++dialogs;
    queue->Push(GuiMessage(GuiMessage::kClose, front));
  };
  EXPECT_EQ(statcalc::StatDrawStat(), 134);
  EXPECT_EQ(dialogs, 1);
  kittest::Pump() = nullptr;
}

// Trace steps through the points; xc and yc follow, and the ends hold.
TEST_F(StatGraphWindowTest, TraceStepsThroughTheScatterPoints) {
  Click(3092);
  Click(3008);
  ASSERT_EQ(window->Mode(), kGraphModeAnalysis);
  ASSERT_NE(window->ReadoutX(), nullptr);
  EXPECT_STREQ(window->ReadoutX()->DisplayText(), "xc=1");
  EXPECT_STREQ(window->ReadoutY()->DisplayText(), "yc=2");
  Key(609);
  Key(609);
  Key(609);  // past the last point: stays
  EXPECT_DOUBLE_EQ(BcdToDouble(window->Point().x), 3);
  EXPECT_DOUBLE_EQ(SystemValue("\xE4\x30"), 3);
  EXPECT_DOUBLE_EQ(SystemValue("\xE4\x31"), 7);
  Key(608);
  EXPECT_STREQ(window->ReadoutY()->DisplayText(), "yc=4");
  Key(27);
  EXPECT_EQ(window->Mode(), kGraphModeIdle);
}

// A box plot's trace names its five values; the cursor stays on the box.
TEST_F(StatGraphWindowTest, TraceOnABoxPlotNamesItsValues) {
  statcalc::StatGraphSetting s;
  ASSERT_EQ(s.Load(1), 0);
  s.graphType = 5;  // MedBox of list1
  ASSERT_EQ(s.Store(1), 0);
  PutList("\xe4\x5d", {1, 2, 3, 4, 5}, "system");
  Click(3092);
  ASSERT_EQ(window->View().ItemCount(), 1);
  Click(3008);
  const char* expected[] = {"minX=1", "Q\xEC\xF1=1.5", "Med=3", "Q\xEC\xF3=4.5", "maxX=5"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(window->ReadoutX()->DisplayText(), expected[i]) << i;
    EXPECT_EQ(window->Point().row, window->View().Item(0).value + (window->TallPane() ? 50 : 0));
    Key(609);
  }
}

// Down onto another statistics graph keeps the point number: point 3 of
// the scatter plot is the box's third value (its median), not its first.
TEST_F(StatGraphWindowTest, TraceDownOntoABoxKeepsThePointNumber) {
  PutList("\xe4\x5d", {1, 2, 3, 4, 5, 6}, "system");
  PutList("\xe4\x5e", {2, 3, 5, 4, 7, 8}, "system");
  statcalc::StatGraphSetting box;
  ASSERT_EQ(box.Load(2), 0);
  box.on = 1;
  box.graphType = 6;  // ModBox of list2
  std::snprintf(box.xName, sizeof box.xName, "%s", "\xe4\x5e");
  ASSERT_EQ(box.Store(2), 0);
  Click(3092);
  ASSERT_EQ(window->View().ItemCount(), 2);
  Click(3008);
  Key(609);
  Key(609);
  ASSERT_EQ(window->Point().member, 3);
  EXPECT_STREQ(window->ReadoutY()->DisplayText(), "yc=5");
  Key(607);
  EXPECT_EQ(window->Point().item, 1);
  EXPECT_EQ(window->Point().member, 3);
  EXPECT_STREQ(window->ReadoutX()->DisplayText(), "Med=4.5");
  // Up again: point 3 of the scatter plot.
  Key(606);
  EXPECT_EQ(window->Point().item, 0);
  EXPECT_EQ(window->Point().member, 3);
  EXPECT_STREQ(window->ReadoutY()->DisplayText(), "yc=5");
  // A point number beyond the new graph's count is limited to it.
  for (int i = 0; i < 3; ++i) Key(609);
  ASSERT_EQ(window->Point().member, 6);
  Key(607);
  EXPECT_EQ(window->Point().member, window->View().Item(1).count);
  EXPECT_STREQ(window->ReadoutX()->DisplayText(), "maxX=8");
}

}  // namespace
