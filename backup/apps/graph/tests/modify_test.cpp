// Modify and the Graph Controller on a graph view over a plain owner: the
// stepped number, the saved picture, the controller's ranges, wrapping and
// Auto run, and the names of the system list "Modify".
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/apps/graph/modify/graph_modify.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/tests/graph_view_fixture.h"
#include "backup/apps/graph/window/graph_picture_items.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/variables/mcs_var_numbers.h"
#include "backup/shell/shell_break.h"

namespace {

using graphtest::D;
using graphtest::Real;

// Gives each test a graph view, an edit line and one mode state, with helpers that set up and read
// back what the two modes work on. The six range values live in system items and the stepped
// variables in the current folder, so a test that steps writes the ranges before it starts a mode.
// DrawAndStart leads into Modify and StartController into the Graph Controller.
class ModifyTest : public graphtest::GraphViewTest {
 protected:
  // The arguments are start, end and step of the first variable, then of the second. The item
  // names differ in their second byte alone, 0x26 to 0x2B. A failing ASSERT leaves this helper,
  // not the test that called it.
  static void SetGcon(const char* ws, const char* we, const char* wstep, const char* hs, const char* he,
                      const char* hstep) {
    const char* values[6] = {ws, we, wstep, hs, he, hstep};
    for (int i = 0; i < 6; ++i) {
      const char name[3] = {static_cast<char>(0xE4), static_cast<char>(0x26 + i), 0};
      const BcdReal v = Real(values[i]);
      ASSERT_EQ(McsWriteItemBytes("system", name, 0, 12, v.bytes), 0);
    }
  }
  // Takes 0 to 5 in the order of SetGcon, so 2 and 5 are the two steps.
  static double Gcon(int i) {
    const char name[3] = {static_cast<char>(0xE4), static_cast<char>(0x26 + i), 0};
    BcdReal v{};
    EXPECT_EQ(McsReadItemBytes("system", name, 0, 12, v.bytes), 0);
    return D(v);
  }
  // The name is copied to a 16-byte buffer, so it may have 15 characters at most.
  static double Variable(const char* name) {
    char folder[16] = {};
    McsGetCurrentFolder(folder, nullptr, nullptr);
    char n[16] = {};
    std::strcpy(n, name);
    BcdReal v{};
    EXPECT_EQ(McsRecallReal(folder, n, v.bytes), 0) << name;
    return D(v);
  }
  static bool SaveExists() {
    return McsFindItem(kModifyFolder, kModifySave, nullptr, nullptr, nullptr, nullptr) == 0;
  }
  // The formula has to be drawn first: GraphModifyStart gives 2 when there is no graph to modify.
  void DrawAndStart(const char* formula) {
    Store(1, formula);
    ASSERT_EQ(view->DrawGraphFunctions(), 0);
    ASSERT_EQ(GraphModifyStart(*view, line, state), 0);
  }
  // The controller over a*x+b, Auto on or off; `steps` counts its steps
  // from here on (starting is one).
  void StartController(int autoRun) {
    GraphSetControllerAuto(autoRun);
    Store(1, "a*x+b");
    // The callback has to be in place before the start, or the step that the start makes would go
    // uncounted.
    state.stepped = [this] { ++steps; };
    ASSERT_EQ(GraphControllerStart(*view, state), 0);
  }
  PlainModifyLine line;
  GraphModifyState state;
  int steps = 0;
};

// The graph goes from 2x-2 to 2.5x-2 to 3x-2. At x = 1 these pass y = 0, 0.5 and 1, so one column
// of pixels tells which lines are on the picture.
TEST_F(ModifyTest, StepsTheSelectedNumberAndDrawsOverTheSave) {
  SetGcon("1", "3", "0.5", "1", "3", "1");
  DrawAndStart("2x-2");
  EXPECT_TRUE(SaveExists());
  // The implied product shows as its own character.
  EXPECT_EQ(line.text, "2\xEE\x10x-2");
  int column = 0;
  ASSERT_EQ(view->XToColumn(Real("1"), &column), 0);
  const auto litAt = [&](const char* y) {
    int row = 0;
    EXPECT_EQ(view->YToRow(Real(y), &row), 0);
    // YToRow counts from the top of the half pane and Lit from the top of the picture, hence the
    // added first row.
    return owner->picture.Lit(column, row + kGraphHalfPaneFirstRow);
  };
  line.selStart = 0;
  line.selEnd = 1;
  // Key 609 adds the third range value, 0.5, to the selected 2. The selection then grows from one
  // character to three to cover 2.5, so the next key steps the same number again.
  ASSERT_EQ(GraphModifyKey(*view, line, state, 609), 0);
  EXPECT_EQ(line.text, "2.5\xEE\x10x-2");
  EXPECT_EQ(line.selStart, 0);
  EXPECT_EQ(line.selEnd, 3);
  EXPECT_TRUE(litAt("0"));    // the graph itself, in the saved picture
  EXPECT_TRUE(litAt("0.5"));  // y = 2.5x - 2
  ASSERT_EQ(GraphModifyKey(*view, line, state, 609), 0);
  EXPECT_EQ(line.text, "3\xEE\x10x-2");
  // Each change starts from the saved picture: the 2.5 line is gone.
  EXPECT_TRUE(litAt("0"));
  EXPECT_FALSE(litAt("0.5"));
  EXPECT_TRUE(litAt("1"));
  // The stepped graphs do not pile up on the item stack.
  EXPECT_EQ(view->ItemCount(), 1);
  EXPECT_EQ(GraphModifyKey(*view, line, state, 27), 2);
  EXPECT_EQ(line.text, "");
  // Ending the mode deletes the save and also takes the stepped line off the picture, as the pixel
  // at y = 1 shows.
  GraphModifyEnd(*view);
  EXPECT_FALSE(SaveExists());
  EXPECT_FALSE(litAt("1"));
}

TEST_F(ModifyTest, WithoutSelectionTheWholeFormulaSteps) {
  SetGcon("1", "3", "1", "1", "3", "1");
  DrawAndStart("3");
  // Key 608 goes down by the step: 3 - 1 = 2.
  ASSERT_EQ(GraphModifyKey(*view, line, state, 608), 0);
  EXPECT_EQ(line.text, "2");
}

TEST_F(ModifyTest, ErrorsEndTheMode) {
  SetGcon("1", "3", "1", "1", "3", "1");
  DrawAndStart("x");
  line.SetText("", 0, 0);
  // With no formula left to draw, key 13 gives 3, shows error 49 and leaves no item on the stack.
  EXPECT_EQ(GraphModifyKey(*view, line, state, 13), 3);
  ASSERT_FALSE(owner->errors.empty());
  EXPECT_EQ(owner->errors.back(), 49);
  EXPECT_EQ(view->ItemCount(), 0);
}

TEST_F(ModifyTest, NothingToModify) {
  EXPECT_EQ(GraphModifyStart(*view, line, state), 2);
  // A graph of x = y^2 is drawn without error, yet it does not count as one to modify.
  Store(1, "y^2", kPlotX);
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  EXPECT_EQ(GraphModifyStart(*view, line, state), 2);
}

// A save replaced by a malformed picture (a restored backup may hold one):
// the redraw falls back to the background instead of reading past it.
TEST_F(ModifyTest, MalformedSaveFallsBackToTheBackground) {
  SetGcon("1", "3", "1", "1", "3", "1");
  DrawAndStart("x");
  std::vector<std::uint8_t> item(16 + 20, 0);
  // One bit per pixel and 160 columns make 20 bytes a row. The 1000 rows in bytes 4 and 5 (0x03E8,
  // low byte first) would take 20000 bytes, and 20 follow the header.
  item[1] = 1;
  item[2] = 160;
  item[4] = 0xE8;  // 1000 rows claimed in 36 bytes
  item[5] = 0x03;
  McsDeleteItem(kModifyFolder, kModifySave);
  ASSERT_EQ(McsWriteItem(kModifyFolder, kModifySave, 77, static_cast<std::uint32_t>(item.size()), item.data()), 0);
  line.SetText("x+1", 3, 3);
  // A bad save does not end the mode: the key gives 0 and the new formula stays.
  EXPECT_EQ(GraphModifyKey(*view, line, state, 13), 0);
  EXPECT_EQ(line.text, "x+1");
  GraphModifyEnd(*view);
  EXPECT_FALSE(SaveExists());
}

TEST_F(ModifyTest, ControllerStepsAndWraps) {
  SetGcon("1", "3", "1", "1", "3", "0.5");
  ASSERT_NO_FATAL_FAILURE(StartController(0));
  EXPECT_EQ(state.names[0], "a");
  EXPECT_EQ(state.names[1], "b");
  EXPECT_EQ(Variable("a"), 1.0);
  std::vector<double> seen;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(GraphControllerKey(*view, state, 609), 0);
    seen.push_back(Variable("a"));
  }
  // 3 + 1 is past the end of the range, so the variable goes back to the start, 1.
  EXPECT_EQ(seen, (std::vector<double>{2, 3, 1}));
  // Key 606 steps the second variable by its own step: 1 + 0.5.
  ASSERT_EQ(GraphControllerKey(*view, state, 606), 0);
  EXPECT_EQ(Variable("b"), 1.5);
  // One step from the start, three of a and one of b.
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(GraphControllerKey(*view, state, 27), 2);
}

