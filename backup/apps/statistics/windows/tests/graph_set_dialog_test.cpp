// The Set StatGraphs dialog: rows per graph type, one page for nine tabs,
// Set stores the nine settings and Cancel none.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/windows/dialogs/stat_graph_set_dialog.h"
#include "backup/apps/statistics/windows/tests/stat_screen_fixture.h"
#include "backup/framework/controls/selection_list.h"
#include "backup/framework/controls/tab_selector.h"
#include "backup/widgets/calc_screen.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/store/mcs_items.h"

namespace {

using statwin::StatGraphSetDialog;

class GraphSetDialogTest : public statwintest::StatScreenTest {
 protected:
  void SetUp() override {
    StatScreenTest::SetUp();
    ASSERT_EQ(ListSysRecreate(), 1);
    ASSERT_EQ(StatSysWriteDefaults(10), 0);
  }
  static std::vector<std::uint8_t> StatSysBytes() {
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    if (McsFindItem("system", "STATSYS", nullptr, nullptr, &data, &size) != 0) return {};
    return std::vector<std::uint8_t>(data, data + size);
  }
  static std::string Tap(const StatGraphSetDialog& d, int dx) {
    return "tap " + std::to_string(d.client.left + dx) + " " + std::to_string(d.client.bottom - 9) + "\n";
  }
};

TEST_F(GraphSetDialogTest, RowsPerGraphType) {
  StatGraphSetDialog dialog;
  auto* page = dialog.Page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->YListRow(), 4) << "StatGraph1 is a scatter plot";
  EXPECT_EQ(page->FreqRow(), 5);
  EXPECT_EQ(page->MarkRow(), 6);
  struct Case {
    int type, y, freq, mark;
  } cases[] = {{3, 0, 0, 4}, {4, 0, 4, 0}, {6, 0, 4, 0}, {9, 4, 5, 0}, {18, 4, 0, 0}, {1, 4, 5, 6}};
  for (const Case& c : cases) {
    page->Layout(c.type);
    EXPECT_EQ(page->YListRow(), c.y) << c.type;
    EXPECT_EQ(page->FreqRow(), c.freq) << c.type;
    EXPECT_EQ(page->MarkRow(), c.mark) << c.type;
    EXPECT_EQ(page->HasYList(), c.y != 0);
    EXPECT_EQ(page->HasFreq(), c.freq != 0);
    EXPECT_EQ(page->HasMark(), c.mark != 0);
  }
}

TEST_F(GraphSetDialogTest, CancelStoresNothingAndSetStoresAllNine) {
  const std::vector<std::uint8_t> before = StatSysBytes();
  auto* cancelled = new StatGraphSetDialog();
  cancelled->Copy(2).on = 1;
  cancelled->Copy(2).graphType = 4;
  RunScripted("snapshot stat_graph_set_dialog\n" + Tap(*cancelled, 95), [&] { return cancelled->RunModalAndDestroy(); });
  EXPECT_EQ(StatSysBytes(), before);

  auto* dialog = new StatGraphSetDialog();
  dialog->Copy(1).graphType = 4;
  dialog->Copy(2).on = 1;
  dialog->Copy(2).graphType = 6;
  std::strcpy(dialog->Copy(2).xName, "\xe4\x5e");
  dialog->ShowTab(1);
  dialog->ShowTab(0);
  EXPECT_EQ(dialog->Copy(1).graphType, 4) << "switching tabs keeps the entered values";
  EXPECT_EQ(RunScripted(Tap(*dialog, 49), [&] { return dialog->RunModalAndDestroy(); }), 1002);
  statcalc::StatGraphSetting s;
  ASSERT_EQ(s.Load(1), 0);
  EXPECT_EQ(s.graphType, 4);
  ASSERT_EQ(s.Load(2), 0);
  EXPECT_EQ(s.on, 1);
  EXPECT_EQ(s.graphType, 6);
  EXPECT_STREQ(s.xName, "\xe4\x5e");
}

