// The graph window's command and key rules: graphs driven by a parameter
// offered to y-Cal and x-Cal, trace stepping through a list-valued
// function's elements, a dropped equation drawn as a conic, the settings
// broadcast's menu update, failed drawings and zooms clearing to the
// background, and the end of a table link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "backup/apps/graph/analysis/graph_selection.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/modify/graph_modify.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/tests/drag_source.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/apps/graph/tests/graph_window_fixture.h"
#include "backup/apps/graph/window/graph_picture_items.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/windows/data_select_dialog.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/core/graph_link_defaults.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/apps/graph/window/graph_area.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace {

using graphtest::D;
using graphtest::Real;

class GraphWindowRules : public graphwindowtest::WindowTest {
 protected:
  GraphWindow* DrawStored() {
    auto* w = static_cast<GraphWindow*>(AppOpenWindow(3097, nullptr, 1));
    Settle();
    return w;
  }
};

// r = sin(theta) alone: x-Cal and y-Cal offer it (a parameter walk finds its
// points in the view) and x-Cal of 0.5 gives theta = pi/6 first.
TEST_F(GraphWindowRules, ParameterGraphsAreOfferedToTheCalculations) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotR, 0, "sin(\xED\x6E)", 0, 1, nullptr), 0);
  GraphWindow* w = DrawStored();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->View().ItemCount(), 1);
  GraphSelection selection;
  EXPECT_EQ(selection.Start(w->View(), kSolveXCal), 5);
  EXPECT_EQ(selection.Start(w->View(), kSolveYCal), 5);
  EXPECT_EQ(selection.Start(w->View(), kSolveRoot), 1);  // y=f(x) only
  graphwindowtest::DialogRun run({[](Widget* d) {
    static_cast<SeqTableInputDialog*>(d)->Row(0)->EditString::SetText("0.5");
    graphwindowtest::PostSignal(d, gui_id::kOk, gui_signal::kClicked);
  }});
  Signal(w, kSolveXCal);
  ASSERT_EQ(w->Mode(), kGraphModeStepping);
  EXPECT_NEAR(D(w->Point().t), M_PI / 6, 1e-9);
  EXPECT_NEAR(D(w->Point().y), 0.25, 1e-9);
}

// In degree mode a polar point on a right angle lies on the axis exactly:
// r = 2 traced at theta 0, 90, 180, 270 reads x and y as 2, 0, -2 and 0,
// with no rounding residue of cos 90 or sin 180.
TEST_F(GraphWindowRules, DegreePolarPointsOnRightAnglesLieOnTheAxes) {
  SysSetSetupFlag(2, 0);
  ViewWindowRecord r{};
  GraphLoadViewWindow(r);
  r.v[kViewTMin] = Real("0");
  r.v[kViewTMax] = Real("360");
  r.v[kViewTStep] = Real("90");
  GraphStoreViewWindow(r);
  ASSERT_EQ(GraphStoreFunction(1, kPlotR, 0, "2", 0, 1, nullptr), 0);
  GraphWindow* w = DrawStored();
  ASSERT_NE(w, nullptr);
  Signal(w, 3008);
  ASSERT_EQ(w->Mode(), kGraphModeAnalysis);
  const double want[4][2] = {{2, 0}, {0, 2}, {-2, 0}, {0, -2}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k * 90);
    EXPECT_EQ(D(w->Point().t), 90.0 * k);
    EXPECT_EQ(D(w->Point().x), want[k][0]);
    EXPECT_EQ(D(w->Point().y), want[k][1]);
    Key(w, kKeyRight);
  }
}

