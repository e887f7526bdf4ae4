#pragma once
// The application main window (type 200): the top-level window of the
// calculator screen. It holds at most two work windows as panes, one above
// the other, in one of six layout states (single pane, split, or the soft
// keyboard over the lower half), shows the menu owner's menu bar, tool bar
// and status bar, intercepts the GUI root's untargeted commands, carries
// out the screen commands of the main menu part, and keeps the clip data
// and the current input client. One thread.
#include <cstdint>

#include "backup/framework/windows/app_work_window.h"
#include "backup/widgets/frame_window.h"
#include "backup/widgets/rect.h"

class ClipData;
class InputClient;
class MessageWindow;
class AppSharedData;

namespace app_layout {
inline constexpr int kNoPane = 0;
inline constexpr int kSingle = 1;
inline constexpr int kKeyboardFromSingle = 2;
inline constexpr int kSplit = 3;
inline constexpr int kKeyboardUpperOwner = 4;
inline constexpr int kKeyboardLowerOwner = 5;

inline constexpr Rect kUpperRect{1, 33, 158, 128};
inline constexpr Rect kLowerRect{1, 132, 158, 227};
inline constexpr Rect kWholeRect{1, 33, 158, 227};
inline constexpr Rect kTopBarArea{0, 0, 158, 30};
inline constexpr Rect kPaneArea{0, 32, 159, 228};
}  // namespace app_layout

// The soft keyboard's page, for the main window and dialogs: the keyboard
// window installs how its page is read and changed when it is built.
struct SoftKeyboardPages {
  int (*CurrentPage)(Widget* keyboard);
  void (*SelectPage)(Widget* keyboard, int page);
};
void AppSetKeyboardPages(const SoftKeyboardPages& pages);
int AppKeyboardCurrentPage(Widget* keyboard);
void AppKeyboardSelectPage(Widget* keyboard, int page);

// Builds the soft keyboard for a new main window (with the lower
// rectangle); null builds none. The keyboard window registers itself.
using SoftKeyboardFactory = Widget* (*)(const Rect& bounds);
void AppSetKeyboardFactory(SoftKeyboardFactory factory);

class AppMainWindow : public FrameWindow {
 public:
  static constexpr std::uint8_t kTypeCode = 200;
  static constexpr std::uint32_t kFirstShown = 0x1;
  static constexpr std::uint32_t kForwarding = 0x2;
  static constexpr std::uint32_t kClosing = 0x4;

  AppMainWindow(const Rect& bounds, int toolBarLeft);
  ~AppMainWindow() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  int ForwardsFocus() override { return 1; }
  Widget* DefaultFocusChild() override;
  void DeliverText(Widget* target, const char* text) override;

  virtual void DataChanged(AppSharedData* data);
  virtual void PartnerDataChanged(AppWorkWindow* window);
  virtual const MenuShortItem* ShortMenuPart() { return nullptr; }
  virtual const MenuFullItem* MenuPart();
  virtual void OnFirstShow() {}

  // Panes.
  void SetUpperPane(AppWorkWindow* w, int redraw);
  void SetLowerPane(AppWorkWindow* w, int redraw);
  void SetPane(AppWorkWindow* partner, AppWorkWindow* w, int activate);
  Rect PaneRect(const AppWorkWindow* partner) const;
  AppWorkWindow* ShowOrReuse(AppWorkWindow* partner, AppWorkWindow* w, int activate);
  AppWorkWindow* OtherPane(const AppWorkWindow* w) const;
  AppWorkWindow* MenuOwner() const { return menuOwner_.Get(); }
  AppWorkWindow* MenuOwnerPartner() const { return OtherPane(MenuOwner()); }
  AppWorkWindow* UpperPane() const { return upper_.Get(); }
  AppWorkWindow* LowerPane() const { return lower_.Get(); }
  bool PaneHasType(std::uint8_t code) const { return FindPaneByType(code) != nullptr; }
  AppWorkWindow* FindPaneByType(std::uint8_t code) const;
  // The home window: the window that shows when nothing replaces it (the
  // Main work area on the calculator). The window factory hands it out for
  // a request of its type instead of building a second one. Held counted,
  // so it lives while it is hidden; null for none.
  void SetHomeWindow(AppWorkWindow* w) { home_.Assign(w); }
  AppWorkWindow* HomeWindow() const { return home_.Get(); }
  int ReplaceWindow(AppWorkWindow* oldWindow, AppWorkWindow* newWindow, int activate);
  int CloseWindow(AppWorkWindow* w);
  int RemovePane(AppWorkWindow* w);
  int ClosePartnerFirst(AppWorkWindow* w);
  int SwapPanes();
  int ActivatePartner(AppWorkWindow* w, int focus);
  int ShowBothPanes();
  void ShowBeside(AppWorkWindow* w, int keep);
  void SetMenuOwner(AppWorkWindow* w);
  void AnnouncePane(AppWorkWindow* w);
  void AnnounceRemoval(AppWorkWindow* w);

