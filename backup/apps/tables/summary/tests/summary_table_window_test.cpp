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
#include "backup/apps/graph/tests/drag_source.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/tables/grid/table_grid_panel.h"
#include "backup/apps/tables/summary/summary_table.h"
#include "backup/apps/tables/summary/summary_table_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/message_window.h"
#include "backup/memstore/messages/language.h"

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
  // The nth label (from 1) of id in w's grid, in the order they were added.
  static TextLabel* LabelOf(const SummaryTableWindow* w, std::uint16_t id, int nth) {
    int seen = 0;
    for (TextLabel* l : w->CellLabels()) {
      if (l->Id() == id && ++seen == nth) return l;
    }
    ADD_FAILURE() << "no label " << id << " #" << nth;
    return nullptr;
  }
  // A tap on a label, as the pen gives it.
  void Tap(const TextLabel* label) {
    if (label == nullptr) return;
    const Rect at = label->bounds;
    Send(At(GuiMessage::kPenDown, at.left + 2, at.top + 2));
    Send(At(GuiMessage::kPenUp, at.left + 2, at.top + 2));
    Settle();
  }
  // The focus goes to a widget in the other pane that drags the text (or
  // to that pane, dragging nothing); then the pen is released over w.
  void ReleaseOver(SummaryTableWindow* w, const char* dragged) {
    Widget* focus = main->OtherPane(w);
    if (dragged != nullptr) {
      focus = new graphtest::DragSource(dragged);
      main->OtherPane(w)->Add(focus, 0);
    }
    GuiGetRoot()->SetFocus(focus);
    Settle();
    ASSERT_TRUE(w->NeedsRefresh());
    GuiMessage release = GuiMessage::Point(GuiMessage::kPenUp, 40, 150);
    release.target = w;
    w->Message(release);
  }
};

TEST_F(SummaryWindowTest, OpensWithTheTableOfTheSelectedFunction) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^3-3x", 0, 1, nullptr), 0);
  GraphSetAutoView(1);
  graphtest::ModalSteps boxes({});
  SummaryTableWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->typeCode, 218);
  EXPECT_EQ(boxes.Closed(), 0);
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
  EXPECT_EQ(boxes.Closed(), 1) << "No Functions Selected";
  EXPECT_FALSE(Exists());
  EXPECT_EQ(w->Function(), "");
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 0, "cos(t)", 0, 1, nullptr), 0);
  Signal(w, 3103);
  EXPECT_EQ(boxes.Closed(), 2) << "Function Type";
  Signal(w, 3011);
  EXPECT_EQ(boxes.Closed(), 3) << "Link without a table: Domain";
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
  EXPECT_EQ(boxes.Closed(), 0);
  EXPECT_EQ(w->Function(), "x^2");
  EXPECT_EQ(w->ShownCellText(0, 2), "0") << "the one point of x^2";
}

// Every button of the icon bar shows a picture (G-Connect's was blank).
TEST_F(SummaryWindowTest, EveryIconShowsAPicture) {
  graphtest::ModalSteps boxes({});
  SummaryTableWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->ToolBar(), nullptr);
  int buttons = 0;
  for (int page = 0; page < 2; ++page) {
    const AppPanel* panel = w->ToolBar()->Page(page);
    for (Widget* c = panel != nullptr ? panel->FirstChild() : nullptr; c != nullptr; c = c->NextSibling()) {
      const auto* button = dynamic_cast<const BitmapButton*>(c);
      if (button == nullptr) continue;
      ++buttons;
      const GuiBitmap* picture = button->Bitmap();
      ASSERT_NE(picture, nullptr) << c->Id();
      const int bytes = (picture->width + 7) / 8 * picture->height;
      bool inked = false;
      for (int i = 0; i < bytes && !inked; ++i) inked = picture->pixels[i] != 0;
      EXPECT_TRUE(inked) << "blank picture on button " << c->Id();
    }
  }
  EXPECT_EQ(buttons, 6);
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
  // The cells' font has no prime: apostrophes stand for it.
  EXPECT_EQ(labels[1].text, "f'(x)");
  EXPECT_EQ(labels[2].text, "f''(x)");
  EXPECT_EQ(labels[3].text, "f(x)");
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

