// The summary table window opened through the factory (3103): the table of
// the first selected y=f(x) function, its cells and cursor text, and the
// errors that leave an empty grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/tests/app_pane_fixture.h"
#include "backup/apps/tables/summary/summary_table.h"
#include "backup/apps/tables/summary/summary_table_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/apps/tables/grid/table_grid_panel.h"
#include "backup/widgets/buttons.h"

namespace {

class SummaryWindowTest : public graphtest::AppPaneTest {
 protected:
  void SetUp() override {
    AppPaneTest::SetUp();
    SysSetSetupFlag(10, 1);
    SysSetSetupFlag(11, 0);
    SummaryTableRegisterWindows();
  }
  SummaryTableWindow* Open() {
    auto* w = static_cast<SummaryTableWindow*>(AppOpenWindow(3103, nullptr, 1));
    Settle();
    return w;
  }
  // f selected as y1 under an automatic View Window, its table opened.
  SummaryTableWindow* OpenOver(const char* f) {
    EXPECT_EQ(GraphStoreFunction(1, kPlotY, 0, f, 0, 1, nullptr), 0);
    GraphSetAutoView(1);
    return Open();
  }
  static bool Exists() { return McsFindItem("system", kSummaryItem, nullptr, nullptr, nullptr, nullptr) == 0; }
};

TEST_F(SummaryWindowTest, OpensWithTheTableOfTheSelectedFunction) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^3-3x", 0, 1, nullptr), 0);
  GraphSetAutoView(1);
  graphtest::ModalSteps boxes({});
  SummaryTableWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->typeCode, 218);
  EXPECT_EQ(boxes.closed, 0);
  EXPECT_EQ(w->Function(), "x^3-3\xEE\x10x") << "the display text, with the product sign";
  EXPECT_EQ(w->FormulaText(), "y1=x^3-3\xEE\x10x");
  EXPECT_TRUE(w->SecondShown());
  EXPECT_EQ(w->AutomaticLayout(), 1);
  EXPECT_EQ(w->ShownCellText(0, 2), "-1");
  EXPECT_EQ(w->ShownCellText(3, 2), "2");
  EXPECT_EQ(w->ShownCellText(3, 1), "\xEE\x94");
  EXPECT_EQ(w->ShownCellText(1, 0), "f\xED\xE1(x)");
  // The cursor one right and two down: f'' in the first interval.
  for (int key : {609, 607, 607}) Key(w, key);
  EXPECT_EQ(w->EditText(), "-");
}

TEST_F(SummaryWindowTest, ErrorsLeaveAnEmptyGrid) {
  GraphSetAutoView(1);
  graphtest::ModalSteps boxes({});
  SummaryTableWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(boxes.closed, 1) << "No Functions Selected";
  EXPECT_FALSE(Exists());
  EXPECT_EQ(w->Function(), "");
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 0, "cos(t)", 0, 1, nullptr), 0);
  Signal(w, 3103);
  EXPECT_EQ(boxes.closed, 2) << "Function Type";
  Signal(w, 3011);
  EXPECT_EQ(boxes.closed, 3) << "Link without a table: Domain";
  EXPECT_FALSE(Exists());
}

// ReTable after the function changed: the graph function is looked up
// again and its table built.
TEST_F(SummaryWindowTest, ReTableTakesThePresentFunction) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^3-3x", 0, 1, nullptr), 0);
  GraphSetAutoView(1);
  graphtest::ModalSteps boxes({});
  SummaryTableWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^2", 0, 1, nullptr), 0);
  GraphSetAutoView(1);
  Signal(w, 3114);
  EXPECT_EQ(boxes.closed, 0);
  EXPECT_EQ(w->Function(), "x^2");
  EXPECT_EQ(w->ShownCellText(0, 2), "0") << "the one point of x^2";
}

