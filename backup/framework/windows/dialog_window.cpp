#include "backup/framework/windows/dialog_window.h"

#include <algorithm>
#include <vector>

#include "backup/framework/controls/tab_selector.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"

namespace {

struct SizeClass {
  int left;
  int width;
  int height;
  int fixedTop;
};

constexpr SizeClass kSizeClasses[] = {
    {5, 149, 65, 65},
    {5, 149, 129, 50},
    {5, 149, 179, 25},
    {0, 159, 225, 0},
};

constexpr int kBottomEdge = 229;

}  // namespace

Rect DialogWindow::PlacedRect(int sizeClass, int placement) {
  const SizeClass& c = kSizeClasses[sizeClass < 0 ? 0 : (sizeClass > 3 ? 3 : sizeClass)];
  int top = 0;
  if (placement == 1) top = c.fixedTop;
  if (placement >= 2) top = kBottomEdge - c.height;
  return Rect{static_cast<std::int16_t>(c.left), static_cast<std::int16_t>(top),
              static_cast<std::int16_t>(c.left + c.width), static_cast<std::int16_t>(top + c.height)};
}

DialogWindow::DialogWindow(int sizeClass, int placement, const char* title, const GuiBitmap* icon,
                           std::uint16_t style, int keyboardMode)
    : TitledWindow(title, nullptr, style), keyboardMode_(keyboardMode), icon_(icon) {
  Window::Resize(PlacedRect(sizeClass, placement));
  FitKeyboard();
}

DialogWindow::DialogWindow(const char* title, const GuiBitmap* icon, std::uint16_t style, int keyboardMode)
    : TitledWindow(title, nullptr, style), keyboardMode_(keyboardMode), icon_(icon) {
  FitKeyboard();
}

DialogWindow::~DialogWindow() { RestoreKeyboard(); }

void DialogWindow::FitKeyboard() {
  toggled_ = 0;
  AppMainWindow* main = AppFindMainWindow();
  keyboard_ = AppMainWindow::Keyboard();
  if (keyboard_ == nullptr || main == nullptr) return;
  savedPage_ = static_cast<std::uint8_t>(AppKeyboardCurrentPage(keyboard_));
  const int wanted = keyboardMode_ >= dialog_mode::kKeyboardPage0 ? keyboardMode_ - dialog_mode::kKeyboardPage0
                                                                  : savedPage_;
  if (keyboardMode_ == dialog_mode::kKeyboardBelow) {
    int overlap = bounds.bottom - keyboard_->bounds.top;
    if (overlap > 0) {
      if (overlap > bounds.top) overlap = bounds.top;
      Rect r = bounds;
      r.top = static_cast<std::int16_t>(r.top - overlap);
      r.bottom = static_cast<std::int16_t>(r.bottom - overlap);
      Resize(r);
    }
  }
  const bool up = main->IsKeyboardLayout();
  if (keyboardMode_ == dialog_mode::kLeaveKeyboard) return;
  BeginDraw();
  bool changed = false;
  if (wanted != savedPage_) {
    AppKeyboardSelectPage(keyboard_, wanted);
    keyboard_->InvalidateClient();
    changed = true;
  }
  if (up != (keyboardMode_ != dialog_mode::kKeyboardHidden)) {
    toggled_ = 1;
    main->ToggleKeyboard();
    keyboard_->InvalidateClient();
    main->InvalidateClient();
    changed = true;
  }
  if (changed) {
    if (GuiRoot* root = GuiGetRoot()) root->Draw();
  }
  EndDraw();
}

void DialogWindow::RestoreKeyboard() {
  AppMainWindow* main = AppFindMainWindow();
  Widget* keyboard = AppMainWindow::Keyboard();
  if (main == nullptr || keyboard == nullptr) return;
  AppKeyboardSelectPage(keyboard, savedPage_);
  if (toggled_ == 0) return;
  MessageQueue* queue = GuiGetMessageQueue();
  const bool purged = queue != nullptr && queue->PurgeMatching(DestroyOfMatcher(this));
  GuiRoot* root = GuiGetRoot();
  BeginDraw();
  if (keyboardMode_ == dialog_mode::kKeyboardHidden) {
    main->ShowKeyboard();
  } else {
    main->HideKeyboard();
  }
  main->InvalidateClient();
  if (root != nullptr) root->Draw();
  EndDraw();
  toggled_ = 0;
  if (purged && queue != nullptr) {
    GuiMessage destroy(GuiMessage::kDestroy, root);
    destroy.source = this;
    queue->Post(destroy);
  }
}

bool DialogWindow::AcceptsPointer(int x, int y) const {
  if (bounds.ContainsXY(x, y)) return true;
  GuiRoot* root = GuiGetRoot();
  if (root != nullptr && root->PointerCaptured()) return true;
  AppMainWindow* main = AppFindMainWindow();
  return keyboard_ != nullptr && main != nullptr && main->IsKeyboardLayout() && keyboard_ == AppMainWindow::Keyboard() &&
         keyboard_->bounds.ContainsXY(x, y);
}

