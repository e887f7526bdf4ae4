// The list editor in the main window's pane on a fresh store: typed
// values fill list1, the prefix follows the cursor, the column widths per
// column count, and the cursor rules.
#include <gtest/gtest.h>

#include <cstring>
#include <cmath>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "backup/apps/graph/tests/drag_source.h"
#include "backup/apps/statistics/calc/items/stat_list_cal.h"
#include "backup/apps/statistics/calc/items/stat_list_slots.h"
#include "backup/apps/statistics/windows/editor/stat_cell_input.h"
#include "backup/apps/statistics/windows/editor/stat_editor_window.h"
#include "backup/apps/statistics/windows/editor/stat_list_editor.h"
#include "backup/apps/statistics/windows/editor/stat_list_entry_line.h"
#include "backup/apps/statistics/windows/editor/stat_list_grid.h"
#include "backup/apps/statistics/windows/tests/stat_screen_fixture.h"
#include "backup/apps/statistics/calc/commands/stat_app_services.h"
#include "backup/apps/statistics/windows/stat_windows_startup.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/status_bar.h"
#include "backup/framework/input/clip_data.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"
#include "backup/widgets/draw/scroll_bar.h"
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/graph/windows/view_window_dialog.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_free_space.h"
#include "backup/memstore/store/mcs_records.h"
#include "backup/widgets/message_window.h"
#include "testing/app_kit_fixture.h"

namespace {

using statwin::StatEditorWindow;
using statwin::StatListGrid;

class ListEditorTest : public statwintest::StatScreenTest {
 protected:
  void SetUp() override {
    StatScreenTest::SetUp();
    ASSERT_EQ(ListSysRecreate(), 1);
    SysSetSetupFlag(6, 1);
  }
  StatEditorWindow* Open(const Rect& pane = app_layout::kWholeRect) {
    auto* window = new StatEditorWindow(pane, main, 0, 1, 1);
    main->SetPane(nullptr, window, 1);
    window->Editor()->FocusCursor();
    GuiMessage redraw(GuiMessage::kRedraw, main);
    main->Message(redraw);
    return window;
  }
  // Runs the steps one by one, each followed by what it queued (the main
  // loop is not run: its quit would close the panes).
  void RunSteps(const std::string& steps) {
    GuiScript::Options options;
    options.goldenDir = statwintest::kGoldenDir;
    options.outputDir = testsupport::GoldenMismatchFolder();
    GuiScript script(options);
    std::string error;
    ASSERT_TRUE(script.Load(steps, &error)) << error;
    // A modal box waiting inside a step takes the following steps.
    kittest::Pump() = [&] {
      if (!script.Finished()) {
        script.RunOnce();
        return;
      }
      ADD_FAILURE() << "a modal window is still waiting after the last step";
      queue->SetQuitFlag(1);
    };
    while (!script.Finished()) {
      script.RunOnce();
      // The script ends with a quit for the main loop; run here, it would
      // close the main window and the editor the test still looks at.
      queue->PurgeMatching(TypeMatcher(GuiMessage::kQuit));
      Settle();
    }
    for (const std::string& failure : script.Failures()) ADD_FAILURE() << failure;
  }
  // Runs the steps; every error box that comes up is read and closed with
  // OK, and its texts are returned.
  std::vector<std::string> RunStepsReadingErrors(const std::string& steps) {
    std::vector<std::string> shown;
    GuiScript::Options options;
    GuiScript script(options);
    std::string error;
    EXPECT_TRUE(script.Load(steps, &error)) << error;
    kittest::Pump() = [&shown] {
      Widget* front = GuiGetRoot()->firstChild;
      auto* box = dynamic_cast<MessageWindow*>(front);
      shown.push_back(box != nullptr && box->Text2() != nullptr ? box->Text2() : "<not a box>");
      GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, front));
    };
    while (!script.Finished()) {
      script.RunOnce();
      queue->PurgeMatching(TypeMatcher(GuiMessage::kQuit));
      Settle();
    }
    kittest::Pump() = nullptr;
    for (const std::string& failure : script.Failures()) ADD_FAILURE() << failure;
    return shown;
  }
  // The texts of the error boxes shown while `run` runs (each closed).
  template <class Run>
  static std::vector<std::string> ErrorsShownBy(Run run) {
    std::vector<std::string> shown;
    kittest::Pump() = [&shown] {
      Widget* front = GuiGetRoot()->firstChild;
      auto* box = dynamic_cast<MessageWindow*>(front);
      shown.push_back(box != nullptr && box->Text2() != nullptr ? box->Text2() : "<not a box>");
      GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, front));
    };
    run();
    kittest::Pump() = nullptr;
    return shown;
  }
  // The stored on flag of a STATSYS record (-1 when it cannot be read).
  static int GraphOn(int record) {
    statcalc::StatGraphSetting s;
    return s.Load(static_cast<uint32_t>(record)) == 0 ? s.on : -1;
  }
  static std::string ErrorText(int code) { return SysMessageText(AppErrorMessageNumber(code)); }
  static std::vector<double> List1() {
    std::vector<statcalc::Real> v;
    std::vector<double> out;
    if (statcalc::StatReadList({"system", "\xe4\x5d"}, v) == 0) {
      for (const auto& r : v) out.push_back(r.ToDouble());
    }
    return out;
  }
};