// Up and down in trace walk a list-valued function element by element;
// going up onto it lands on its last element, and both ends wrap.
TEST_F(GraphWindowRules, TraceStepsThroughTheElementsOfAListFunction) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "{1,2,3}x", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x+1", 0, 1, nullptr), 0);
  GraphWindow* w = DrawStored();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->View().ItemCount(), 2);
  Signal(w, 3008);
  ASSERT_EQ(w->Mode(), kGraphModeAnalysis);
  const std::pair<int, int> start{w->Point().item, w->Point().member};
  ASSERT_EQ(start, std::make_pair(0, 1));
  struct Step {
    int key;
    int item;
    int member;
  };
  const Step steps[] = {{607, 0, 2}, {607, 0, 3}, {607, 1, 1}, {607, 0, 1}, {606, 1, 1}, {606, 0, 3}, {606, 0, 2}};
  for (const Step& s : steps) {
    Key(w, s.key);
    ASSERT_EQ(w->Mode(), kGraphModeAnalysis) << s.key;
    EXPECT_EQ(w->Point().item, s.item) << s.key << " " << s.member;
    EXPECT_EQ(w->Point().member, s.member) << s.key << " " << s.item;
  }
  // The point is on the element traced: y = 2x at the middle column's x.
  EXPECT_NEAR(D(w->Point().y), 2 * D(w->Point().x), 1e-12);
}

// An equation dropped on the unfocused window is drawn through the conic
// drawing on top of the picture: the circle x^2+y^2=4 lights pixels on
// it, and the function drawn before stays.
TEST_F(GraphWindowRules, ADroppedEquationIsDrawnAsAConic) {
  GraphWindow* w = Draw("x-10");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->View().ItemCount(), 1);
  ASSERT_TRUE(DropText(w, "x^2+y^2=4"));
  EXPECT_EQ(w->View().ItemCount(), 2);
  int lit = 0;
  for (const char* y : {"2", "-2"}) lit += GraphTestPoint(Real("0"), Real(y)) == 1 ? 1 : 0;
  for (const char* x : {"2", "-2"}) lit += GraphTestPoint(Real(x), Real("0")) == 1 ? 1 : 0;
  EXPECT_GE(lit, 3);
  EXPECT_EQ(GraphTestPoint(Real("1"), Real("1")), 0);  // inside, off the axes
}

// A settings broadcast for the Variable Manager or the View Window brings
// the menus in line (here: the automatic view switched on behind the
// window's back disables Trace).
TEST_F(GraphWindowRules, SettingsBroadcastUpdatesTheMenus) {
  GraphWindow* w = Draw("x^2-1");
  ASSERT_NE(w, nullptr);
  main->SetMenuOwner(w);
  Settle();
  for (int code : {1904, 1905}) {
    GraphSetAutoView(1);
    GuiMessage m(app_msg::kStateChanged, w);
    m.code = static_cast<std::uint16_t>(code);
    w->Message(m);
    EXPECT_EQ(w->Menus().Find(3008)->flags & gui_menu::kEnabled, 0) << code;
    GraphSetAutoView(0);
    w->Message(m);
    EXPECT_NE(w->Menus().Find(3008)->flags & gui_menu::kEnabled, 0) << code;
    Settle();
  }
}

// The settings notice posts ReDraw only while the window is in front and no
// modal loop runs (a dialog's loop would otherwise draw under the dialog).
TEST_F(GraphWindowRules, SettingsNoticeRedrawsOnlyOutsideModalLoops) {
  GraphWindow* w = Draw("x^2-1");
  ASSERT_NE(w, nullptr);
  main->SetMenuOwner(w);
  Settle();
  MessageQueue* queue = GuiGetMessageQueue();
  GuiMessage redrawCommand(static_cast<std::uint16_t>(3014 * 16 + 136), w);
  const SameSlotMatcher redraw(redrawCommand);
  for (int code : {1904, 1905}) {
    GuiMessage m(app_msg::kStateChanged, w);
    m.code = static_cast<std::uint16_t>(code);
    GuiMessage taken;
    queue->EnterModal();
    w->Message(m);
    EXPECT_FALSE(queue->TakeFirstMatching(redraw, &taken)) << code << " under a modal loop";
    queue->LeaveModal();
    w->Message(m);
    EXPECT_TRUE(queue->TakeFirstMatching(redraw, &taken)) << code;
    Settle();
  }
}

