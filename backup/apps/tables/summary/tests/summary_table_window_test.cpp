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
