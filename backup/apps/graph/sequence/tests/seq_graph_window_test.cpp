// The sequence graph window: opened by the factory for its requests, its
// icon bar and view chooser, the windows its buttons open, and the trace of
// the sequence graphs, whose points and readouts must be the rows of the
// sequence table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "backup/apps/graph/sequence/seq_view_choices.h"
#include "backup/apps/graph/sequence/sequence_table.h"
#include "backup/apps/graph/sequence/tests/sequence_fixture.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/apps/graph/window/seq_graph_window.h"
#include "backup/framework/controls/choice_box.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/apps/graph/tests/app_pane_fixture.h"

namespace {

using graphtest::D;
using seqtest::SeqStore;

class SeqGraphWindowTest : public graphtest::AppPaneTest {
 protected:
  void SetUp() override {
    AppPaneTest::SetUp();
    GraphRegisterWindows();
  }
  // a(n+1) = a(n)+2 from 1 and b(n+1) = 2b(n) from 1, n = 0..5, the view
  // holding every term and sum.
  static void TwoSequences(bool sums) {
    SeqStore::Define(1, kSeqNext0, seqtest::An() + "+2");
    SeqStore::StartValue(1, 0, "1");
    SeqStore::Define(2, kSeqNext0, "2" + seqtest::An('b'));
    SeqStore::StartValue(2, 0, "1");
    SeqStore::Range("0", "5");
    SysSetSetupFlag(7, sums ? 1 : 0);
    for (auto [slot, text] : {std::pair{kViewXMin, "-1"}, std::pair{kViewXMax, "7"}, std::pair{kViewYMin, "-5"},
                              std::pair{kViewYMax, "70"}}) {
      SeqStore::SystemReal(kViewVariableCodes[slot], text);
    }
    ASSERT_EQ(SeqTableGenerate(), 0);
  }
  SeqGraphWindow* Open(int request) {
    auto* w = dynamic_cast<SeqGraphWindow*>(AppOpenWindow(request, nullptr, 1));
    Settle();
    return w;
  }
  static BcdReal SystemReal(const char* name) {
    BcdReal v{};
    McsReadItemBytes("system", name, 0, 12, v.bytes);
    return v;
  }
};

TEST_F(SeqGraphWindowTest, TheFactoryOpensTheVariantForItsRequests) {
  TwoSequences(false);
  SeqGraphWindow* w = Open(3000);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->TypeCode(), GraphWindow::kType);
  EXPECT_EQ(w->Variant(), kSeqGraphVariant);
  // The same variant is reused; the plain graph window replaces it.
  EXPECT_EQ(AppOpenWindow(3000, nullptr, 1), w);
  auto* plain = dynamic_cast<GraphWindow*>(AppOpenWindow(204, nullptr, 1));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Variant(), GraphWindow::kType);
  EXPECT_EQ(dynamic_cast<SeqGraphWindow*>(plain), nullptr);
  // Each request draws its own way: the Link and G-Connect joined, G-Plot
  // as marks (asked from the other pane: an active window of the same
  // variant is returned as it is).
  for (auto [request, drawing] : {std::pair{3010, 3135}, std::pair{3111, 3135}, std::pair{3112, 3183}}) {
    if (AppWorkWindow* other = main->OtherPane(main->MenuOwner())) root->SetFocus(other);
    Settle();
    SeqGraphWindow* again = Open(request);
    ASSERT_NE(again, nullptr) << request;
    EXPECT_EQ(again->Variant(), kSeqGraphVariant) << request;
    EXPECT_EQ(again->ProgramDrawId(), drawing) << request;
  }
}