// A drawing or zoom that fails clears the picture to its background and
// forgets the drawing to repeat: table graphs without a table, and Auto
// with a view window that does not check out.
TEST_F(GraphWindowRules, FailedDrawingsAndZoomsLeaveTheBackground) {
  GraphWindow* w = Draw("x^2-1");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->ProgramDrawId(), 3097);
  ASSERT_EQ(GraphTestPoint(Real("2"), Real("3")), 1);
  McsDeleteItem("system", "\xE4\x2F");  // no number table
  {
    graphwindowtest::DialogRun closeTheBox({});
    Signal(w, 3110);
  }
  EXPECT_EQ(w->ProgramDrawId(), 0);
  EXPECT_EQ(GraphTestPoint(Real("2"), Real("3")), 0);

  Signal(w, 3097);
  ASSERT_EQ(w->ProgramDrawId(), 3097);
  ASSERT_EQ(GraphTestPoint(Real("2"), Real("3")), 1);
  ViewWindowRecord r{};
  GraphLoadViewWindow(r);
  r.v[kViewXMin] = Real("9");  // above xmax
  GraphStoreViewWindow(r);
  {
    graphwindowtest::DialogRun closeTheBox({});
    Signal(w, 3039);
  }
  EXPECT_EQ(w->ProgramDrawId(), 0);
  EXPECT_EQ(GraphTestPoint(Real("2"), Real("3")), 0);
}

// A Trace that starts while the failed Draw's error box is up works on
// the items the redraw then deletes: the next key, the refresh of a resize
// and the G-Solve step end the mode instead of reading a graph that is gone.
TEST_F(GraphWindowRules, AModeWhoseGraphsWereClearedEndsAtTheNextKey) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotR, 0, "2+2*cos(\xED\x6E)", 0, 1, nullptr), 0);
  auto* w = static_cast<GraphWindow*>(AppOpenWindow(3097, nullptr, 1));
  Settle();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->View().ItemCount(), 1);
  // A parametric graph without its y text makes the next redraw fail.
  ASSERT_EQ(GraphStoreFunction(2, kPlotParam, 0, "3*cos(t)", 0, 1, nullptr), 0);
  for (int key : {609, 13, 602}) {
    SCOPED_TRACE(key);
    {
      graphwindowtest::DialogRun traceUnderTheBox({[w](Widget*) { Signal(w, 3008); }});
      Signal(w, 3097);
    }
    Settle();
    EXPECT_EQ(w->View().ItemCount(), 0);
    Key(w, key);
    EXPECT_EQ(w->Mode(), kGraphModeIdle);
  }
}

// With the formula display on, the graph choice shows each offered
// graph's formula as trace does, and Esc clears it with the mode.
TEST_F(GraphWindowRules, TheGraphChoiceShowsFormulasAndEscClearsThem) {
  SysSetSetupFlag(13, 1);
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x-3", 0, 1, nullptr), 0);
  GraphWindow* w = Draw("x^2-1");
  ASSERT_NE(w, nullptr);
  std::vector<std::string> traced;
  Signal(w, 3008);
  traced.push_back(w->EditText());
  Key(w, 607);
  traced.push_back(w->EditText());
  Key(w, 27);
  ASSERT_EQ(w->Mode(), kGraphModeIdle);
  ASSERT_FALSE(traced[0].empty());
  ASSERT_NE(traced[0], traced[1]);
  Signal(w, kSolveRoot);
  ASSERT_EQ(w->Mode(), kGraphModeChoosing);
  EXPECT_EQ(w->EditText(), traced[0]);
  Key(w, 607);
  EXPECT_EQ(w->EditText(), traced[1]);
  Key(w, 27);
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  EXPECT_EQ(w->EditText(), "");
}

