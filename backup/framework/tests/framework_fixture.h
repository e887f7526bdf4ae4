#pragma once
// A running GUI root with a fresh memory store, a main window over the
// screen, a soft keyboard that remembers its page, and work windows that
// record what reaches them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace fwtest {

// The soft keyboard as the main window and dialogs see it: a window with a
// page number.
class PagedKeyboard : public Window {
 public:
  PagedKeyboard() : Window(app_layout::kLowerRect, gui_border::kThin) {
    status |= gui_status::kNonActivating;
    status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
  }
  ~PagedKeyboard() override { AppMainWindow::ForgetKeyboard(this); }
  int page = 0;
  int pageChanges = 0;
};

inline int KeyboardPage(Widget* keyboard) { return static_cast<PagedKeyboard*>(keyboard)->page; }
inline void KeyboardSelect(Widget* keyboard, int page) {
  auto* k = static_cast<PagedKeyboard*>(keyboard);
  k->page = page;
  ++k->pageChanges;
}
inline Widget* MakeKeyboard(const Rect&) { return new PagedKeyboard(); }

// A work window that records its messages and answers the close question
// (3881) as told.
class Pane : public AppWorkWindow {
 public:
  explicit Pane(AppWorkWindow* owner = nullptr, std::uint8_t type = 190)
      : AppWorkWindow(app_layout::kWholeRect, owner, nullptr, nullptr) {
    SetTypeCode(type);
  }
  ~Pane() override {
    ++destroyed();
    if (!log.empty()) ++toldBeforeDestroyed();
  }
  std::uint16_t Message(GuiMessage& m) override {
    log.push_back(m.type);
    if (m.type == app_msg::kMayClose) return closeAnswer;
    if (m.type == passBack && Parent() != nullptr) return Parent()->Message(m);
    return AppWorkWindow::Message(m);
  }
  const MenuFullItem* MenuPart() override { return menu; }
  int Count(std::uint16_t type) const {
    int n = 0;
    for (std::uint16_t t : log) n += t == type ? 1 : 0;
    return n;
  }
  static int& destroyed() {
    static int n = 0;
    return n;
  }
  // Panes that had received messages when they were destroyed.
  static int& toldBeforeDestroyed() {
    static int n = 0;
    return n;
  }

  std::vector<std::uint16_t> log;
  std::uint16_t closeAnswer = 0;
  std::uint16_t passBack = 0;
  const MenuFullItem* menu = nullptr;
};

class FrameworkTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    UseStore();
    Pane::destroyed() = 0;
    Pane::toldBeforeDestroyed() = 0;
    AppSetKeyboardPages({KeyboardPage, KeyboardSelect});
    AppSetKeyboardFactory(MakeKeyboard);
    main = new AppMainWindow(kittest::R(0, 0, 159, 239), 40);
    root->Add(main, 0);
  }
  void TearDown() override {
    AppSetKeyboardFactory(nullptr);
    KitTest::TearDown();
  }
  // A fresh main window in place of the present one (its panes go with it).
  void NewMainWindow() {
    root->Remove(main, 0);
    delete main;
    main = new AppMainWindow(kittest::R(0, 0, 159, 239), 40);
    root->Add(main, 0);
  }
  PagedKeyboard* Keyboard() const { return static_cast<PagedKeyboard*>(AppMainWindow::Keyboard()); }
  // Two panes: a over b, b the menu owner when lowerOwns.
  void Split(Pane*& a, Pane*& b, bool lowerOwns) {
    a = new Pane;
    b = new Pane;
    main->SetPane(nullptr, a, 1);
    main->SetPane(a, b, lowerOwns ? 1 : 0);
    ASSERT_EQ(main->LayoutState(), app_layout::kSplit);
  }

  AppMainWindow* main = nullptr;
};

inline Rect R(int l, int t, int r, int b) { return kittest::R(l, t, r, b); }

}  // namespace fwtest
