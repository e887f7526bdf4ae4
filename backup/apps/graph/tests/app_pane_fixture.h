#pragma once
// The calculator screen with the fonts, a started core (radians) and the
// main window with a home pane, for tests of the application windows that
// the factory opens beside it; and a runner of modal loops that answers
// each pump step with the next action on the front window.
#include <gtest/gtest.h>

#include "backup/memstore/system/sys_setup_flags.h"
#include "testing/app_kit_fixture.h"

namespace graphtest {

using ModalSteps = appkit::ModalSteps;

class AppPaneTest : public appkit::CoreKitTest {
 protected:
  void SetUp() override {
    CoreKitTest::SetUp();
    if (HasFatalFailure()) return;
    SysSetSetupFlag(2, 1);
    BeforeMainWindow();
    AddMainWindow();
  }
  // What must be in place before the main window is built (the math
  // editor, whose empty node the main window makes).
  virtual void BeforeMainWindow() {}
  // A click signal or a key delivered to the window directly.
  static void Signal(Widget* w, int id) { appkit::SendClick(w, id); }
  static void Key(Widget* w, int key) { appkit::SendKey(w, key); }
};

}  // namespace graphtest