// Switching tabs shows the new graph's rows only: the screen after the
// switch equals the dialog drawn afresh (an NPPlot page has a Mark row at
// row 4 where a scatter plot has its YList, and neither may leave the
// other's rows behind), in both directions.
TEST_F(GraphSetDialogTest, SwitchingTabsLeavesNothingOfTheOldPage) {
  auto* dialog = new StatGraphSetDialog();
  dialog->Copy(1).graphType = 3;
  dialog->ShowTab(0);
  root->Add(dialog, 1);
  auto* tabs = static_cast<TabSelector*>(dialog->FindById(StatGraphSetDialog::kTabsId, 1));
  ASSERT_NE(tabs, nullptr);
  const auto* screen = static_cast<const CalcScreen*>(GuiGetScreen());
  auto pixels = [&] {
    std::vector<std::uint8_t> out;
    for (int y = dialog->bounds.top; y <= dialog->bounds.bottom; ++y) {
      for (int x = dialog->bounds.left; x <= dialog->bounds.right; ++x) out.push_back(screen->At(x, y));
    }
    return out;
  };
  for (int tab : {1, 0}) {
    tabs->SelectPage(tab);
    queue->DispatchPending();  // the tab's signal shows that graph's copy
    ASSERT_EQ(dialog->Page()->MarkRow(), tab == 0 ? 4 : 6) << tab;
    const std::vector<std::uint8_t> shown = pixels();
    dialog->InvalidateBounds();
    dialog->Draw();
    const std::vector<std::uint8_t> fresh = pixels();
    int differing = 0;
    for (size_t i = 0; i < fresh.size(); ++i) differing += shown[i] != fresh[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "tab " << tab << " kept parts of the page it replaced";
  }
  root->Remove(dialog, 0);
  delete dialog;
}

// Taps change the shown copy at once, each tap queued whole (press and
// release together, as a quick hand or a script gives them): the Off
// radio, a Type entry (the rows follow and the Type choice keeps the
// focus), a Mark and an XList entry; Set then stores what was tapped.
TEST_F(GraphSetDialogTest, TapsOnRadiosAndChoicesChangeTheShownCopy) {
  auto* dialog = new StatGraphSetDialog();
  root->Add(dialog, 1);
  auto* page = dialog->Page();
  ASSERT_NE(page, nullptr);
  auto tap = [&](const Rect& r) {
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    GuiPost(GuiMessage::Point(GuiMessage::kPenDown, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)));
    GuiPost(GuiMessage::Point(GuiMessage::kPenUp, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)));
    queue->DispatchPending();
  };
  auto box = [&](std::uint16_t id) { return static_cast<DropDownSelectionBox*>(page->FindById(id, 0)); };
  // Drops the box down and taps its entry of that id.
  auto choose = [&](std::uint16_t boxId, std::uint16_t itemId) {
    DropDownSelectionBox* b = box(boxId);
    ASSERT_NE(b, nullptr) << boxId;
    tap(b->DropButton()->bounds);
    ASSERT_TRUE(b->IsExpanded()) << boxId;
    Widget* item = b->FindById(itemId, 0);
    ASSERT_NE(item, nullptr) << boxId << " " << itemId;
    tap(item->bounds);
    EXPECT_FALSE(b->IsExpanded()) << "one tap on an entry chooses it and folds the list up";
  };
  const Widget* off = page->FindById(statwin::StatGraphSettingPage::kOffId, 0);
  ASSERT_NE(off, nullptr);
  tap(off->bounds);
  EXPECT_EQ(dialog->Copy(1).on, 0);

  choose(statwin::StatGraphSettingPage::kTypeId, 3);  // NPPlot
  EXPECT_EQ(dialog->Copy(1).graphType, 3);
  EXPECT_EQ(page->MarkRow(), 4);
  EXPECT_FALSE(page->HasYList());
  DropDownSelectionBox* type = box(statwin::StatGraphSettingPage::kTypeId);
  ASSERT_NE(type, nullptr);
  EXPECT_TRUE(type->HasStatus(gui_status::kFocusPath)) << "the Type choice keeps the focus after the rows change";
  EXPECT_STREQ(type->Caption()->Text(), "NPPlot");

  choose(statwin::StatGraphSettingPage::kMarkId, 4);  // dot
  EXPECT_EQ(dialog->Copy(1).mark, 4);
  choose(statwin::StatGraphSettingPage::kXListId, 3);  // list3
  EXPECT_STREQ(dialog->Copy(1).xName, "\xe4\x5f");

  const Widget* set = dialog->FindById(1002, 0);
  ASSERT_NE(set, nullptr);
  const Rect setBounds = set->bounds;
  root->Remove(dialog, 0);
  RunScripted("tap " + std::to_string((setBounds.left + setBounds.right) / 2) + " " +
                  std::to_string((setBounds.top + setBounds.bottom) / 2) + "\n",
              [&] { return dialog->RunModalAndDestroy(); });
  statcalc::StatGraphSetting s;
  ASSERT_EQ(s.Load(1), 0);
  EXPECT_EQ(s.on, 0);
  EXPECT_EQ(s.graphType, 3);
  EXPECT_EQ(s.mark, 4);
  EXPECT_STREQ(s.xName, "\xe4\x5f");
}

TEST_F(GraphSetDialogTest, DamagedSettingsShowTheDefaults) {
  McsDeleteItem("system", "STATSYS");
  std::vector<std::uint8_t> bytes(16, 0);
  bytes[0] = 9;
  ASSERT_EQ(McsWriteItem("system", "STATSYS", 78, static_cast<std::uint32_t>(bytes.size()), bytes.data()), 0);
  StatGraphSetDialog dialog;
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(dialog.Copy(k).graphType, 1) << k;
    EXPECT_EQ(dialog.Copy(k).on, 0) << k;
  }
}

}  // namespace
