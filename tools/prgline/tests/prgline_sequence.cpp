// The program's sequence commands end to end: the sequence table in its
// view modes, the sequence graphs, selecting a definition by its name and
// choosing the recursion type.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backup/apps/graph/sequence/sequence_definitions.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/text/calc_unicode.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/widgets/message_queue.h"
#include "tools/prgline/prgline_session.h"
#include "tools/prgline/tests/prgline_window_fixture.h"

namespace {

// Calculator spellings of the names, and their UTF-8 for program lines.
const std::string kAn = "a\xEC\xFE";
const std::string kAn1 = kAn + "\xEC\xFA\xEC\xF1";
// The tests rely on the one-byte letter at the front of these names: kAn2.substr(1) drops the "a",
// so putting "b" before it gives the same term of another sequence.
const std::string kAn2 = kAn + "\xEC\xFA\xEC\xF2";
std::string Utf8(const std::string& calcText) { return memstore::CalcTextToUtf8(calcText.c_str()); }

// Definitions, start values and the range of n go straight into the "system" folder, so each test
// sets its own state and only the commands under test run as program lines.
class PrglineSequence : public prglinetest::WindowSessionTest {
 protected:
  PrglineSequence() : WindowSessionTest("s") {}
  // Delivers what is still pending in the message queue, so that the checks after a run see the
  // windows with those messages handled.
  void AfterProgram() override { GuiGetMessageQueue()->DispatchPending(); }
  // A failed ASSERT returns from this helper only, and the calling test carries on. Note the
  // argument orders: SeqItemName takes the kind first, SeqSetSelection the index.
  static void Define(int index, int kind, const std::string& text, bool select) {
    std::vector<char> tokens(kTokLineBytes, '\0');
    ASSERT_EQ(TokTextToTokens(text.c_str(), tokens.data(), nullptr, nullptr), 0) << text;
    // Takes the tokens up to the first zero byte, so the unused rest of the line buffer is not
    // stored.
    const std::string t(tokens.data());
    // Rounds up to a multiple of four with room for at least one closing zero: 3 token bytes give
    // 4, 4 give 8 and 5 give 8.
    std::vector<char> data((t.size() + 4) & ~std::size_t{3}, '\0');
    t.copy(data.data(), t.size());
    char name[3];
    SeqItemName(name, kind, index, 0);
    ASSERT_EQ(McsWriteItem("system", name, 5, static_cast<std::uint32_t>(data.size()), data.data()), 0);
    ASSERT_EQ(SeqSetSelection(index, kind, select ? 1 : 0), 0);
  }
  static void Real(const char name[3], const char* value) {
    BcdReal v{};
    ASSERT_EQ(GraphParseValueText(value, &v, true), 0);
    ASSERT_EQ(McsWriteItem("system", name, 1, 12, v.bytes), 0);
  }
  // a(n+1) = a(n) + 2 from a0 = 1 over n = 0..4.
  static void OddNumbers(bool select) {
    Define(1, kSeqNext0, kAn + "+2", select);
    char start[3];
    SeqItemName(start, kSeqNext0, 1, 1);
    Real(start, "1");
    Real("\xE4\x45", "0");
    Real("\xE4\x46", "4");
    // Flag 30 is the recursion type that SeqType changes. It and the editor form are reset here,
    // because an earlier test may have left other values in them.
    SysSetSetupFlag(30, 0);
    SeqSetEditorForm(0);
  }
  // The query's status is ignored. The -1 remains if the query writes nothing, so that cannot pass
  // for "off" (0) or "on" (1).
  static int Selection(int index, int kind) {
    int selection = -1;
    SeqQueryDefinition(index, nullptr, &selection, kind);
    return selection;
  }
  // Null when there is no main window or no graph pane. The cast relies on the pane having been
  // looked up by GraphWindow's own type number.
  static GraphWindow* Graph() {
    AppMainWindow* main = AppFindMainWindow();
    return static_cast<GraphWindow*>(main != nullptr ? main->FindPaneByType(GraphWindow::kType) : nullptr);
  }
  static bool TableExists() { return McsFindItem("system", "\xE4\x47", nullptr, nullptr, nullptr, nullptr) == 0; }
};

// The cases run in order and build on each other: selecting the explicit definition sets form 1,
// which the next two lines leave as it is, and SeqType "n" changes the form but keeps type 0 from
// the line before.
TEST_F(PrglineSequence, SelectionByNameAndTheRecursionType) {
  Define(1, kSeqNext0, kAn + "+1", false);
  Define(3, kSeqExplicit, "n^2", false);
  const struct {
    std::string line;
    const char* result;
    int index, kind, selection, form, type;  // expected afterwards; type -1: not checked
  } cases[] = {
      {"SeqSelOn " + Utf8(kAn1), "done", 1, kSeqNext0, 1, 0, -1},
      {"SeqSelOff " + Utf8(kAn1), "done", 1, kSeqNext0, 0, 0, -1},
      {"SeqSelOn " + Utf8("c\xEC\xFE" "E"), "done", 3, kSeqExplicit, 1, 1, -1},
      // A definition that does not exist is named but left alone.
      {"SeqSelOn " + Utf8("b" + kAn2.substr(1)), "done", 2, kSeqTwoTerm0, 0, 1, -1},
      {"SeqSelOn x", "ERROR: Invalid Syntax", 1, kSeqNext0, 0, 1, -1},
      {"SeqType \"" + Utf8(kAn2 + "a\xEC\xF1") + "\"", "done", 1, kSeqNext0, 0, 0, 3},
      {"SeqType \"" + Utf8(kAn1 + "a\xEC\xF0") + "\"", "done", 1, kSeqNext0, 0, 0, 0},
      {"SeqType \"n\"", "done", 1, kSeqNext0, 0, 1, 0},
      {"SeqType \"" + Utf8(kAn2 + "a\xEC\xF2") + "\"", "ERROR: Invalid Syntax", 1, kSeqNext0, 0, 1, 0},
      {"SeqType 3", "ERROR: Invalid Data Type", 1, kSeqNext0, 0, 1, 0},
  };
  // The name is required: the tokeniser counts the arguments first.
  EXPECT_NE(Run("SeqSelOn").find("compile error 45"), std::string::npos);
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.line), c.result) << c.line;
    EXPECT_EQ(Selection(c.index, c.kind), c.selection) << c.line;
    EXPECT_EQ(SeqGetEditorForm(), c.form) << c.line;
    if (c.type >= 0) {
      EXPECT_EQ(SysGetSetupFlag(30), c.type) << c.line;
    }
  }
}