TEST_F(ListEditorTest, TypedValuesFillList1AndThePrefixFollows) {
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  EXPECT_EQ(grid->HeaderText(0), "list1");
  EXPECT_EQ(grid->HeaderText(2), "list3");
  EXPECT_EQ(window->Editor()->Prefix(), "[   1]=");
  RunSteps("type 1\nkey enter\ntype 2\nkey enter\ntype 3\nkey enter\nsnapshot stat_editor_three_values\n");
  EXPECT_EQ(List1(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(grid->Row(), 4);
  EXPECT_EQ(window->Editor()->Prefix(), "[   4]=");
  EXPECT_EQ(grid->CellText(0, 0), "1");
}

TEST_F(ListEditorTest, ColumnCountsAndWidths) {
  struct Case {
    int flag, columns, width;
  } cases[] = {{0, 2, 55}, {1, 3, 37}, {2, 4, 25}};
  for (const Case& c : cases) {
    SysSetSetupFlag(6, static_cast<std::uint8_t>(c.flag));
    StatListGrid grid(kittest::R(1, 33, 158, 211), 0, 1, 1);
    EXPECT_EQ(grid.VisibleColumns(), c.columns) << c.flag;
    EXPECT_EQ(StatListGrid::ColumnWidth(grid.VisibleColumns()), c.width);
    EXPECT_EQ(grid.VisibleRows(), 16);
  }
  StatListGrid low(kittest::R(1, 33, 158, 110), 0, 1, 1);
  EXPECT_EQ(low.VisibleRows(), 5) << "a low pane shows five rows";
}

TEST_F(ListEditorTest, CursorStopsAtTheEdges) {
  StatListGrid grid(kittest::R(1, 33, 158, 211), 3, 1, 9999);
  EXPECT_FALSE(grid.MoveRow(607)) << "Enter or down on row 9999 stays";
  EXPECT_EQ(grid.Row(), 9999);
  grid.Select(1, 1);
  EXPECT_TRUE(grid.MoveRow(606));
  EXPECT_EQ(grid.Row(), 0);
  EXPECT_FALSE(grid.MoveRow(606));
  EXPECT_FALSE(grid.MoveColumn(608));
  statcalc::ListSysClearSlot(2);
  grid.Select(1, 5);
  EXPECT_TRUE(grid.MoveColumn(609));
  EXPECT_EQ(grid.Row(), 0) << "an empty column has only its name row";
}

TEST_F(ListEditorTest, AFailedCommitKeepsTheText) {
  StatEditorWindow* window = Open();
  RunSteps("type {1,2}\nkey enter\nkey enter\n");
  EXPECT_TRUE(List1().empty());
  EXPECT_STREQ(window->Editor()->Entry()->Text(), "{1,2}");
}

// A number beyond the real range, typed into a cell, is refused with
// Overflow: nothing is stored and the typed text stays for correction,
// whether the engine answers with a code (10^500), with undefined (1E500
// evaluated exactly) or with the literal's own digits (decimal mode).
// Values inside the range, and an undefined result, are stored as before;
// a value below the range has underflowed and is stored as zero.
TEST_F(ListEditorTest, ANumberBeyondTheRealRangeIsRefusedWithOverflowAndTheTextKept) {
  const std::string ee = "key 60931\n";
  struct Case {
    const char* what;
    std::string keys;
    bool decimal;
    const char* kept;  // entry text after the refusal
  } refused[] = {
      {"10^500", "type 10^500\n", false, "10^500"},
      {"-10^500", "type -10^500\n", false, "-10^500"},
      {"1E500", "type 1\n" + ee + "type 500\n", false, "1\xEE\x03" "500"},
      {"-1E500", "type -1\n" + ee + "type 500\n", false, "-1\xEE\x03" "500"},
      {"1E500 in decimal mode", "type 1\n" + ee + "type 500\n", true, "1\xEE\x03" "500"},
      {"1E309 in decimal mode", "type 1\n" + ee + "type 309\n", true, "1\xEE\x03" "309"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    SysSetSetupFlag(4, c.decimal ? 1 : 0);
    StatEditorWindow* window = Open();
    const std::vector<std::string> shown = RunStepsReadingErrors(c.keys + "key enter\n");
    EXPECT_EQ(shown, std::vector<std::string>{"Overflow"});
    EXPECT_TRUE(List1().empty()) << "nothing stored";
    EXPECT_EQ(std::string(window->Editor()->Entry()->Text()), c.kept);
    EXPECT_EQ(window->Editor()->Grid()->Row(), 1) << "the cursor stays on the cell";
  }
  SysSetSetupFlag(4, 0);
  StatEditorWindow* window = Open();
  const std::vector<std::string> shown =
      RunStepsReadingErrors("type 1\n" + ee + "type 300\nkey enter\ntype 2^400\nkey enter\ntype 1/0\nkey enter\n"
                            "type 1\n" + ee + "type -500\nkey enter\n");
  EXPECT_TRUE(shown.empty());
  std::vector<statcalc::Real> stored;
  ASSERT_EQ(statcalc::StatReadList({"system", "\xe4\x5d"}, stored), 0);
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_DOUBLE_EQ(stored[0].ToDouble(), 1e300);
  EXPECT_NEAR(stored[1].ToDouble() / 2.5822498780869e120, 1.0, 1e-12);
  EXPECT_EQ(BcdKindOf(stored[2].v), BcdKind::Undefined) << "1/0 is stored as undefined, as before";
  EXPECT_EQ(BcdExponentWord(stored[3].v), 0) << "1E-500 has underflowed: a zero, every byte";
  EXPECT_EQ(window->Editor()->Grid()->Row(), 5);
}

// A quotient of decimal literals is rounded once, to the 13 digits of a
// decimal real: typed into cells, each stores the oracle's digits
// (tools/oracles/stat_cell_quotient_oracle.py), read back from the entry
// line as a person sees it.
TEST_F(ListEditorTest, TypedQuotientsStoreTheCorrectlyRoundedLastDigit) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) +
                   "/backup/apps/statistics/windows/tests/data/cell_quotient_vectors.txt");
  ASSERT_TRUE(in.good());
  std::vector<std::pair<std::string, std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    const size_t arrow = line.find(" => ");
    if (line.empty() || line[0] == '#' || arrow == std::string::npos) continue;
    rows.emplace_back(line.substr(0, arrow), line.substr(arrow + 4));
  }
  ASSERT_GE(rows.size(), 40u);
  Open();
  std::string steps;
  for (const auto& row : rows) steps += "type " + row.first + "\nkey enter\n";
  RunSteps(steps);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].first + " => " + rows[i].second);
    const std::string shown = statwin::StatEntryText(1, static_cast<int>(i) + 1);
    size_t used = 0;
    double got = 0;
    ASSERT_NO_THROW(got = std::stod(shown, &used)) << shown;
    EXPECT_EQ(used, shown.size()) << shown;
    const double want = std::stod(rows[i].second);
    // One unit of the 13th digit is at least 1e-13 relative; reading the
    // texts as doubles costs far less.
    EXPECT_LE(std::fabs(got - want), 1e-15 * std::fabs(want)) << "shown " << shown;
  }
}

// A Cal formula that divides the lists divides each element once: list1
// and list2 typed into their cells, then list1/list2 on list3's Cal row and
// list1/3. on list4's; each element read back from the entry line as a
// person sees it holds the oracle's 13 digits
// (tools/oracles/stat_cell_quotient_oracle.py). A rounded reciprocal
// multiplied in left 0.3/3. as 0.09999999999999.
TEST_F(ListEditorTest, CalFormulasDivideEachElementOnce) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) +
                   "/backup/apps/statistics/windows/tests/data/cal_quotient_vectors.txt");
  ASSERT_TRUE(in.good());
  struct Row {
    std::string a, b, quotient, third;
  };
  std::vector<Row> rows;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Row row;
    std::string arrow;
    if (line.empty() || line[0] == '#' || !(fields >> row.a >> row.b >> arrow >> row.quotient >> row.third)) continue;
    rows.push_back(row);
  }
  ASSERT_GE(rows.size(), 20u);
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  std::string list1;
  std::string list2;
  for (const Row& row : rows) {
    list1 += "type " + row.a + "\nkey enter\n";
    list2 += "type " + row.b + "\nkey enter\n";
  }
  RunSteps(list1);
  grid->Select(2, 1);
  RunSteps(list2);
  grid->Select(3, statwin::kStatCalRow);
  RunSteps("type list1/list2\nkey enter\n");
  grid->Select(4, statwin::kStatCalRow);
  RunSteps("type list1/3.\nkey enter\n");
  auto near = [](const std::string& shown, const std::string& wanted) {
    size_t used = 0;
    double got = 0;
    try {
      got = std::stod(shown, &used);
    } catch (...) {
      return false;
    }
    const double want = std::stod(wanted);
    // One unit of the 13th digit is at least 1e-13 relative.
    return used == shown.size() && std::fabs(got - want) <= 1e-15 * std::fabs(want);
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const int at = static_cast<int>(i) + 1;
    const std::string quotient = statwin::StatEntryText(3, at);
    const std::string third = statwin::StatEntryText(4, at);
    EXPECT_TRUE(near(quotient, row.quotient)) << row.a << "/" << row.b << ": shown " << quotient << ", wanted "
                                              << row.quotient;
    EXPECT_TRUE(near(third, row.third)) << row.a << "/3.: shown " << third << ", wanted " << row.third;
  }
}

// A gap the editor pads with an undefined value, or a zero divisor, is
// that element's own answer: the other elements keep their one division.
TEST_F(ListEditorTest, CalFormulasDivideAroundAGapOnce) {
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  RunSteps("type 0.3\nkey enter\ntap 47 67\n");
  ASSERT_EQ(grid->Column(), 1);
  ASSERT_EQ(grid->Row(), 3) << "the tap lands on list1's third row";
  RunSteps("type 2.\nkey enter\ntap 85 194\n");
  ASSERT_EQ(grid->Column(), 2);
  ASSERT_EQ(grid->Row(), statwin::kStatCalRow);
  RunSteps("type list1/3.\nkey enter\n");
  EXPECT_EQ(statwin::StatEntryText(2, 1), "0.1");
  EXPECT_EQ(statwin::StatEntryText(2, 2), "Undefined");
  EXPECT_EQ(statwin::StatEntryText(2, 3), "0.6666666666667");
  grid->Select(3, statwin::kStatCalRow);
  RunSteps("type list1/{3.,0,1.}\nkey enter\n");
  EXPECT_EQ(statwin::StatEntryText(3, 1), "0.1");
  EXPECT_EQ(statwin::StatEntryText(3, 2), "Undefined");
  EXPECT_EQ(statwin::StatEntryText(3, 3), "2");
  grid->Select(4, statwin::kStatCalRow);
  RunSteps("type list1/{0.3,0.,1.}\nkey enter\n");
  EXPECT_EQ(statwin::StatEntryText(4, 1), "1");
  EXPECT_EQ(statwin::StatEntryText(4, 2), "Undefined");
  EXPECT_EQ(statwin::StatEntryText(4, 3), "2");
}