TEST_F(ModifyTest, ControllerAutoRunsThroughTheRangeThreeTimes) {
  SetGcon("1", "3", "1", "1", "3", "1");
  ASSERT_NO_FATAL_FAILURE(StartController(1));
  // Drops the step counted by the start, so that the run alone is counted.
  steps = 0;
  EXPECT_EQ(GraphControllerKey(*view, state, 609), 2);
  // 2, 3, wrap to 1, and twice more through 2, 3, 1.
  EXPECT_EQ(steps, 9);
  EXPECT_EQ(Variable("a"), 1.0);
}

TEST_F(ModifyTest, ControllerAutoEndsOnTheBreakKey) {
  SetGcon("1", "1000000", "1", "1", "3", "1");
  ASSERT_NO_FATAL_FAILURE(StartController(1));
  steps = 0;
  shell::SetEscapeDown(true);
  const int result = GraphControllerKey(*view, state, 609);
  // Released before the checks, so that a failing one cannot leave the key down for later tests.
  shell::SetEscapeDown(false);
  EXPECT_NE(result, 0);
  EXPECT_LE(steps, 1);
  ASSERT_FALSE(owner->errors.empty());
  EXPECT_EQ(owner->errors.back(), 1);
}

TEST_F(ModifyTest, ControllerAutoStopsWhenAStepDoesNotMove) {
  // 1E20 + 1 needs 21 digits, more than a BCD real holds, so the sum is 1E20 again. Such a run
  // would never reach its end; it stops with error 28.
  SetGcon("100000000000000000000", "200000000000000000000", "1", "1", "3", "1");
  ASSERT_NO_FATAL_FAILURE(StartController(1));
  EXPECT_EQ(GraphControllerKey(*view, state, 609), 2);
  ASSERT_FALSE(owner->errors.empty());
  EXPECT_EQ(owner->errors.back(), 28);
}

