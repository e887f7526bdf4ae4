// The program's graph commands end to end: a stored program drawing on the
// graph window (its screen against a reviewed golden), the pixel rows, the
// argument checks, the sheets, the view window and graph memory.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/apps/graph/conics/conic_items.h"
#include "backup/apps/graph/conics/conics_graph_window.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/editor/graph_memory.h"
#include "backup/apps/graph/analysis/graph_zoom.h"
#include "backup/apps/graph/program/graph_program_draw.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/window/stat_graph_window.h"
#include "backup/apps/tables/summary/summary_table_window.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/variables/mcs_var_numbers.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_root.h"
#include "testing/screen_golden.h"
#include "tools/casline/casline_text.h"
#include "tools/prgline/prgline_session.h"
#include "tools/prgline/tests/prgline_window_fixture.h"

namespace {

struct GraphLine {
  const char* input;
  const char* expected;
};

class PrglineGraph : public prglinetest::WindowSessionTest {
 protected:
  PrglineGraph() : WindowSessionTest("t") {}

  std::string Value(const std::string& line) { return casline::CalcTextToDisplay(session->Evaluate(line).calcText); }
  void RunTable(const std::vector<GraphLine>& lines) {
    for (const GraphLine& line : lines) {
      // Values read back and stores run as command lines.
      const std::string input = line.input;
      const bool command = input != "xc" && input != "yc" && input != "xfact" && input.find("->") == std::string::npos;
      EXPECT_EQ(command ? Run(line.input) : Value(line.input), line.expected) << line.input;
    }
  }
  static GraphWindow* Graph() {
    AppMainWindow* main = AppFindMainWindow();
    AppWorkWindow* w = main != nullptr ? main->FindPaneByType(GraphWindow::kType) : nullptr;
    return static_cast<GraphWindow*>(w);
  }
  static double ViewValue(int slot) {
    ViewWindowRecord r{};
    GraphLoadViewWindow(r);
    return BcdToDouble(r.v[slot]);
  }
};

TEST_F(PrglineGraph, StoredProgramDrawsTheGoldenPicture) {
  std::string error;
  ASSERT_TRUE(session->Load("Program pic()\n"
                            "ViewWindow -7.7,7.7,1,-3.8,3.8,1\n"
                            "PxlOn 1,1\n"
                            "Line -3,-2,3,2\n"
                            "Circle 0,0,2\n"
                            "Text 20,10,\"A\"\n",
                            &error))
      << error;
  const std::vector<std::string> transcript = session->RunTranscript("pic()");
  ASSERT_FALSE(transcript.empty());
  EXPECT_EQ(transcript.back(), "END");
  GraphWindow* w = Graph();
  ASSERT_NE(w, nullptr);
  // Alone on the screen the graph window stands in the tall pane, which
  // shows -8.8 .. 8.8 of the stored -3.8 .. 3.8.
  ASSERT_TRUE(w->TallPane());
  EXPECT_EQ(w->View().Bottom(), 176);
  EXPECT_NEAR(BcdToDouble(w->View().View().v[kViewYMin]), -8.8, 1e-12);
  EXPECT_NEAR(ViewValue(kViewYMin), -3.8, 1e-12);
  // PxlOn 1,1: column 1 of the drawing area's first row.
  EXPECT_TRUE(w->Picture().Lit(1, 0));
  // The line's ends (-3,-2) and (3,2), the circle's rightmost and lowest
  // points (r = 2 is 20 pixels on both axes).
  EXPECT_TRUE(w->Picture().Lit(48, 108));
  EXPECT_TRUE(w->Picture().Lit(108, 68));
  EXPECT_TRUE(w->Picture().Lit(98, 88));
  EXPECT_TRUE(w->Picture().Lit(78, 108));
  const std::string actual = testsupport::GoldenMismatchFolder() + "/prgline_program_drawing.png";
  ASSERT_TRUE(session->WriteScreen(actual, &error)) << error;
  testsupport::PaletteImage image;
  ASSERT_TRUE(testsupport::ReadPalettePng(actual, &image, &error)) << error;
  EXPECT_TRUE(testsupport::MatchesGolden(image, PRGLINE_TEST_DIR "/golden/program_drawing.png",
                                         "prgline_program_drawing"));
}

// ViewWindow writes every value or none: a refused argument after the
// first ones leaves the whole view as it was, and ends at the edge of the
// number range give a dot in range rather than an infinite one.
TEST_F(PrglineGraph, ViewWindowWritesAllValuesOrNone) {
  RunTable({{"ViewWindow -7.7,7.7,1,-3.8,3.8,1", "done"}});
  const struct {
    const char* line;
    const char* expected;
  } refused[] = {
      {"ViewWindow 1,2,3,4,5,{1,2}", "ERROR: Invalid Data Type"},
      {"ViewWindow 1,2,3,4,5,6,7,8,10^998", "ERROR: Overflow"},
  };
  for (const auto& row : refused) {
    EXPECT_EQ(Run(row.line), row.expected) << row.line;
    for (const auto& [slot, value] : {std::pair{kViewXMin, -7.7}, {kViewXMax, 7.7}, {kViewXDot, 0.1},
                                      {kViewYMin, -3.8}, {kViewYScl, 1.0}}) {
      EXPECT_NEAR(ViewValue(slot), value, 1e-12) << row.line << " slot " << slot;
    }
  }
  RunTable({{"ViewWindow -1_E308,1_E308,1_E307,-3.8,3.8,1", "done"}});
  EXPECT_NEAR(ViewValue(kViewXDot) / 1.298701298701e306, 1.0, 1e-12);
}

TEST_F(PrglineGraph, PixelCommandsCountRowsFromOne) {
  RunTable({
      {"ViewWindow -7.7,7.7,1,-3.8,3.8,1", "done"},
      {"PxlOn 10,20", "done"},
      {"PxlOn 10.5,20", "ERROR: Domain"},
      {"PxlOn 156,1", "done"},
  });
  // Argument counts are the tokeniser's: 45 before any handler runs.
  EXPECT_NE(Run("PxlOn 10").find("compile error 45"), std::string::npos);
  EXPECT_NE(Run("PxlOn 1,2,3,4,5,6").find("compile error 45"), std::string::npos);
  GraphWindow* w = Graph();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Picture().Lit(10, 19));
  EXPECT_FALSE(w->Picture().Lit(10, 20));
  EXPECT_EQ(Value("pxlTest(10,20)"), "1");
  // PxlChg asks the pixel test with the row as typed: the lit pixel goes.
  EXPECT_EQ(Run("PxlChg 10,20"), "done");
  EXPECT_FALSE(w->Picture().Lit(10, 19));
  EXPECT_EQ(Run("PxlChg 10,20"), "done");
  EXPECT_TRUE(w->Picture().Lit(10, 19));
  EXPECT_EQ(Run("PxlOff 10,20"), "done");
  EXPECT_FALSE(w->Picture().Lit(10, 19));
  // PlotChg through the point test.
  EXPECT_EQ(Run("PlotOn 1,1"), "done");
  EXPECT_EQ(Value("plotTest(1,1)"), "1");
  EXPECT_EQ(Run("PlotChg 1,1"), "done");
  EXPECT_EQ(Value("plotTest(1,1)"), "0");
}

