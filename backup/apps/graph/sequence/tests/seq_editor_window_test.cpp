// The Sequence editor on the calculator screen: the rows of each recursion
// type and of the Explicit page, EXE storing formulas and start values,
// emptying a formula, the selection boxes, the menus by page and type, the
// bar's choosers, Clear All, and the store before a table opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/apps/graph/sequence/seq_editor_store.h"
#include "backup/apps/graph/sequence/seq_editor_window.h"
#include "backup/apps/graph/sequence/tests/sequence_fixture.h"
#include "backup/apps/graph/tests/app_pane_fixture.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/framework/controls/choice_box.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"

namespace {

using seqtest::SeqStore;

// A stand-in table window for request 3104: records that it was opened.
int seqEditorTableOpened = 0;
void SeqEditorTableRecorder(int) { ++seqEditorTableOpened; }

class SeqEditorTest : public graphtest::AppPaneTest {
 protected:
  void SetUp() override {
    AppPaneTest::SetUp();
    SeqEditorRegisterWindow();
    AppWindowRow table;
    table.runDialog = SeqEditorTableRecorder;
    AppRegisterWindow(3104, table);
    seqEditorTableOpened = 0;
  }
  void BeforeMainWindow() override {
    ASSERT_EQ(MathEditorInstall(), 1);
    MathEmptyNodeCreate();
  }
  void TearDown() override {
    // The windows go first; core stop has put the editor's services back.
    AppPaneTest::TearDown();
    MathEmptyNodeRelease();
  }
  SeqEditorWindow* Open() {
    auto* w = dynamic_cast<SeqEditorWindow*>(AppOpenWindow(210, nullptr, 1));
    Settle();
    return w;
  }
  void Type(MathEdit* edit, const char* text) {
    root->SetFocus(edit);
    for (const char* p = text; *p != '\0'; ++p) Key(edit, static_cast<unsigned char>(*p));
    Settle();
  }
  void Exe(MathEdit* edit) {
    Key(edit, 13);
    Settle();
  }
  void Click(Widget* w, int id) {
    Signal(w, id);
    Settle();
  }
  // The next modal box is answered with the button id; its count kept.
  void AnswerBoxes(int answer) {
    kittest::Pump() = [this, answer] {
      ++boxes;
      Widget* box = GuiGetRoot()->firstChild;
      GuiMessage m(GuiMessage::SignalType(static_cast<std::uint16_t>(answer), gui_signal::kClicked), box);
      m.code = static_cast<std::uint16_t>(answer);
      GuiGetMessageQueue()->Push(m);
    };
  }
  static std::vector<std::string> Labels(SeqEditorWindow* w) {
    std::vector<std::string> out;
    for (SeqEditorRow* row : w->Tabs().Rows()) out.push_back(row->Label());
    return out;
  }
  static bool ItemExists(int kind, int index, int start) {
    char name[3];
    SeqItemName(name, kind, index, start);
    return McsFindItem("system", name, nullptr, nullptr, nullptr, nullptr) == 0;
  }
  static double StartValue(int index, int start) {
    char name[3];
    SeqItemName(name, kSeqNext0, index, start);
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    if (McsFindItem("system", name, nullptr, nullptr, &data, &size) != 0 || size < 12) return -999;
    BcdReal v{};
    std::memcpy(v.bytes, data, 12);
    return BcdToDouble(v);
  }