TEST_F(PrglineSequence, EachTableCommandOpensTheTableInItsViewMode) {
  OddNumbers(true);
  const struct {
    const char* command;
    int viewMode;
    int columns;  // n and the terms, then the view mode's extra columns
  } cases[] = {
      {"DispSeqTbl", 0, 2}, {"DispDfrTbl", 1, 3}, {"DispQutTbl", 2, 3}, {"DispDQTbl", 3, 4}, {"DispFibTbl", 4, 3},
  };
  for (const auto& c : cases) {
    // The second and later commands find the table open in the active pane.
    EXPECT_EQ(Run(c.command), "done") << c.command;
    EXPECT_EQ(SeqGetViewMode(), c.viewMode) << c.command;
    AppWorkWindow* table = AppFindMainWindow()->FindPaneByType(205);
    ASSERT_NE(table, nullptr) << c.command;
    ASSERT_TRUE(TableExists()) << c.command;
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    ASSERT_EQ(McsGetMatrixDims("system", "\xE4\x47", nullptr, nullptr, nullptr, nullptr, &rows, &columns), 0);
    // One row for each n from 0 to 4.
    EXPECT_EQ(rows, 5u) << c.command;
    EXPECT_EQ(columns, static_cast<std::uint32_t>(c.columns)) << c.command;
  }
}

// With a0 = 1 and step 2 the terms are 1, 3, 5, 7, 9 and their running sums 1, 4, 9, 16, 25. Hence
// (2,5) and (3,7) for the plain commands, (2,9) and (4,25) for the sums.
TEST_F(PrglineSequence, TheGraphCommandsDrawTheTermsOrTheirSums) {
  OddNumbers(false);
  EXPECT_EQ(Run("DrawSeqCon"), "ERROR: No Sequences Selected");
  // Writes the same items again, this time selected, so the selection is the only difference from
  // the refused command above.
  OddNumbers(true);
  SysSetSetupFlag(7, 0);
  // The window must hold all the points checked below; the highest is the sum 25 at n = 4.
  EXPECT_EQ(Run("ViewWindow -1,9,1,-1,29,1"), "done");
  const struct {
    const char* command;
    int drawing;
    int lit[2];  // a point of the drawing: (n, term) or (n, running sum)
  } cases[] = {
      {"DrawSeqCon", 3135, {2, 5}},
      {"DrawSeqPlt", 3183, {3, 7}},
      {"DrawSeqEtrCon", 3184, {2, 9}},
      {"DrawSeqEtrPlt", 3185, {4, 25}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.command), "done") << c.command;
    GraphWindow* w = Graph();
    ASSERT_NE(w, nullptr) << c.command;
    EXPECT_EQ(w->ProgramDrawId(), c.drawing) << c.command;
    // Stays at 1 through the loop, so a command's drawing replaces the one before it instead of
    // adding to it.
    EXPECT_EQ(w->View().ItemCount(), 1) << c.command;
    // The line or the mark at the point.
    int column = 0;
    int row = 0;
    // The single | evaluates both conversions, so column and row are both attempted, and the
    // result is 0 only if both succeed.
    ASSERT_EQ(w->View().XToColumn(graphbcd::Int(c.lit[0]), &column) | w->View().YToRow(graphbcd::Int(c.lit[1]), &row), 0);
    int lit = 0;
    // Searches the 5 x 5 pixels around the point, since a mark need not light its centre and
    // rounding may shift a line by a pixel.
    for (int dc = -2; dc <= 2; ++dc) {
      for (int dr = -2; dr <= 2; ++dr) lit += w->Picture().Lit(column + dc, row + dr) ? 1 : 0;
    }
    EXPECT_GT(lit, 0) << c.command;
    // The sums were on for the command only.
    EXPECT_EQ(SysGetSetupFlag(7), 0) << c.command;
  }
}

}  // namespace