// A point beyond xmin..xmax or ymin..ymax is outside, also where the
// pixel mapping would put it on the left or bottom edge (the tall pane
// shows y from -8.8 to 8.8; the axes run along x = 0 and y = 0).
TEST_F(PrglineGraph, PlotTestAnswersOutsideBeyondTheRangesAtEveryEdge) {
  RunTable({{"ViewWindow -7.7,7.7,1,-3.8,3.8,1", "done"}, {"Cls", "done"}});
  const std::string outside = Value("plotTest(0,9)");
  EXPECT_NE(outside, "1");
  EXPECT_NE(outside, "0");
  for (const char* point : {"0,-8.85", "-7.74,0", "0,8.85", "7.74,0", "-7.71,-8.81"}) {
    EXPECT_EQ(Value(std::string("plotTest(") + point + ")"), outside) << point;
  }
  // On the edges themselves the axes' pixels answer.
  for (const char* point : {"0,-8.8", "-7.7,0", "0,8.8", "7.7,0"}) {
    EXPECT_EQ(Value(std::string("plotTest(") + point + ")"), "1") << point;
  }
}

TEST_F(PrglineGraph, PlotOffTheScreenDrawsNothingButTheValueDialogReports) {
  SysSetSetupFlag(14, 1);  // SetCoord on: Plot shows its coordinates
  RunTable({
      {"ViewWindow -7.7,7.7,1,-3.8,3.8,1", "done"},
      {"Plot 20,0", "done"},
      {"Plot 1,2", "done"},
      {"xc", "1"},
      {"yc", "2"},
  });
  GraphWindow* w = Graph();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Mode(), kGraphModeProgramPoint);
  ASSERT_NE(w->ReadoutX(), nullptr);
  EXPECT_STREQ(w->ReadoutX()->DisplayText(), "xc=1");
  EXPECT_STREQ(w->ReadoutY()->DisplayText(), "yc=2");
  EXPECT_EQ(GraphPlotPoint(graphbcd::Int(20), graphbcd::Int(0), w, 1, 0), 8);
  EXPECT_EQ(GraphPlotPoint(graphbcd::Int(20), graphbcd::Int(0), w, 0, 0), 0);
  EXPECT_EQ(GraphDrawCircle(graphbcd::Int(0), graphbcd::Int(0), graphbcd::Int(-1), w, 1), 8);
}