  // Layout and keyboard.
  int LayoutState() const { return state_; }
  bool IsKeyboardLayout() const;
  void ShowKeyboard();
  void HideKeyboard();
  void ToggleKeyboard();
  int SplitPanes();
  int EnlargeMenuOwner();
  int ToggleEnlarge();
  void SwapKeepingKeyboard();
  // Replaces the process-wide soft keyboard (the old one leaves the GUI
  // root and is deleted).
  static void SetKeyboard(Widget* keyboard);
  // Clears the keyboard pointer when it is this object (no delete).
  static void ForgetKeyboard(Widget* keyboard);
  static Widget* Keyboard();

  // Clip data and input client.
  void SetClipData(ClipData* clip);
  ClipData* GetClipData();
  // The clip data as it stands (no check against the GUI clipboard).
  const ClipData* Clip() const { return clip_; }
  void SetInputClient(InputClient* client);
  void ReleaseInputClient(InputClient* client);
  InputClient* CurrentInputClient() const { return inputClient_; }
  InputClient* TakeInputClient();
  void ForgetInputClientWindow(AppWorkWindow* w) {
    if (inputClientWindow_ == w) inputClientWindow_ = nullptr;
  }
  void SetInputClientWindow(AppWorkWindow* w) { inputClientWindow_ = w; }
  AppWorkWindow* InputClientWindow() const { return inputClientWindow_; }

  // Commands.
  int OpenMenuItem(std::uint16_t id);
  bool CheckMemory(std::uint32_t amount, int report, int deferred);
  static void RequestPreparedBox(int deferred);
  void RunPreparedBox();
  // Takes the box that message 3886 runs (owned; the old one is deleted).
  void SetPreparedBox(MessageWindow* box);
  MessageWindow* PreparedBox() const { return preparedBox_; }
  ClipData* AskFocusForClip();
  int Broadcast(const GuiMessage& message);
  void RedrawPanes();
  void DrawMenuOwnerFrame();

  Rect ToolBarRect() const { return Rect{static_cast<std::int16_t>(toolBarLeft_), 15, 158, 30}; }
  int ToolBarLeft() const { return toolBarLeft_; }
  std::uint32_t Flags() const { return flags_; }
  ::MenuBar* DefaultMenuBar() const { return defaultMenuBar_; }

 private:
  void PrepareCommand(const GuiMessage& message);
  // Removes a pane's bars and the window from the main window; true when
  // it was the menu owner.
  bool Retire(AppWorkWindow* w);
  void InvalidateAndDraw();
  void GiveFocus(AppWorkWindow* w);

  WorkWindowRef upper_;
  WorkWindowRef lower_;
  WorkWindowRef menuOwner_;
  WorkWindowRef home_;
  int state_ = app_layout::kNoPane;
  ::MenuBar* defaultMenuBar_ = nullptr;
  MessageWindow* preparedBox_ = nullptr;
  ClipData* clip_ = nullptr;
  InputClient* inputClient_ = nullptr;
  AppWorkWindow* inputClientWindow_ = nullptr;
  std::uint32_t flags_ = 0;
  int toolBarLeft_ = 0;
};

// The front-most child of the GUI root whose type code is 200; null when
// there is none or no root.
AppMainWindow* AppFindMainWindow();
