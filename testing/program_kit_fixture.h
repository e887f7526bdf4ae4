#pragma once
// The screen kit over a started core (degrees) with the program core and
// the math editor, as the main applications' windows run on it; the main
// window is the fixture's own and goes before the core stops.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/program/prg_core_start.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace appkit {

class ProgramKitTest : public kittest::KitTest {
 protected:
  // A derived SetUp goes on only when this one did not fail.
  void SetUp() override {
    KitTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(SysStartCore(0), 0);
    ASSERT_NE(PrgStartProgramCore(), 0);
    ASSERT_EQ(MathEditorInstall(), 1);
  }
  void TearDown() override {
    if (main != nullptr) {
      root->Remove(main, 0);
      delete main;
      main = nullptr;
    }
    SysStopCore();
    KitTest::TearDown();
  }
  // The main window over the whole screen, the parent of the panes.
  void AddMainWindow() {
    main = new AppMainWindow(kittest::R(0, 0, 159, 239), 40);
    root->Add(main, 0);
  }

  // A tap as the scripted driver and the pen give it: press and release
  // both queued, then dispatched by the root.
  void Tap(int x, int y) {
    queue->Push(At(GuiMessage::kPenDown, x, y));
    queue->Push(At(GuiMessage::kPenUp, x, y));
    Settle();
  }
  void TapCentre(const Widget* widget) {
    Tap((widget->bounds.left + widget->bounds.right) / 2, (widget->bounds.top + widget->bounds.bottom) / 2);
  }
  // A drag as the pen gives it: the press, moves evenly spaced up to the
  // end point, the release. In one burst every event is queued before the
  // root dispatches the first (as the scripted driver's drag does); else
  // each is dispatched before the next arrives.
  void Drag(int x0, int y0, int x1, int y1, int moves, bool burst) {
    const auto give = [&](std::uint16_t type, int x, int y) {
      queue->Push(At(type, x, y));
      if (!burst) Settle();
    };
    give(GuiMessage::kPenDown, x0, y0);
    for (int i = 1; i <= moves; ++i) {
      give(GuiMessage::kPenMove, x0 + (x1 - x0) * i / moves, y0 + (y1 - y0) * i / moves);
    }
    give(GuiMessage::kPenUp, x1, y1);
    Settle();
  }
  // Keys (characters, or a key code) queued for the focus and dispatched.
  void TypeKeys(const std::string& keys) {
    for (char c : keys) queue->Push(GuiMessage::Key(static_cast<unsigned char>(c), 0));
    Settle();
  }
  void PressKey(std::uint16_t code) {
    queue->Push(GuiMessage::Key(code, 0));
    Settle();
  }

  AppMainWindow* main = nullptr;
};

}  // namespace appkit
