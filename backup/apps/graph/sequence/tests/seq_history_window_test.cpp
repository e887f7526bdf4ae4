// The sequence history on the calculator screen: a sum of a sequence name
// typed into its entry line is computed by the sequence table's stepper,
// its lines live in "system"\"seq_hist", and its menus insert names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "backup/apps/graph/sequence/seq_history_window.h"
#include "backup/apps/graph/sequence/tests/sequence_fixture.h"
#include "backup/apps/graph/tests/app_pane_fixture.h"
#include "backup/apps/main/main_start.h"
#include "backup/core/core_startup.h"
#include "backup/framework/controls/choice_box.h"
#include "backup/framework/editing/edit_line.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/program/prg_core_start.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "testing/program_kit_fixture.h"

namespace {

using seqtest::SeqStore;

class SeqHistorySheet : public appkit::ProgramKitTest {
 protected:
  void SetUp() override {
    ProgramKitTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(MainStartApplication(), 1);
    SeqHistoryRegisterWindow();
    AddMainWindow();
    SeqStore::Define(1, kSeqNext0, seqtest::An() + "+2");
    SeqStore::StartValue(1, 0, "1");
    SeqStore::Range("0", "4");
    ASSERT_NE(AppOpenWindow(216, nullptr, 1), nullptr);
  }
  static void Signal(Widget* w, int id) {
    GuiMessage m(static_cast<std::uint16_t>(id * 16 + 136), w);
    m.code = static_cast<std::uint16_t>(id);
    w->Message(m);
  }
  static std::string LineText(const EditLine* line) { return line->Text() != nullptr ? line->Text() : ""; }
  SeqHistoryWindow* Sheet() const { return dynamic_cast<SeqHistoryWindow*>(main->FindPaneByType(216)); }
  void EnterOnLast(const std::string& calcText) {
    HistoryRowBox* row = Sheet()->RowAt(Sheet()->RowCount() - 1);
    MathEdit* edit = row->Edit();
    root->SetFocus(edit);
    edit->SelectAll();
    edit->DeleteSelectionNow();
    edit->InsertText(CalcString(calcText.c_str()), false);
    Sheet()->RunFrom(edit);
  }

};

TEST_F(SeqHistorySheet, ASumOfASequenceIsComputedByTheStepper) {
  ASSERT_NE(Sheet(), nullptr);
  EnterOnLast("\xEE\x51(" + seqtest::An() + ",1,3)+1");
  ASSERT_GE(Sheet()->RowCount(), 3);
  EXPECT_EQ(HistorySheetWindow::RowText(Sheet()->RowAt(1), false), "16");  // 3+5+7+1
}

// A negative sum stands in the line as one value: squared as a whole, and
// a factor written before it multiplies it.
TEST_F(SeqHistorySheet, ANegativeSumIsOneValueInTheLine) {
  SeqStore::StartValue(1, 0, "-9");  // -9, -7, -5, -3, -1: the sum is -25
  struct Case {
    std::string typed;
    const char* answer;
  };
  const std::string sum = "\xEE\x51(" + seqtest::An() + ")";
  const Case cases[] = {{sum + "^2", "625"}, {"(2" + sum + ")^2", "2500"}, {"1-" + sum, "26"}};
  for (const Case& c : cases) {
    const int before = Sheet()->RowCount();
    EnterOnLast(c.typed);
    ASSERT_GE(Sheet()->RowCount(), before + 2) << c.typed;
    EXPECT_EQ(HistorySheetWindow::RowText(Sheet()->RowAt(before), false), c.answer) << c.typed;
  }
}

// In Standard mode a sum is shown exact only where it is: whole terms give
// their exact sum past 13 digits (not 20236502253000, the zeros of 13-digit
// additions), and terms a 13-digit real rounds give an approximate sum
// (not 1999999999999/1000000000000 for 2). The truths are exact fractions
// (tools/oracles/sequence_standard_sum_oracle.py).
TEST_F(SeqHistorySheet, StandardModeShowsASumExactOnlyWhereItIs) {
  SysSetSetupFlag(4, 0);
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) +
                   "/backup/apps/graph/sequence/tests/data/standard_sum_vectors.txt");
  ASSERT_TRUE(in.good());
  int cases = 0;
  for (std::string line; std::getline(in, line);) {
    SCOPED_TRACE(line);
    std::istringstream fields(line.substr(0, line.find(':')));
    int kind = 0;
    std::string formula, start;
    int lower = 0, upper = 0;
    fields >> kind >> formula >> start >> lower >> upper;
    const std::string truth = line.substr(line.find(": ") + 2);
    const bool explicitKind = kind == kSeqExplicit;
    std::string text;
    for (const char c : formula) text += c == 'a' ? seqtest::An() : std::string(1, c);
    SeqStore::Define(1, kind, text);
    if (!explicitKind) SeqStore::StartValue(1, 0, start.c_str());
    const int before = Sheet()->RowCount();
    EnterOnLast("\xEE\x51(" + (explicitKind ? seqtest::AnE() : seqtest::An()) + "," + std::to_string(lower) + "," +
                std::to_string(upper) + ")");
    ASSERT_GE(Sheet()->RowCount(), before + 2);
    std::string shown = HistorySheetWindow::RowText(Sheet()->RowAt(before), false);
    for (std::size_t at; (at = shown.find("\xEE\x03")) != std::string::npos;) shown.replace(at, 2, "E");
    for (std::size_t at; (at = shown.find("\xEE\x01")) != std::string::npos;) shown.replace(at, 2, "-");
    SCOPED_TRACE("shown " + shown);
    if (shown.find_first_of(".E") == std::string::npos) {
      // An exact form is the exact sum.
      EXPECT_EQ(shown, truth);
    } else {
      const std::size_t slash = truth.find('/');
      const long double value = slash == std::string::npos
                                    ? std::strtold(truth.c_str(), nullptr)
                                    : std::strtold(truth.substr(0, slash).c_str(), nullptr) /
                                          std::strtold(truth.substr(slash + 1).c_str(), nullptr);
      EXPECT_LE(std::fabs(std::strtold(shown.c_str(), nullptr) - value), 1e-9L * std::fabs(value));
    }
    ++cases;
  }
  EXPECT_GE(cases, 6);
}