TEST_F(SummaryWindowTest, MenusCarryTheTableCommands) {
  graphtest::ModalSteps boxes({});
  SummaryTableWindow* w = Open();
  ASSERT_NE(w, nullptr);
  std::vector<int> messages;
  std::vector<int> ids;
  for (const MenuFullItem* m = w->MenuPart(); m->text != nullptr; ++m) {
    messages.push_back(m->message);
    for (const MenuFullItem* e = m->submenu; e != nullptr && e->text != nullptr; ++e) ids.push_back(e->id);
  }
  EXPECT_EQ(messages, (std::vector<int>{110, 19, 41})) << "stored last first";
  for (int id : {3097, 3110, 3114, 3113, 3011, 1914}) {
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  }
}

}  // namespace

namespace {

struct SummaryLabel {
  std::string text;
  std::uint16_t id;
  std::uint16_t align;  // style bits 0x20, 0x40, 0x80
};

std::vector<SummaryLabel> SummaryLabels(const SummaryTableWindow* w) {
  std::vector<SummaryLabel> out;
  for (TextLabel* l : w->CellLabels()) {
    out.push_back({l->Text() != nullptr ? l->Text() : "", l->Id(), static_cast<std::uint16_t>(l->style & 0xE0)});
  }
  return out;
}

// No headers: the row names (their own ids below x while a function is
// shown), then the interval and point columns, aligned by their kind.
TEST_F(SummaryWindowTest, TheCellsAreLabelsWithRowNamesOfTheirOwn) {
  SysSetSetupFlag(6, 1);
  graphtest::ModalSteps boxes({});
  SummaryTableWindow* w = OpenOver("x^3-3x");
  ASSERT_NE(w, nullptr);
  const std::vector<SummaryLabel> labels = SummaryLabels(w);
  ASSERT_EQ(labels.size(), 12u);  // three screen columns of four rows
  const std::vector<std::uint16_t> ids = {1100, 1201, 1202, 1203, 1101, 1101, 1101, 1101, 1102, 1102, 1102, 1102};
  for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i].id, ids[i]) << i;
  EXPECT_EQ(labels[0].text, "x");
  EXPECT_EQ(labels[0].align, 0x40);
  // The first interval: an empty x, the signs and the arrow centred.
  EXPECT_EQ(labels[4].text, "");
  EXPECT_EQ(labels[4].align, 0x40);
  EXPECT_EQ(labels[5].text, "+");
  EXPECT_EQ(labels[5].align, 0x80);
  EXPECT_EQ(labels[7].text, "\xEE\x94");
  EXPECT_EQ(labels[7].align, 0x80);
  // The point -1: values right-aligned.
  EXPECT_EQ(labels[8].text, "-1");
  EXPECT_EQ(labels[8].align, 0x20);
  EXPECT_EQ(labels[11].text, "2");
  // The top of the rows lies one row and a gap under the formula line.
  const Rect panel = w->GridPanel()->bounds;
  EXPECT_EQ(w->CellLabels()[0]->bounds.top, panel.top + 10 + 9 + 3);
  EXPECT_EQ(w->CellLabels()[0]->bounds.left, panel.left + 6);
}

// A row name clicked: the cursor stands on it and the edit line shows
// the function of that row.
TEST_F(SummaryWindowTest, ARowNameShowsItsFunctionInTheEditLine) {
  graphtest::ModalSteps boxes({});
  SummaryTableWindow* w = OpenOver("x^2");
  ASSERT_NE(w, nullptr);
  TextLabel* fRow = w->CellLabels()[3];
  ASSERT_EQ(fRow->Id(), SummaryTableWindow::kRowNameId + 2);
  const Rect at = fRow->bounds;
  Send(At(GuiMessage::kPenDown, at.left + 2, at.top + 2));
  Send(At(GuiMessage::kPenUp, at.left + 2, at.top + 2));
  Settle();
  EXPECT_TRUE(w->GridState().onVariableColumn);
  EXPECT_EQ(w->GridState().cursorRow, 4);
  EXPECT_EQ(w->EditText(), "x^2");
  EXPECT_TRUE(fRow->HasStatus(gui_status::kFocusPath));
  // Down from x onto f'(x) shows f' itself.
  Key(w, 606);
  Key(w, 606);
  Key(w, 606);
  Key(w, 607);
  EXPECT_EQ(w->GridState().cursorRow, 2);
  EXPECT_EQ(w->EditText(), "2\xEE\x10x");
}

}  // namespace