// Beside a real element an exact one keeps its exact quotient: only the
// reals take the one division of decimal numbers.
TEST_F(ListEditorTest, CalQuotientsKeepExactElementsExact) {
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  RunSteps("type 53.5\nkey enter\ntap 47 67\n");
  ASSERT_EQ(grid->Row(), 3) << "the tap lands on list1's third row";
  RunSteps("type 1/3\nkey enter\ntap 85 194\n");
  ASSERT_EQ(grid->Column(), 2);
  ASSERT_EQ(grid->Row(), statwin::kStatCalRow);
  RunSteps("type list1/3\nkey enter\n");
  EXPECT_EQ(statwin::StatEntryText(2, 1), "17.83333333333");
  EXPECT_EQ(statwin::StatEntryText(2, 3), "1/9");
}

// A string typed with its quotes stays a string: the cell holds it as a
// stored expression, shows it quoted, and arithmetic on it is refused.
TEST_F(ListEditorTest, ATypedStringStaysAString) {
  StatEditorWindow* window = Open();
  RunSteps("type \"\"ab\"\"\nkey enter\n");
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  int kind = 0;
  ASSERT_EQ(McsLocateListElement("system", "\xe4\x5d", 0, &size, &data, &kind), 0);
  EXPECT_EQ(kind, 18);
  EXPECT_EQ(statwin::StatEntryText(1, 1), "\"ab\"");
  window->Editor()->Grid()->Select(2, statwin::kStatCalRow);
  const std::vector<std::string> shown = RunStepsReadingErrors("type list1+1\nkey enter\n");
  EXPECT_EQ(shown, std::vector<std::string>{"Wrong Argument Type"}) << "not the symbol ab plus 1";
}

