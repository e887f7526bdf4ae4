#pragma once
// The on-screen keyboard: one tabbed window with the math, letter, catalog
// and template pages, and small cut, copy and paste keys at the top right
// of its tab row. Every key is a key button that never takes the focus, so
// what the keyboard types or commands goes to the focused widget.
//
// The main window builds the keyboard through the factory that
// FwInstallSoftKeyboard installs (the start-up of the applications calls
// it; core stop takes it back), on the lower pane's Rect, and keeps it as
// the system's current soft keyboard. One thread (the GUI thread).
#include "backup/framework/controls/tab_selector.h"

struct GuiMessage;

namespace softkeyboard {
inline constexpr int kMathPage = 0;
inline constexpr int kLetterPage = 1;
inline constexpr int kCatalogPage = 2;
inline constexpr int kTemplatePage = 3;
inline constexpr int kPages = 4;
}  // namespace softkeyboard

class SoftKeyboardTabs : public TabSelector {
 public:
  explicit SoftKeyboardTabs(const Rect& bounds);
  // Leaves the system without a current keyboard when it was this one.
  ~SoftKeyboardTabs() override;

  void Draw() override;

  // The Rect grown by one pixel on every side.
  static Rect OuterRect(const Rect& bounds);
  // Posts the message to the focused widget; nothing without one.
  static void PostToFocus(GuiMessage& message);
};

class SoftKeyboard : public SoftKeyboardTabs {
 public:
  explicit SoftKeyboard(const Rect& bounds);
  ~SoftKeyboard() override;

  void AddEditKeys();
};

// The main window's keyboard factory and page access; 0 when core stop
// cannot take them back.
int FwInstallSoftKeyboard();
void FwResetSoftKeyboard();