TEST_F(PrglineGraph, SelectionStyleAndSheetCommands) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^2", 0, 0, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x", 0, 1, nullptr), 0);
  RunTable({
      {"GTSelOn 101", "ERROR: Domain"},
      {"GTSelOn 1", "done"},
      {"PTDot 2", "done"},
      {"ClearSheet \"abc\"", "ERROR: No Sheet Name"},
      {"SheetName \"abcdefghi\",1", "ERROR: Too Long Sheet Name"},
      {"SheetName \"mine\",2", "done"},
      {"SheetActive \"mine\"", "done"},
      {"GraphType \"x=\"", "done"},
      {"GraphType \"q=\"", "ERROR: Invalid Syntax"},
      {"ZFactor 3,4", "done"},
      {"xfact", "3"},
  });
  const char* b1 = nullptr;
  const char* b2 = nullptr;
  GraphFunctionAttr attr;
  ASSERT_EQ(GraphFindFunction(1, &b1, &b2, &attr), 1);
  EXPECT_EQ(attr.selected, 1);
  ASSERT_EQ(GraphFindFunction(2, &b1, &b2, &attr), 1);
  EXPECT_EQ(attr.lineStyle, 5);
  EXPECT_EQ(GraphGetActiveSheet(), 1);
  RunTable({{"GTSelOff", "done"}, {"SheetActive 1", "done"}, {"GTSelOff", "done"}});
  ASSERT_EQ(GraphFindFunction(1, &b1, &b2, &attr), 1);
  EXPECT_EQ(attr.selected, 0);
  // ClearSheet by name: functions gone, default name back, sheet active.
  RunTable({{"ClearSheet 1", "done"}});
  EXPECT_EQ(GraphFindFunction(1, &b1, &b2, &attr), 0);
  RunTable({{"ClearSheet \"mine\"", "done"}});
  EXPECT_EQ(GraphGetActiveSheet(), 1);
}