using graphtest::D;

class SummaryLinkTest : public SummaryWindowTest {
 protected:
  void SetUp() override {
    SummaryWindowTest::SetUp();
    GraphRegisterWindows();
    ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^3-3x", 0, 1, nullptr), 0);
    GraphSetAutoView(1);
  }
  static BcdReal RowZero(int column) {
    std::string text;
    BcdReal x{};
    EXPECT_TRUE(SummaryReadCell(0, column, &text, &x)) << column;
    return x;
  }
};

// A dragged expression released over the window after it lost the focus:
// its table is built, the formula line says "y=" (it has no graph), and
// Link therefore opens nothing; ReTable builds the dropped text again.
TEST_F(SummaryWindowTest, ADroppedExpressionIsBuiltWithoutAGraph) {
  GraphSetAutoView(1);
  graphtest::ModalSteps boxes({});
  SummaryTableWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(boxes.Closed(), 1) << "No Functions Selected at the start";
  ReleaseOver(w, "x^2");
  EXPECT_EQ(boxes.Closed(), 1);
  EXPECT_EQ(w->Function(), "x^2");
  EXPECT_EQ(w->FormulaText(), "y=x^2");
  EXPECT_EQ(w->ShownCellText(0, 2), "0") << "the one point of x^2";
  EXPECT_EQ(w->ShownCellText(1, 1), "-") << "f' left of it";
  ASSERT_NE(GuiGetRoot()->Focus(), nullptr);
  EXPECT_EQ(GuiGetRoot()->Focus()->parent, w->GridPanel()) << "the cursor cell holds the focus";
  EXPECT_FALSE(w->NeedsRefresh());
  Signal(w, 3011);
  Settle();
  EXPECT_EQ(main->FindPaneByType(204), nullptr) << "a dropped expression has no graph to link";
  EXPECT_EQ(boxes.Closed(), 1);
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^3", 0, 1, nullptr), 0);
  Signal(w, 3114);
  EXPECT_EQ(w->Function(), "x^2") << "ReTable keeps the dropped text";
  // A dropped text of two expressions is refused (Can't Solve!) and
  // leaves an empty grid.
  ReleaseOver(w, "x,1");
  EXPECT_EQ(boxes.Closed(), 2);
  EXPECT_EQ(w->Function(), "");
  EXPECT_FALSE(Exists());
}

// A release with nothing dragged (a plain tap after the focus went
// elsewhere) is no drop: the table stays.
TEST_F(SummaryLinkTest, AReleaseWithNothingDraggedKeepsTheTable) {
  graphtest::ModalSteps boxes({});
  SummaryTableWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ReleaseOver(w, nullptr);
  EXPECT_EQ(w->Function(), "x^3-3\xEE\x10x");
  EXPECT_TRUE(Exists());
  EXPECT_EQ(boxes.Closed(), 0);
}

