// The factory's graph requests beside the statistics graph window (variant
// 3002 of the graph window type): a request for the plain graph window
// closes it from the other pane and builds a new window there while the
// active pane keeps the focus; the statistics requests replace a plain
// graph window; a statistics graph in view serves its own requests.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "backup/apps/graph/editor/graph_editor_window.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/window/seq_graph_window.h"
#include "backup/apps/graph/window/stat_graph_window.h"
#include "backup/apps/graph/windows/view_window_dialog.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/apps/graph/tests/editor_kit_fixture.h"
#include "testing/app_kit_fixture.h"

namespace {

class GraphRequests : public graphtest::EditorKitTest {
 protected:
  void SetUp() override {
    EditorKitTest::SetUp();
    if (HasFatalFailure()) return;
    SysSetSetupFlag(2, 1);
    AddMainWindow();
    GraphRegisterWindows();
    GraphEditorRegisterWindows();
    StatGraphRegisterWindows();
    SeqGraphRegisterWindows();
  }
  // The graph variant of a window of type 204; 0 for another window.
  static int VariantOf(const AppWorkWindow* w) {
    const auto* graph = dynamic_cast<const GraphWindow*>(w);
    return graph != nullptr && w->typeCode == GraphWindow::kType ? graph->Variant() : 0;
  }
  // The types of the messages queued for `w`, taken off the queue.
  std::vector<std::uint16_t> QueuedFor(const Widget* w) {
    std::vector<std::uint16_t> types;
    for (const GuiMessage& m : Drain()) {
      if (m.target == w) types.push_back(m.type);
    }
    return types;
  }
  // `first` opened (and made active), then `second` beside it, active.
  void Beside(int first, int second) {
    ASSERT_NE(AppOpenWindow(first, nullptr, 1), nullptr);
    Settle();
    ASSERT_NE(AppOpenWindow(second, nullptr, 1), nullptr);
    Settle();
  }
};

// The Graph & Table editor active, the statistics graph beside it: Link's
// graph request (3009, no focus) closes the statistics graph and builds a
// plain graph window in its place; the editor keeps the focus, the new
// window's change mark is taken, and it gets the click of 3109 before its
// own signal.
TEST_F(GraphRequests, ALinkRequestReplacesTheStatisticsGraphBesideTheEditor) {
  Beside(kStatGraphVariant, 208);
  AppWorkWindow* editor = main->MenuOwner();
  ASSERT_EQ(editor->typeCode, 208);
  AppWorkWindow* statistics = main->OtherPane(editor);
  ASSERT_EQ(VariantOf(statistics), kStatGraphVariant);
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x", 0, 1, nullptr), 0);  // a change of the store
  AppWorkWindow* w = AppOpenWindow(3009, nullptr, 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(VariantOf(w), GraphWindow::kType);
  EXPECT_EQ(main->MenuOwner(), editor);
  EXPECT_EQ(main->OtherPane(editor), w);
  EXPECT_EQ(main->FindPaneByType(GraphWindow::kType), w);
  EXPECT_EQ(McsTestChangedFor(GraphWindow::kType), 0);
  EXPECT_EQ(QueuedFor(w), (std::vector<std::uint16_t>{49880, 48280}));
}

// The statistics requests against what stands beside the editor: a plain
// graph window gives way to a new statistics graph; a statistics graph is
// kept. Only ids above 3003 bring their click signal.
TEST_F(GraphRequests, StatisticsRequestsTakeOrReplaceTheGraphBeside) {
  struct Case {
    int shown;    // graph request opened beside the editor first
    int request;  // then asked for, without the focus
    bool reused;
    std::vector<std::uint16_t> queued;
  } const cases[] = {
      {204, 3091, false, {3091 * 16 + 136}},
      {204, 3002, false, {}},
      {3002, 3093, true, {3093 * 16 + 136}},
      {3002, 3002, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.shown << " then " << c.request);
    TearDown();
    SetUp();
    Beside(c.shown, 208);
    AppWorkWindow* editor = main->MenuOwner();
    ASSERT_EQ(editor->typeCode, 208);
    // Held, so that a window built in its place cannot take its address.
    WorkWindowRef before(main->OtherPane(editor));
    ASSERT_EQ(before.Get()->typeCode, GraphWindow::kType);
    Drain();
    AppWorkWindow* w = AppOpenWindow(c.request, nullptr, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(VariantOf(w), kStatGraphVariant);
    EXPECT_EQ(w == before.Get(), c.reused);
    EXPECT_EQ(main->MenuOwner(), editor);
    EXPECT_EQ(main->OtherPane(editor), w);
    EXPECT_EQ(QueuedFor(w), c.queued);
  }
}

// A statistics graph in the active pane answers its requests at once:
// nothing is built, closed or posted; a plain graph request replaces it.
TEST_F(GraphRequests, TheActiveStatisticsGraphAnswersItsOwnRequests) {
  AppWorkWindow* statistics = AppOpenWindow(kStatGraphVariant, nullptr, 1);
  ASSERT_NE(statistics, nullptr);
  Settle();
  ASSERT_EQ(main->MenuOwner(), statistics);
  for (int request : {3002, 3091, 3093}) {
    SCOPED_TRACE(request);
    EXPECT_EQ(AppOpenWindow(request, nullptr, 1), statistics);
    EXPECT_TRUE(QueuedFor(statistics).empty());
  }
  AppWorkWindow* plain = AppOpenWindow(204, nullptr, 1);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(VariantOf(plain), GraphWindow::kType);
  EXPECT_EQ(main->FindPaneByType(GraphWindow::kType), plain);
}

// Windows of the home window's type built by the test's factory row.
int requestsHomeBuilds = 0;

// The home window serves a request of its type. With the editor and a
// graph window in the two panes (the home window hidden behind them), a
// request for the home window's type closes the other pane's window and
// answers the home window itself, on the screen; no second window of that
// type is built.
TEST_F(GraphRequests, TheHomeWindowAnswersARequestOfItsType) {
  AppWorkWindow* home = main->UpperPane();
  ASSERT_NE(home, nullptr);
  const std::uint8_t homeType = home->typeCode;
  main->SetHomeWindow(home);
  requestsHomeBuilds = 0;
  AppWindowRow row;
  row.type = homeType;
  row.build = [](const Rect&, AppMainWindow* m) -> AppWorkWindow* {
    ++requestsHomeBuilds;
    return new appkit::HomePane(m);
  };
  AppRegisterWindow(homeType, row);
  Beside(208, 204);
  AppWorkWindow* graph = main->FindPaneByType(GraphWindow::kType);
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(main->FindPaneByType(homeType), nullptr) << "the home window is hidden";
  AppWorkWindow* answered = AppOpenWindow(homeType, nullptr, 1);
  Settle();
  EXPECT_EQ(answered, home);
  EXPECT_EQ(requestsHomeBuilds, 0);
  EXPECT_EQ(main->FindPaneByType(homeType), home) << "the home window is on the screen again";
  EXPECT_EQ(main->FindPaneByType(GraphWindow::kType), graph) << "the active pane stays";
  EXPECT_EQ(main->FindPaneByType(208), nullptr) << "the other pane made way";
}

// The View Window icon (1905) of the graph, sequence graph and statistics
// graph windows: a tap on it opens the View Window dialog; its OK tells
// the window that the view changed (3841, code 1905), which redraws it.
TEST_F(GraphRequests, TheViewWindowIconOpensTheViewWindowDialog) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^2", 0, 1, nullptr), 0);
  for (const int request : {3097, kSeqGraphVariant, kStatGraphVariant}) {
    SCOPED_TRACE(request);
    AppWorkWindow* w = AppOpenWindow(request, nullptr, 1);
    ASSERT_NE(w, nullptr);
    Settle();
    // The icon on the button bar the active window put up.
    Widget* icon = main->FindById(1905, 1);
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(icon->HasStatus(gui_status::kVisible));
    bool dialogShown = false;
    appkit::ModalSteps steps({[&](Widget* front) {
      dialogShown = dynamic_cast<ViewWindowDialog*>(front) != nullptr;
      GuiMessage ok(GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked), front);
      ok.code = gui_id::kOk;
      GuiGetMessageQueue()->Push(ok);
    }});
    const int x = (icon->bounds.left + icon->bounds.right) / 2;
    const int y = (icon->bounds.top + icon->bounds.bottom) / 2;
    Send(At(GuiMessage::kPenDown, x, y));
    Send(At(GuiMessage::kPenUp, x, y));
    // Dispatched one by one until the window is told of the new view.
    bool changed = false;
    GuiMessage m;
    while (!changed && queue->TryPop(&m)) {
      changed = m.target == w && m.type == app_msg::kStateChanged && m.code == 1905;
      if (!changed) root->Dispatch(root, m);
    }
    Settle();
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(changed);
    EXPECT_EQ(steps.Closed(), 0);
  }
}

}  // namespace
