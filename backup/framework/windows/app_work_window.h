#pragma once
// The application work window: every calculator application window lives
// in one pane of the main window and brings a menu bar, a tool bar and a
// status bar that the main window shows while the work window is its menu
// owner (the work window still owns and deletes them). Work windows are
// held through the counted WorkWindowRef; the last release deletes the
// window. AppPanel is the window base with pointer and key hooks that work
// windows and tool-bar pages share. MenuDescription merges a window's own
// menu part with the main window's into one menu-bar description.
// One thread.
#include <cstdint>

#include "backup/framework/containers/ring_list.h"
#include "backup/framework/data/shared_data.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/window.h"

class AppMainWindow;
class AppToolBar;
class StatusBar;

namespace app_type {
inline constexpr std::uint8_t kChoiceBox = 83;
inline constexpr std::uint8_t kToolButton = 30;
inline constexpr std::uint8_t kMathEdit = 80;
inline constexpr std::uint8_t kEditType165 = 165;
}  // namespace app_type

// How a row of tool buttons shapes a bitmap button added to it: the
// button's size in pixels and the type code it takes. A height of 0 is the
// row's own height; a set height applies to every child of the row, so a
// chooser keeps the buttons' size. The default is the framework's own
// tool button.
struct ToolButtonShape {
  std::int16_t width = 22;
  std::int16_t height = 0;
  std::uint8_t typeCode = app_type::kToolButton;
};

// Framework command messages.
namespace app_msg {
inline constexpr std::uint16_t kStateChanged = 3841;
inline constexpr std::uint16_t kFullScreen = 3842;
inline constexpr std::uint16_t kHalfScreen = 3843;
inline constexpr std::uint16_t kKeyboardLayout = 3844;
inline constexpr std::uint16_t kClose = 3845;
inline constexpr std::uint16_t kUndo = 3846;
inline constexpr std::uint16_t kKeepInView = 3848;
inline constexpr std::uint16_t kKeepCursorInView = 3850;
inline constexpr std::uint16_t kAskClip = 3854;
inline constexpr std::uint16_t kMayClose = 3881;
inline constexpr std::uint16_t kBecamePane = 3882;
inline constexpr std::uint16_t kLeavesPane = 3883;
inline constexpr std::uint16_t kHome = 3884;
inline constexpr std::uint16_t kPreparedBox = 3886;
inline constexpr std::uint16_t kKeyboard = 46;
inline constexpr std::uint16_t kScreenToggle = 42;
inline constexpr std::uint16_t kSwapScreen = 43;
}  // namespace app_msg

class AppPanel : public Window {
 public:
  AppPanel(const Rect& bounds, std::uint16_t style) : Window(bounds, style) {}

  std::uint16_t Message(GuiMessage& message) override;

  // Pointer points are relative to the client origin.
  virtual void OnPress(int, int) {}
  virtual void OnRelease(int, int) {}
  virtual void OnPointerMove(int, int) {}
  virtual std::uint16_t OnKey(GuiMessage& message) { return Window::Message(message); }
  // Adds a child to the right of the present ones, as in a tool bar; a
  // bitmap button takes the row's button shape (by default a tool button
  // 22 wide and as high as the row).
  virtual void AddToRow(Widget* child, int flag);
  virtual void SetButtonShape(const ToolButtonShape& shape) { buttonShape_ = shape; }
  const ToolButtonShape& ButtonShape() const { return buttonShape_; }
  // Every direct child that is a choice box goes back to its first choice.
  virtual void ResetChoiceBoxes();

 private:
  ToolButtonShape buttonShape_;
};

class AppWorkWindow;

class WorkWindowRef {
 public:
  WorkWindowRef() = default;
  explicit WorkWindowRef(AppWorkWindow* window) { Init(window); }
  WorkWindowRef(const WorkWindowRef& other) { Init(other.window_); }
  WorkWindowRef& operator=(const WorkWindowRef& other) {
    Assign(other);
    return *this;
  }
  ~WorkWindowRef() { Release(); }

  void Init(AppWorkWindow* window);
  void InitCopy(const WorkWindowRef& other) { Init(other.window_); }
  void Assign(const WorkWindowRef& other);
  void Assign(AppWorkWindow* window);
  // The last reference deletes the window. The reference is empty
  // afterwards, so a second release cannot reach a deleted window.
  void Release();
  AppWorkWindow* Get() const { return window_; }
  bool Equals(const WorkWindowRef& other) const { return window_ == other.window_; }

 private:
  AppWorkWindow* window_ = nullptr;
};

