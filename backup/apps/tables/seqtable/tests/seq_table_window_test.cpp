// The sequence table window: regeneration through the factory's view
// modes, headers and the formula line, no sequence selected, ReTable after
// a start value changed, and its golden screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/apps/graph/sequence/tests/sequence_fixture.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/tables/seqtable/seq_table_window.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_picture.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "testing/app_kit_fixture.h"

namespace {

using graphtest::D;

using seqtest::SeqStore;

class SeqTableWindowTest : public appkit::CoreKitTest {
 protected:
  void SetUp() override {
    CoreKitTest::SetUp();
    if (HasFatalFailure()) return;
    home = AddMainWindow();
    SeqTableRegisterWindows();
    GraphRegisterWindows();
  }
  static void OddNumbers() {
    SeqStore::Define(1, kSeqNext0, seqtest::An() + "+2");
    SeqStore::StartValue(1, 0, "1");
    SeqStore::Range("0", "4");
  }
  SeqTableWindow* Open(int request) {
    auto* w = dynamic_cast<SeqTableWindow*>(AppOpenWindow(request, nullptr, 1));
    Settle();
    return w;
  }
  static void Command(SeqTableWindow* w, int id) { appkit::SendClick(w, id); }
  // The next modal box is closed by the button `answer`; its text is kept.
  void Answer(std::uint16_t answer) { appkit::AnswerNextBox(answer); }
  static std::vector<double> Column(int column) {
    std::vector<double> out;
    for (int r = 0; r < SeqStore::Rows(); ++r) out.push_back(D(SeqStore::Cell(r, column)));
    return out;
  }

  appkit::HomePane* home = nullptr;
};

TEST_F(SeqTableWindowTest, AViewModeFromTheFactoryRegeneratesWithItsColumns) {
  OddNumbers();
  SysSetSetupFlag(7, 1);
  SeqTableWindow* w = Open(3104);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->PendingCommand(), 3115);
  EXPECT_EQ(Column(1), (std::vector<double>{1, 3, 5, 7, 9}));
  EXPECT_EQ(Column(2), (std::vector<double>{1, 4, 9, 16, 25}));
  // Mode 4 from another window: the same window, a "Sum" column added.
  GuiGetRoot()->SetFocus(home);
  EXPECT_EQ(Open(3108), w);
  EXPECT_EQ(SeqGetViewMode(), 4);
  EXPECT_EQ(w->GroupWidth(), 3);
  EXPECT_EQ(w->ColumnName(0), "n");
  EXPECT_EQ(w->ColumnName(1), seqtest::An());
  EXPECT_EQ(w->ColumnName(2), "\xEC\x78" + seqtest::An());
  EXPECT_EQ(w->ColumnName(3), "Sum");
  EXPECT_EQ(D(SeqStore::Cell(2, 3)), 8);
}

TEST_F(SeqTableWindowTest, HeadersOfTwoSequencesInModeThree) {
  OddNumbers();
  SeqStore::Define(2, kSeqNext0, seqtest::An('b') + "*2");
  SeqStore::StartValue(2, 0, "1");
  SeqTableWindow* w = Open(3107);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->PendingCommand(), 3115);
  ASSERT_EQ(w->Sources().size(), 2u);
  const std::vector<std::string> want = {"n", seqtest::An(), "Dfrnce", "Quot", seqtest::An('b'), "Dfrnce", "Quot"};
  for (int i = 0; i < static_cast<int>(want.size()); ++i) EXPECT_EQ(w->ColumnName(i), want[i]) << i;
  EXPECT_EQ(w->ColumnToSource(4), 1);
  EXPECT_EQ(w->SourceToColumn(1), 4);
  w->GridState().onVariableColumn = false;
  EXPECT_EQ(w->ColumnFormula(4), seqtest::An1('b') + "=" + seqtest::An('b') + "\xEE\x10" "2");
}

// In the Explicit form the sources are the explicit formulas: each column
// is named after its own sequence's letter (c stays c when b is not
// selected), and the formula line shows its explicit name.
TEST_F(SeqTableWindowTest, ExplicitSourcesAreNamedAfterTheirOwnLetter) {
  SeqSetEditorForm(1);
  SeqStore::Define(1, kSeqExplicit, "n^2");
  SeqStore::Define(2, kSeqExplicit, "n", false);
  SeqStore::Define(3, kSeqExplicit, "n+1");
  SeqStore::Range("0", "4");
  SeqTableWindow* w = Open(3104);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->PendingCommand(), 3115);
  const std::vector<std::string> want = {"n", seqtest::AnE(), seqtest::AnE('c')};
  for (int i = 0; i < static_cast<int>(want.size()); ++i) EXPECT_EQ(w->ColumnName(i), want[i]) << i;
  EXPECT_EQ(Column(1), (std::vector<double>{0, 1, 4, 9, 16}));
  EXPECT_EQ(Column(2), (std::vector<double>{1, 2, 3, 4, 5}));
  w->GridState().onVariableColumn = false;
  EXPECT_EQ(w->ColumnFormula(2), seqtest::AnE('c') + "=n+1");
}

