#pragma once
// A started core with the calculator screen, the main window, a home pane
// and the graph window's factory rows, for tests that drive a graph window
// by its messages; and a runner that answers modal dialogs step by step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/apps/graph/tests/drag_source.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/gui_root.h"
#include "testing/app_kit_fixture.h"

namespace graphwindowtest {

using HomePane = appkit::HomePane;

class WindowTest : public appkit::CoreKitTest {
 protected:
  void SetUp() override {
    CoreKitTest::SetUp();
    if (HasFatalFailure()) return;
    SysSetSetupFlag(2, 1);
    SysSetSetupFlag(25, 0);
    SysSetSetupFlag(16, 1);
    SysSetSetupFlag(15, 0);
    SysSetSetupFlag(13, 0);
    home = AddMainWindow();
    GraphRegisterWindows();
  }
  GraphWindow* Draw(const char* formula) {
    EXPECT_EQ(GraphStoreFunction(1, kPlotY, 0, formula, 0, 1, nullptr), 0);
    auto* w = static_cast<GraphWindow*>(AppOpenWindow(3097, nullptr, 1));
    Settle();
    return w;
  }
  // The formula as y1, drawn again in the open window (or a new one).
  GraphWindow* Redraw(const char* formula) {
    auto* open = static_cast<GraphWindow*>(main->FindPaneByType(GraphWindow::kType));
    if (open == nullptr) return Draw(formula);
    EXPECT_EQ(GraphStoreFunction(1, kPlotY, 0, formula, 0, 1, nullptr), 0);
    Signal(open, 3097);
    Settle();
    return open;
  }
  // The formula drawn and Modify (3007) started with the controller's
  // step GconWStep; null when nothing was drawn.
  GraphWindow* DrawAndModify(const char* formula, const char* step) {
    GraphWindow* w = Draw(formula);
    if (w == nullptr) return nullptr;
    const BcdReal s = graphtest::Real(step);
    EXPECT_EQ(McsWriteItemBytes("system", "\xE4\x28", 0, 12, s.bytes), 0);
    Signal(w, 3007);
    return w;
  }
  static void Signal(GraphWindow* w, int id) { appkit::SendClick(w, id); }
  static void Key(GraphWindow* w, int key) { appkit::SendKey(w, key); }
  static void Pen(GraphWindow* w, std::uint16_t type, int x, int y) {
    GuiMessage m = GuiMessage::Point(type, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    m.target = w;
    w->Message(m);
  }
  // Press at one point, move and release at another (screen positions).
  static void Drag(GraphWindow* w, int x0, int y0, int x1, int y1) {
    Pen(w, GuiMessage::kPenDown, x0, y0);
    Pen(w, GuiMessage::kPenMove, x1, y1);
    Pen(w, GuiMessage::kPenUp, x1, y1);
  }
  // Text dragged from a widget of the home pane and released over the
  // unfocused graph window; false when the window had the focus.
  bool DropText(GraphWindow* w, const char* text) {
    auto* source = new graphtest::DragSource(text);
    home->Add(source, 0);
    GuiGetRoot()->SetFocus(source);
    Settle();
    if (!w->Unfocused()) return false;
    GuiMessage release = GuiMessage::Point(GuiMessage::kPenUp, 40, 150);
    release.target = w;
    w->Message(release);
    Settle();
    return true;
  }
  HomePane* home = nullptr;
};

// Runs a modal dialog: each pump step runs the next action against the
// front window (the dialog); when the actions are used up the front
// window is closed.
using DialogRun = appkit::ModalSteps;

using appkit::PostSignal;

}  // namespace graphwindowtest