// Link opens the graph window beside the table in its linked trace; the
// cursor keys send the x of the cursor's column (an interval's sample, a
// point), an x off the screen holds the cursor at the edge, Esc ends it.
TEST_F(SummaryLinkTest, TheLinkedGraphFollowsTheCursorsColumn) {
  graphtest::ModalSteps boxes({});
  SummaryTableWindow* w = Open();
  ASSERT_NE(w, nullptr);
  Signal(w, 3011);
  Settle();
  auto* g = dynamic_cast<GraphWindow*>(main->OtherPane(w));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Mode(), kGraphModeAnalysis);
  EXPECT_EQ(g->Point().command, kLinkedFunctionTrace);
  Key(w, 609);
  Settle();
  EXPECT_EQ(D(g->Point().x), D(RowZero(1))) << "the first interval's sample";
  EXPECT_EQ(D(w->LinkedX()), D(RowZero(1)));
  Key(w, 609);
  Settle();
  EXPECT_EQ(D(g->Point().x), -1);
  EXPECT_EQ(D(g->Point().y), 2);
  EXPECT_EQ(g->Point().bits, 0);
  w->NotifyGraphCursor(graphbcd::Int(100), 0);
  Settle();
  EXPECT_EQ(D(g->Point().x), 100);
  EXPECT_EQ(g->Point().column, g->View().Right()) << "held at the right edge";
  // A click on a cell of the point column: the graph goes to the point.
  Tap(LabelOf(w, 1102, 3));
  EXPECT_EQ(D(g->Point().x), D(RowZero(2)));
  EXPECT_EQ(D(w->LinkedX()), D(RowZero(2)));
  Key(w, 27);
  Settle();
  EXPECT_EQ(g->Mode(), kGraphModeIdle);
  EXPECT_EQ(boxes.Closed(), 0);
}

// G-Plot chosen as a person does, a tap on the Graph menu and one on its
// entry, while a second selected function holds a condition ('|') that the
// number table cannot take: the error is shown and the summary table goes
// as after any failed generation (no table, no function, only the row
// names on screen), and no graph window opens.
TEST_F(SummaryLinkTest, AFailedGPlotFromTheMenuShowsTheErrorAndDeletesTheTable) {
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "{1,2}*x", 0, 1, nullptr), 0);
  std::vector<std::string> shown;
  graphtest::ModalSteps boxes({[&](Widget* front) {
    auto* box = dynamic_cast<MessageWindow*>(front);
    shown.push_back(box != nullptr && box->Text2() != nullptr ? box->Text2() : "?");
    GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, front));
  }});
  SummaryTableWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Exists());
  ASSERT_TRUE(shown.empty());
  ASSERT_EQ(main->MenuOwner(), w);
  ::MenuBar* bar = w->MenuBar();
  ASSERT_NE(bar, nullptr);
  MenuItem* graph = bar->FindItemByText(SysMessageText(19));
  ASSERT_NE(graph, nullptr);
  Send(At(GuiMessage::kPenDown, graph->bounds.left + 2, graph->bounds.top + 2));
  Send(At(GuiMessage::kPenUp, graph->bounds.left + 2, graph->bounds.top + 2));
  ASSERT_TRUE(graph->IsOpen());
  auto* gPlot = static_cast<MenuItem*>(graph->Submenu()->FindById(3110, 1));
  ASSERT_NE(gPlot, nullptr);
  Send(At(GuiMessage::kPenDown, gPlot->bounds.left + 4, gPlot->bounds.top + 3));
  Send(At(GuiMessage::kPenUp, gPlot->bounds.left + 4, gPlot->bounds.top + 3));
  Settle();
  EXPECT_EQ(shown, (std::vector<std::string>{SysMessageText(347)})) << "Wrong Argument Type";
  EXPECT_FALSE(Exists()) << "the summary table is deleted";
  EXPECT_EQ(w->Function(), "");
  EXPECT_EQ(w->FormulaText(), "");
  EXPECT_EQ(main->FindPaneByType(GraphWindow::kType), nullptr) << "no graph window";
  std::vector<std::string> cells;
  for (TextLabel* l : w->CellLabels()) cells.push_back(l->Text() != nullptr ? l->Text() : "");
  ASSERT_GE(cells.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + 4),
            (std::vector<std::string>{"x", "f'(x)", "f''(x)", "f(x)"}));
  for (std::size_t i = 4; i < cells.size(); ++i) EXPECT_EQ(cells[i], "") << "cell " << i;
  EXPECT_EQ(w->EditText(), "x");
}