TEST_F(ModifyTest, ControllerChecksRangesAndTurnsStepsPositive) {
  Store(1, "a*x+b");
  // A start above the end and then a step of 0 are both refused with 2. Negative steps are
  // accepted, and the items themselves are rewritten without the sign.
  SetGcon("3", "1", "1", "1", "3", "1");
  EXPECT_EQ(GraphControllerStart(*view, state), 2);
  EXPECT_EQ(owner->errors.back(), 28);
  SetGcon("1", "3", "0", "1", "3", "1");
  EXPECT_EQ(GraphControllerStart(*view, state), 2);
  SetGcon("1", "3", "-1", "1", "3", "-0.5");
  ASSERT_EQ(GraphControllerStart(*view, state), 0);
  EXPECT_EQ(Gcon(2), 1.0);
  EXPECT_EQ(Gcon(5), 0.5);
}

// The list's names are read within the element: a 12-byte element without
// its NUL gives 8 characters, a short element only its own bytes.
TEST_F(ModifyTest, VariableNamesAreReadWithinTheirElements) {
  ASSERT_EQ(McsCreateList("system", "Modify", 12, 2, 5), 0);
  ASSERT_EQ(McsSetListElement("system", "Modify", 12, 0, 5, "ABCDEFGHIJKL"), 0);
  ASSERT_EQ(McsSetListElement("system", "Modify", 4, 1, 5, "pqrs"), 0);
  EXPECT_EQ(GraphModifyVariableName(0), "ABCDEFGH");
  EXPECT_EQ(GraphModifyVariableName(1), "pqrs");
  // The list has two elements, so index 2 is just past its end; like -1 it gives an empty name.
  EXPECT_EQ(GraphModifyVariableName(2), "");
  EXPECT_EQ(GraphModifyVariableName(-1), "");
}

}  // namespace