// A G-Solve result names its graph in the edit line also when the graph
// was taken without a choice: one offered graph, or Intersect with two;
// with the display off the line stays empty.
TEST_F(GraphWindowRules, AResultTakenAtOnceShowsItsFormula) {
  SysSetSetupFlag(13, 1);
  GraphWindow* w = Draw("x^3-3x");
  ASSERT_NE(w, nullptr);
  Signal(w, 3008);
  const std::string formula = w->EditText();
  Key(w, 27);
  ASSERT_FALSE(formula.empty());
  for (int command : {kSolveRoot, kSolveMax, kSolveMin, kSolveYIntercept, kSolveInflection}) {
    SCOPED_TRACE(command);
    Signal(w, command);
    ASSERT_EQ(w->Mode(), kGraphModeStepping);
    EXPECT_EQ(w->EditText(), formula);
    Key(w, kKeyRight);
    EXPECT_EQ(w->EditText(), formula);
    Key(w, 27);
    EXPECT_EQ(w->EditText(), "");
  }
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x-1", 0, 1, nullptr), 0);
  Signal(w, 3097);
  Signal(w, kSolveIntersect);
  ASSERT_EQ(w->Mode(), kGraphModeStepping);
  EXPECT_EQ(w->EditText(), formula);
  Key(w, 27);
  SysSetSetupFlag(13, 0);
  Signal(w, 3097);
  Signal(w, kSolveIntersect);
  ASSERT_EQ(w->Mode(), kGraphModeStepping);
  EXPECT_EQ(w->EditText(), "");
}

// The cursor blinks on its timer (2500, every 9 ticks) while a mode shows
// it, and the timer ends with the mode; Intersect marks the first graph
// chosen until the second one is.
TEST_F(GraphWindowRules, TheCursorBlinksAndIntersectMarksTheFirstGraph) {
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x-3", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(3, kPlotY, 0, "-x", 0, 1, nullptr), 0);
  GraphWindow* w = Draw("x^2-1");
  ASSERT_NE(w, nullptr);
  MessageQueue* queue = GuiGetMessageQueue();
  EXPECT_EQ(queue->FindTimer(&w->Area(), GraphArea::kCursorTimer), nullptr);
  Signal(w, 3008);
  const GuiTimer* timer = queue->FindTimer(&w->Area(), GraphArea::kCursorTimer);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->reload, GraphArea::kCursorBeat);
  EXPECT_TRUE(w->Area().CursorShown());
  for (bool shown : {false, true, false}) {
    GuiMessage beat(GuiMessage::kTimer, &w->Area());
    beat.code = GraphArea::kCursorTimer;
    w->Area().Message(beat);
    EXPECT_EQ(w->Area().CursorShown(), shown);
  }
  Key(w, 609);  // a step shows the cursor at once
  EXPECT_TRUE(w->Area().CursorShown());
  Key(w, 27);
  EXPECT_EQ(queue->FindTimer(&w->Area(), GraphArea::kCursorTimer), nullptr);

  Signal(w, kSolveIntersect);
  ASSERT_EQ(w->Mode(), kGraphModeChoosing);
  EXPECT_FALSE(w->Area().FirstMarkShown());
  Key(w, 13);  // x^2-1 is the first graph
  ASSERT_EQ(w->Mode(), kGraphModeChoosing);
  EXPECT_TRUE(w->Area().FirstMarkShown());
  Key(w, 607);  // -x
  Key(w, 13);
  EXPECT_EQ(w->Mode(), kGraphModeStepping);
  EXPECT_FALSE(w->Area().FirstMarkShown());
  EXPECT_NEAR(D(w->Point().x), (-1 - std::sqrt(5.0)) / 2, 1e-9);
}