class AppWorkWindow : public AppPanel {
 public:
  static constexpr std::uint16_t kMenuOwnerFlag = 0x0001;
  static constexpr std::uint16_t kDependentFlag = 0x0002;

  // Style 2 (a 1-pixel border); shared data and owner are counted.
  AppWorkWindow(const Rect& bounds, AppWorkWindow* owner, AppSharedData* sharedData, AppMainWindow* mainWindow);
  ~AppWorkWindow() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void ChildHidden(Widget* child) override;
  int ForwardsFocus() override { return 1; }
  Widget* DefaultFocusChild() override;
  void RememberFocus(Widget* widget) override { focusChild_ = widget; }

  virtual void OnMenuOwnerGained() { flags_ |= kMenuOwnerFlag; }
  virtual void OnMenuOwnerLost() { flags_ &= static_cast<std::uint16_t>(~kMenuOwnerFlag); }
  virtual bool QueryHook() { return false; }
  // The tool bar of the menu owner, shown on the main window: an empty
  // two-page tool bar on the main window's tool bar rectangle.
  virtual AppToolBar* CreateToolBar();
  virtual ::StatusBar* CreateStatusBar();
  virtual void AfterCreateChildren() {}
  virtual void OnDataChanged() {}
  virtual void ReleaseBars();
  virtual void CreateChildren();
  virtual void SetSharedData(AppSharedData* data) { sharedData_.Assign(data); }
  virtual const MenuShortItem* ShortMenuPart() { return nullptr; }
  virtual const MenuFullItem* MenuPart() { return nullptr; }
  virtual void InitStatusBar(::StatusBar* bar);

  void BuildMenuBar();
  AppWorkWindow* Owner() const { return owner_.Get(); }
  void SetOwner(AppWorkWindow* window) { owner_.Assign(window); }
  ::MenuBar* MenuBar() const { return menuBar_; }
  ::StatusBar* StatusBar() const { return statusBar_; }
  AppToolBar* ToolBar() const { return toolBar_; }
  AppSharedData* SharedData() const { return sharedData_.Get(); }
  AppMainWindow* MainWindow() const { return mainWindow_; }
  void SetMainWindow(AppMainWindow* main) { mainWindow_ = main; }
  bool IsDependent() const { return (flags_ & kDependentFlag) != 0; }
  void SetDependent(bool on) {
    flags_ = static_cast<std::uint16_t>(on ? flags_ | kDependentFlag : flags_ & ~kDependentFlag);
  }
  bool IsMenuOwner() const { return (flags_ & kMenuOwnerFlag) != 0; }
  std::uint16_t UseCount() const { return uses_; }
  Widget* FocusChild() const { return focusChild_; }

  void ShowToolBar();
  void HideToolBar();
  // Both tool-bar pages' choice boxes back to their first choice.
  void ResetToolBarChoices();
  int SetMenuItemChecked(std::uint16_t id, int on);
  // The radio mark of a menu item (0 when no item has the id).
  int SetMenuItemSelected(std::uint16_t id, int on);
  void ClickMenuItem(std::uint16_t id);
  // Clipboard commands go to a focused edit control; true when consumed.
  bool RedirectEditCommand(GuiMessage& message);

 private:
  friend class WorkWindowRef;
  SharedDataRef sharedData_;
  WorkWindowRef owner_;
  AppToolBar* toolBar_ = nullptr;
  ::MenuBar* menuBar_ = nullptr;
  ::StatusBar* statusBar_ = nullptr;
  AppMainWindow* mainWindow_ = nullptr;
  Widget* focusChild_ = nullptr;
  std::uint16_t uses_ = 0;
  std::uint16_t flags_ = 0;
};

// The merged description of a work window's menu bar: the window's own
// part (full items, else its short items converted), the main window's
// part (likewise), then the end item. Converted submenus are freed with
// the description.
class MenuDescription {
 public:
  MenuDescription(const MenuShortItem* ownShort, const MenuShortItem* mainShort, const MenuFullItem* ownFull,
                  const MenuFullItem* mainFull);
  ~MenuDescription();
  MenuDescription(const MenuDescription&) = delete;
  MenuDescription& operator=(const MenuDescription&) = delete;

  const MenuFullItem* Items() const { return items_; }

 private:
  MenuFullItem* Convert(const MenuShortItem* items);
  MenuFullItem* items_ = nullptr;
  RingList converted_;
};

// Item counts of descriptions up to their end item.
int MenuCountShort(const MenuShortItem* items);
int MenuCountFull(const MenuFullItem* items);