  int boxes = 0;
};

// Labels use the calculator's subscripts: n 0xFE, + 0xFA, digits 0xF0...
std::string SeqSubName(const char* letterAndDigits) {
  std::string out;
  for (const char* p = letterAndDigits; *p != '\0'; ++p) {
    if (*p == 'n') {
      out += "\xEC\xFE";
    } else if (*p == '+') {
      out += "\xEC\xFA";
    } else if (*p >= '0' && *p <= '2') {
      out += '\xEC';
      out += static_cast<char>(0xF0 + (*p - '0'));
    } else {
      out += *p;
    }
  }
  return out;
}

TEST_F(SeqEditorTest, EachTypeAndTheExplicitPageShowTheirRowsInOrder) {
  SeqStore::Define(2, kSeqTwoTerm1, seqtest::An('b') + "+1");
  // Start values show "=" when their item exists (the reset makes some).
  const auto start = [](const char* name) {
    const int index = name[0] - 'a' + 1;
    return SeqSubName(name) + (ItemExists(kSeqNext0, index, name[1] - '0' + 1) ? "=" : ":");
  };
  const struct {
    int type;
    int form;
    std::vector<std::string> labels;
  } cases[] = {
      {0, 0, {SeqSubName("an+1:"), start("a0"), SeqSubName("bn+1:"), start("b0"), SeqSubName("cn+1:"), start("c0")}},
      {1, 0, {SeqSubName("an+1:"), start("a1"), SeqSubName("bn+1:"), start("b1"), SeqSubName("cn+1:"), start("c1")}},
      {2, 0, {SeqSubName("an+2:"), start("a0"), start("a1"), SeqSubName("bn+2="), start("b0"), start("b1"), SeqSubName("cn+2:"),
              start("c0"), start("c1")}},
      {3, 0, {SeqSubName("an+2:"), start("a1"), start("a2"), SeqSubName("bn+2="), start("b1"), start("b2"), SeqSubName("cn+2:"),
              start("c1"), start("c2")}},
      {0, 1, {SeqSubName("anE:"), SeqSubName("bnE:"), SeqSubName("cnE:")}},
  };
  for (const auto& c : cases) {
    SysSetSetupFlag(30, static_cast<std::uint8_t>(c.type));
    SeqSetEditorForm(c.form);
    SeqEditorWindow* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->typeCode, 210);
    EXPECT_EQ(Labels(w), c.labels) << "type " << c.type << " form " << c.form;
    EXPECT_EQ(w->Tabs().Page(), c.form);
    // Rows one pixel apart, twelve pixels short of the page's right edge.
    const auto& rows = w->Tabs().Rows();
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i]->bounds.top, rows[i - 1]->bounds.bottom + 2);
    EXPECT_EQ(rows[0]->bounds.right, w->Tabs().RowPage()->bounds.right - SeqEditorTabs::kRightMargin);
    main->CloseWindow(w);
    Settle();
  }
}

TEST_F(SeqEditorTest, ExeStoresTheFormulaAndTheStartValueAndMovesDown) {
  SeqEditorWindow* w = Open();
  ASSERT_NE(w, nullptr);
  SeqEditorRow* formula = w->Tabs().Rows()[0];
  SeqEditorRow* start = w->Tabs().Rows()[1];
  Type(formula->Edit(), "n+1");
  EXPECT_EQ(formula->Label(), SeqSubName("an+1="));
  EXPECT_FALSE(ItemExists(kSeqNext0, 1, 0));  // typing stores nothing
  Exe(formula->Edit());
  std::string text;
  int selection = 0;
  ASSERT_EQ(SeqQueryDefinition(1, &text, &selection, kSeqNext0), 1);
  EXPECT_EQ(selection, 1);
  EXPECT_TRUE(formula->IsSelected());
  EXPECT_EQ(root->Focus(), start->Edit());
  Type(start->Edit(), "3/4");
  Exe(start->Edit());
  EXPECT_DOUBLE_EQ(StartValue(1, 1), 0.75);
  EXPECT_EQ(start->Label(), SeqSubName("a0="));
  EXPECT_EQ(root->Focus(), w->Tabs().Rows()[2]->Edit());
  // A formula that does not convert shows its error and stays unstored.
  SeqEditorRow* second = w->Tabs().Rows()[2];
  Type(second->Edit(), "2+");
  AnswerBoxes(gui_id::kOk);
  Exe(second->Edit());
  EXPECT_EQ(boxes, 1);
  EXPECT_FALSE(ItemExists(kSeqNext0, 2, 0));
  EXPECT_FALSE(second->IsSelected());
  EXPECT_EQ(root->Focus(), second->Edit());
}

