// The graph window's view as the user moves it: arrow-key pans on log axes
// keep the stored scales, and a tapped arrow button activates its pane.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/apps/graph/tests/graph_window_fixture.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/gui_root.h"

namespace {

using graphtest::D;
using graphtest::Real;

class GraphWindowPan : public graphwindowtest::WindowTest {
 protected:
  static void SetView(int slot, const char* text) { graphtest::WriteView(slot, text); }
  static BcdReal GetView(int slot) { return graphtest::ReadView(slot); }
  // A tap in the middle of a rectangle, dispatched by the root as the pen's.
  void TapAt(const Rect& r) {
    queue->Push(At(GuiMessage::kPenDown, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
    queue->Push(At(GuiMessage::kPenUp, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Settle();
  }
  // Runs a step of the user's and counts the error boxes it showed.
  int ErrorBoxes(const std::function<void()>& step) {
    graphwindowtest::DialogRun closeTheBoxes({});
    step();
    Settle();
    return closeTheBoxes.Closed();
  }
};

// A pan or zoom on a log axis stores the moved range; the axis's scale stays
// the user's, so the view still draws afterwards and after the log is
// turned off.
TEST_F(GraphWindowPan, APanOnALogAxisKeepsTheStoredScale) {
  struct Row {
    bool yAxis;
    int maxDecades;  // the axis runs from 1 to 10 to this power
    int step;  // an arrow key, or Zoom In (3037) or Out (3038)
  };
  const Row rows[] = {
      {false, 150, gui_key::kRight},
      {false, 30, gui_key::kRight},
      {false, 30, gui_key::kLeft},
      {true, 30, gui_key::kUp},
      {true, 150, gui_key::kDown},
      {false, 30, 3037},
      {true, 30, 3038},
  };
  GraphWindow* w = Draw("log(x)");
  ASSERT_NE(w, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.yAxis ? "y" : "x") + " 1..1E" + std::to_string(row.maxDecades) + " step " + std::to_string(row.step));
    const int minSlot = row.yAxis ? kViewYMin : kViewXMin;
    const int maxSlot = row.yAxis ? kViewYMax : kViewXMax;
    const int sclSlot = row.yAxis ? kViewYScl : kViewXScl;
    GraphSetXLog(row.yAxis ? 0 : 1);
    GraphSetYLog(row.yAxis ? 1 : 0);
    SetView(kViewXMin, row.yAxis ? "-7.7" : "1");
    SetView(kViewXMax, "7.7");
    SetView(kViewYMin, row.yAxis ? "1" : "-3.8");
    SetView(kViewYMax, "3.8");
    ViewWindowRecord r{};
    GraphLoadViewWindow(r);
    r.v[maxSlot] = graphtest::Sci("1", row.maxDecades);
    GraphStoreViewWindow(r);
    SetView(kViewXScl, "2");
    SetView(kViewYScl, "3");
    const double scale = row.yAxis ? 3 : 2;
    ASSERT_EQ(ErrorBoxes([w] { Signal(w, 3097); }), 0);
    const double before = D(GetView(minSlot));
    EXPECT_EQ(ErrorBoxes([w, &row] { row.step >= 3000 ? Signal(w, row.step) : Key(w, row.step); }), 0);
    EXPECT_NE(D(GetView(minSlot)), before) << "the view did not move";
    EXPECT_GT(D(GetView(maxSlot)), D(GetView(minSlot)));
    EXPECT_EQ(D(GetView(sclSlot)), scale);
    EXPECT_EQ(ErrorBoxes([w] { Signal(w, 3014); }), 0);

    GraphSetXLog(0);
    GraphSetYLog(0);
    EXPECT_EQ(ErrorBoxes([w] { Signal(w, 3014); }), 0);
    EXPECT_EQ(D(GetView(kViewXScl)), 2);
    EXPECT_EQ(D(GetView(kViewYScl)), 3);
  }
}

// A tap on an arrow of the graph in the inactive pane makes the graph the
// active pane before it pans: its menus come back and the next command
// reaches it. A click that arrives while the other pane is active does not pan.
TEST_F(GraphWindowPan, ATappedArrowActivatesTheGraphBeforeItPans) {
  SysSetSetupFlag(23, 1);
  GraphWindow* w = Draw("x^2-2");
  ASSERT_NE(w, nullptr);
  AppMainWindow* mainWindow = w->MainWindow();
  ASSERT_NE(mainWindow, nullptr);
  Widget* right = w->Area().ArrowButton(gui_key::kRight);
  ASSERT_NE(right, nullptr);

  TapAt(home->bounds);
  ASSERT_EQ(mainWindow->MenuOwner(), home);
  GuiMessage click(GuiMessage::SignalType(gui_key::kRight, gui_signal::kClicked), &w->Area());
  w->Area().Message(click);
  Settle();
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -7.7) << "an inactive graph panned";

  TapAt(right->bounds);
  EXPECT_EQ(mainWindow->MenuOwner(), w);
  EXPECT_FALSE(w->Unfocused());
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -7.7 + 1.2);
}

// Zoom Original and Previous bring back a view saved in the other pane size
// with the range of the pane that shows it. Steps: 42 toggles the enlarged
// pane (the main window's command), 606..609 are keys, others commands.
TEST_F(GraphWindowPan, OriginalAndPreviousFitTheViewToThePaneShowingIt) {
  struct Row {
    const char* name;
    std::vector<int> steps;
    double xmin, xmax, ymin, ymax;  // the stored view at the end
  };
  const Row rows[] = {
      {"zoom in, pan enlarged, back, Previous", {3037, 42, gui_key::kRight, 42, 3014, 3044}, -3.85, 3.85, -1.9, 1.9},
      {"drawn enlarged, back, zoom in, Original", {42, 3097, 42, 3037, 3040}, -7.7, 7.7, -3.8, 3.8},
      {"zoom in, enlarged, Original, back", {3037, 42, 3040, 42}, -7.7, 7.7, -3.8, 3.8},
      {"drawn enlarged, zoom in, Original, back", {42, 3097, 3037, 3040, 42, 3014}, -7.7, 7.7, -3.8, 3.8},
      {"zoom in enlarged, Previous, back", {42, 3037, 3044, 42}, -7.7, 7.7, -3.8, 3.8},
  };
  GraphWindow* w = Draw("x^3/4-x");
  ASSERT_NE(w, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetView(kViewXMin, "-7.7");
    SetView(kViewXMax, "7.7");
    SetView(kViewYMin, "-3.8");
    SetView(kViewYMax, "3.8");
    Signal(w, 3097);
    Settle();
    ASSERT_FALSE(w->TallPane());
    for (const int step : row.steps) {
      if (step == 42) {
        GuiMessage toggle;
        toggle.type = 42;
        queue->Push(toggle);
      } else if (step >= gui_key::kUp && step <= gui_key::kRight) {
        Key(w, step);
      } else {
        Signal(w, step);
      }
      Settle();
    }
    EXPECT_FALSE(w->TallPane());
    EXPECT_NEAR(D(GetView(kViewXMin)), row.xmin, 1e-12);
    EXPECT_NEAR(D(GetView(kViewXMax)), row.xmax, 1e-12);
    EXPECT_NEAR(D(GetView(kViewYMin)), row.ymin, 1e-12);
    EXPECT_NEAR(D(GetView(kViewYMax)), row.ymax, 1e-12);
  }
}

}  // namespace
