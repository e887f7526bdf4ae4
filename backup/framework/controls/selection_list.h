#pragma once
// Selection lists: windows whose children are the items of a list
// (typically text labels), one of which is current. The cursor keys or the
// pointer move through them; the list keeps the current item in view and
// tells its parent with signal 13 when the current item changes.
//
// Children with status 0x20 (scroll bars, the drop-down box's button and
// caption) are decorations, not items: every list operation skips them.
// Items report gaining the focus with signal 1, so they need an id.
//
// VerticalSelectionList stacks its items, HorizontalSelectionList lines
// them up, and DropDownSelectionBox is a vertical list collapsed to one
// 11-pixel row (the current item's caption and a drop button) that expands
// over its parent while the user chooses. One thread (the GUI thread).
#include <cstdint>

#include "backup/widgets/buttons.h"
#include "backup/widgets/window.h"

namespace sellist {
inline constexpr std::uint8_t kListType = 161;
inline constexpr std::uint8_t kVerticalType = 162;
inline constexpr std::uint8_t kHorizontalType = 163;
inline constexpr std::uint8_t kDropDownType = 164;
inline constexpr std::uint16_t kWrap = 0x2000;
inline constexpr std::uint16_t kNone = 0xFFFF;
inline constexpr std::uint16_t kDropButtonId = 1000;
}  // namespace sellist

class SelectionList : public Window {
 public:
  SelectionList(const Rect& bounds, std::uint16_t id, std::uint16_t style);
  ~SelectionList() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Add(Widget* child, int draw) override;
  void AddToEnd(Widget* child, int draw) override;
  Widget* Remove(Widget* child, int draw) override;

  virtual Widget* CurrentItem();
  // The i-th item (decorations not counted) becomes current; 0x8000 set
  // in i clears the current item. Null when there are fewer items.
  virtual Widget* SelectIndex(std::uint16_t index);
  virtual void SelectItem(Widget* item);
  // Position among all children, decorations counted; 0xFFFF when absent.
  virtual std::uint16_t IndexOf(const Widget* widget);
  // Position among the items; 0xFFFF without a current item.
  virtual std::uint16_t CurrentIndex();
  // Removes and destroys every item; answers the children visited.
  virtual int Clear();
  virtual void Layout() = 0;

  void ScrollToCurrent(int redraw);
  Widget* SelectNext();
  Widget* SelectPrevious();
  Widget* PageForward();
  Widget* PageBack();

  std::uint16_t ItemGap() const { return gap_; }
  void SetItemGap(std::uint16_t gap) { gap_ = gap; }
  bool Entered() const { return entered_ != 0; }
  bool IsHorizontal() const { return typeCode == sellist::kHorizontalType; }
  static bool IsItem(const Widget* w) { return w != nullptr && !w->HasStatus(gui_status::kDecoration); }

 protected:
  // The handling of signal 1 (an item gained the focus); 1 when the list
  // is a drop-down box.
  std::uint16_t ItemFocused(Widget* source);
  void PostChoice();
  // The child that is this widget, or null (never dereferences `widget`).
  Widget* ChildOrNull(const Widget* widget) const;
  int Extent(const Widget* item) const;
  int ClientExtent() const;

  Widget* current_ = nullptr;
  std::uint16_t gap_ = 1;
  std::uint8_t entered_ = 0;

 private:
  Widget* Page(bool forward);
};

class VerticalSelectionList : public SelectionList {
 public:
  VerticalSelectionList(const Rect& bounds, std::uint16_t id, std::uint16_t style);
  void Layout() override;
  void VerticalScrollInfo(ScrollInfo* info) override;
};

class HorizontalSelectionList : public SelectionList {
 public:
  HorizontalSelectionList(const Rect& bounds, std::uint16_t id, std::uint16_t style);
  void Layout() override;
};

class DropDownSelectionBox : public VerticalSelectionList {
 public:
  static constexpr int kCollapsedHeight = 11;

  DropDownSelectionBox(const Rect& bounds, std::uint16_t id, std::uint16_t style);
  ~DropDownSelectionBox() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  void Add(Widget* child, int draw) override;
  void AddToEnd(Widget* child, int draw) override;
  void Resize(const Rect& bounds) override;
  int Clear() override;

  void Collapse();
  void Expand();
  // Folds the list up to its top row and draws the parent.
  void FoldUp();

  bool IsExpanded() const { return expanded_ != 0; }
  int ExpandedHeight() const { return expandedHeight_; }
  BitmapButton* DropButton() const { return button_; }
  TextLabel* Caption() const { return caption_; }

 private:
  void FoldUpOnly();
  void TakeCaptionFromCurrent(bool draw);
  bool HoldsCapture() const;
  // Runs `f` with the automatic vertical scroll bar off while collapsed.
  template <class F>
  void WithoutAutoBarWhileCollapsed(F&& f);

  std::int32_t pressed_ = 0;
  std::int32_t pressedItemId_ = 0;
  std::int16_t expandedHeight_ = 0;
  std::int16_t collapsedHeight_ = kCollapsedHeight;
  std::int32_t expanded_ = 0;
  BitmapButton* button_ = nullptr;
  TextLabel* caption_ = nullptr;
};

// The applications know the drop-down box by this name.
using AppFrameWindow = DropDownSelectionBox;

const GuiBitmap& DropArrowBitmap();