TEST_F(SeqEditorTest, EmptyingARecursiveFormulaDeletesItAndResetsItsStartValues) {
  SeqStore::Define(1, kSeqTwoTerm0, seqtest::An() + "+1");
  SeqStore::StartValue(1, 0, "4");
  SeqStore::StartValue(1, 1, "7");
  SysSetSetupFlag(30, 2);
  SeqEditorWindow* w = Open();
  const auto& rows = w->Tabs().Rows();
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_TRUE(rows[0]->IsSelected());
  EXPECT_EQ(rows[1]->Text(), "4");
  MathEdit* edit = rows[0]->Edit();
  root->SetFocus(edit);
  GuiMessage clear(GuiMessage::kClear, edit);
  edit->Message(clear);
  Settle();
  EXPECT_FALSE(ItemExists(kSeqTwoTerm0, 1, 0));
  EXPECT_DOUBLE_EQ(StartValue(1, 1), 0);
  EXPECT_DOUBLE_EQ(StartValue(1, 2), 0);
  EXPECT_EQ(rows[1]->Text(), "0");
  EXPECT_EQ(rows[2]->Text(), "0");
  EXPECT_EQ(rows[0]->Label(), SeqSubName("an+2:"));
  EXPECT_FALSE(rows[0]->IsSelected());
  int selection = -1;
  SeqQueryDefinition(1, nullptr, &selection, kSeqTwoTerm0);
  EXPECT_EQ(selection, 0);
}

TEST_F(SeqEditorTest, OnlyDefinedFormulaRowsCanBeSelected) {
  SeqStore::Define(1, kSeqNext0, seqtest::An() + "+1", false);
  SeqEditorWindow* w = Open();
  const auto& rows = w->Tabs().Rows();
  const auto tap = [this](SeqEditorRow* row) {
    const int y = (row->bounds.top + row->bounds.bottom) / 2;
    Send(At(GuiMessage::kPenDown, row->bounds.left + 3, y));
    Send(At(GuiMessage::kPenUp, row->bounds.left + 3, y));
  };
  tap(rows[0]);
  EXPECT_TRUE(rows[0]->IsSelected());
  int selection = 0;
  SeqQueryDefinition(1, nullptr, &selection, kSeqNext0);
  EXPECT_EQ(selection, 1);
  tap(rows[0]);
  EXPECT_FALSE(rows[0]->IsSelected());
  // An empty formula row and a start-value row take no selection.
  tap(rows[2]);
  EXPECT_FALSE(rows[2]->IsSelected());
  rows[1]->SetSelected(true);
  EXPECT_FALSE(rows[1]->IsSelected());
}

TEST_F(SeqEditorTest, TheMenusFollowThePageAndTheType) {
  SeqEditorWindow* w = Open();
  ASSERT_NE(w, nullptr);
  const struct {
    int type;  // 3136.. chosen on the Recursive page, 0 for the Explicit page
    std::vector<int> enabledNames;
  } cases[] = {
      {3137, {3168, 3169, 3170, 3171}},
      {3139, {3165, 3166, 3167, 3168, 3169, 3170, 3171}},
      {0, {3159, 3160, 3161, 3171}},
  };
  for (const auto& c : cases) {
    if (c.type != 0) {
      Click(w, c.type);
      EXPECT_EQ(SysGetSetupFlag(30), c.type - 3136);
      ASSERT_NE(w->TypeChooser(), nullptr);
      EXPECT_EQ(w->TypeChooser()->CurrentIndex(), c.type - 3136);
    } else {
      w->Tabs().SelectPage(1);
      Settle();
      EXPECT_EQ(SeqGetEditorForm(), 1);
      EXPECT_EQ(w->TypeChooser(), nullptr);
      EXPECT_EQ(Labels(w), (std::vector<std::string>{SeqSubName("anE:"), SeqSubName("bnE:"), SeqSubName("cnE:")}));
    }
    std::vector<int> enabled;
    for (int id = 3159; id <= 3171; ++id) {
      if (w->MenuItemEnabled(id)) enabled.push_back(id);
    }
    EXPECT_EQ(enabled, c.enabledNames) << c.type;
    for (int t = 3136; t <= 3139; ++t) {
      EXPECT_EQ(w->MenuItemEnabled(t), c.type != 0) << t;
      EXPECT_EQ(w->MenuItemChecked(t), t == c.type) << t;
    }
  }
  // The Explicit page's bar has the n button where the type chooser stood.
  bool hasN = false;
  for (Widget* c = w->ToolBar()->Page(0)->FirstChild(); c != nullptr; c = c->NextSibling()) {
    hasN = hasN || c->id == 3171;
  }
  EXPECT_TRUE(hasN);
  // n from the menu goes into the focused entry.
  MathEdit* edit = w->Tabs().Rows()[0]->Edit();
  root->SetFocus(edit);
  Click(w, 3171);
  EXPECT_EQ(w->Tabs().Rows()[0]->Text(), "n");
}