// Store Picture keeps the picture under the name typed in the Store Data
// dialog; Recall Picture lays it over the picture again.
TEST_F(GraphWindowRules, PicturesAreStoredAndRecalledThroughTheDataDialogs) {
  GraphWindow* w = Draw("x^2-1");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(GraphTestPoint(Real("2"), Real("3")), 1);
  {
    graphwindowtest::DialogRun run({[](Widget* d) {
      auto* dialog = static_cast<DataSelectDialog*>(d);
      ASSERT_NE(dialog->NameLine(), nullptr);
      dialog->NameLine()->SetText("pic1");
      graphwindowtest::PostSignal(d, gui_id::kOk, gui_signal::kClicked);
    }});
    Signal(w, 3087);
    EXPECT_EQ(run.Closed(), 0);
  }
  std::uint8_t type = 0;
  ASSERT_EQ(McsFindItem("main", "pic1", &type, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(type, kPictureItemType);
  w->SetProgramDrawId(0);
  Signal(w, 3013);
  ASSERT_EQ(GraphTestPoint(Real("2"), Real("3")), 0);
  {
    graphwindowtest::DialogRun run(
        {[](Widget* d) { graphwindowtest::PostSignal(d, gui_id::kOk, gui_signal::kClicked); }});
    Signal(w, 3088);
    EXPECT_EQ(run.Closed(), 0);
  }
  EXPECT_EQ(GraphTestPoint(Real("2"), Real("3")), 1);
}

// A typed value moves the point of Tangent as it moves a trace.
TEST_F(GraphWindowRules, ATypedValueMovesTheTangentsPoint) {
  GraphWindow* w = Draw("x^2-1");
  ASSERT_NE(w, nullptr);
  Signal(w, 3022);
  ASSERT_EQ(w->Mode(), kGraphModeAnalysis);
  graphwindowtest::DialogRun run(
      {[](Widget* d) { graphwindowtest::PostSignal(d, gui_id::kOk, gui_signal::kClicked); }});
  Key(w, '2');
  EXPECT_EQ(run.Closed(), 0);
  EXPECT_EQ(w->Mode(), kGraphModeAnalysis);
  EXPECT_EQ(D(w->Point().x), 2.0);
  EXPECT_EQ(D(w->Point().y), 3.0);
}

// Trace with nothing drawn does not start, and says nothing.
TEST_F(GraphWindowRules, TraceWithoutGraphsDoesNotStart) {
  GraphWindow* w = Draw("x^2-1");
  ASSERT_NE(w, nullptr);
  Signal(w, 3013);  // Cls from the menu, after the drawing is forgotten
  w->SetProgramDrawId(0);
  Signal(w, 3013);
  ASSERT_EQ(w->View().ItemCount(), 0);
  graphwindowtest::DialogRun boxes({});
  Signal(w, 3008);
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  EXPECT_EQ(boxes.Closed(), 0);
}

// The end of a table link ends whatever mode runs, without waiting for a
// linked trace.
TEST_F(GraphWindowRules, EndOfATableLinkEndsTheMode) {
  GraphWindow* w = Draw("x^2-1");
  ASSERT_NE(w, nullptr);
  Signal(w, 3008);
  ASSERT_EQ(w->Mode(), kGraphModeAnalysis);
  Signal(w, kEndGraphLink);
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  EXPECT_EQ(w->ReadoutX(), nullptr);
}

// Closing the window during Modify ends the mode: the picture saved for
// Modify in the work folder does not outlive the window.
TEST_F(GraphWindowRules, ClosingTheWindowEndsModify) {
  GraphWindow* w = DrawAndModify("2x+1", "0.5");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Mode(), kGraphModeModify);
  std::uint8_t type = 0;
  ASSERT_EQ(McsFindItem(kModifyFolder, kModifySave, &type, nullptr, nullptr, nullptr), 0);
  main->CloseWindow(w);
  Settle();
  EXPECT_NE(McsFindItem(kModifyFolder, kModifySave, &type, nullptr, nullptr, nullptr), 0);
}

// A new pane size refits the y range, so every mode showing a point puts it
// back on its x and y: trace on y=f(x) and x=f(y), a G-Solve result, the
// graph choice and a program's Plot.
TEST_F(GraphWindowRules, AResizeReplacesThePointOnItsCoordinates) {
  struct Case {
    const char* name;
    std::function<void(GraphWindow*)> start;
    int mode;
  };
  const Case cases[] = {
      {"trace", [](GraphWindow* w) { Signal(w, 3008); }, kGraphModeAnalysis},
      {"root", [](GraphWindow* w) { Signal(w, kSolveRoot); }, kGraphModeStepping},
      {"choice", [](GraphWindow* w) {
         ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x-3", 0, 1, nullptr), 0);
         Signal(w, 3097);
         Signal(w, kSolveRoot);
       }, kGraphModeChoosing},
      {"x=f(y)", [](GraphWindow* w) {
         GraphDeleteFunction(1);
         ASSERT_EQ(GraphStoreFunction(1, kPlotX, 0, "y^2-1", 0, 1, nullptr), 0);
         Signal(w, 3097);
         Signal(w, 3008);
         Key(w, 609);
         Key(w, 609);
       }, kGraphModeAnalysis},
      {"program plot", [](GraphWindow* w) {
         int column = 0, row = 0;
         w->View().XToColumn(Real("1"), &column);
         w->View().YToRow(Real("0.5"), &row);
         w->MarkProgramPoint(Real("1"), Real("0.5"), column, row);
       }, kGraphModeProgramPoint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphDeleteFunction(2);
    GraphWindow* w = Draw("x^2-1");
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->TallPane());
    const Rect pane = w->bounds;
    c.start(w);
    ASSERT_EQ(w->Mode(), c.mode);
    const double x = D(w->Point().x);
    const double y = D(w->Point().y);
    w->Resize(kittest::R(pane.left, pane.top - 100, pane.right, pane.bottom - 20));
    ASSERT_TRUE(w->TallPane());
    EXPECT_EQ(w->Mode(), c.mode);
    EXPECT_EQ(D(w->Point().x), x);
    EXPECT_EQ(D(w->Point().y), y);
    int column = 0;
    int row = 0;
    w->View().XToColumn(w->Point().x, &column);
    w->View().YToRow(w->Point().y, &row);
    EXPECT_EQ(w->Point().row, row);
    EXPECT_EQ(w->Point().column, column);
    // The rows of the whole screen, worked out from the stored view window
    // alone: its y dot kept, the range widened about its centre to 176 rows.
    ViewWindowRecord stored{};
    GraphLoadViewWindow(stored);
    const double dot = (D(stored.v[kViewYMax]) - D(stored.v[kViewYMin])) / 76;
    const double low = (D(stored.v[kViewYMax]) + D(stored.v[kViewYMin])) / 2 - 88 * dot;
    EXPECT_EQ(w->Point().row, 176 - static_cast<int>(std::floor((y - low) / dot + 0.5)));
    EXPECT_EQ(row, 176 - static_cast<int>(std::floor((y - low) / dot + 0.5)));
    int originRow = 0;
    EXPECT_EQ(w->View().YToRow(Real("0"), &originRow), 0);
    EXPECT_EQ(originRow, 176 - static_cast<int>(std::floor(-low / dot + 0.5)));
    EXPECT_NEAR(D(w->View().RowToY(originRow)), 0, 1e-12);
    w->EndMode(false);
    w->Resize(pane);
    // Back in the half pane the origin is on its short-form row again.
    ASSERT_EQ(w->View().YToRow(Real("0"), &originRow), 0);
    EXPECT_EQ(originRow, 76 - static_cast<int>(std::floor(-D(stored.v[kViewYMin]) / dot + 0.5)));
  }
}

}  // namespace