void DialogWindow::RemoveCloseButton() {
  if (Widget* bar = TitleBarWidget()) static_cast<TitleBar*>(bar)->RemoveCloseButton();
}

// A signal other than a click aimed at one of the dialog's controls: only
// clicks (the buttons', which panels hand on to the dialog) end a run.
bool DialogWindow::IsControlSignal(const GuiMessage& message) const {
  return GuiMessage::IsSignal(message.type) && GuiMessage::SignalNumber(message.type) != gui_signal::kClicked &&
         message.target != nullptr && message.target != this && IsAncestorOf(message.target);
}

namespace {

bool Shown(const Widget* w) {
  return w->HasStatus(gui_status::kVisible) && !w->HasStatus(gui_status::kDecoration);
}

// The dialog's controls that take the focus (the title bar and other
// decorations aside), in reading order: top to bottom, then left to
// right; a selectable control's own children are its business, except a
// tab selector's: its shown page window holds controls of the dialog,
// which Tab could not reach while the selector stood for them all.
void CollectFocusable(Widget* parent, std::vector<Widget*>& out) {
  for (Widget* w = parent->FirstChild(); w != nullptr; w = w->NextSibling()) {
    if (!Shown(w)) continue;
    if (w->HasStatus(gui_status::kSelectable)) {
      if (w->Id() != 0) out.push_back(w);
      if (w->TypeCode() != tabsel::kTypeCode) continue;
      for (Widget* page = w->FirstChild(); page != nullptr; page = page->NextSibling()) {
        if (Shown(page)) CollectFocusable(page, out);
      }
    } else {
      CollectFocusable(w, out);
    }
  }
}

}  // namespace

// Tab and Shift+Tab step through the controls, so that every one of them
// can be reached from the keys (a drop-down box below the first could not).
bool DialogWindow::StepFocus(const GuiMessage& message) {
  if (message.type != GuiMessage::kKey || message.code != gui_key::kTab || message.target != nullptr ||
      (message.Modifiers() & gui_key::kCtrl) != 0) {
    return false;
  }
  GuiRoot* root = GuiGetRoot();
  if (root == nullptr) return false;
  std::vector<Widget*> controls;
  CollectFocusable(this, controls);
  if (controls.empty()) return false;
  std::stable_sort(controls.begin(), controls.end(), [](const Widget* a, const Widget* b) {
    return a->bounds.top != b->bounds.top ? a->bounds.top < b->bounds.top : a->bounds.left < b->bounds.left;
  });
  const int count = static_cast<int>(controls.size());
  int current = -1;
  for (int i = 0; i < count; ++i) {
    if (controls[i]->HasStatus(gui_status::kFocusPath)) current = i;
  }
  const bool back = (message.Modifiers() & gui_key::kShift) != 0;
  int next = 0;
  if (current < 0) {
    next = back ? count - 1 : 0;
  } else {
    next = (current + (back ? count - 1 : 1)) % count;
  }
  // A dropped-down box holds the pointer; releasing it later would hand the
  // focus back to the box, so it is let go first.
  while (Widget* held = root->TopCapture()) {
    if (!IsAncestorOf(held)) break;
    root->ReleasePointer(held);
  }
  root->DoSetFocus(controls[next]);  // the control itself, as a tap on it gives
  return true;
}

std::uint16_t DialogWindow::ModalMessage(GuiMessage& message) {
  if (StepFocus(message)) return 0;
  switch (message.type) {
    case GuiMessage::kPenMove:
    case GuiMessage::kPenDown:
    case GuiMessage::kPenUp:
    case GuiMessage::kPenDown2:
    case GuiMessage::kPenUp2:
      if (AcceptsPointer(message.X(), message.Y())) {
        if (GuiRoot* root = GuiGetRoot()) root->Dispatch(root, message);
      }
      return 0;
    case 42:
    case 43:
      return 0;
    case GuiMessage::kQuit:
      if (AppMainWindow::Keyboard() != nullptr) {
        if (AppMainWindow* main = AppFindMainWindow()) main->HideKeyboard();
      }
      return TitledWindow::ModalMessage(message);
    default: {
      if (IsControlSignal(message)) {
        // The control's answer is its own business (a drop-down box answers
        // its item's focus signal with 1), never the dialog's result.
        if (GuiRoot* root = GuiGetRoot()) root->Dispatch(this, message);
        return 0;
      }
      const std::uint16_t answer = TitledWindow::ModalMessage(message);
      if (answer != 0) RestoreKeyboard();
      return answer;
    }
  }
}

std::uint16_t DialogWindow::Message(GuiMessage& message) {
  if (message.type == 46 || message.type == 872) {
    AppMainWindow* main = AppFindMainWindow();
    if (main != nullptr) {
      BeginDraw();
      const std::uint16_t answer = main->Message(message);
      InvalidateClient();
      Draw();
      EndDraw();
      return answer;
    }
  }
  const std::uint16_t answer = TitledWindow::Message(message);
  if (answer != 0 && IsModal()) RestoreKeyboard();
  return answer;
}