TEST_F(PrglineGraph, SketchesPicturesAndNamedViewWindows) {
  RunTable({
      {"ViewWindow -7.7,7.7,1,-3.8,3.8,1", "done"},
      {"DrawGraph x^2", "done"},
      {"Vertical 5", "done"},
      {"Horizontal -3", "done"},
      {"Distance -5,2,-4,3", "done"},
  });
  GraphWindow* w = Graph();
  ASSERT_NE(w, nullptr);
  const auto lit = [](int x, int y) { return GraphTestPoint(graphbcd::Int(x), graphbcd::Int(y)); };
  EXPECT_EQ(lit(2, 4), 1);  // y = x^2
  EXPECT_EQ(w->View().ItemCount(), 1);
  EXPECT_EQ(lit(5, 7), 1);    // the vertical through x = 5, top to bottom
  EXPECT_EQ(lit(5, -7), 1);
  EXPECT_EQ(lit(-7, -3), 1);  // the horizontal y = -3
  EXPECT_EQ(lit(-5, 2), 1);   // the centre of a cross
  // A picture kept, cleared with ClrGraph, and brought back.
  RunTable({{"StoPict pic1", "done"}, {"ClrGraph", "done"}});
  EXPECT_EQ(lit(5, 7), 0);
  EXPECT_EQ(w->View().ItemCount(), 0);
  RunTable({{"RclPict pic1", "done"}, {"RclPict nosuch", "ERROR: Invalid Data Type"}});
  EXPECT_EQ(lit(5, 7), 1);
  // A named view window with its switches.
  RunTable({{"StoVWin vw", "done"}, {"ViewWindow -1,1", "done"}});
  EXPECT_NEAR(ViewValue(kViewXMin), -1, 1e-12);
  RunTable({{"RclVWin vw", "done"}});
  EXPECT_NEAR(ViewValue(kViewXMin), -7.7, 1e-12);
  EXPECT_NEAR(ViewValue(kViewXMax), 7.7, 1e-12);
}

// DrawGraph with a list-valued expression draws one graph per element,
// the same picture as the list stored as y1 and drawn with DrawGraph.
TEST_F(PrglineGraph, DrawGraphOfAListDrawsEveryElement) {
  RunTable({
      {"ViewWindow -7.7,7.7,1,-3.8,3.8,1", "done"},
      {"DrawGraph {1,2,3}*x", "done"},
  });
  GraphWindow* w = Graph();
  ASSERT_NE(w, nullptr);
  const auto lit = [](const char* x, const char* y) {
    BcdReal bx{};
    BcdReal by{};
    TxtParseReal(x, bx);
    TxtParseReal(y, by);
    return GraphTestPoint(bx, by);
  };
  for (const auto& [x, y] : std::vector<std::pair<const char*, const char*>>{
           {"1", "1"}, {"1", "2"}, {"1", "3"}, {"-2", "-2"}, {"-2", "-4"}, {"-2", "-6"}, {"2.5", "7.5"}}) {
    EXPECT_EQ(lit(x, y), 1) << x << "," << y;
  }
  EXPECT_EQ(lit("1", "1.5"), 0);
  EXPECT_EQ(w->View().ItemCount(), 1);
  const GraphPicture fromCommand = w->Picture();

  RunTable({{"ClrGraph", "done"}});
  EXPECT_EQ(lit("1", "3"), 0);
  RunTable({{"Define y1(x)={1,2,3}*x", "done"}, {"DrawGraph", "done"}});
  EXPECT_EQ(lit("1", "3"), 1);
  EXPECT_EQ(std::memcmp(w->Picture().main, fromCommand.main, sizeof fromCommand.main), 0)
      << "the same three lines as the stored function";
}