namespace {

std::string LabelText(const ValueLabel* box) {
  return box != nullptr && box->Text() != nullptr ? box->Text() : "(none)";
}

// G-Solve names its command in the prompt beside the result, and while
// the graph is chosen; the readouts round to what nine characters hold (a
// root of x^3-3x reads -1.732051, not a cut -1.73205).
TEST_F(GraphWindowRules, GSolveShowsItsCommandWithTheResult) {
  SysSetSetupFlag(14, 1);
  struct Case {
    int command;
    const char* label;
    const char* x;  // box A after the command
  };
  const Case cases[] = {
      {kSolveRoot, "Root", "xc=-1.732051"}, {kSolveMax, "Max", "xc=-1"},
      {kSolveMin, "Min", "xc=1"},              {kSolveYIntercept, "y-Intercept", "xc=0"},
      {kSolveInflection, "Inflection", "xc=0"},
  };
  GraphWindow* w = Draw("x^3-3x");
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Signal(w, c.command);
    ASSERT_EQ(w->Mode(), kGraphModeStepping);
    EXPECT_EQ(LabelText(w->PromptBox()), c.label);
    EXPECT_EQ(LabelText(w->ReadoutX()), c.x);
    Key(w, kKeyRight);  // stepping keeps the label
    EXPECT_EQ(LabelText(w->PromptBox()), c.label);
    Key(w, 27);
  }
  // x-Cal asks for its value first.
  graphwindowtest::DialogRun run({[](Widget* d) {
    static_cast<SeqTableInputDialog*>(d)->Row(0)->EditString::SetText("2");
    graphwindowtest::PostSignal(d, gui_id::kOk, gui_signal::kClicked);
  }});
  Signal(w, kSolveXCal);
  ASSERT_EQ(w->Mode(), kGraphModeStepping);
  EXPECT_EQ(LabelText(w->PromptBox()), "x-Cal");
  Key(w, 27);
  EXPECT_EQ(w->PromptBox(), nullptr);
}

