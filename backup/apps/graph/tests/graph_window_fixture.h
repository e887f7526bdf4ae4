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
#include "backup/apps/graph/window/graph_window.h"
#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace graphwindowtest {

class HomePane : public AppWorkWindow {
 public:
  explicit HomePane(AppMainWindow* main) : AppWorkWindow(app_layout::kWholeRect, nullptr, nullptr, main) {
    SetTypeCode(190);
  }
};

class WindowTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    std::string error;
    ASSERT_TRUE(linkfonts::InstallKitGlyphSource(ROMWRIGHT_BIN_DIR, &error)) << error;
    ASSERT_NE(SysStartCore(1), 0);
    SysSetSetupFlag(2, 1);
    SysSetSetupFlag(25, 0);
    SysSetSetupFlag(16, 1);
    SysSetSetupFlag(15, 0);
    SysSetSetupFlag(13, 0);
    main = new AppMainWindow(kittest::R(0, 0, 159, 239), 40);
    root->Add(main, 0);
    home = new HomePane(main);
    main->SetPane(nullptr, home, 1);
    GraphRegisterWindows();
  }
  void TearDown() override {
    KitTest::TearDown();
    SysStopCore();
    linkfonts::RemoveKitGlyphSource();
  }
  GraphWindow* Draw(const char* formula) {
    EXPECT_EQ(GraphStoreFunction(1, kPlotY, 0, formula, 0, 1, nullptr), 0);
    auto* w = static_cast<GraphWindow*>(AppOpenWindow(3097, nullptr, 1));
    Settle();
    return w;
  }
  static void Signal(GraphWindow* w, int id) {
    GuiMessage m(static_cast<std::uint16_t>(id * 16 + 136), w);
    m.code = static_cast<std::uint16_t>(id);
    w->Message(m);
  }
  static void Key(GraphWindow* w, int key) {
    GuiMessage m = GuiMessage::Key(static_cast<std::uint16_t>(key), 0);
    m.target = w;
    w->Message(m);
  }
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
  AppMainWindow* main = nullptr;
  HomePane* home = nullptr;
};

// Runs a modal dialog: each pump step runs the next action against the
// front window (the dialog); when the actions are used up the front
// window is closed.
class DialogRun {
 public:
  explicit DialogRun(std::vector<std::function<void(Widget*)>> actions) : actions_(std::move(actions)) {
    kittest::Pump() = [this] {
      Widget* front = GuiGetRoot()->firstChild;
      if (next_ < actions_.size()) {
        actions_[next_++](front);
      } else {
        GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, front));
      }
    };
  }
  ~DialogRun() { kittest::Pump() = nullptr; }
  DialogRun(const DialogRun&) = delete;
  DialogRun& operator=(const DialogRun&) = delete;

 private:
  std::vector<std::function<void(Widget*)>> actions_;
  std::size_t next_ = 0;
};

inline void PostSignal(Widget* to, std::uint16_t id, int n) {
  GuiMessage m(GuiMessage::SignalType(id, n), to);
  m.code = id;
  GuiGetMessageQueue()->Push(m);
}

}  // namespace graphwindowtest