// The history's start-value and Calc menu ids insert their texts into the
// editor's focused entry too (rSolve and the sum sign with "(").
TEST_F(SeqEditorTest, TheHistorysMenuIdsInsertTheirTextsIntoTheFocusedEntry) {
  SeqEditorWindow* w = Open();
  ASSERT_NE(w, nullptr);
  MathEdit* edit = w->Tabs().Rows()[0]->Edit();
  root->SetFocus(edit);
  for (int id : {3179, 3172, 3181, 3182}) Click(w, id);
  EXPECT_EQ(w->Tabs().Rows()[0]->Text(), "a\xEC\xF1" "c\xEC\xF2" "rSolve(" "\xEE\x51(");
}

TEST_F(SeqEditorTest, AViewModeStoresEveryRowFirstAndAnInvalidRowStopsIt) {
  SeqEditorWindow* w = Open();
  const auto& rows = w->Tabs().Rows();
  Type(rows[0]->Edit(), "n");
  Type(rows[2]->Edit(), "2*");
  AnswerBoxes(gui_id::kOk);
  Click(w, 3104);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(seqEditorTableOpened, 0);
  EXPECT_TRUE(ItemExists(kSeqNext0, 1, 0));  // stored before the failing row
  EXPECT_FALSE(ItemExists(kSeqNext0, 2, 0));
  EXPECT_EQ(root->Focus(), rows[2]->Edit());
  kittest::Pump() = nullptr;
  // Mended, the table opens in view mode 0; every start value is stored.
  MathEdit* edit = rows[2]->Edit();
  GuiMessage clear(GuiMessage::kClear, edit);
  edit->Message(clear);
  Type(edit, "2");
  SeqSetViewMode(3);
  Click(w, 3104);
  EXPECT_EQ(seqEditorTableOpened, 1);
  EXPECT_EQ(SeqGetViewMode(), 0);
  EXPECT_TRUE(ItemExists(kSeqNext0, 2, 0));
  EXPECT_DOUBLE_EQ(StartValue(3, 1), 0);
}

TEST_F(SeqEditorTest, ClearAllDeletesEveryDefinitionAndGoesBackToTheFirstType) {
  SeqStore::Define(1, kSeqExplicit, "n^2");
  SeqStore::Define(2, kSeqTwoTerm0, seqtest::An('b'));
  SeqStore::Define(3, kSeqNext0, seqtest::An('c'));
  SeqStore::StartValue(3, 0, "5");
  SysSetSetupFlag(30, 3);
  SeqSetViewMode(2);
  SeqSetEditorForm(1);
  SeqEditorWindow* w = Open();
  ASSERT_EQ(w->Tabs().Page(), 1);
  AnswerBoxes(gui_id::kCancel);
  Click(w, 1914);
  EXPECT_TRUE(ItemExists(kSeqExplicit, 1, 0));  // refused: nothing changed
  AnswerBoxes(gui_id::kOk);
  Click(w, 1914);
  kittest::Pump() = nullptr;
  EXPECT_FALSE(ItemExists(kSeqExplicit, 1, 0));
  EXPECT_FALSE(ItemExists(kSeqTwoTerm0, 2, 0));
  EXPECT_FALSE(ItemExists(kSeqNext0, 3, 0));
  EXPECT_DOUBLE_EQ(StartValue(3, 1), 0);
  EXPECT_EQ(SysGetSetupFlag(30), 0);
  EXPECT_EQ(SeqGetViewMode(), 0);
  EXPECT_EQ(SeqGetEditorForm(), 0);
  EXPECT_EQ(w->Tabs().Page(), 0);
  EXPECT_EQ(w->Tabs().Kind(), kSeqNext0);
  EXPECT_NE(w->TypeChooser(), nullptr);
}