// Every readout's text lies inside its box and clear of the down-arrow
// button, for the longest values the readouts meet: nine significant digits
// with a sign, a slope beside a y value, an x found by x-Cal. Each case
// also names what the rounded text reads.
struct ReadoutFitCase {
  const char* formula;
  int command;
  const char* calValue;  // the x-Cal / y-Cal value, or null
  bool derivative;
  int rightSteps;
  const char* text;  // shown in one of the boxes
};

class ReadoutBoxFit : public GraphWindowRules, public ::testing::WithParamInterface<ReadoutFitCase> {};

TEST_P(ReadoutBoxFit, EveryGlyphStaysInsideItsBox) {
  const ReadoutFitCase& c = GetParam();
  SysSetSetupFlag(14, 1);
  SysSetSetupFlag(23, 1);  // the arrow buttons
  SysSetSetupFlag(22, c.derivative ? 1 : 0);
  GraphWindow* w = Draw(c.formula);
  ASSERT_NE(w, nullptr);
  const std::string typed = c.calValue != nullptr ? c.calValue : "";
  graphwindowtest::DialogRun run({[typed](Widget* d) {
    static_cast<SeqTableInputDialog*>(d)->Row(0)->EditString::SetText(typed.c_str());
    graphwindowtest::PostSignal(d, gui_id::kOk, gui_signal::kClicked);
  }});
  Signal(w, c.command);
  for (int i = 0; i < c.rightSteps; ++i) Key(w, kKeyRight);
  std::vector<std::string> shown;
  for (ValueLabel* box : {w->ReadoutX(), w->ReadoutY(), w->ReadoutC(), w->PromptBox()}) shown.push_back(LabelText(box));
  EXPECT_NE(std::find(shown.begin(), shown.end(), c.text), shown.end()) << shown[0] << " | " << shown[1] << " | "
                                                                        << shown[2] << " | " << shown[3];
  const Widget* arrow = w->Area().ArrowButton(607);
  ASSERT_NE(arrow, nullptr);
  for (ValueLabel* box : {w->ReadoutX(), w->ReadoutY(), w->ReadoutC(), w->PromptBox()}) {
    if (box == nullptr || box->Text() == nullptr) continue;
    SCOPED_TRACE(box->Text());
    const int tw = box->TextWidth(box->Text(), box->TextMixin::Font());
    int x = box->client.left + (geo::Width(box->client) - tw) / 2;
    if ((box->style & gui_button::kLeftAligned) != 0) x = box->client.left + 1;
    if ((box->style & gui_button::kRightAligned) != 0) x = box->client.right - tw - 1;
    // A glyph's advance ends in one blank column: the ink stops a column
    // before x + tw.
    const int inkRight = x + tw - 2;
    EXPECT_GE(x, box->client.left);
    EXPECT_LE(inkRight, box->client.right);
    const bool rowsMeet = box->client.top <= arrow->bounds.bottom && arrow->bounds.top <= box->client.bottom;
    const bool columnsMeet = x <= arrow->bounds.right && arrow->bounds.left <= inkRight;
    EXPECT_FALSE(rowsMeet && columnsMeet) << "under the down-arrow button";
  }
  // A box grown for its digits stops before the text beside it.
  for (const auto& [left, right] : {std::pair{w->ReadoutX(), w->ReadoutY()}, std::pair{w->ReadoutC(), w->PromptBox()}}) {
    if (left == nullptr || right == nullptr || left->Text() == nullptr || left->Text()[0] == '\0') continue;
    const int leftInk = left->client.left + left->TextWidth(left->Text(), left->TextMixin::Font()) - 1;
    EXPECT_GT(right->client.left, leftInk) << LabelText(left) << " | " << LabelText(right);
  }
}