// Cells show their values rounded into the column, never cut and never as
// a "0" the value is not; what is stored keeps every digit.
TEST_F(ListEditorTest, CellsShowValuesRoundedIntoTheColumn) {
  struct Case {
    int flag6;  // 0: two columns, 1: three, 2: four
    const char* typed;
    const char* shown;
  } cases[] = {
      {1, "1234.5678", "1234.6"},  {2, "1234.5678", "1235"},     {0, "1234.5678", "1234.5678"},
      {1, "0.99999999", "1"},      {2, "0.99999999", "1"},       {1, "2468/3.", "822.67"},
      {2, "-1234", "-1\xEE\x03\xEE\x8F"}, {2, "-123456789", "-1\xEE\x03\xEE\x8F"},
      {2, "-0.000123", "-1\xEE\x03\xEE\x8F"}, {1, "-0.000123", "-1\xEE\x03-4"},
      {2, "123456", "1\xEE\x03+5"}, {1, "-123456789", "-1\xEE\x03+8"},
      {2, "-12", "-12"},           {2, "0.001", "1\xEE\x03-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " with flag 6 = " + std::to_string(c.flag6));
    SysSetSetupFlag(6, static_cast<std::uint8_t>(c.flag6));
    StatEditorWindow* window = Open();
    RunSteps(std::string("type ") + c.typed + "\nkey enter\n");
    EXPECT_EQ(window->Editor()->Grid()->CellText(0, 0), c.shown);
    const std::vector<double> stored = List1();
    ASSERT_EQ(stored.size(), 1u);
    if (std::string(c.typed).find('/') == std::string::npos) {
      EXPECT_DOUBLE_EQ(stored[0], std::stod(c.typed)) << "the stored value keeps every digit";
    }
  }
  // 1E-50 and -1E200 with the exponent key: cut and marked in four and
  // three columns, never "0".
  struct Typed {
    int flag6;
    const char* mantissa;
    const char* exponent;
    const char* shown;
  } typed[] = {{2, "1", "-50", "1\xEE\x03-\xEE\x8F"}, {1, "-1", "200", "-1\xEE\x03+2\xEE\x8F"}};
  for (const Typed& t : typed) {
    SysSetSetupFlag(6, static_cast<std::uint8_t>(t.flag6));
    StatEditorWindow* window = Open();
    RunSteps(std::string("type ") + t.mantissa + "\nkey 60931\ntype " + t.exponent + "\nkey enter\n");
    EXPECT_EQ(window->Editor()->Grid()->CellText(0, 0), t.shown) << t.mantissa << "E" << t.exponent;
  }
}

TEST_F(ListEditorTest, DispListEditorOpensTheEditorOnceAndDefaultListEditorResetsIt) {
  statwin::StatWindowsStart();
  EXPECT_EQ(statcalc::StatOpenListEditor(), 0);
  auto* shown = static_cast<StatEditorWindow*>(main->FindPaneByType(StatEditorWindow::kTypeCode));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(statcalc::StatOpenListEditor(), 0);
  EXPECT_EQ(main->FindPaneByType(StatEditorWindow::kTypeCode), shown) << "reused";
  shown->Editor()->Grid()->Select(3, 7);
  statcalc::StatResetListEditor();
  EXPECT_EQ(shown->Editor()->Grid()->Column(), 1);
  EXPECT_EQ(shown->Editor()->Grid()->Row(), 1);
  statwin::StatWindowsStop();
}

// The SetGraph menu's checks write STATSYS and the graph-function flag;
// Stat Window Auto writes setup flag 24 and the status bar follows.
TEST_F(ListEditorTest, SetGraphMenuWritesTheSettings) {
  ASSERT_EQ(StatSysWriteDefaults(10), 0);
  StatEditorWindow* window = Open();
  const int graph1 = GraphOn(1);
  ASSERT_TRUE(window->RunCommand(1410));  // StatGraph1
  EXPECT_EQ(GraphOn(1), graph1 == 0 ? 1 : 0);
  ASSERT_TRUE(window->RunCommand(1402));  // StatGraph9
  EXPECT_EQ(GraphOn(9), 1);
  const int previous = GraphOn(0);
  ASSERT_TRUE(window->RunCommand(1400));  // Previous Reg
  EXPECT_EQ(GraphOn(0), previous == 0 ? 1 : 0);
  const int functions = StatSysGraphFlag();
  ASSERT_TRUE(window->RunCommand(1401));  // Graph Function
  EXPECT_EQ(StatSysGraphFlag(), functions == 0 ? 1 : 0);

  ASSERT_NE(window->StatusBar(), nullptr);
  ASSERT_TRUE(window->RunCommand(1116));  // Stat Window Auto: Off
  EXPECT_EQ(SysGetSetupFlag(24), 1);
  const char* autoText = window->StatusBar()->FieldById(2)->Text();
  EXPECT_TRUE(autoText == nullptr || autoText[0] == '\0') << autoText;
  ASSERT_TRUE(window->RunCommand(1115));  // On
  EXPECT_EQ(SysGetSetupFlag(24), 0);
  EXPECT_STREQ(window->StatusBar()->FieldById(2)->Text(), "Auto");
  EXPECT_FALSE(window->RunCommand(4000)) << "not an editor command";
}

// The cycle button's states set the column count and setup flag 6;
// RefreshSettings reads the flag back.
TEST_F(ListEditorTest, ColumnIconsAndRefreshSettings) {
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  struct Case {
    std::uint16_t icon;
    int columns, flag;
  } cases[] = {{2020, 2, 0}, {2022, 4, 2}, {2021, 3, 1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(window->RunCommand(c.icon));
    EXPECT_EQ(grid->VisibleColumns(), c.columns) << c.icon;
    EXPECT_EQ(SysGetSetupFlag(6), c.flag);
  }
  SysSetSetupFlag(6, 0);
  window->RefreshSettings();
  EXPECT_EQ(grid->VisibleColumns(), 2);
}

// Jump to Bottom goes to the row after the last element (row 0 on an
// empty column), Jump to Top to row 1 (row 0 on an empty column).
TEST_F(ListEditorTest, JumpToTopAndBottom) {
  PutList("\xe4\x5d", {4, 5, 6}, "system");
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  ASSERT_TRUE(window->RunCommand(1113));
  EXPECT_EQ(grid->Row(), 4);
  ASSERT_TRUE(window->RunCommand(1114));
  EXPECT_EQ(grid->Row(), 1);
  statcalc::ListSysClearSlot(2);
  grid->Select(2, 0);
  ASSERT_TRUE(window->RunCommand(1113));
  EXPECT_EQ(grid->Row(), 0);
  ASSERT_TRUE(window->RunCommand(1114));
  EXPECT_EQ(grid->Row(), 0);
}

// Clear All, confirmed: three columns, Stat Window Auto on, default slot
// table and graph settings, no statistics results.
TEST_F(ListEditorTest, ClearAllConfirmedStartsAfresh) {
  PutList("\xe4\x5d", {1, 2, 3}, "system");
  statcalc::ListSysClearSlot(3);
  SysSetSetupFlag(24, 1);
  StatEditorWindow* window = Open();
  window->RunCommand(2022);
  // Enter takes the confirmation box's OK.
  int answered = 0;
  RunScripted("key enter\n", [&] {
    answered = window->RunCommand(1105) ? 1 : 0;
    return 0;
  });
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(SysGetSetupFlag(6), 1);
  EXPECT_EQ(SysGetSetupFlag(24), 0);
  EXPECT_EQ(window->Editor()->Grid()->VisibleColumns(), 3);
  char folder[9], name[9];
  EXPECT_TRUE(statcalc::ListSysGetSlot(3, folder, name)) << "the default slot table";
  EXPECT_EQ(StatCalcStateKind(), 0u);
}

// Insert Cell puts an undefined real before the cursor's element (nothing
// two rows past the end); Delete Cell removes it; the delete message does
// the same on a data row and closes the column on the name row.
TEST_F(ListEditorTest, InsertAndDeleteCellsAndTheDeleteMessage) {
  PutList("\xe4\x5d", {1, 2, 3}, "system");
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  grid->Select(1, 2);
  ASSERT_TRUE(window->RunCommand(1109));
  std::vector<double> values = List1();
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[2], 2);
  grid->Select(1, 6);
  window->RunCommand(2007);
  EXPECT_EQ(List1().size(), 4u) << "row n + 2 inserts nothing";
  grid->Select(1, 2);
  ASSERT_TRUE(window->RunCommand(1102));
  EXPECT_EQ(List1(), (std::vector<double>{1, 2, 3}));
  GuiMessage clear(GuiMessage::kClear, grid);
  grid->Message(clear);
  EXPECT_EQ(List1(), (std::vector<double>{1, 3})) << "the delete message on a data row";
  grid->Select(1, 0);
  grid->Message(clear);
  char folder[9], name[9];
  EXPECT_FALSE(statcalc::ListSysGetSlot(1, folder, name)) << "the delete message on the name row closes the column";
  EXPECT_EQ(List1(), (std::vector<double>{1, 3})) << "closing keeps the list";
}

// Delete Column empties the list and keeps its name; Delete List Variable
// on list1 leaves an empty list1 and closes the column, on a list of
// another folder deletes it; Cancel leaves everything.
TEST_F(ListEditorTest, DeleteColumnAndListVariable) {
  PutList("\xe4\x5d", {1, 2, 3}, "system");
  PutList("mine", {4, 5});
  ASSERT_EQ(statcalc::ListSysSetSlot(2, "main", "mine"), 1);
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  grid->Select(1, 3);
  RunScripted("key esc\n", [&] { return window->RunCommand(1101); });
  EXPECT_EQ(List1().size(), 3u) << "cancelled";
  RunScripted("key enter\n", [&] { return window->RunCommand(1101); });
  EXPECT_TRUE(List1().empty());
  EXPECT_EQ(grid->Row(), 1);
  char folder[9], name[9];
  EXPECT_TRUE(statcalc::ListSysGetSlot(1, folder, name));

  RunScripted("key enter\n", [&] { return window->RunCommand(1100); });
  EXPECT_TRUE(statcalc::StatIsListItem("system", "\xe4\x5d")) << "list1 stays, empty";
  EXPECT_FALSE(statcalc::ListSysGetSlot(1, folder, name));
  grid->Select(2, 1);
  RunScripted("key enter\n", [&] { return window->RunCommand(1100); });
  EXPECT_FALSE(statcalc::StatIsListItem("main", "mine"));
  EXPECT_FALSE(statcalc::ListSysGetSlot(2, folder, name));
}

// Tapping a cell commits what was typed and then moves the cursor there;
// a failed commit keeps the cursor and the text. Headers select row 0,
// Cal cells the Cal row.
TEST_F(ListEditorTest, TappedCellsCommitThenSelect) {
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  auto tap = [&](std::uint16_t id) {
    Widget* label = grid->FindById(id, 1);
    EXPECT_NE(label, nullptr) << id;
    if (label == nullptr) return std::string();
    return "tap " + std::to_string((label->bounds.left + label->bounds.right) / 2) + " " +
           std::to_string((label->bounds.top + label->bounds.bottom) / 2) + "\n";
  };
  RunSteps("type 7\n" + tap(303));  // second column, third row
  EXPECT_EQ(List1(), (std::vector<double>{7}));
  EXPECT_EQ(grid->Column(), 2);
  EXPECT_EQ(grid->Row(), 3);
  RunSteps(tap(101));
  EXPECT_EQ(grid->Column(), 1);
  EXPECT_EQ(grid->Row(), 0);
  RunSteps(tap(113));
  EXPECT_EQ(grid->Column(), 3);
  EXPECT_EQ(grid->Row(), statwin::kStatCalRow);
  grid->Select(1, 2);
  RunSteps("type {1,2}\n" + tap(205) + "key enter\n");
  EXPECT_EQ(grid->Row(), 2) << "a failed commit keeps the cursor";
  EXPECT_STREQ(window->Editor()->Entry()->Text(), "{1,2}");
}

// The scroll bars: moving one moves the view (the cursor stays); the
// vertical maximum is the longest list plus 1 (at least 101) and grows at
// the end of the range; the horizontal one never passes 100.
TEST_F(ListEditorTest, ScrollBarsMoveTheView) {
  std::vector<double> many(150);
  for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<double>(i);
  PutList("\xe4\x5e", many, "system");
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  ASSERT_NE(grid->VerticalBar(), nullptr);
  EXPECT_EQ(grid->VerticalMaximum(), 151);
  EXPECT_EQ(grid->VerticalBar()->Info().maximum, 151);
  EXPECT_EQ(grid->HorizontalBar()->Info().maximum, 7) << "six columns in use, plus one";
  grid->Scrolled(true, 140);
  EXPECT_EQ(grid->FirstRow(), 140);
  EXPECT_EQ(grid->Row(), 1) << "the cursor stays";
  EXPECT_EQ(grid->VerticalBar()->Info().maximum, 157) << "grown past the view";
  grid->Scrolled(true, 1);
  EXPECT_EQ(grid->VerticalBar()->Info().maximum, 151);
  grid->Select(99, 0);
  EXPECT_EQ(grid->FirstColumn(), 97);
  EXPECT_EQ(grid->HorizontalBar()->Info().maximum, 100);
  grid->Scrolled(false, 1);
  EXPECT_EQ(grid->FirstColumn(), 1);
}

// Icon 2002 prepares the statistics graphs (a histogram asks Set
// Interval) and hands them to the statistics graph window through the
// window factory; without that window the prepared set is freed.
TEST_F(ListEditorTest, StatGraphIconPreparesTheGraphs) {
  ASSERT_EQ(StatSysWriteDefaults(10), 0);
  PutList("\xe4\x5d", {1, 2, 2, 3}, "system");
  statcalc::StatGraphSetting s;
  ASSERT_EQ(s.Load(1), 0);
  s.on = 1;
  s.graphType = 4;
  ASSERT_EQ(s.Store(1), 0);
  statwin::StatWindowsStart();
  StatEditorWindow* window = Open();
  RunScripted("snapshot stat_editor_set_interval\nkey esc\n", [&] { return window->RunCommand(2002); });
  EXPECT_EQ(stattest::Var(0xE494), 1) << "HStart";
  EXPECT_EQ(stattest::Var(0xE495), 0.2223) << "HStep: (3 - 1)/9 rounded up";
  statwin::StatWindowsStop();
}

// Icon 2003 ends the edit and runs the graph application's View Window
// dialog over the editor (golden stat_editor_view_window); Esc leaves the
// view window as it was and the cursor cell has the focus again.
TEST_F(ListEditorTest, ViewWindowIconRunsTheViewWindowDialog) {
  StatEditorWindow* window = Open();
  ViewWindowRecord before{};
  GraphLoadViewWindow(before);
  RunSteps("type 5\n");
  ASSERT_TRUE(window->Editor()->Entry()->HasStatus(gui_status::kFocusPath));
  bool shown = false;
  RunScripted("snapshot stat_editor_view_window\nkey esc\n", [&] {
    return window->RunCommand(2003);
  });
  for (Widget* w = root->FirstChild(); w != nullptr; w = w->NextSibling()) shown |= dynamic_cast<ViewWindowDialog*>(w) != nullptr;
  EXPECT_FALSE(shown) << "the dialog has gone";
  EXPECT_TRUE(List1().empty()) << "the unfinished entry was dropped";
  EXPECT_FALSE(window->Editor()->Entry()->HasStatus(gui_status::kFocusPath));
  ViewWindowRecord after{};
  GraphLoadViewWindow(after);
  EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0) << "Esc stores nothing";
}