// Setup flag 26 acts on the program's sketches as on the sketch tools:
// 0 the drawing alone, 1 its equation at once, 2 the prompt and the wait
// for Enter, whose equation is the one flag 1 shows. Distance shows its
// value whatever the flag.
TEST_F(PrglineGraph, SketchCommandsShowTheirEquationsBySetupFlag26) {
  struct Case {
    const char* command;
    const char* equation;  // as flag 1 shows it
    const char* prompt;    // of flag 2
    int waitMode;          // of flag 2 (0: no wait)
    int column, row;       // a pixel of the drawing (graph values)
  } const cases[] = {
      {"Vertical 5", "x=5", "Vertical", kGraphModeVerticalWaitEnter, 5, 3},
      {"Horizontal 3", "y=3", "Horizontal", kGraphModeHorizontalWaitEnter, -6, 3},
      {"Line 0,0,2,1", "y=0.5\xEE\x10x", "Line", kGraphModeLineWaitEnter, 2, 1},
      {"Circle 1,2,3", "(x-1)^2+(y-2)^2=9", "Circle", kGraphModeCircleWaitEnter, 4, 2},
      {"Distance 0,0,3,4", "D=5", "", 0, 3, 4},
  };
  for (const Case& c : cases) {
    for (int flag : {0, 1, 2}) {
      SCOPED_TRACE(std::string(c.command) + " with flag " + std::to_string(flag));
      SysSetSetupFlag(26, flag);
      RunTable({{"ViewWindow -7.7,7.7,1,-3.8,3.8,1", "done"}, {"ClrGraph", "done"}, {c.command, "done"}});
      GraphWindow* w = Graph();
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(GraphTestPoint(graphbcd::Int(c.column), graphbcd::Int(c.row)), 1);
      const bool distance = c.waitMode == 0;
      if (flag == 2 && !distance) {
        EXPECT_EQ(w->EditText(), "");
        EXPECT_EQ(w->Mode(), c.waitMode);
        ASSERT_NE(w->PromptBox(), nullptr);
        EXPECT_STREQ(w->PromptBox()->Text(), c.prompt);
        EXPECT_EQ(w->SketchRecord().values, 1);
        GuiMessage enter = GuiMessage::Key(13, 0);
        enter.target = w;
        w->Message(enter);
        EXPECT_EQ(w->Mode(), kGraphModeIdle);
      }
      EXPECT_EQ(w->EditText(), flag != 0 || distance ? c.equation : "");
    }
  }
  SysSetSetupFlag(26, 1);
}

// DrawConics draws the stored equation in the conics graph window; without
// the equation, or with one that is not a text, nothing is drawn.
TEST_F(PrglineGraph, DrawConicsDrawsTheStoredEquation) {
  const auto store = [](const std::string& text, std::uint8_t type) {
    std::vector<std::uint8_t> data((text.size() + 4) & ~std::size_t{3}, 0);
    std::memcpy(data.data(), text.data(), text.size());
    return McsWriteItem("system", kConicsEqName, type, static_cast<std::uint32_t>(data.size()), data.data());
  };
  // Axes off, so that the vertices on them are the conic's pixels.
  SysSetSetupFlag(16, 0);
  RunTable({{"ViewWindow -7.7,7.7,1,-3.8,3.8,1", "done"}, {"DrawConics", "ERROR: No Functions Selected"}});
  ASSERT_EQ(store("x^2/9+y^2/4=1", 4), 0);
  RunTable({{"DrawConics", "ERROR: Invalid Syntax"}});
  ASSERT_EQ(store("x^2/9+y^2/4=1", kConicsEqType), 0);
  RunTable({{"DrawConics", "done"}});
  GraphWindow* w = Graph();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Variant(), kConicsGraphVariant);
  ASSERT_EQ(w->View().ItemCount(), 1);
  EXPECT_NE(w->View().Item(0).flags & 0x1000u, 0u);
  // The ellipse's vertices (±3, 0), (0, ±2); its centre stays clear.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{3, 0}, {-3, 0}, {0, 2}, {0, -2}}) {
    EXPECT_EQ(GraphTestPoint(graphbcd::Int(x), graphbcd::Int(y)), 1) << x << "," << y;
  }
  EXPECT_EQ(GraphTestPoint(graphbcd::Int(1), graphbcd::Int(1)), 0);
  // Drawn again after the equation changed: the old conic is gone.
  ASSERT_EQ(store("x^2+y^2=1", kConicsEqType), 0);
  RunTable({{"DrawConics", "done"}});
  EXPECT_EQ(w->View().ItemCount(), 1);
  EXPECT_EQ(GraphTestPoint(graphbcd::Int(3), graphbcd::Int(0)), 0);
  EXPECT_EQ(GraphTestPoint(graphbcd::Int(1), graphbcd::Int(0)), 1);
  SysSetSetupFlag(16, 1);
}

