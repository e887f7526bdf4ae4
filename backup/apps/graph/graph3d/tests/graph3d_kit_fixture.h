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
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "testing/app_kit_fixture.h"

namespace graph3dkit {

using HomePane = appkit::HomePane;

// Runs one step per empty queue (the front widget is the open dialog);
// after the last step every further dialog is closed.
using DialogSteps = appkit::ModalSteps;

inline void Signal(Widget* to, std::uint16_t id, int n) { appkit::PostSignal(to, id, n); }

inline double SystemValue(const char* name) {
  BcdReal v{};
  EXPECT_EQ(McsReadItemBytes("system", name, 0, 12, v.bytes), 0);
  return BcdToDouble(v);
}

class Graph3DKitTest : public appkit::CoreKitTest {
 protected:
  void SetUp() override {
    CoreKitTest::SetUp();
    if (HasFatalFailure()) return;
    SysSetSetupFlag(28, 2);
    home = AddMainWindow();
    Graph3DRegisterWindow();
  }
  // z1 = x^2 - y^2 selected, and the 3D graph opened through the factory.
  Graph3DWindow* Open() {
    EXPECT_EQ(Graph3DStoreFunction(1, "x^2-y^2", 1, nullptr), 0);
    auto* w = static_cast<Graph3DWindow*>(AppOpenWindow(3101, nullptr, 1));
    Settle();
    return w;
  }
  static void Key(Widget* w, int key) { appkit::SendKey(w, key); }
  HomePane* home = nullptr;
};

}  // namespace graph3dkit
