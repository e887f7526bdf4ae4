#pragma once
// The calculator screen with the fonts, a started core (radians) and the
// main window with a home pane, for tests of the application windows that
// the factory opens beside it; and a runner of modal loops that answers
// each pump step with the next action on the front window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace graphtest {

class HomePaneWindow : public AppWorkWindow {
 public:
  explicit HomePaneWindow(AppMainWindow* main) : AppWorkWindow(app_layout::kWholeRect, nullptr, nullptr, main) {
    SetTypeCode(190);
  }
};

// Each pump step of a modal loop runs the next action on the front window;
// without one left, the front window is closed.
class ModalSteps {
 public:
  explicit ModalSteps(std::vector<std::function<void(Widget*)>> steps) : steps_(std::move(steps)) {
    kittest::Pump() = [this] {
      Widget* front = GuiGetRoot()->firstChild;
      if (next_ < steps_.size()) {
        steps_[next_++](front);
      } else {
        ++closed;
        GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, front));
      }
    };
  }
  ~ModalSteps() { kittest::Pump() = nullptr; }
  ModalSteps(const ModalSteps&) = delete;
  ModalSteps& operator=(const ModalSteps&) = delete;
  int closed = 0;  // front windows closed for want of an action

 private:
  std::vector<std::function<void(Widget*)>> steps_;
  std::size_t next_ = 0;
};

class AppPaneTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    std::string error;
    ASSERT_TRUE(linkfonts::InstallKitGlyphSource(ROMWRIGHT_BIN_DIR, &error)) << error;
    ASSERT_NE(SysStartCore(1), 0);
    SysSetSetupFlag(2, 1);
    BeforeMainWindow();
    main = new AppMainWindow(kittest::R(0, 0, 159, 239), 40);
    root->Add(main, 0);
    main->SetPane(nullptr, new HomePaneWindow(main), 1);
  }
  void TearDown() override {
    kittest::Pump() = nullptr;
    KitTest::TearDown();
    SysStopCore();
    linkfonts::RemoveKitGlyphSource();
  }
  // What must be in place before the main window is built (the math
  // editor, whose empty node the main window makes).
  virtual void BeforeMainWindow() {}
  // A click signal or a key delivered to the window directly.
  static void Signal(Widget* w, int id) {
    GuiMessage m(static_cast<std::uint16_t>(id * 16 + 136), w);
    m.code = static_cast<std::uint16_t>(id);
    w->Message(m);
  }
  static void Key(Widget* w, int key) {
    GuiMessage m = GuiMessage::Key(static_cast<std::uint16_t>(key), 0);
    m.target = w;
    w->Message(m);
  }

  AppMainWindow* main = nullptr;
};

}  // namespace graphtest