// What the edit line shows: on the variable column the row's meaning (x,
// f', f'', f), elsewhere the cell's text; the label clicks move the
// cursor the same way.
TEST_F(SummaryLinkTest, TheEditLineFollowsTheCursorAndTheClicks) {
  graphtest::ModalSteps boxes({});
  SummaryTableWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->FirstText().empty());
  std::vector<std::string> column;
  for (int row = 0; row < 4; ++row) {
    if (row > 0) Key(w, 607);
    column.push_back(w->EditText());
  }
  EXPECT_EQ(column, (std::vector<std::string>{"x", w->FirstText(), w->SecondText(), w->Function()}));
  Tap(LabelOf(w, SummaryTableWindow::kRowNameId, 1));
  EXPECT_EQ(w->EditText(), w->FirstText());
  Tap(LabelOf(w, SummaryTableWindow::kRowNameId + 2, 1));
  EXPECT_EQ(w->EditText(), w->Function());
  Tap(LabelOf(w, 1101, 4));
  EXPECT_FALSE(w->GridState().onVariableColumn);
  EXPECT_EQ(w->EditText(), "\xEE\x94") << "the first interval's arrow";
  Tap(LabelOf(w, 1100, 1));
  EXPECT_EQ(w->EditText(), "x");
  // Without a function the rows are named, the primes written as the
  // labels write them: the edit line's font has no prime glyph either.
  w->DeleteTable();
  EXPECT_EQ(w->Function(), "");
  EXPECT_EQ(w->EditText(), "x");
  Key(w, 607);
  EXPECT_EQ(w->EditText(), "f'(x)");
  Key(w, 607);
  EXPECT_EQ(w->EditText(), "f''(x)");
  // There the left key climbs like the up key.
  Key(w, 608);
  EXPECT_TRUE(w->GridState().onVariableColumn);
  EXPECT_EQ(w->EditText(), "f'(x)");
}

// Row names and interval texts sit left, point values right, an
// interval's sign or arrow centred, an "Error" point value left.
TEST_F(SummaryLinkTest, CellsAreAlignedByWhatTheyHold) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "1/x", 0, 1, nullptr), 0);
  graphtest::ModalSteps boxes({});
  SummaryTableWindow* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(boxes.Closed(), 0);
  int rows = 0;
  int columns = 0;
  w->TableSize(&rows, &columns);
  ASSERT_EQ(columns, 4) << "names, interval, the point 0, interval";
  struct Case {
    int row;
    int column;
    std::uint16_t alignment;
  };
  const Case cases[] = {
      {1, 0, gui_button::kLeftAligned},   {0, 2, gui_button::kRightAligned}, {0, 1, gui_button::kLeftAligned},
      {1, 1, gui_button::kCaptionButton}, {3, 1, gui_button::kCaptionButton},
  };
  for (const Case& c : cases) EXPECT_EQ(w->CellAlignment(c.row, c.column), c.alignment) << c.row << "," << c.column;
  EXPECT_EQ(w->ShownCellText(3, 2), "Error") << "1/x at 0: undefined";
  EXPECT_EQ(w->CellAlignment(3, 2), gui_button::kLeftAligned);
}


// A click on a cell label of the grid (as the labels are laid out: each
// column's rows added at the front of the panel's list) reaches the window
// with its row counted from the list.
TEST_F(SummaryLinkTest, ACellLabelsClickTakesItsRowFromTheLabelList) {
  graphtest::ModalSteps boxes({});
  SummaryTableWindow* w = Open();
  ASSERT_NE(w, nullptr);
  TableGridPanel* panel = w->GridPanel();
  ASSERT_NE(panel, nullptr);
  GuiMessage click(GuiMessage::SignalType(1101, gui_signal::kClicked), panel);
  click.code = 1101;
  click.source = LabelOf(w, 1101, 2);
  ASSERT_NE(click.source, nullptr);
  panel->Message(click);
  EXPECT_EQ(w->GridState().cursorRow, 2);
  EXPECT_EQ(w->GridState().cursorColumn, 2);
  EXPECT_FALSE(w->GridState().onVariableColumn);
  EXPECT_EQ(w->EditText(), "+") << "f' in the first interval";
}

}  // namespace