TEST_F(PrglineGraph, InverseTangentAndNormal) {
  EXPECT_EQ(GraphSwapXY("x^2+y"), "y^2+x");
  EXPECT_EQ(GraphSwapXY("max(x,1)+xy"), "max(y,1)+xy");
  EXPECT_EQ(GraphSwapXY("\xEC\x78+x"), "\xEC\x78+y");  // a trail byte is no letter
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x+max(x,1)", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x^2", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(3, kPlotParam, 0, "t", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(3, kPlotParam, 1, "t", 0, 1, nullptr), 0);
  RunTable({
      {"ViewWindow -7.7,7.7,1,-3.8,3.8,1", "done"},
      {"Inverse 101", "ERROR: Domain"},
      {"Inverse 9", "ERROR: Domain"},
      {"Inverse 3", "ERROR: Invalid Data Type"},
      {"Inverse 1", "done"},
  });
  GraphWindow* w = Graph();
  ASSERT_NE(w, nullptr);
  // Setup flag 26 is 1: the inverse's equation stands in the edit line.
  EXPECT_EQ(w->EditText(), "x=y+max(y,1)");
  EXPECT_EQ(GraphTestPoint(graphbcd::Int(2), graphbcd::Int(4)), 1);  // the function
  EXPECT_EQ(GraphTestPoint(graphbcd::Int(4), graphbcd::Int(2)), 1);  // its inverse
  RunTable({{"Cls", "done"}, {"TangentLine 2,1", "done"}});
  // The slope and the offset show only the digits the derivative leaves
  // right: no noise digits of a difference quotient.
  EXPECT_EQ(w->EditText(), "y=2\xEE\x10x-1");
  // y = 2x - 1 through (0, -1) and (3, 5) beside the parabola.
  EXPECT_EQ(GraphTestPoint(graphbcd::Int(0), graphbcd::Int(-1)), 1);
  EXPECT_EQ(GraphTestPoint(graphbcd::Int(3), graphbcd::Int(5)), 1);
  RunTable({{"TangentLine 2,0", "done"}});
  EXPECT_EQ(w->EditText(), "y=0");
  RunTable({{"NormalLine 2,0", "done"}});
  EXPECT_EQ(w->EditText(), "x=0");
  RunTable({{"TangentLine 2,9", "ERROR: Incorrect Argument"}, {"NormalLine 7,1", "ERROR: Domain"}});
}

TEST_F(PrglineGraph, ThreeDimensionalSettingsAndTheTableCommands) {
  RunTable({
      {"Draw3D", "ERROR: No Functions Selected"},
      {"ViewWindow3D -1,1", "done"},
      {"SelOn3D 101", "ERROR: Domain"},
  });
  View3DRecord record{};
  Graph3DLoadViewWindow(record);
  EXPECT_DOUBLE_EQ(BcdToDouble(record.v[0]), -1);
  EXPECT_DOUBLE_EQ(BcdToDouble(record.v[1]), 1);
  RunTable({{"ViewWindow3D", "done"}});
  Graph3DLoadViewWindow(record);
  const double reset[10] = {-3, 3, 25, -3, 3, 25, -3, 3, 20, 70};
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(BcdToDouble(record.v[i]), reset[i]) << i;
  // The number table: none selected gives 49; with y1 the table's points
  // are drawn, and DispFTable opens the table beside.
  RunTable({{"DrawFTGPlot", "ERROR: No Functions Selected"}});
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x", 0, 1, nullptr), 0);
  RunTable({{"ViewWindow -7.7,7.7,1,-3.8,3.8,1", "done"}, {"DrawFTGPlot", "done"}});
  GraphWindow* w = Graph();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ProgramDrawId(), 3110);
  EXPECT_GT(w->View().ItemCount(), 0);
  RunTable({{"DispFTable", "done"}});
  AppMainWindow* main = AppFindMainWindow();
  EXPECT_NE(main->FindPaneByType(205), nullptr);
}