// The main window's setting commands reaching the editor (Basic Format,
// 1911) first drop an unfinished entry, then go on to the framework.
TEST_F(ListEditorTest, FrameworkSettingCommandsEndTheEditFirst) {
  StatEditorWindow* window = Open();
  RunSteps("type 7\n");
  ASSERT_TRUE(window->Editor()->Entry()->HasStatus(gui_status::kFocusPath));
  RunScripted("key esc\n", [&] {
    GuiMessage basic(GuiMessage::SignalType(1911, gui_signal::kClicked), window);
    basic.code = 1911;
    return window->Message(basic);
  });
  EXPECT_FALSE(window->Editor()->Entry()->HasStatus(gui_status::kFocusPath));
  EXPECT_TRUE(List1().empty()) << "the typed 7 is dropped, not committed";
}

// A matrix dropped on the editor fills list1 .. list3 with its columns and
// leaves list4 alone; seven columns give "Invalid Dimension" and change
// nothing; a text that is no matrix changes nothing.
TEST_F(ListEditorTest, DroppedMatrixFillsTheFirstLists) {
  PutList("\xe4\x60", {9, 9}, "system");  // list4
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  auto drop = [&](const char* text) {
    graphtest::DragSource source(text);
    root->SetDragSource(&source);
    GuiMessage release = GuiMessage::Point(GuiMessage::kPenUp, 60, 80);
    release.target = grid;
    grid->Message(release);
    root->SetDragSource(nullptr);
  };
  grid->Select(3, 5);
  // In Standard mode the elements stay exact (stored expressions).
  drop("[[1/2,2,3][4,5,6]]");
  EXPECT_EQ(grid->Column(), 1) << "the first shown column's name takes the focus";
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_EQ(grid->CellText(0, 0), "1/2");
  EXPECT_EQ(grid->CellText(2, 1), "6");
  SysSetSetupFlag(4, 1);  // Decimal: real elements
  drop("[[1,2,3][4,5,6]]");
  EXPECT_EQ(List1(), (std::vector<double>{1, 4}));
  auto list = [](int k) {
    std::vector<statcalc::Real> v;
    std::vector<double> out;
    const char name[3] = {static_cast<char>(0xE4), static_cast<char>(0x5D + k - 1), 0};
    if (statcalc::StatReadList({"system", name}, v) == 0) {
      for (const auto& r : v) out.push_back(r.ToDouble());
    }
    return out;
  };
  EXPECT_EQ(list(3), (std::vector<double>{3, 6}));
  EXPECT_EQ(list(4), (std::vector<double>{9, 9}));
  EXPECT_NE(McsFindItem("@APLWORK", "_STATMAT", nullptr, nullptr, nullptr, nullptr), 0) << "the work item is gone";
  RunScripted("key enter\n", [&] {
    drop("[[1,2,3,4,5,6,7]]");
    return 0;
  });
  EXPECT_EQ(List1(), (std::vector<double>{1, 4})) << "seven columns change nothing";
  drop("1+2");
  EXPECT_EQ(List1(), (std::vector<double>{1, 4}));
  EXPECT_EQ(statwin::StatDropMatrixText("[[1,2,3,4,5,6,7]]"), 9);
  SysSetSetupFlag(4, 0);
}

// A paste starts an entry with the clipboard's text; Enter commits it.
TEST_F(ListEditorTest, PasteStartsAnEntry) {
  StatEditorWindow* window = Open();
  ASSERT_EQ(root->SetClipboardText("42"), 1);
  GuiMessage paste(GuiMessage::kPaste, window->Editor());
  window->Editor()->Message(paste);
  EXPECT_STREQ(window->Editor()->Entry()->Text(), "42");
  EXPECT_TRUE(window->Editor()->Entry()->IsEditing());
  RunSteps("key enter\n");
  EXPECT_EQ(List1(), (std::vector<double>{42}));
}

// A list shown in column 4 and deleted elsewhere: activating the editor
// clears slot 4, and the cursor in column 4 goes to the name row.
TEST_F(ListEditorTest, AListDeletedElsewhereClearsItsSlotOnActivation) {
  PutList("\xe4\x60", {1, 2}, "system");  // list4
  PutList("mine", {5});
  ASSERT_EQ(statcalc::ListSysSetSlot(4, "main", "mine"), 1);
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  grid->Select(4, 1);
  ASSERT_EQ(McsDeleteItem("main", "mine"), 0);
  GuiMessage gained(GuiMessage::kFocusGained, window);
  window->Message(gained);
  char folder[9], name[9];
  EXPECT_FALSE(statcalc::ListSysGetSlot(4, folder, name));
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_TRUE(statcalc::ListSysGetSlot(3, folder, name)) << "the others stay";
}

// Copy puts the entry strip's text of the cursor cell on the clipboard;
// Select All gives the entry line the focus.
TEST_F(ListEditorTest, CopyAndSelectAllWorkOnTheEntryLine) {
  PutList("\xe4\x5d", {25}, "system");
  StatEditorWindow* window = Open();
  ASSERT_TRUE(window->RunCommand(1027));
  ASSERT_NE(root->ClipboardText(), nullptr);
  EXPECT_STREQ(root->ClipboardText(), "25");
  ASSERT_TRUE(window->RunCommand(1030));
  EXPECT_TRUE(window->Editor()->Entry()->HasStatus(gui_status::kFocusPath));
}