TEST_F(SeqHistorySheet, TheMenusInsertSequenceNamesIntoTheFocusedLine) {
  HistoryRowBox* row = Sheet()->RowAt(Sheet()->RowCount() - 1);
  root->SetFocus(row->Edit());
  for (int id : {3170, 3180, 3181}) {
    GuiMessage m(static_cast<std::uint16_t>(id * 16 + 136), Sheet());
    m.code = static_cast<std::uint16_t>(id);
    Sheet()->Message(m);
  }
  CalcString text;
  row->Edit()->GetFullText(text, false);
  const std::string typed = text.Text();
  EXPECT_NE(typed.find(seqtest::An()), std::string::npos) << typed;
  EXPECT_NE(typed.find("a\xEC\xF0"), std::string::npos) << typed;
  EXPECT_NE(typed.find("rSolve("), std::string::npos) << typed;
}

// The edit line lies under the lines' client and stays there when they
// scroll; a line that takes the focus shows its text in it.
TEST_F(SeqHistorySheet, TheEditLineShowsTheFocusedLineBelowTheLines) {
  SeqHistoryWindow* w = Sheet();
  ASSERT_NE(w, nullptr);
  CopyPasteEditLine* line = w->EditLineWidget();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->id, SeqHistoryWindow::kEditLineId);
  // The lines end 16 rows above the window's bottom, where the line
  // begins.
  EXPECT_EQ(line->bounds.top, w->client.bottom + 1);
  EXPECT_LE(line->bounds.bottom, w->bounds.bottom);
  EXPECT_GE(line->bounds.bottom, w->client.bottom + 16);
  EnterOnLast("1+2");
  ASSERT_GE(w->RowCount(), 3);
  root->SetFocus(w->RowAt(0)->Edit());
  EXPECT_EQ(LineText(line), "1+2");
  root->SetFocus(w->RowAt(1)->Edit());
  EXPECT_EQ(LineText(line), "3");
  // The empty entry line leaves the text shown.
  root->SetFocus(w->RowAt(2)->Edit());
  EXPECT_EQ(LineText(line), "3");
  const Rect before = line->bounds;
  w->ScrollChildren(0, -20, 0);
  EXPECT_TRUE(line->bounds == before);
  // Select All while the edit line has the focus selects its text.
  root->SetFocus(line);
  Signal(w, 1030);
  EXPECT_EQ(line->SelectionStart() + line->SelectionEnd(), 1);
}

TEST_F(SeqHistorySheet, TheChooserShowsTheViewModeAndClearAllResetsIt) {
  SeqHistoryWindow* w = Sheet();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->ViewChooser(), nullptr);
  SeqSetViewMode(2);
  w->OnMenuOwnerLost();
  w->OnMenuOwnerGained();
  EXPECT_EQ(w->ViewChooser()->CurrentIndex(), 2);
  EnterOnLast("1+2");
  root->SetFocus(w->RowAt(0)->Edit());
  ASSERT_EQ(LineText(w->EditLineWidget()), "1+2");
  const int rows = w->RowCount();
  {
    // The question closed unanswered: nothing changes.
    graphtest::ModalSteps none({});
    Signal(w, 1914);
  }
  EXPECT_EQ(w->RowCount(), rows);
  EXPECT_EQ(LineText(w->EditLineWidget()), "1+2");
  EXPECT_EQ(SeqGetViewMode(), 2);
  {
    graphtest::ModalSteps ok({[](Widget* box) {
      GuiMessage m(GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked), box);
      m.code = gui_id::kOk;
      GuiGetMessageQueue()->Push(m);
    }});
    Signal(w, 1914);
  }
  EXPECT_EQ(w->RowCount(), 1);
  EXPECT_EQ(LineText(w->EditLineWidget()), "");
  EXPECT_EQ(SeqGetViewMode(), 0);
  EXPECT_EQ(w->ViewChooser()->CurrentIndex(), 0);
}

}  // namespace
