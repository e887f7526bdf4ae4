#pragma once
// Frame windows reserve bands of their client area for bars: a title bar
// at the top, a menu bar below it, a second top bar, and a status bar at
// the bottom. TitledWindow is the frame window with a title bar that
// dialogs are built on: it closes itself when one of its buttons is
// clicked, tells an owner which one it was, and lets Enter and Esc press
// the default and the cancel button. TitleBar draws the title, offers
// close, maximize, minimize and a system menu, and starts moving the
// window when pressed.
#include <cstdint>

#include "backup/widgets/text_mixin.h"
#include "backup/widgets/window.h"

class PopupMenu;
struct MenuShortItem;

class FrameWindow : public Window {
 public:
  FrameWindow(const Rect& bounds, std::uint16_t style);
  explicit FrameWindow(std::uint16_t style);
  ~FrameWindow() override;
  std::uint16_t Message(GuiMessage& message) override;
  void Add(Widget* child, int draw) override;
  Widget* Remove(Widget* child, int draw) override;
  void InitClient() override;  // recomputes the client from the bars

  Widget* TitleBarWidget() const { return titleBar_; }
  Widget* MenuBarWidget() const { return menuBar_; }
  Widget* StatusBarWidget() const { return statusBar_; }
  Widget* SecondTopBar() const { return secondTopBar_; }

 protected:
  Widget* titleBar_ = nullptr;
  Widget* menuBar_ = nullptr;
  Widget* statusBar_ = nullptr;
  Widget* secondTopBar_ = nullptr;
};

// Finds the default (Enter) and cancel (Esc) buttons by the ranks of their
// ids and presses them for the keys, once per window.
class DefaultCancelKeys {
 public:
  void Scan(Widget* container);
  bool HandleKey(const GuiMessage& message);
  void Click(Widget* button);
  // Lets Enter and Esc work once more (a new modal run).
  void Rearm() { fired_ = 0; }
  Widget* DefaultButton() const { return default_; }
  Widget* CancelButton() const { return cancel_; }

 private:
  std::uint8_t fired_ = 0;
  Widget* default_ = nullptr;
  Widget* cancel_ = nullptr;
};

int ButtonRank(std::uint16_t id);

class TitledWindow : public FrameWindow {
 public:
  TitledWindow(const Rect& bounds, const char* title, Widget* notifyTarget, std::uint16_t style);
  TitledWindow(const char* title, Widget* notifyTarget, std::uint16_t style);
  ~TitledWindow() override;
  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  int ForwardsFocus() override { return 1; }
  Widget* DefaultFocusChild() override;
  void RememberFocus(Widget* widget) override { lastFocus_ = widget; }  // the remembered focus child

  Widget* NotifyTarget() const { return notifyTarget_; }
  DefaultCancelKeys& Keys() { return keys_; }

 private:
  void Init(const char* title, Widget* notifyTarget);
  Widget* notifyTarget_ = nullptr;
  DefaultCancelKeys keys_;
  Widget* lastFocus_ = nullptr;
};

// Title bar flags (its style word).
namespace gui_title {
inline constexpr std::uint16_t kSmall = 0x0080;
inline constexpr std::uint16_t kSystemButton = 0x0200;
inline constexpr std::uint16_t kSizeButtons = 0x0400;
inline constexpr std::uint16_t kCloseButton = 0x0800;
inline constexpr std::uint16_t kOwnCopy = 0x2000;
}  // namespace gui_title

class TitleBar : public Widget, public TextMixin {
 public:
  TitleBar(const char* text, std::uint16_t flags);
  ~TitleBar() override;
  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  virtual void FitToParent();

  void SetSystemMenu(const MenuShortItem* description);
  void RemoveCloseButton();
  std::uint16_t Height() const { return height_; }
  PopupMenu* SystemMenu() const { return systemMenu_; }
  Widget* CloseButton() const { return closeButton_; }

 private:
  void CloseSystemMenu();
  Widget* systemButton_ = nullptr;
  Widget* closeButton_ = nullptr;
  Widget* maximizeButton_ = nullptr;
  Widget* minimizeButton_ = nullptr;
  PopupMenu* systemMenu_ = nullptr;
  std::uint16_t height_ = 0;
};

// The system menu's description: Close, a separator, Minimize, Maximize.
extern const MenuShortItem GuiSystemMenuItems[];

// Polls the tick clock until at least `ms` milliseconds have passed; 1.
int GuiBusyWait(std::uint32_t ms);
// Posts a message of the type to the widget at the centre of its client.
void GuiPostPointerAtCenter(Widget* widget, std::uint16_t type);