TEST_F(SeqEditorTest, ClosingTheWindowStoresWhatWasTyped) {
  SeqEditorWindow* w = Open();
  Type(w->Tabs().Rows()[0]->Edit(), "n*2");
  GuiMessage close(app_msg::kMayClose, w);
  w->Message(close);
  Settle();
  EXPECT_TRUE(ItemExists(kSeqNext0, 1, 0));
  EXPECT_EQ(GuiGetRoot()->firstChild, main);  // the progress box went
}

TEST_F(SeqEditorTest, ALongFormulaIsShownCutAndStaysWholeUntilItIsEdited) {
  // Its first 500 characters end in "+": a cut that does not parse.
  std::string text = "1";
  while (text.size() < 700) text += "+" + seqtest::An();
  SeqStore::Define(1, kSeqNext0, text);
  const auto shownCharacters = [](const std::string& shown) {
    int characters = 0;
    for (std::size_t at = 0; at < shown.size(); ++characters) at += static_cast<unsigned char>(shown[at]) >= 0xEC ? 2 : 1;
    return characters;
  };
  // Opened, shown cut, then the table opened and the window closed: the
  // stored formula stays whole and nothing complains.
  AnswerBoxes(gui_id::kOk);  // any error box is counted and answered
  SeqEditorWindow* w = Open();
  SeqEditorRow* row = w->Tabs().Rows()[0];
  EXPECT_EQ(shownCharacters(row->Text()), 500);
  EXPECT_TRUE(row->Defined());
  Click(w, 3104);
  EXPECT_EQ(seqEditorTableOpened, 1);
  EXPECT_EQ(boxes, 0);
  Exe(row->Edit());
  EXPECT_EQ(boxes, 0);
  EXPECT_TRUE(row->IsSelected());
  GuiMessage close(app_msg::kMayClose, w);
  w->Message(close);
  Settle();
  EXPECT_EQ(SeqFormulaText(1, kSeqNext0), text);
  // An edit of the shown text is what the person stores.
  w = Open();
  row = w->Tabs().Rows()[0];
  MathEdit* edit = row->Edit();
  GuiMessage clear(GuiMessage::kClear, edit);
  edit->Message(clear);
  Type(edit, "n+5");
  Exe(edit);
  std::string stored;
  ASSERT_EQ(SeqQueryDefinition(1, &stored, nullptr, kSeqNext0), 1);
  EXPECT_EQ(SeqFormulaText(1, kSeqNext0), "n+5");
}

TEST_F(SeqEditorTest, CursorKeysMoveBetweenRowsAndTheLastRowIsScrolledIntoView) {
  SysSetSetupFlag(30, 3);  // nine rows, more than the half pane shows
  SeqEditorWindow* w = Open();
  const auto& rows = w->Tabs().Rows();
  ASSERT_EQ(rows.size(), 9u);
  Window* page = w->Tabs().RowPage();
  ASSERT_GT(rows.back()->bounds.bottom, page->client.bottom);
  rows[0]->FocusEntry(false);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    GuiMessage down = GuiMessage::Key(607, 0);
    down.target = root->Focus();
    Send(down);
    ASSERT_EQ(root->Focus(), rows[i]->Edit()) << i;
    EXPECT_GE(rows[i]->Edit()->bounds.top, page->client.top) << i;
    EXPECT_LE(rows[i]->Edit()->bounds.bottom, page->client.bottom) << i;
  }
  // Down from the last row stays; up brings the first row back to the top.
  GuiMessage down = GuiMessage::Key(607, 0);
  down.target = root->Focus();
  Send(down);
  EXPECT_EQ(root->Focus(), rows.back()->Edit());
  for (std::size_t i = rows.size() - 1; i > 0; --i) {
    GuiMessage up = GuiMessage::Key(606, 0);
    up.target = root->Focus();
    Send(up);
  }
  EXPECT_EQ(root->Focus(), rows[0]->Edit());
  EXPECT_EQ(rows[0]->Edit()->bounds.top, page->client.top);
  // The rows stay one pixel apart through the scrolling.
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i]->bounds.top, rows[i - 1]->bounds.bottom + 2);
}