TEST_F(SeqGraphWindowTest, ItsIconBarHoldsTheChooserAndTheSequenceWindows) {
  SysSetSetupFlag(7, 0);
  SeqSetViewMode(3);
  SeqGraphWindow* w = Open(3000);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->ToolBar(), nullptr);
  std::vector<int> ids;
  for (Widget* c = w->ToolBar()->Page(0)->firstChild; c != nullptr; c = c->next) ids.push_back(c->id);
  ASSERT_NE(w->ViewChooser(), nullptr);
  EXPECT_EQ(w->ViewChooser()->EntryCount(), kSeqViewModes);
  EXPECT_EQ(w->ViewChooser()->CurrentIndex(), 3);
  for (int id : {210, 216, 3006, 1905, 1904}) {
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  }
  // Activation and Clear All show the view mode again.
  SeqSetViewMode(1);
  w->OnMenuOwnerLost();
  w->OnMenuOwnerGained();
  EXPECT_EQ(w->ViewChooser()->CurrentIndex(), 1);
  SeqSetViewMode(4);
  {
    // Clear All cancelled (its question closed): the chooser still follows
    // the settings.
    graphtest::ModalSteps none({});
    Signal(w, 1914);
  }
  EXPECT_EQ(w->ViewChooser()->CurrentIndex(), 4);
}

TEST_F(SeqGraphWindowTest, ButtonsAndChoicesOpenTheirWindows) {
  SeqGraphWindow* w = Open(3000);
  ASSERT_NE(w, nullptr);
  // The Sequence editor, the history and the table views are stood for by
  // a plain window of type 231.
  AppWindowRow stand;
  stand.type = 231;
  stand.build = [](const Rect& pane, AppMainWindow* m) -> AppWorkWindow* {
    auto* made = new AppWorkWindow(pane, nullptr, nullptr, m);
    made->SetTypeCode(231);
    return made;
  };
  const int ids[] = {210, 216, 3104, 3106, 3108};
  for (int id : ids) AppRegisterWindow(id, stand);
  for (int id : ids) {
    root->SetFocus(w);
    Settle();
    ASSERT_EQ(main->MenuOwner(), w) << id;
    Signal(w, id);
    Settle();
    ASSERT_NE(main->MenuOwner(), nullptr) << id;
    EXPECT_EQ(main->MenuOwner()->typeCode, 231) << id;
  }
}

// The trace of each sequence graph: every point is the row of SqResult,
// n in box A and the term or the running sum, named, in box B; up and down
// go to the other sequence at the same point number.
TEST_F(SeqGraphWindowTest, TraceWalksTheRowsOfTheSequenceTable) {
  TwoSequences(true);
  const int width = SeqGroupWidth(0, true);  // term, sum
  struct TraceCase {
    int command;
    int termOffset;  // 0 the terms, 1 the running sums
    const char* firstName;
    const char* secondName;
  };
  const TraceCase cases[] = {
      {3135, 0, "a\xEC\xFE=", "b\xEC\xFE="},
      {3184, 1, "\xEE\x51" "a\xEC\xFE=", "\xEE\x51" "b\xEC\xFE="},
      {3183, 0, "a\xEC\xFE=", "b\xEC\xFE="},
  };
  SeqGraphWindow* w = Open(3000);
  ASSERT_NE(w, nullptr);
  const int rows = SeqStore::Rows();
  ASSERT_EQ(rows, 6);
  for (const TraceCase& c : cases) {
    SCOPED_TRACE(c.command);
    Signal(w, c.command);
    ASSERT_EQ(w->ProgramDrawId(), c.command);
    ASSERT_EQ(w->View().ItemCount(), 2);
    Signal(w, 3008);
    ASSERT_EQ(w->Mode(), kGraphModeAnalysis);
    for (int sequence = 0; sequence < 2; ++sequence) {
      const int column = 1 + sequence * width + c.termOffset;
      for (int r = 0; r < rows; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(D(w->Point().x), D(SeqStore::Cell(r, 0)));
        EXPECT_EQ(D(w->Point().y), D(SeqStore::Cell(r, column)));
        EXPECT_EQ(D(SystemReal("\xE4\x30")), D(SeqStore::Cell(r, 0)));
        EXPECT_EQ(D(SystemReal("\xE4\x31")), D(SeqStore::Cell(r, column)));
        ASSERT_NE(w->ReadoutX(), nullptr);
        EXPECT_EQ(std::string(w->ReadoutX()->DisplayText()), "n=" + std::to_string(r));
        const std::string name = sequence == 0 ? c.firstName : c.secondName;
        EXPECT_EQ(std::string(w->ReadoutY()->DisplayText()).substr(0, name.size()), name);
        EXPECT_EQ(D(w->ReadoutY()->Value()), D(SeqStore::Cell(r, column)));
        if (r + 1 < rows) Key(w, 609);
      }
      // Right on the last point stays there.
      Key(w, 609);
      EXPECT_EQ(D(w->Point().x), D(SeqStore::Cell(rows - 1, 0)));
      if (sequence == 0) {
        // Down: the other sequence at the same point number, then back
        // to its first point.
        Key(w, 607);
        EXPECT_EQ(D(w->Point().y), D(SeqStore::Cell(rows - 1, column + width)));
        for (int r = 0; r < rows; ++r) Key(w, 608);
        EXPECT_EQ(D(w->Point().x), D(SeqStore::Cell(0, 0)));
      }
    }
    // Down wraps to the first sequence; Esc ends the trace.
    Key(w, 607);
    EXPECT_EQ(D(w->Point().y), D(SeqStore::Cell(rows - 1, 1 + c.termOffset)));
    Key(w, 27);
    EXPECT_EQ(w->Mode(), kGraphModeIdle);
  }
}