TEST_F(PrglineGraph, ViewWindowCommandAndTheTallPane) {
  RunTable({
      {"ViewWindow -7.7,7.7,1,-3.8,3.8,1", "done"},
      {"ViewWindow 1ᴇ998", "ERROR: Overflow"},
      {"ViewWindow ,,,,,,,,,9", "ERROR: Incorrect Argument"},
  });
  // 1E998 lies beyond what the engine's numbers reach (Overflow above);
  // a restored real of that size meets the view's range check.
  BcdReal big{};
  ASSERT_EQ(TxtParseReal("1E998", big), 0);
  char folder[9] = "main";
  char name[9] = "big";
  ASSERT_EQ(McsStoreReal(folder, name, big.bytes), 0);
  RunTable({{"ViewWindow big", "ERROR: View Window value is out of range"}});
  EXPECT_NEAR(ViewValue(kViewXMin), -7.7, 1e-12);
  EXPECT_NEAR(ViewValue(kViewXDot), 0.1, 1e-12);
  EXPECT_NEAR(ViewValue(kViewYDot), 0.1, 1e-12);
  EXPECT_NEAR(ViewValue(kViewYMin), -3.8, 1e-12);
  // A drawing in a tall pane shows -8.8 .. 8.8 while -3.8 .. 3.8 stays stored.
  RunTable({{"PxlOn 1,1", "done"}});
  GraphWindow* w = Graph();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->TallPane());
  EXPECT_NEAR(BcdToDouble(w->View().View().v[kViewYMin]), -8.8, 1e-12);
  EXPECT_NEAR(BcdToDouble(w->View().View().v[kViewYMax]), 8.8, 1e-12);
  EXPECT_NEAR(ViewValue(kViewYMin), -3.8, 1e-12);
  // Log keywords without numbers keep the numbers.
  RunTable({{"ViewWindow LogP xy", "done"}});
  EXPECT_EQ(GraphGetXLog(), 1);
  EXPECT_EQ(GraphGetYLog(), 1);
  EXPECT_NEAR(ViewValue(kViewXMin), -7.7, 1e-12);
  RunTable({{"ViewWindow", "done"}});
  EXPECT_EQ(GraphGetXLog(), 0);
  EXPECT_NEAR(ViewValue(kViewXMin), -7.7, 1e-12);
}