// The sequence table's menus, stored last first: Edit, Graph and the
// calculator menu on screen; their Delete Table deletes the table.
TEST_F(SeqTableWindowTest, TheMenusCarryTheSequenceTableCommands) {
  OddNumbers();
  SeqTableWindow* w = Open(3104);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(SeqStore::TableExists());
  const appkit::MenuLayout menus = appkit::MenuLayoutOf(w->MenuPart());
  const std::vector<int>& captions = menus.captions;
  const std::vector<std::vector<int>>& ids = menus.ids;
  EXPECT_EQ(captions, (std::vector<int>{110, 19, 41}));
  EXPECT_EQ(ids, (std::vector<std::vector<int>>{
                     {3010, 0, 3113, 3115, 0, 3119}, {3112, 3111}, {1914, 0, 1030, 1028, 1027, 1026}}));
  Answer(gui_id::kOk);
  Command(w, ids[0][2]);
  Settle();
  EXPECT_FALSE(SeqStore::TableExists());
}

TEST_F(SeqTableWindowTest, NothingSelectedShowsError52AndLeavesNoTable) {
  OddNumbers();
  SeqSetSelection(1, kSeqNext0, 0);
  Answer(gui_id::kOk);
  SeqTableWindow* w = Open(3104);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->PendingCommand(), 0);
  Answer(gui_id::kOk);
  EXPECT_EQ(w->Regenerate(), 52);
  EXPECT_EQ(w->PendingCommand(), 0);
  EXPECT_FALSE(SeqStore::TableExists());
  int rows = -1, columns = -1;
  w->TableSize(&rows, &columns);
  // A missing table reads as one row of two columns: one row of "Null".
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(columns, 2);
  std::vector<std::string> texts;
  for (TextLabel* label : w->CellLabels()) texts.push_back(label->Text());
  EXPECT_EQ(texts, (std::vector<std::string>{"n", "Null", "a\xEC\xFE", "Null"}));
}

TEST_F(SeqTableWindowTest, ReTableAfterAStartValueChangeRecomputesEveryRow) {
  OddNumbers();
  SeqTableWindow* w = Open(3104);
  ASSERT_NE(w, nullptr);
  SeqStore::StartValue(1, 0, "10");
  Command(w, 3115);
  EXPECT_EQ(Column(1), (std::vector<double>{10, 12, 14, 16, 18}));
}

// The sequence table shares the number table's pane entry: a start value
// changed while the home pane was current is tabled again on return.
TEST_F(SeqTableWindowTest, EnteringThePaneAfterAChangeTablesAgain) {
  OddNumbers();
  SeqTableWindow* w = Open(3104);
  ASSERT_NE(w, nullptr);
  GuiGetRoot()->SetFocus(home);
  Settle();
  ASSERT_EQ(main->MenuOwner(), home);
  SeqStore::StartValue(1, 0, "10");
  main->SetMenuOwner(w);
  Settle();
  EXPECT_EQ(Column(1), (std::vector<double>{10, 12, 14, 16, 18}));
}

TEST_F(SeqTableWindowTest, ARangeErrorIsShownAndTheGridEmptied) {
  OddNumbers();
  SeqStore::Range("5", "3");
  Answer(gui_id::kOk);
  SeqTableWindow* w = Open(3104);
  ASSERT_NE(w, nullptr);
  Answer(gui_id::kOk);
  EXPECT_EQ(w->Regenerate(), 118);
  EXPECT_FALSE(SeqStore::TableExists());
  EXPECT_EQ(w->PendingCommand(), 0);
}

// G-Plot from the table: the graph window beside draws the terms as marks
// and keeps the drawing; with running sums on the Type dialog asks, and
// Cancel leaves a plain picture.
TEST_F(SeqTableWindowTest, GraphsOfTheSequenceFromTheTable) {
  OddNumbers();
  for (auto [slot, text] : {std::pair{kViewXMin, "-1"}, std::pair{kViewXMax, "10"}, std::pair{kViewYMin, "-2"},
                            std::pair{kViewYMax, "12"}}) {
    char name[3];
    GraphCodeName(kViewVariableCodes[slot], name);
    BcdReal v{};
    ASSERT_EQ(GraphParseValueText(text, &v, true), 0);
    ASSERT_EQ(McsWriteItemBytes("system", name, 0, 12, v.bytes), 0);
  }
  SeqTableWindow* table = Open(3104);
  ASSERT_NE(table, nullptr);
  auto* graph = dynamic_cast<GraphWindow*>(AppOpenWindow(3112, nullptr, 1));
  Settle();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->ProgramDrawId(), 3183);
  const auto litPixels = [graph] {
    int lit = 0;
    for (int row = 0; row < kGraphPictureRows; ++row) {
      for (int column = 0; column < 160; ++column) lit += graph->Picture().Lit(column, row) ? 1 : 0;
    }
    return lit;
  };
  const int withMarks = litPixels();
  graph->View().RedrawBackground();
  // Five marks of several pixels each beyond the axes.
  EXPECT_GE(withMarks - litPixels(), 10);
  // Running sums on: the dialog asks; Cancel draws nothing new.
  SysSetSetupFlag(7, 1);
  GuiGetRoot()->SetFocus(table);
  Answer(gui_id::kOk);  // the sum chosen? no: a(n) stays selected
  AppOpenWindow(3111, nullptr, 1);
  Settle();
  EXPECT_EQ(graph->ProgramDrawId(), 3135);
  GuiGetRoot()->SetFocus(table);
  Answer(gui_id::kCancel);
  AppOpenWindow(3111, nullptr, 1);
  Settle();
  EXPECT_EQ(graph->ProgramDrawId(), 0);
}

}  // namespace