// A settings notice (3841) reads the settings again: here the column
// count and Stat Window Auto changed elsewhere.
TEST_F(ListEditorTest, SettingsNoticeReadsTheSettingsAgain) {
  StatEditorWindow* window = Open();
  SysSetSetupFlag(6, 0);
  SysSetSetupFlag(24, 1);
  GuiMessage notice(app_msg::kStateChanged, window);
  notice.code = 1905;
  window->Message(notice);
  EXPECT_EQ(window->Editor()->Grid()->VisibleColumns(), 2);
  const char* autoText = window->StatusBar()->FieldById(2)->Text();
  EXPECT_TRUE(autoText == nullptr || autoText[0] == '\0');
}

// Insert Cell reports the store's own refusal: an element that cannot be
// inserted into a list in use is "Locked or Protected", one that finds no
// room "Insufficient Memory"; the list stays as it was either way.
TEST_F(ListEditorTest, InsertCellShowsTheStoresOwnError) {
  struct Case {
    const char* what;
    std::function<void()> refuse;
    int error;
  } cases[] = {
      {"open elsewhere", [] { ASSERT_EQ(McsSetItemFlags("system", "\xe4\x5d", memstore::kItemFlagOpen), 0); }, 47},
      {"run by a program", [] { ASSERT_EQ(McsSetItemFlags("system", "\xe4\x5d", memstore::kItemFlagRun), 0); }, 47},
      {"no room left",
       [] {
         const std::int64_t room = memstore::FreeSpace() - 20 - 8;
         ASSERT_GT(room, 0);
         ASSERT_EQ(McsWriteItem("main", "filler", 1, static_cast<std::uint32_t>(room & ~3), nullptr), 0);
       },
       4},
  };
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  for (const Case& c : cases) {
    PutList("\xe4\x5d", {1, 2, 3}, "system");
    grid->Select(1, 2);
    c.refuse();
    const std::vector<std::string> shown = ErrorsShownBy([&] { window->RunCommand(1109); });
    EXPECT_EQ(shown, std::vector<std::string>{ErrorText(c.error)}) << c.what;
    McsSetItemFlags("system", "\xe4\x5d", 0);
    McsDeleteItem("main", "filler");
    EXPECT_EQ(List1(), (std::vector<double>{1, 2, 3})) << c.what;
  }
}

// A slot whose list was replaced by something else is dropped when the
// settings are read again; when it is the cursor's column, the cursor goes
// to its name row at the top of the view and the entry strip follows
// (through the queued cursor-moved signal).
TEST_F(ListEditorTest, DroppingTheCursorsStaleSlotMovesTheCursorToItsName) {
  std::vector<double> many(40, 1.0);
  PutList("mine", many);
  PutList("other", {5});
  ASSERT_EQ(statcalc::ListSysSetSlot(2, "main", "mine"), 1);
  ASSERT_EQ(statcalc::ListSysSetSlot(3, "main", "other"), 1);
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  grid->Select(2, 30);
  ASSERT_GT(grid->FirstRow(), 1);
  const std::uint8_t real[12] = {};
  ASSERT_EQ(McsDeleteItem("main", "other"), 0);
  ASSERT_EQ(McsWriteItem("main", "other", 1, sizeof real, real), 0);
  window->RefreshSettings();
  char folder[9], name[9];
  EXPECT_FALSE(statcalc::ListSysGetSlot(3, folder, name));
  EXPECT_EQ(grid->Row(), 30) << "another column's slot leaves the cursor";

  ASSERT_EQ(McsDeleteItem("main", "mine"), 0);
  ASSERT_EQ(McsWriteItem("main", "mine", 1, sizeof real, real), 0);
  window->RefreshSettings();
  EXPECT_FALSE(statcalc::ListSysGetSlot(2, folder, name));
  EXPECT_EQ(grid->Row(), 0);
  EXPECT_EQ(grid->FirstRow(), 1);
  EXPECT_EQ(grid->VerticalBar()->Info().position, 1);
  GuiMessage moved;
  ASSERT_TRUE(queue->TakeFirstMatching(TypeMatcher(GuiMessage::SignalType(StatListGrid::kMovedSignalId, 8)), &moved));
  EXPECT_EQ(moved.target, window->Editor());
  window->Editor()->Message(moved);
  EXPECT_EQ(window->Editor()->Prefix(), "list=");
  const char* entry = window->Editor()->Entry()->Text();
  EXPECT_TRUE(entry == nullptr || entry[0] == '\0') << entry;
}

// An activation that finds a list gone drops the entry under way and
// remembers it; the pane notice 1904 then ends the edit for good and
// forgets it, and grows the row range to a list that became longer.
TEST_F(ListEditorTest, PaneLayoutNoticeAfterACancelledEdit) {
  PutList("mine", {5});
  ASSERT_EQ(statcalc::ListSysSetSlot(4, "main", "mine"), 1);
  StatEditorWindow* window = Open();
  RunSteps("type 7\n");
  ASSERT_TRUE(window->Editor()->Entry()->HasStatus(gui_status::kFocusPath));
  ASSERT_EQ(McsDeleteItem("main", "mine"), 0);
  GuiMessage gained(GuiMessage::kFocusGained, window);
  window->Message(gained);
  EXPECT_TRUE(window->EditCancelled());
  EXPECT_FALSE(window->Editor()->Entry()->HasStatus(gui_status::kFocusPath));

  std::vector<double> many(150, 2.0);
  PutList("\xe4\x5e", many, "system");
  GuiMessage notice(app_msg::kStateChanged, window);
  notice.code = 1904;
  window->Message(notice);
  EXPECT_FALSE(window->EditCancelled());
  EXPECT_TRUE(List1().empty()) << "the typed 7 was dropped";
  EXPECT_EQ(window->Editor()->Grid()->VerticalBar()->Info().maximum, 151);
  EXPECT_EQ(root->Focus(), window->Editor()->Grid()->CursorCell()) << "the cursor cell has the focus";

  window->Message(gained);
  EXPECT_FALSE(window->EditCancelled()) << "nothing changed this time";
}

// Settings notices read the settings only while the front pane is a list
// editor, and an editor behind another pane takes no focus.
TEST_F(ListEditorTest, NoticesReadTheSettingsOnlyInTheFrontPane) {
  StatEditorWindow* window = Open();
  auto* other = new AppWorkWindow(main->PaneRect(window), nullptr, nullptr, main);
  main->SetPane(window, other, 1);
  ASSERT_EQ(main->MenuOwner(), other);
  root->SetFocus(other);
  Widget* focus = root->Focus();
  SysSetSetupFlag(6, 0);
  for (std::uint16_t code : {1904, 1905, 1911}) {
    GuiMessage notice(app_msg::kStateChanged, window);
    notice.code = code;
    window->Message(notice);
    EXPECT_EQ(window->Editor()->Grid()->VisibleColumns(), 3) << code;
    EXPECT_EQ(root->Focus(), focus) << code;
  }
  main->SetMenuOwner(window);
  GuiMessage notice(app_msg::kStateChanged, window);
  notice.code = 1905;
  window->Message(notice);
  EXPECT_EQ(window->Editor()->Grid()->VisibleColumns(), 2);
}

// Chosen from the menu bar (not only as commands), the SetGraph check
// items write what their marks say and Stat Window Auto writes flag 24.
TEST_F(ListEditorTest, SetGraphMenuItemsChosenOnTheBarWriteTheSettings) {
  ASSERT_EQ(StatSysWriteDefaults(10), 0);
  StatEditorWindow* window = Open();
  struct Case {
    std::uint16_t id;
    int record;  // -1: the graph-function flag
  } cases[] = {{1410, 1}, {1409, 2}, {1402, 9}, {1400, 0}, {1401, -1}};
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round) {
      const int before = c.record >= 0 ? GraphOn(c.record) : StatSysGraphFlag();
      window->ClickMenuItem(c.id);
      Settle();
      const int after = c.record >= 0 ? GraphOn(c.record) : StatSysGraphFlag();
      EXPECT_EQ(after, before == 0 ? 1 : 0) << c.id << " round " << round;
    }
  }
  window->ClickMenuItem(1116);
  Settle();
  EXPECT_EQ(SysGetSetupFlag(24), 1);
  const char* autoText = window->StatusBar()->FieldById(2)->Text();
  EXPECT_TRUE(autoText == nullptr || autoText[0] == '\0');
  window->ClickMenuItem(1115);
  Settle();
  EXPECT_EQ(SysGetSetupFlag(24), 0);
}

