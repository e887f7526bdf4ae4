#pragma once
// The calculator screen kit with its glyphs and a started core, the base of
// the application window tests; the main window with a home pane beside
// which the factory opens windows; and a runner that answers modal loops
// step by step. Each fixture adds its own set-up flags and window rows.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace appkit {

// A plain pane in the main window, standing for the home screen.
class HomePane : public AppWorkWindow {
 public:
  explicit HomePane(AppMainWindow* main) : AppWorkWindow(app_layout::kWholeRect, nullptr, nullptr, main) {
    SetTypeCode(190);
  }
};

class CoreKitTest : public kittest::KitTest {
 protected:
  // A derived SetUp goes on only when this one did not fail.
  void SetUp() override {
    KitTest::SetUp();
    if (HasFatalFailure()) return;
    std::string error;
    ASSERT_TRUE(linkfonts::InstallKitGlyphSource(ROMWRIGHT_BIN_DIR, &error)) << error;
    ASSERT_NE(SysStartCore(1), 0);
  }
  void TearDown() override {
    kittest::Pump() = nullptr;
    KitTest::TearDown();
    BeforeCoreStops();
    SysStopCore();
    linkfonts::RemoveKitGlyphSource();
  }
  // What a fixture releases once the windows are gone and while the core
  // still runs (the math editor's empty node).
  virtual void BeforeCoreStops() {}
  // The main window over the whole screen, with a home pane.
  HomePane* AddMainWindow() {
    main = new AppMainWindow(kittest::R(0, 0, 159, 239), 40);
    root->Add(main, 0);
    auto* home = new HomePane(main);
    main->SetPane(nullptr, home, 1);
    return home;
  }

  AppMainWindow* main = nullptr;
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
        ++closed_;
        GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, front));
      }
    };
  }
  ~ModalSteps() { kittest::Pump() = nullptr; }
  ModalSteps(const ModalSteps&) = delete;
  ModalSteps& operator=(const ModalSteps&) = delete;
  // Front windows closed for want of an action (error boxes among them).
  int Closed() const { return closed_; }

 private:
  std::vector<std::function<void(Widget*)>> steps_;
  std::size_t next_ = 0;
  int closed_ = 0;
};

// A click signal or a key delivered to the window directly.
inline void SendClick(Widget* w, int id) {
  GuiMessage m(static_cast<std::uint16_t>(id * 16 + 136), w);
  m.code = static_cast<std::uint16_t>(id);
  w->Message(m);
}
inline void SendKey(Widget* w, int key) {
  GuiMessage m = GuiMessage::Key(static_cast<std::uint16_t>(key), 0);
  m.target = w;
  w->Message(m);
}

// A signal of widget `id` queued for `to`, as a control sends it.
inline void PostSignal(Widget* to, std::uint16_t id, int n) {
  GuiMessage m(GuiMessage::SignalType(id, n), to);
  m.code = id;
  GuiGetMessageQueue()->Push(m);
}

// The next modal box is closed by the button `answer`.
inline void AnswerNextBox(std::uint16_t answer) {
  kittest::Pump() = [answer] {
    Widget* box = GuiGetRoot()->firstChild;
    GuiMessage m(GuiMessage::SignalType(answer, gui_signal::kClicked), box);
    m.code = answer;
    GuiGetMessageQueue()->Push(m);
    kittest::Pump() = nullptr;
  };
}

// A window's menu bar as stored (last first): each menu's caption message
// and its entries' command ids (0 for a separator).
struct MenuLayout {
  std::vector<int> captions;
  std::vector<std::vector<int>> ids;
};
inline MenuLayout MenuLayoutOf(const MenuFullItem* bar) {
  MenuLayout out;
  for (const MenuFullItem* m = bar; m != nullptr && m->text != nullptr; ++m) {
    out.captions.push_back(m->message);
    out.ids.emplace_back();
    for (const MenuFullItem* e = m->submenu; e != nullptr && e->text != nullptr; ++e) out.ids.back().push_back(e->id);
  }
  return out;
}

}  // namespace appkit
