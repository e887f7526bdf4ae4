#pragma once
// A running widget kit with the fonts, a started core, a main window with a
// home pane and the 3D windows registered; modal dialogs are answered by
// a list of steps run when the queue is empty.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/apps/graph/graph3d/graph3d_function_items.h"
#include "backup/apps/graph/graph3d/graph3d_window.h"
#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace graph3dkit {

class HomePane : public AppWorkWindow {
 public:
  explicit HomePane(AppMainWindow* main) : AppWorkWindow(app_layout::kWholeRect, nullptr, nullptr, main) {
    SetTypeCode(190);
  }
};

// Runs one step per empty queue (the front widget is the open dialog);
// after the last step every further dialog is closed.
class DialogSteps {
 public:
  explicit DialogSteps(std::vector<std::function<void(Widget*)>> steps) : steps_(std::move(steps)) {
    kittest::Pump() = [this] {
      Widget* front = GuiGetRoot()->firstChild;
      if (next_ < steps_.size()) {
        steps_[next_++](front);
      } else {
        ++closed_;
        GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, front));
      }
    };
  }
  ~DialogSteps() { kittest::Pump() = nullptr; }
  // Dialogs closed after the steps ran out (error boxes among them).
  int Closed() const { return closed_; }

 private:
  std::vector<std::function<void(Widget*)>> steps_;
  std::size_t next_ = 0;
  int closed_ = 0;
};

inline void Signal(Widget* to, std::uint16_t id, int n) {
  GuiMessage m(GuiMessage::SignalType(id, n), to);
  m.code = id;
  GuiGetMessageQueue()->Push(m);
}

inline double SystemValue(const char* name) {
  BcdReal v{};
  EXPECT_EQ(McsReadItemBytes("system", name, 0, 12, v.bytes), 0);
  return BcdToDouble(v);
}

class Graph3DKitTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    std::string error;
    ASSERT_TRUE(linkfonts::InstallKitGlyphSource(ROMWRIGHT_BIN_DIR, &error)) << error;
    ASSERT_NE(SysStartCore(1), 0);
    SysSetSetupFlag(28, 2);
    main = new AppMainWindow(kittest::R(0, 0, 159, 239), 40);
    root->Add(main, 0);
    home = new HomePane(main);
    main->SetPane(nullptr, home, 1);
    Graph3DRegisterWindow();
  }
  void TearDown() override {
    KitTest::TearDown();
    SysStopCore();
    linkfonts::RemoveKitGlyphSource();
  }
  // z1 = x^2 - y^2 selected, and the 3D graph opened through the factory.
  Graph3DWindow* Open() {
    EXPECT_EQ(Graph3DStoreFunction(1, "x^2-y^2", 1, nullptr), 0);
    auto* w = static_cast<Graph3DWindow*>(AppOpenWindow(3101, nullptr, 1));
    Settle();
    return w;
  }
  static void Key(Widget* w, int key) {
    GuiMessage m = GuiMessage::Key(static_cast<std::uint16_t>(key), 0);
    m.target = w;
    w->Message(m);
  }
  AppMainWindow* main = nullptr;
  HomePane* home = nullptr;
};

}  // namespace graph3dkit