// Where the commands leave the view: Open List, Close List and Jump to
// Top at row 1, Delete Column at row 1 with the cursor there, Jump to
// Bottom with the row after the last element at the bottom of the view.
TEST_F(ListEditorTest, CommandsPlaceTheView) {
  std::vector<double> many(40, 3.0);
  struct Case {
    std::uint16_t command;
    const char* keys;  // answers to a question
    int row, firstRow;
  } cases[] = {{1104, "", 0, 1}, {1114, "", 1, 1}, {1113, "", 41, 26}, {1101, "key enter\n", 1, 1}, {1103, "", 0, 1}};
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  for (const Case& c : cases) {
    PutList("\xe4\x5d", many, "system");
    window->Editor()->EndEdit(true);
    grid->Select(1, 35);
    grid->Scrolled(true, 30);
    ASSERT_EQ(grid->FirstRow(), 30);
    RunScripted(c.keys, [&] { return window->RunCommand(c.command); });
    EXPECT_EQ(grid->Row(), c.row) << c.command;
    EXPECT_EQ(grid->FirstRow(), c.firstRow) << c.command;
    EXPECT_EQ(grid->VerticalBar()->Info().position, c.firstRow) << c.command;
    statcalc::ListSysSetSlot(1, "system", "\xe4\x5d");
  }
}

// The view never runs past the ends: more columns shown at column 99 pull
// the view back to end on 99; a higher pane at row 9999 ends on 9999.
TEST_F(ListEditorTest, TheViewStaysWithinTheRanges) {
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  ASSERT_TRUE(window->RunCommand(2020));
  grid->Select(99, 0);
  ASSERT_EQ(grid->FirstColumn(), 98);
  ASSERT_TRUE(window->RunCommand(2022));
  EXPECT_EQ(grid->FirstColumn(), 96);
  EXPECT_EQ(grid->HorizontalBar()->Info().position, 96);

  StatListGrid low(kittest::R(1, 33, 158, 110), 3, 1, 9999);
  ASSERT_EQ(low.FirstRow(), 9995);
  low.Resize(kittest::R(1, 33, 158, 211));
  EXPECT_EQ(low.VisibleRows(), 16);
  EXPECT_EQ(low.FirstRow(), 9984);
  EXPECT_EQ(low.VerticalBar()->Info().maximum, 10000);
  EXPECT_EQ(low.VerticalBar()->Info().position, 9984);
}

// While a failed commit's error is up a tap selects nothing, so the kept
// text stays with the cell it was typed for.
TEST_F(ListEditorTest, NoTapMovesTheCursorWhileACommitErrorIsUp) {
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  RunSteps("type {1,2}\n");
  int boxes = 0;
  kittest::Pump() = [&] {
    if (boxes++ == 0) grid->ClickCell(2, 3);
    GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, GuiGetRoot()->firstChild));
  };
  window->Editor()->Commit(statwin::StatListEditor::kMoveDown);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(grid->Column(), 1);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_STREQ(window->Editor()->Entry()->Text(), "{1,2}");
  grid->ClickCell(2, 3);
  EXPECT_EQ(boxes, 2) << "a tap afterwards commits the kept text again";
  EXPECT_EQ(grid->Column(), 1);
  kittest::Pump() = nullptr;
}

// Scrolled out of view, the cursor cell gives up the focus: the grid holds
// it and no cell is marked.
TEST_F(ListEditorTest, ACursorOutOfViewLeavesNoCellFocused) {
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  ASSERT_EQ(root->Focus(), grid->CursorCell());
  grid->Scrolled(true, 50);
  EXPECT_EQ(grid->CursorCell(), nullptr);
  EXPECT_EQ(root->Focus(), grid);
  grid->Scrolled(true, 1);
  EXPECT_EQ(root->Focus(), grid->CursorCell());
}

// A column formula that makes its list the longest widens the row range,
// wherever the view stands.
TEST_F(ListEditorTest, AFormulaCommitGrowsTheRowRange) {
  std::vector<double> many(150, 4.0);
  PutList("big", many);
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  grid->Select(1, statwin::kStatCalRow);
  grid->Scrolled(true, 20);
  ASSERT_EQ(grid->VerticalBar()->Info().maximum, 101);
  RunSteps("type big\nkey enter\n");
  EXPECT_EQ(statcalc::StatListLength({"system", "\xe4\x5d"}), 150);
  EXPECT_EQ(grid->VerticalBar()->Info().maximum, 151);
}

// The entry line's own signals: up commits what was typed and moves up;
// tapping the line starts typing there (">" in the cursor cell), and what
// is typed after the tap is committed when another cell is tapped.
TEST_F(ListEditorTest, EntryLineSignalsCommitAndMove) {
  PutList("\xe4\x5d", {1, 2, 3}, "system");
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  grid->Select(1, 3);
  window->Editor()->ShowEntry();
  RunSteps("type 5\nkey up\n");
  EXPECT_EQ(List1(), (std::vector<double>{1, 2, 5}));
  EXPECT_EQ(grid->Row(), 2);

  auto tapAt = [](const Widget* w) {
    return "tap " + std::to_string((w->bounds.left + w->bounds.right) / 2) + " " +
           std::to_string((w->bounds.top + w->bounds.bottom) / 2) + "\n";
  };
  RunSteps(tapAt(window->Editor()->Entry()));
  EXPECT_EQ(grid->CellText(0, 1), ">") << "the cursor cell shows the entry is in use";
  ASSERT_TRUE(window->RunCommand(1030));  // Select All in the entry line
  RunSteps("type 8\n" + tapAt(grid->FindById(305, 1)));
  EXPECT_EQ(List1(), (std::vector<double>{1, 8, 5}));
  EXPECT_EQ(grid->Column(), 2);
  EXPECT_EQ(grid->Row(), 5);
  EXPECT_NE(grid->CellText(0, 1), ">");
}

// Typing into a protected list and tapping another cell: "Locked or
// Protected", the input dropped, and the tap goes on to its cell.
TEST_F(ListEditorTest, ATapAfterInputIntoAProtectedListMovesOn) {
  PutList("\xe4\x5d", {1, 2}, "system");
  ASSERT_EQ(McsSetItemFlags("system", "\xe4\x5d", memstore::kItemFlagLocked), 0);
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  RunSteps("type 9\n");
  const std::vector<std::string> shown = ErrorsShownBy([&] { grid->ClickCell(2, 4); });
  EXPECT_EQ(shown, std::vector<std::string>{ErrorText(47)});
  EXPECT_EQ(grid->Column(), 2);
  EXPECT_EQ(grid->Row(), 4);
  EXPECT_FALSE(window->Editor()->Entry()->IsEditing());
  McsSetItemFlags("system", "\xe4\x5d", 0);
  EXPECT_EQ(List1(), (std::vector<double>{1, 2}));
}