TEST_F(PrglineGraph, GraphMemoryRoundTrip) {
  ASSERT_EQ(GraphStoreFunction(3, kPlotY, 0, "x^3", 1, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(4, kPlotParam, 0, "cos(t)", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(4, kPlotParam, 1, "sin(t)", 0, 1, nullptr), 0);
  RunTable({{"ViewWindow -5,5,1,-2,2,1", "done"}, {"SheetName \"keep\",3", "done"}, {"StoGMem gm", "done"}});
  RunTable({{"ClearSheet", "done"}, {"ViewWindow", "done"}});
  const char* b1 = nullptr;
  const char* b2 = nullptr;
  GraphFunctionAttr attr;
  ASSERT_EQ(GraphFindFunction(3, &b1, &b2, &attr), 0);
  RunTable({{"RclGMem gm", "done"}});
  ASSERT_EQ(GraphFindFunction(3, &b1, &b2, &attr), 1);
  EXPECT_EQ(attr.lineStyle, 1);
  ASSERT_EQ(GraphFindFunction(4, &b1, &b2, &attr), 1);
  EXPECT_NE(b2, nullptr);
  EXPECT_NEAR(ViewValue(kViewXMin), -5, 1e-12);
  char name[17] = {};
  int kind = 0;
  ASSERT_EQ(McsGetListElement("system", "Sheet", 16, 2, &kind, name), 0);
  EXPECT_STREQ(name, "keep");
  // An empty image is exactly the header; another type is refused.
  RunTable({{"ClearSheet", "done"}, {"StoGMem empty", "done"}, {"{1,2}->notgm", "{1,2}"}});
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  ASSERT_EQ(McsFindItem("main", "empty", &type, nullptr, &data, &size), 0);
  EXPECT_EQ(type, 80);
  EXPECT_EQ(size, 1188u);
  RunTable({{"RclGMem notgm", "ERROR: Invalid Data Type"}});
}

// Whether the picture of the window is lit at the pixel of (x, y).
bool StatLitAt(GraphWindow* w, const char* x, const char* y) {
  BcdReal xv{}, yv{};
  TxtParseReal(x, xv);
  TxtParseReal(y, yv);
  int column = 0, row = 0;
  if (w->View().XToColumn(xv, &column) != 0 || w->View().YToRow(yv, &row) != 0) return false;
  const int pictureRow = row + (w->TallPane() ? 0 : kGraphHalfPaneFirstRow);
  return w->Picture().Lit(column, pictureRow);
}

// DrawStat in a stored program: the statistics graph window opens and its
// picture holds each point of the scatter plot and the Previous Reg line
// of the last linear regression, on the View Window the preparation fitted.
TEST_F(PrglineGraph, DrawStatDrawsTheScatterPlotAndThePreviousRegLine) {
  std::string error;
  ASSERT_TRUE(session->Load("Program sg()\n"
                            "{1,2,3,4,5}->p\n"
                            "{2,3,5,4,6}->q\n"
                            "StatGraph 1,On,Scatter,p,q,1,Cross\n"
                            "LinearReg p,q\n"
                            "DrawStat\n"
                            "Program none()\n"
                            "StatGraphSel Off\n"
                            "OneVariable p\n"
                            "DrawStat\n",
                            &error))
      << error;
  const std::vector<std::string> transcript = session->RunTranscript("sg()");
  ASSERT_FALSE(transcript.empty());
  EXPECT_EQ(transcript.back(), "END");
  GraphWindow* w = Graph();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Variant(), kStatGraphVariant);
  EXPECT_EQ(w->ProgramDrawId(), 3092);
  // The scatter item and the regression line y = 0.9x + 1.3.
  ASSERT_EQ(w->View().ItemCount(), 2);
  for (auto [x, y] : {std::pair{"1", "2"}, {"2", "3"}, {"3", "5"}, {"4", "4"}, {"5", "6"}}) {
    EXPECT_TRUE(StatLitAt(w, x, y)) << x << "," << y;
  }
  EXPECT_TRUE(StatLitAt(w, "3", "4")) << "the line through the mean point (3, 4)";
  // With every graph off (Previous Reg too, the last calculation being no
  // regression) nothing is prepared and the program stops with "No Stat
  // Graphs Selected".
  const std::vector<std::string> none = session->RunTranscript("none()");
  ASSERT_FALSE(none.empty());
  EXPECT_NE(none.back(), "END");
  EXPECT_EQ(none.back(), "ERROR: " + prgline::ErrorMessage(50));
}

// DispSmryTbl throws the stored summary away and opens the summary table
// with the table of the selected function built afresh.
TEST_F(PrglineGraph, DispSmryTblOpensTheSummaryOfTheSelectedFunction) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^2", 0, 1, nullptr), 0);
  GraphSetAutoView(1);
  RunTable({{"DispSmryTbl", "done"}});
  AppMainWindow* main = AppFindMainWindow();
  auto* w = dynamic_cast<SummaryTableWindow*>(main->FindPaneByType(SummaryTableWindow::kType));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Function(), "x^2");
  EXPECT_EQ(w->ShownCellText(0, 2), "0") << "the one point of x^2";
  // The function changed: the command builds the new one's table.
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^3-3x", 0, 1, nullptr), 0);
  GraphSetAutoView(1);
  RunTable({{"DispSmryTbl", "done"}});
  EXPECT_EQ(main->FindPaneByType(SummaryTableWindow::kType), w) << "the open window is used";
  EXPECT_EQ(w->ShownCellText(0, 2), "-1");
  EXPECT_EQ(w->ShownCellText(0, 6), "1");
}

}  // namespace