TEST_F(SeqGraphWindowTest, TheLinkDrawsTheTermsConnected) {
  TwoSequences(false);
  SeqGraphWindow* w = Open(3010);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ProgramDrawId(), 3135);
  ASSERT_EQ(w->View().ItemCount(), 2);
  EXPECT_NE(w->View().Item(0).extraFlags & 0x02, 0);  // joined
  // A Cls from the menu repeats the drawing; the memory-cleared broadcast
  // forgets it.
  Signal(w, 3013);
  EXPECT_EQ(w->View().ItemCount(), 2);
  GuiMessage cleared(app_msg::kStateChanged, w);
  cleared.code = 1914;
  w->Message(cleared);
  EXPECT_EQ(w->ProgramDrawId(), 0);
  EXPECT_EQ(w->View().ItemCount(), 0);
}

// With running sums shown, G-Connect asks for the sequence or its sum; the
// sum chosen draws the sums (3184), and a Cls from the menu repeats them.
TEST_F(SeqGraphWindowTest, TheSumChosenInTheTypeDialogIsDrawnAgainByCls) {
  TwoSequences(true);
  SeqGraphWindow* w = Open(3000);
  ASSERT_NE(w, nullptr);
  kittest::Pump() = [] {
    Widget* dialog = GuiGetRoot()->firstChild;
    auto* term = dynamic_cast<RadioButton*>(dialog->FindById(1280, 1));
    auto* sum = dynamic_cast<RadioButton*>(dialog->FindById(1281, 1));
    if (term == nullptr || sum == nullptr) return;
    term->SetSelected(false);
    sum->SetSelected(true);
    GuiMessage ok(GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked), dialog);
    ok.code = gui_id::kOk;
    GuiGetMessageQueue()->Push(ok);
    kittest::Pump() = nullptr;
  };
  Signal(w, 3111);
  EXPECT_EQ(w->ProgramDrawId(), 3184);
  ASSERT_EQ(w->View().ItemCount(), 2);
  EXPECT_NE(w->View().Item(0).extraFlags & 0x01, 0);  // the sums' column
  w->View().ClearItems();
  Signal(w, 3013);
  ASSERT_EQ(w->View().ItemCount(), 2);
  EXPECT_NE(w->View().Item(1).extraFlags & 0x01, 0);
  EXPECT_EQ(w->View().SequenceColumn(1), 1 + SeqGroupWidth(0, true) + 2);
}

}  // namespace
