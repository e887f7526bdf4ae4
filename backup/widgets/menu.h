#pragma once
// Menus: a MenuBar along the top of a frame window, PopupMenus that drop
// from its items or stand alone (the title bar's system menu), and the
// MenuItems inside both, built in one go from static descriptions. An item
// carries a command (it signals its owner when released), a check mark, a
// radio mark or a submenu; an OnDemandMenuItem builds its submenu only
// while it is open. Open submenus live on the GUI root as non-activating
// top-level widgets. Pen: press to open and highlight, release to choose;
// keys: the arrows, Enter and Esc.
#include <cstdint>

#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget.h"

// Menu descriptions: arrays ended by a record whose id and flags are 0.
struct MenuShortItem {
  const char* text;
  std::uint16_t id;
  std::uint16_t flags;
  const MenuShortItem* submenu;
};

struct MenuFullItem {
  const char* text;
  std::int32_t message;  // -1: the text is the caption; else a message number
  std::uint16_t id;
  std::uint16_t flags;
  const MenuFullItem* submenu;
};

// Item flags (the item's style word).
namespace gui_menu {
inline constexpr std::uint16_t kSeparator = 0x0100;
inline constexpr std::uint16_t kCheck = 0x0200;
inline constexpr std::uint16_t kChecked = 0x0400;
inline constexpr std::uint16_t kRadio = 0x0800;
inline constexpr std::uint16_t kSelected = 0x1000;
inline constexpr std::uint16_t kOwnCopy = 0x2000;
inline constexpr std::uint16_t kEnabled = 0x8000;
// Full-item popups stop taking items at this running height.
inline constexpr int kPopupHeightCap = 216;
}  // namespace gui_menu

class PopupMenu;
class MenuBar;

class MenuItem : public Widget, public TextMixin {
 public:
  explicit MenuItem(const MenuShortItem& record);
  MenuItem(const MenuFullItem& record, int build);
  ~MenuItem() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  Widget* FindById(std::uint16_t id, int recursive) override;

  virtual Rect PreferredSize(int parentKind);
  virtual void CloseSubmenu();
  virtual void SetSelected(int on);
  virtual void SetChecked(int on);
  virtual void SetEnabled(int on);
  virtual void SetOwner(Widget* owner);
  virtual int IsSeparator();
  virtual int IsChecked();
  virtual int IsSelected();
  virtual void KeyboardOpen();
  virtual int HasSubmenu();

  Widget* Owner() const { return owner_; }
  PopupMenu* Submenu() const { return submenu_; }
  bool IsOpen() const { return open_ != 0; }
  bool IsHighlighted() const { return highlighted_ != 0; }
  void SetSubmenu(PopupMenu* popup);
  void Highlight();
  void Unhighlight();
  MenuItem* FindInSubmenu(const char* text);
  void OpenSubmenu(int below);
  void Activate();
  void ClearRadioGroup();
  void ForgetSubmenu(const PopupMenu* popup) {
    if (submenu_ == popup) {
      submenu_ = nullptr;
      open_ = 0;
    }
  }

 protected:
  void InitCommon(std::uint16_t flags, bool hasSubmenu);

  PopupMenu* submenu_ = nullptr;
  Widget* owner_ = nullptr;
  std::uint32_t open_ = 0;
  std::uint32_t highlighted_ = 0;
};

class OnDemandMenuItem : public MenuItem {
 public:
  explicit OnDemandMenuItem(const MenuFullItem& record);
  ~OnDemandMenuItem() override;
  std::uint16_t Message(GuiMessage& message) override;
  void KeyboardOpen() override;
  int HasSubmenu() override;
  void BuildSubmenu();
  void CloseSubmenu() override;

 private:
  const MenuFullItem* description_;
};

class PopupMenu : public Widget {
 public:
  PopupMenu(const MenuShortItem* items, int selectable);
  PopupMenu(const MenuFullItem* items, int selectable, int onDemand);
  ~PopupMenu() override;
  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  virtual void HandleKey(std::uint16_t key);

  Rect PreferredRect();
  void Layout();
  void CloseSubmenusExcept(MenuItem* except);
  void SetItemsOwner(Widget* owner);
  MenuItem* FindItemByText(const char* text);

  // The item that opened this popup (its owner); told when the popup is
  // deleted first, as the root does with what is on it when it goes.
  MenuItem* openedBy = nullptr;

 private:
  void InitCommon(int selectable);
};

class MenuBar : public Widget {
 public:
  MenuBar(const MenuShortItem* items, std::uint8_t typeCode);
  MenuBar(const MenuFullItem* items, std::uint8_t typeCode);
  ~MenuBar() override;
  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;

  virtual void SetActive(int flag) { active_ = flag != 0 ? 1 : 0; }
  virtual int IsActive() { return active_ != 0 ? 1 : 0; }
  virtual void CloseSubmenus(MenuItem* except);
  virtual void FitToParent();
  virtual void Layout();
  virtual void HandleKey(std::uint16_t key);

  MenuItem* FindItemByText(const char* text);

 private:
  void InitCommon(std::uint8_t typeCode);
  bool PassesKeyOn(const GuiMessage& m);
  std::uint32_t active_ = 0;
};

// Keyboard helpers over item lists.
MenuItem* MenuFindHighlighted(Widget* firstItem);
MenuItem* MenuDeepestOpenItem(MenuBar* bar);
MenuItem* MenuParentItem(Widget* item, Widget* firstItem);
MenuItem* MenuNextEnabled(Widget* item);
MenuItem* MenuPreviousEnabled(Widget* item);
void MenuMoveHighlight(MenuItem* from, MenuItem* to);

extern const GuiBitmap GuiSubmenuArrowBitmap;