TEST_F(SeqEditorTest, ClearSheetDeletesTheCurrentKindOnlyAndARefreshFollowsTheStoredForm) {
  SeqStore::Define(1, kSeqNext0, seqtest::An() + "+1");
  SeqStore::Define(2, kSeqNext0, seqtest::An('b') + "*2");
  SeqStore::Define(1, kSeqExplicit, "n");
  SeqEditorWindow* w = Open();
  AnswerBoxes(gui_id::kOk);
  Click(w, 3156);
  kittest::Pump() = nullptr;
  EXPECT_EQ(boxes, 1);
  EXPECT_FALSE(ItemExists(kSeqNext0, 1, 0));
  EXPECT_FALSE(ItemExists(kSeqNext0, 2, 0));
  EXPECT_TRUE(ItemExists(kSeqExplicit, 1, 0));
  EXPECT_EQ(w->Tabs().Rows()[0]->Label(), SeqSubName("an+1:"));
  // A program chose the explicit form: the graph settings' refresh shows it.
  SeqSetEditorForm(1);
  Click(w, 3121);
  EXPECT_EQ(w->Tabs().Page(), 1);
  EXPECT_EQ(Labels(w), (std::vector<std::string>{SeqSubName("anE="), SeqSubName("bnE:"), SeqSubName("cnE:")}));
  EXPECT_EQ(w->Tabs().Rows()[0]->Text(), "n");
}

TEST_F(SeqEditorTest, TheGraphWindowIsToldOnlyWhenItShowsASequenceDrawing) {
  GraphRegisterWindows();
  auto* graph = dynamic_cast<GraphWindow*>(AppOpenWindow(204, nullptr, 1));
  ASSERT_NE(graph, nullptr);
  Settle();
  const auto notices = [this, graph] {
    SeqNotifyGraphWindow();
    int count = 0;
    for (const GuiMessage& m : Drain()) {
      count += m.type == app_msg::kStateChanged && m.code == 1914 && m.target == graph ? 1 : 0;
    }
    return count;
  };
  for (const int drawing : {3135, 3183, 3184, 3185}) {
    graph->SetProgramDrawId(static_cast<std::uint16_t>(drawing));
    EXPECT_EQ(notices(), 1) << drawing;
  }
  for (const int drawing : {0, 3097, 3109}) {
    graph->SetProgramDrawId(static_cast<std::uint16_t>(drawing));
    EXPECT_EQ(notices(), 0) << drawing;
  }
}

}  // namespace

namespace {

// The editor follows its pane: after each resize the tabs cover the client
// area and the page of rows fills the tabs' page area, its rows kept.
TEST_F(SeqEditorTest, ThePageFollowsTheWindowsNewSize) {
  SeqEditorWindow* w = Open();
  const std::size_t rows = w->Tabs().Rows().size();
  for (const Rect& pane : {app_layout::kWholeRect, app_layout::kUpperRect, app_layout::kLowerRect,
                           app_layout::kWholeRect}) {
    w->Resize(pane);
    Settle();
    EXPECT_TRUE(geo::Equal(w->Tabs().bounds, w->client));
    EXPECT_TRUE(geo::Equal(w->Tabs().RowPage()->bounds, w->Tabs().PageRect()));
    EXPECT_LT(w->Tabs().RowPage()->bounds.bottom, pane.bottom);
    EXPECT_GT(w->Tabs().RowPage()->bounds.bottom, pane.bottom - 20);
    EXPECT_EQ(w->Tabs().Rows().size(), rows);
  }
}

}  // namespace