INSTANTIATE_TEST_SUITE_P(
    GraphWindowRules, ReadoutBoxFit,
    ::testing::Values(
        ReadoutFitCase{"sin(x)", kSolveYCal, "1", false, 0, "yc=0.841471"},
        ReadoutFitCase{"x^3-3x+1.23456789012", kSolveYIntercept, nullptr, false, 0, "yc=1.2345679"},
        ReadoutFitCase{"x^3-3x", kSolveRoot, nullptr, false, 0, "xc=-1.732051"},
        ReadoutFitCase{"x^3-3x", kSolveXCal, "1", false, 0, "xc=-1.532089"},
        ReadoutFitCase{"x^3/3", 3008, nullptr, true, 0, "yc=0"},
        ReadoutFitCase{"-x/3-1/7", 3008, nullptr, true, 1, "yc=-0.17619"},
        ReadoutFitCase{"-x/3-1/7", 3008, nullptr, true, 1, "dy/dx=-0.333333"},
        // A slope keeps its six digits: the box grows into the free room
        // on its left rather than cut them to -5E+8.
        ReadoutFitCase{"-505167340.6x", 3008, nullptr, true, 1, "dy/dx=-5.05167\xEE\x03+8"},
        ReadoutFitCase{"x/7", 3008, nullptr, true, 1, "dy/dx=0.142857"}));

// While Intersect waits for the user to choose among three graphs, and
// again while the second graph is chosen, the prompt names it.
TEST_F(GraphWindowRules, TheLabelStandsWhileTheGraphIsChosen) {
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(3, kPlotY, 0, "-x", 0, 1, nullptr), 0);
  GraphWindow* w = Draw("x^2-2");
  ASSERT_NE(w, nullptr);
  Signal(w, kSolveIntersect);
  ASSERT_EQ(w->Mode(), kGraphModeChoosing);
  EXPECT_EQ(LabelText(w->PromptBox()), "Intersect");
  Key(w, 13);  // the first graph; now the second
  ASSERT_EQ(w->Mode(), kGraphModeChoosing);
  EXPECT_EQ(LabelText(w->PromptBox()), "Intersect");
  Key(w, 27);
  Signal(w, kSolveRoot);
  ASSERT_EQ(w->Mode(), kGraphModeChoosing);
  EXPECT_EQ(LabelText(w->PromptBox()), "Root");
  Key(w, 27);
}

}  // namespace