// A cursor key with the view at the end of the row range grows it by one
// row (up as well as down); back at the top the range fits the lists
// again.
TEST_F(ListEditorTest, CursorKeysGrowTheRowRangeByOne) {
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  grid->Select(1, 100);
  ASSERT_EQ(grid->VerticalBar()->Info().maximum, 101);
  struct Step {
    int key, row, maximum;
  } steps[] = {{607, 101, 102}, {607, 102, 103}, {606, 101, 104}};
  for (const Step& s : steps) {
    GuiMessage key = GuiMessage::Key(static_cast<std::uint16_t>(s.key), 0);
    key.target = grid;
    grid->Message(key);
    EXPECT_EQ(grid->Row(), s.row);
    EXPECT_EQ(grid->VerticalBar()->Info().maximum, s.maximum) << "row " << s.row;
  }
  grid->Select(1, 2);
  GuiMessage up = GuiMessage::Key(606, 0);
  up.target = grid;
  grid->Message(up);
  EXPECT_EQ(grid->FirstRow(), 1);
  EXPECT_EQ(grid->VerticalBar()->Info().maximum, 101) << "computed anew at the top";
}

// While a commit's redefine question is up, a focus gained on the editor
// (the question closing) leaves the slots and the entry alone; the next
// activation does its checks.
StatEditorWindow* g_questionedEditor = nullptr;
bool g_slotKeptDuringQuestion = false;


// What a command leaves on the screen is what a full repaint draws: the
// cells, row numbers, grid lines and the prefix after each command that
// changes data or moves the cursor, list1 = {3, 1, 2} and the cursor on
// row 2 before it. Modal questions and dialogs are answered with OK.
struct RedrawCase {
  const char* name;
  const char* steps;     // typed before the command (after the cursor is on row 2)
  std::uint16_t command;  // 0: the steps alone
  std::vector<double> list1;  // an undefined element reads as 0
  int row = -1;               // the cursor row afterwards (-1: not checked)
};

void PrintTo(const RedrawCase& c, std::ostream* out) { *out << c.name; }

class ListEditorRedrawTest : public ListEditorTest, public ::testing::WithParamInterface<RedrawCase> {
 protected:
  static std::vector<std::uint8_t> Screen() {
    const auto& p = static_cast<const CalcScreen*>(GuiGetScreen())->Pixels();
    return std::vector<std::uint8_t>(p.begin(), p.end());
  }
  // Where two screens differ: the count and the first pixel.
  static std::string Difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int count = 0;
    std::string first;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] == b[i]) continue;
      if (count++ == 0) first = " first at (" + std::to_string(i % CalcScreen::kWidth) + "," + std::to_string(i / CalcScreen::kWidth) + ")";
      }
    return std::to_string(count) + " pixels differ" + first;
  }
};

TEST_P(ListEditorRedrawTest, TheScreenAfterTheCommandIsWhatARepaintDraws) {
  const RedrawCase& c = GetParam();
  PutList("\xe4\x5d", {3, 1, 2}, "system");
  StatEditorWindow* window = Open();
  RunSteps("key down\n");
  ASSERT_EQ(window->Editor()->Grid()->Row(), 2);
  if (c.steps[0] != '\0') RunSteps(c.steps);
  if (c.command != 0) {
    // Every modal window that comes up is answered with OK.
    kittest::Pump() = [] {
      Widget* front = GuiGetRoot()->firstChild;
      GuiMessage ok(GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked), front);
      ok.code = gui_id::kOk;
      GuiGetMessageQueue()->Push(ok);
    };
    appkit::PostSignal(window, c.command, gui_signal::kClicked);
    Settle();
    kittest::Pump() = nullptr;
  }
  EXPECT_EQ(List1(), c.list1);
  if (c.row >= 0) {
    EXPECT_EQ(window->Editor()->Grid()->Row(), c.row);
  }
  const std::vector<std::uint8_t> shown = Screen();
  GuiMessage redraw(GuiMessage::kRedraw, main);
  main->Message(redraw);
  EXPECT_TRUE(shown == Screen()) << Difference(shown, Screen());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ListEditorRedrawTest,
    ::testing::Values(RedrawCase{"SortAscending", "", 1112, {1, 2, 3}}, RedrawCase{"SortDescending", "", 1111, {3, 2, 1}},
                      RedrawCase{"InsertCell", "", 1109, {3, 0, 1, 2}},
                      RedrawCase{"DeleteCell", "", 1102, {3, 2}}, RedrawCase{"DeleteListVariable", "", 1100, {}},
                      RedrawCase{"DeleteColumn", "", 1101, {}}, RedrawCase{"ClearAll", "", 1105, {}},
                      RedrawCase{"TwoColumns", "", 2020, {3, 1, 2}}, RedrawCase{"FourColumns", "", 2022, {3, 1, 2}},
                      RedrawCase{"JumpToBottom", "", 1113, {3, 1, 2}},
                      RedrawCase{"KeyDown", "key down\n", 0, {3, 1, 2}},
                      RedrawCase{"UpToTheNameRow", "key up\nkey up\n", 0, {3, 1, 2}},
                      // The first typed character shows ">" in the cursor cell.
                      RedrawCase{"TypingInARow", "type 7\n", 0, {3, 1, 2}, 2},
                      RedrawCase{"TypingAFormula", "tap 45 193\ntype 3\n", 0, {3, 1, 2}, statwin::kStatCalRow},
                      RedrawCase{"TypingAName", "key up\nkey up\ntype li\n", 0, {3, 1, 2}, 0}),
    [](const ::testing::TestParamInfo<RedrawCase>& info) { return std::string(info.param.name); });

// While a list name is typed on the name row its cell shows ">", as every
// other cell does while its entry is typed.
TEST_F(ListEditorTest, TheNameCellShowsTheEntryMarkWhileANameIsTyped) {
  StatEditorWindow* window = Open();
  RunSteps("key up\ntype ab\n");
  StatListGrid* grid = window->Editor()->Grid();
  ASSERT_EQ(grid->Row(), 0);
  EXPECT_EQ(grid->HeaderText(0), ">");
  EXPECT_EQ(grid->HeaderText(1), "list2");
}

// A column without a formula shows an empty Cal cell, also when a later
// column's formula has made LISTCAL longer (its earlier texts are empty).
TEST_F(ListEditorTest, ColumnsWithoutAFormulaShowAnEmptyCalCell) {
  ASSERT_EQ(statcalc::ListCalSet(3, "{1,2}"), 1);
  StatEditorWindow* window = Open();
  StatListGrid* grid = window->Editor()->Grid();
  grid->RefreshCells();
  RunSteps("key right\nkey right\n");
  EXPECT_EQ(grid->CalText(0), "");
  EXPECT_EQ(grid->CalText(1), "");
  EXPECT_NE(grid->CalText(2), "");
}

TEST_F(ListEditorTest, NoActivationWhileTheRedefineQuestionIsUp) {
  PutList("mine", {5});
  ASSERT_EQ(statcalc::ListSysSetSlot(4, "main", "mine"), 1);
  const std::uint8_t real[12] = {};
  ASSERT_EQ(McsWriteItem("main", "m", 1, sizeof real, real), 0);
  StatEditorWindow* window = Open();
  g_questionedEditor = window;
  statwin::StatCellDialogs dialogs;
  dialogs.confirmRedefine = [] {
    McsDeleteItem("main", "mine");
    GuiMessage gained(GuiMessage::kFocusGained, g_questionedEditor);
    g_questionedEditor->Message(gained);
    char folder[9], name[9];
    g_slotKeptDuringQuestion = statcalc::ListSysGetSlot(4, folder, name) != 0;
    return 1003;
  };
  statwin::StatSetCellDialogs(dialogs);
  window->Editor()->Grid()->Select(1, 0);
  RunSteps("type m\nkey enter\n");
  EXPECT_TRUE(g_slotKeptDuringQuestion);
  EXPECT_FALSE(window->EditCancelled());
  GuiMessage gained(GuiMessage::kFocusGained, window);
  window->Message(gained);
  char folder[9], name[9];
  EXPECT_FALSE(statcalc::ListSysGetSlot(4, folder, name)) << "checked on the next activation";
  statwin::StatSetCellDialogs({});
  g_questionedEditor = nullptr;
}

}  // namespace
