// Selection lists and the drop-down box (see selection_list.h).
#include "backup/framework/controls/selection_list.h"

#include <new>

#include "backup/framework/controls/picture_art.h"
#include "backup/widgets/draw/scroll_bar.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// The signal by which items report focus to their list; Layout switches it on in each item's mask.
constexpr int kItemFocused = gui_signal::kFocusIn;
constexpr int kChoice = gui_signal::kEnter;  // signal 13: the current item changed

// Built on first use and kept for the whole run, because each drop-down button is given the
// address of its bitmap.
const PictureArt& DropArt() {
  static const PictureArt art = PictureArt::Transparent({".......", ".#####.", "..###..", "...#..."});
  return art;
}

Widget* FirstItem(const Widget* list) {
  for (Widget* c = list->FirstChild(); c != nullptr; c = c->NextSibling()) {
    if (SelectionList::IsItem(c)) return c;
  }
  return nullptr;
}

Widget* LastItem(const Widget* list) {
  for (Widget* c = list->LastChild(); c != nullptr; c = c->PreviousSibling()) {
    if (SelectionList::IsItem(c)) return c;
  }
  return nullptr;
}

// Sends the draw message directly instead of queueing it, so the widget has handled it when this
// returns.
void DrawNow(Widget* w) {
  GuiMessage draw(GuiMessage::kDraw, w);
  w->Message(draw);
}

}  // namespace

const GuiBitmap& DropArrowBitmap() { return DropArt().Bitmap(); }

// SelectionList.

SelectionList::SelectionList(const Rect& b, std::uint16_t listId, std::uint16_t listStyle) : Window(b, listStyle) {
  id = listId;
  typeCode = sellist::kListType;
  // Bit 13, the one PostChoice tests; with it cleared the list no longer announces changes of the
  // current item.
  signalMask = 0x2000;
  status |= 0x0280;
}

SelectionList::~SelectionList() = default;

Widget* SelectionList::CurrentItem() { return current_; }

int SelectionList::Extent(const Widget* item) const {
  return (IsHorizontal() ? geo::Width(item->bounds) : geo::Height(item->bounds)) + gap_;
}

int SelectionList::ClientExtent() const { return IsHorizontal() ? geo::Width(client) : geo::Height(client); }

// Non-items go straight to the base class. An item added to a visible list is linked without
// drawing, because its place is known only after Layout; the whole list is then drawn once. An
// item that is already a visible child is left alone.
void SelectionList::Add(Widget* child, int draw) {
  if (child == nullptr) return;
  if (!IsItem(child)) {
    Window::Add(child, draw);
    return;
  }
  // A hidden list only links the item; the show message lays all items out later.
  if (!HasStatus(gui_status::kVisible)) {
    Window::Add(child, draw);
    return;
  }
  if (child->Parent() == this && child->HasStatus(gui_status::kVisible)) return;
  Window::Add(child, 0);
  Layout();
  UpdateScrollBars();
  if (draw != 0) {
    InvalidateBounds();
    Draw();
  }
}

void SelectionList::AddToEnd(Widget* child, int draw) {
  if (child == nullptr) return;
  if (!IsItem(child) || !HasStatus(gui_status::kVisible)) {
    Widget::AddToEnd(child, draw);
    return;
  }
  if (child->Parent() == this && child->HasStatus(gui_status::kVisible)) return;
  Widget::AddToEnd(child, 0);
  Layout();
  UpdateScrollBars();
  if (draw != 0) {
    InvalidateBounds();
    Draw();
  }
}

Widget* SelectionList::Remove(Widget* child, int draw) {
  if (child == nullptr || child->Parent() != this || !IsItem(child)) return Widget::Remove(child, draw);
  // Forgotten before the item leaves, so current_ never points at a widget the list no longer
  // holds. No neighbour takes its place: until something is selected, SelectNext, SelectPrevious
  // and paging do nothing.
  if (child == current_) current_ = nullptr;
  if (!HasStatus(gui_status::kVisible)) return Widget::Remove(child, draw);
  Widget::Remove(child, 0);
  Layout();
  UpdateScrollBars();
  if (draw != 0) {
    InvalidateBounds();
    Draw();
  }
  return child;
}

// Counts items only, from 0. An index with the top bit set clears the current item; one past the
// end returns null and keeps the current item.
Widget* SelectionList::SelectIndex(std::uint16_t index) {
  if ((index & 0x8000) != 0) {
    current_ = nullptr;
    return nullptr;
  }
  int i = 0;
  for (Widget* c = firstChild; c != nullptr; c = c->NextSibling()) {
    if (!IsItem(c)) continue;
    if (i++ != index) continue;
    // Set before the focus moves, so when the item's focus signal arrives ItemFocused finds
    // nothing changed and normally posts no choice. SelectItem on a visible list leaves current_
    // to that signal, so there the change is announced.
    current_ = c;
    if (HasStatus(gui_status::kVisible)) {
      ScrollToCurrent(1);
      if (GuiRoot* root = GuiGetRoot()) root->SetFocus(c);
    }
    return c;
  }
  return nullptr;
}

// In a visible list the current item changes only when the queued focus signal is handled, so
// CurrentItem may still give the old one right after this call. In a hidden list it changes at
// once and nothing is posted. Null or a widget of another parent clears it.
void SelectionList::SelectItem(Widget* item) {
  if (item == nullptr || item->Parent() != this) {
    current_ = nullptr;
    return;
  }
  if (HasStatus(gui_status::kVisible)) {
    // The focus change makes it current (signal 1).
    if (GuiRoot* root = GuiGetRoot()) root->SetFocus(item);
  } else {
    current_ = item;
  }
}

// Counts every child, items or not, so the result can differ from the item index that SelectIndex
// takes and CurrentIndex returns.
std::uint16_t SelectionList::IndexOf(const Widget* widget) {
  if (widget == nullptr) return sellist::kNone;
  std::uint16_t i = 0;
  for (Widget* c = firstChild; c != nullptr; c = c->NextSibling(), ++i) {
    if (c == widget) return i;
  }
  return sellist::kNone;
}

std::uint16_t SelectionList::CurrentIndex() {
  if (current_ == nullptr) return sellist::kNone;
  std::uint16_t i = 0;
  for (Widget* c = firstChild; c != nullptr; c = c->NextSibling()) {
    if (!IsItem(c)) continue;
    if (c == current_) return i;
    ++i;
  }
  return sellist::kNone;
}

int SelectionList::Clear() {
  int visited = 0;
  for (Widget* c = firstChild; c != nullptr;) {
    // Read before Destroy, after which c can no longer be followed.
    Widget* following = c->NextSibling();
    ++visited;
    if (IsItem(c)) Destroy(c);
    c = following;
  }
  current_ = nullptr;
  UpdateScrollBars();
  // The number of children looked at, including those that are not items and were kept.
  return visited;
}

// Shifts the children just far enough to bring the current item into the client area. With
// client.bottom 100 and an item ending at 112, dy is -12; with client.top 20 and an item starting
// at 5, it is 15. The scroll bar is given fresh figures only after the children have moved.
void SelectionList::ScrollToCurrent(int redraw) {
  if (current_ == nullptr) return;
  ScrollInfo info;
  if (IsHorizontal()) {
    int dx = 0;
    if (current_->bounds.left < client.left) {
      dx = client.left - current_->bounds.left;
    } else if (current_->bounds.right > client.right) {
      dx = client.right - current_->bounds.right;
    }
    if (dx == 0) return;
    ScrollChildren(dx, 0, redraw);
    if (hbar_ != nullptr) {
      HorizontalScrollInfo(&info);
      hbar_->SetInfo(info);
      if (redraw != 0) {
        hbar_->InvalidateClip();
        hbar_->Draw();
      }
    }
    return;
  }
  // Collapse puts bounds.bottom at top + 10 and client.top at top + 11, so there is no area to
  // scroll into.
  if (client.top >= bounds.bottom) return;  // a collapsed drop-down box
  int dy = 0;
  if (current_->bounds.top < client.top) {
    dy = client.top - current_->bounds.top;
  } else if (current_->bounds.bottom > client.bottom) {
    dy = client.bottom - current_->bounds.bottom;
  }
  if (dy == 0) return;
  ScrollChildren(0, dy, redraw);
  if (vbar_ != nullptr) {
    VerticalScrollInfo(&info);
    vbar_->SetInfo(info);
    if (redraw != 0) {
      vbar_->InvalidateClip();
      vbar_->Draw();
    }
  }
}

Widget* SelectionList::SelectNext() {
  if (current_ == nullptr) return nullptr;
  Widget* w = current_->NextSibling();
  while (w != nullptr && !IsItem(w)) w = w->NextSibling();
  // Wraps only if the current item is not itself the first, so a list with a single item does not
  // select it again.
  if (w == nullptr && (style & sellist::kWrap) != 0 && current_ != FirstItem(this)) w = FirstItem(this);
  if (w != nullptr) SelectItem(w);
  return w;
}

Widget* SelectionList::SelectPrevious() {
  if (current_ == nullptr) return nullptr;
  Widget* w = current_->PreviousSibling();
  while (w != nullptr && !IsItem(w)) w = w->PreviousSibling();
  if (w == nullptr && (style & sellist::kWrap) != 0 && current_ != LastItem(this)) w = LastItem(this);
  if (w != nullptr) SelectItem(w);
  return w;
}

Widget* SelectionList::PageForward() { return Page(true); }
Widget* SelectionList::PageBack() { return Page(false); }

// Items are passed in the given direction until their extents fill the
// client area; the last one that still fits is chosen.
Widget* SelectionList::Page(bool forward) {
  if (current_ == nullptr) return nullptr;
  auto step = [forward](Widget* w) { return forward ? w->NextSibling() : w->PreviousSibling(); };
  Widget* reached = current_;
  int passed = 0;
  for (Widget* w = step(current_); w != nullptr; w = step(w)) {
    if (!IsItem(w)) {
      if (step(w) == nullptr) break;
      continue;
    }
    passed += Extent(w);
    // With a client extent of 50 and items of 20 each, the sums are 20, 40 and 60, so the second
    // item is chosen. If the very next item already fills the area, reached is still the current
    // item. The current item's own extent is not counted.
    if (passed >= ClientExtent()) break;
    reached = w;
  }
  SelectItem(reached);
  return reached;
}

// Tells the parent through the queue, so the parent acts on it only after the present handler is
// done. It needs a parent, an allowed non-zero id and the signal's mask bit. The code is the
// current item's id, or 0 when there is none.
void SelectionList::PostChoice() {
  if (id == 0 || (signalMask & (1u << kChoice)) == 0 || parent == nullptr || !GuiMessage::SignalIdAllowed(id)) return;
  GuiMessage m(GuiMessage::SignalType(id, kChoice), parent);
  m.code = current_ != nullptr ? current_->Id() : 0;
  m.source = this;
  GuiPost(m);
}

// The pointer is only compared with the children, so it may belong to a widget that no longer
// exists.
Widget* SelectionList::ChildOrNull(const Widget* widget) const {
  for (Widget* c = firstChild; c != nullptr; c = c->NextSibling()) {
    if (c == widget) return c;
  }
  return nullptr;
}

std::uint16_t SelectionList::ItemFocused(Widget* source) {
  // The signal waited in the queue: its sender may be gone since, so it is
  // looked up among the children, never followed.
  if (source != current_) {
    // The old item is told it lost the focus only if it is still marked as being on the focus
    // path.
    if (current_ != nullptr && current_->HasStatus(gui_status::kFocusPath)) SendFocusLost(current_);
    current_ = ChildOrNull(source);
    // The drop-down box folds up on the answer 1 returned below, and Expand scrolls to the current
    // item when it opens again.
    if (typeCode != sellist::kDropDownType) ScrollToCurrent(1);
    PostChoice();
  } else if (entered_ != 0) {
    // The focus entered through an item that kFocusGained had already made current, so the
    // comparison above saw no change; this flag lets the choice be announced once.
    entered_ = 0;
    PostChoice();
  }
  return typeCode == sellist::kDropDownType ? 1 : 0;
}

std::uint16_t SelectionList::Message(GuiMessage& m) {
  if (GuiMessage::IsSignal(m.type) && m.type <= 16383) {
    if (GuiMessage::SignalNumber(m.type) == kItemFocused) return ItemFocused(m.source);
    // Signals other than an item's focus are handed up unchanged, so the owner of the list
    // receives them.
    if (parent != nullptr) {
      parent->Message(m);
      return 0;
    }
  }
  GuiRoot* root = GuiGetRoot();
  switch (m.type) {
    case GuiMessage::kShow:
      // Gives places to items added while hidden, and must precede scrolling, which reads their
      // bounds.
      Layout();
      if (current_ == nullptr) {
        SelectIndex(0);
      } else {
        ScrollToCurrent(1);
        if (HasStatus(gui_status::kFocusPath) && !current_->HasStatus(gui_status::kFocusPath) && root != nullptr) {
          root->SetFocus(current_);
        }
      }
      Window::Message(m);
      return 0;
    case GuiMessage::kFocusGained: {
      Widget::Message(m);
      // Three cases: the current item already has the focus and nothing is left to do; another
      // item has it and becomes current; or no item has it and it is passed on to the current one.
      if (current_ != nullptr && current_->HasStatus(gui_status::kFocusPath)) return 0;
      Widget* onPath = nullptr;
      for (Widget* c = firstChild; c != nullptr; c = c->NextSibling()) {
        if (IsItem(c) && c->HasStatus(gui_status::kFocusPath)) {
          onPath = c;
          break;
        }
      }
      if (onPath != nullptr) {
        current_ = onPath;
        entered_ = 1;
      } else if (current_ != nullptr && root != nullptr) {
        root->SetFocus(current_);
      }
      return 0;
    }
    case GuiMessage::kKey:
      // Without a current item, and for arrows across the list's direction, the key goes on to
      // Window.
      if (current_ == nullptr) break;
      switch (m.code) {
        case gui_key::kPageUp:
          PageBack();
          return 0;
        case gui_key::kPageDown:
          PageForward();
          return 0;
        case gui_key::kUp:
          if (IsHorizontal()) break;
          SelectPrevious();
          return 0;
        case gui_key::kDown:
          if (IsHorizontal()) break;
          SelectNext();
          return 0;
        case gui_key::kLeft:
          if (!IsHorizontal()) break;
          SelectPrevious();
          return 0;
        case gui_key::kRight:
          if (!IsHorizontal()) break;
          SelectNext();
          return 0;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return Window::Message(m);
}

// VerticalSelectionList and HorizontalSelectionList.

VerticalSelectionList::VerticalSelectionList(const Rect& b, std::uint16_t listId, std::uint16_t listStyle)
    : SelectionList(b, listId, listStyle) {
  typeCode = sellist::kVerticalType;
}

void VerticalSelectionList::Layout() {
  // Starting from client.top puts the items back at their unscrolled places, which is why the show
  // message scrolls to the current item after the layout.
  int y = client.top;
  for (Widget* c = firstChild; c != nullptr; c = c->NextSibling()) {
    if (!IsItem(c)) continue;
    // An item keeps its height and takes the list's width. The next one starts gap_ below this
    // one's last row: with heights of 12 from y = 10 and gap_ 2, the items cover 10 to 21 and 23
    // to 34. With gap_ 0 neighbours share a row.
    c->Resize(geo::Make(client.left, y, client.right, y + geo::Height(c->bounds) - 1));
    // Without this bit the list would not hear which item got the focus, and current_ would not
    // follow it.
    c->SetSignalMask(static_cast<std::uint16_t>(c->signalMask | (1u << kItemFocused)));
    y = c->bounds.bottom + gap_;
  }
}

void VerticalSelectionList::VerticalScrollInfo(ScrollInfo* info) {
  Window::VerticalScrollInfo(info);
  if (info != nullptr) info->step = static_cast<std::int16_t>(TextHeight("a", GuiDefaultFont()));
}

HorizontalSelectionList::HorizontalSelectionList(const Rect& b, std::uint16_t listId, std::uint16_t listStyle)
    : SelectionList(b, listId, listStyle) {
  typeCode = sellist::kHorizontalType;
}

// The same scheme along x: items keep their width and take the list's height.
void HorizontalSelectionList::Layout() {
  int x = client.left;
  for (Widget* c = firstChild; c != nullptr; c = c->NextSibling()) {
    if (!IsItem(c)) continue;
    c->Resize(geo::Make(x, client.top, x + geo::Width(c->bounds) - 1, client.bottom));
    c->SetSignalMask(static_cast<std::uint16_t>(c->signalMask | (1u << kItemFocused)));
    x = c->bounds.right + gap_;
  }
}

// DropDownSelectionBox.

DropDownSelectionBox::DropDownSelectionBox(const Rect& b, std::uint16_t boxId, std::uint16_t boxStyle)
    : VerticalSelectionList(b, boxId, boxStyle) {
  // ItemFocused and the base message handling recognise the drop-down box by this code.
  typeCode = sellist::kDropDownType;
  // The rectangle passed in is that of the open box; Expand returns to this height.
  expandedHeight_ = static_cast<std::int16_t>(geo::Height(b));
  // An empty rectangle for now; Collapse places the button and the caption when the box is shown.
  const Rect none = geo::Make(0, 0, -1, -1);
  button_ = new (std::nothrow)
      BitmapButton(none, &DropArrowBitmap(), sellist::kDropButtonId, 0x8010, gui_type::kBitmapButton, 1);
  if (button_ != nullptr) {
    button_->AddStatus(gui_status::kDecoration);
    button_->RemoveStatus(gui_status::kSelectable);
    Add(button_, 0);
  }
  caption_ = new (std::nothrow) TextLabel(none, nullptr, 0, 0x2041);
  if (caption_ != nullptr) {
    caption_->AddStatus(gui_status::kDecoration);
    Add(caption_, 0);
  }
}

DropDownSelectionBox::~DropDownSelectionBox() = default;  // button and caption are children

// A folded box has no client height, so whatever it holds overflows. The automatic vertical bar is
// therefore switched off while f runs and on again afterwards; an open box runs f as it is.
template <class F>
void DropDownSelectionBox::WithoutAutoBarWhileCollapsed(F&& f) {
  if (expanded_ == 0 && (scrollMode_ & gui_scroll::kVerticalAuto) != 0) {
    scrollMode_ = static_cast<std::uint8_t>(scrollMode_ & ~gui_scroll::kVerticalAuto);
    f();
    scrollMode_ = static_cast<std::uint8_t>(scrollMode_ | gui_scroll::kVerticalAuto);
  } else {
    f();
  }
}

bool DropDownSelectionBox::HoldsCapture() const {
  GuiRoot* root = GuiGetRoot();
  return root != nullptr && root->TopCapture() == this;
}

void DropDownSelectionBox::Add(Widget* child, int draw) {
  WithoutAutoBarWhileCollapsed([&] { SelectionList::Add(child, draw); });
}

void DropDownSelectionBox::AddToEnd(Widget* child, int draw) {
  WithoutAutoBarWhileCollapsed([&] { SelectionList::AddToEnd(child, draw); });
}

void DropDownSelectionBox::Resize(const Rect& r) {
  // Folding and unfolding change only the height, so the button and caption keep their places.
  if (r.left == bounds.left && r.right == bounds.right) {
    WithoutAutoBarWhileCollapsed([&] { Window::Resize(r); });
    return;
  }
  Window::Resize(r);
  if (button_ != nullptr) {
    // With a vertical scroll bar the client area ends 11 columns early; adding them back keeps the
    // button at the right, above the bar. Draw uses the same figure for its line.
    const int right = client.right + (vbar_ != nullptr ? 11 : 0);
    button_->Resize(geo::Make(right - 10, button_->bounds.top, right, button_->bounds.bottom));
    if (caption_ != nullptr) {
      caption_->Resize(
          geo::Make(client.left, button_->bounds.top, button_->bounds.left - 1, button_->bounds.bottom));
    }
  }
  Window::Resize(r);
}

void DropDownSelectionBox::Collapse() {
  collapsedHeight_ = kCollapsedHeight;
  if (expanded_ != 0) return;
  // Leaves an 11-row header and starts the client area one row below it, so the items lie outside
  // the visible box.
  bounds.bottom = static_cast<std::int16_t>(bounds.top + 10);
  client.top = static_cast<std::int16_t>(bounds.top + 11);
  if (button_ != nullptr) {
    button_->Resize(geo::Make(bounds.right - 10, bounds.top, bounds.right, bounds.top + 10));
    if (caption_ != nullptr) {
      // With the box at top 50, a thin border puts the caption at 51 to 59, clear of the border;
      // otherwise it covers 50 to 60.
      const int t = (style & gui_border::kThin) != 0 ? 1 : 0;
      caption_->Resize(geo::Make(client.left, bounds.top + t, button_->bounds.left - 1, bounds.top + 9 + (1 - t)));
    }
  }
}

// For an open box only: the present height is saved for the next Expand, so it must be read before
// the box shrinks. expanded_ is cleared first because Resize decides by it whether the automatic
// bar is held off.
void DropDownSelectionBox::FoldUpOnly() {
  expanded_ = 0;
  expandedHeight_ = static_cast<std::int16_t>(geo::Height(bounds));
  Rect r = bounds;
  r.bottom = static_cast<std::int16_t>(r.top + collapsedHeight_ - 1);
  Resize(r);
}

void DropDownSelectionBox::FoldUp() {
  FoldUpOnly();
  // The open list covered part of the parent, so the parent is drawn again, not just the box.
  if (parent != nullptr) DrawNow(parent);
}

void DropDownSelectionBox::Expand() {
  // Set first, so that Resize treats the box as open and leaves the automatic scroll bar on.
  expanded_ = 1;
  if (parent != nullptr) parent->Add(this, 1);
  Rect r = bounds;
  r.bottom = static_cast<std::int16_t>(r.top + expandedHeight_ - 1);
  Resize(r);
  client.bottom = static_cast<std::int16_t>(bounds.bottom - 1);
  UpdateScrollBars();
  // Scrolls without drawing, as the whole box is drawn at the end.
  ScrollToCurrent(0);
  // With the pointer captured, a press outside the box also arrives here and can fold it up.
  CapturePointer();
  InvalidateBounds();
  Draw();
}

void DropDownSelectionBox::TakeCaptionFromCurrent(bool draw) {
  // Only a text label has a text to copy, and the cast below relies on this test; for other items
  // the caption stays as it was.
  if (caption_ == nullptr || current_ == nullptr || current_->TypeCode() != gui_type::kTextLabel) return;
  caption_->SetText(static_cast<TextLabel*>(current_)->Text());
  if (draw && HasStatus(gui_status::kVisible)) {
    caption_->InvalidateClip();
    Draw();
  }
}

int DropDownSelectionBox::Clear() {
  if (caption_ != nullptr) {
    caption_->SetText("");
    if (HasStatus(gui_status::kVisible)) {
      caption_->InvalidateClip();
      Draw();
    }
  }
  return SelectionList::Clear();
}

std::uint16_t DropDownSelectionBox::Message(GuiMessage& m) {
  // Handled ahead of SelectionList, which would hand this signal up to the parent.
  if (m.type == GuiMessage::SignalType(sellist::kDropButtonId, gui_signal::kClicked)) {
    ReleasePointer();
    if (expanded_ != 0) {
      FoldUp();
    } else {
      Expand();
    }
    return 0;
  }
  switch (m.type) {
    case GuiMessage::kShow: {
      Collapse();
      Rect r = bounds;
      r.bottom = static_cast<std::int16_t>(r.top + collapsedHeight_ - 1);
      Resize(r);
      expanded_ = 0;
      // Done here ahead of the base class, so that the caption has a text before the show message
      // goes on.
      if (current_ == nullptr) SelectIndex(0);
      TakeCaptionFromCurrent(false);
      WithoutAutoBarWhileCollapsed([&] { SelectionList::Message(m); });
      return 0;
    }
    case GuiMessage::kPenDown:
      if (HoldsCapture()) {
        if (expanded_ != 0 && !geo::ContainsXY(bounds, m.X(), m.Y())) FoldUp();
        ReleasePointer();
        // Handed on to whatever lies under the pointer now, ahead of the
        // release a quick tap may already have queued behind the press.
        if (MessageQueue* queue = GuiGetMessageQueue()) {
          queue->PushFront(GuiMessage::Point(GuiMessage::kPenDown, m.X(), m.Y()));
        }
      } else {
        // From here until the release, an item's focus signal is only noted in pressedItemId_, so
        // the choice takes effect when the pen is lifted.
        pressed_ = 1;
        ReleasePointer();
      }
      return 0;
    case GuiMessage::kPenUp:
      ReleasePointer();
      pressed_ = 0;
      if (pressedItemId_ != 0) {
        // The item was remembered by id and is looked up anew, since it may have been removed
        // during the press. An id of 0 stands for no item.
        Widget* item = FindById(static_cast<std::uint16_t>(pressedItemId_), 1);
        if (item != nullptr) {
          GuiMessage focused(GuiMessage::SignalType(item->Id(), kItemFocused), this);
          focused.code = item->Id();
          focused.source = item;
          // Replays the held-back focus signal, which makes the item current and posts the choice;
          // the caption and the folding follow here.
          SelectionList::Message(focused);
        }
        TakeCaptionFromCurrent(true);
        if (expanded_ != 0) FoldUp();
        pressedItemId_ = 0;
      } else if (current_ != nullptr && geo::ContainsXY(current_->bounds, m.X(), m.Y()) &&
                 geo::ContainsXY(clip, m.X(), m.Y())) {
        // A tap on the item that is already current brings no change of focus, so it is treated as
        // a click on the drop button.
        GuiMessage toggle(GuiMessage::SignalType(sellist::kDropButtonId, gui_signal::kClicked), this);
        Message(toggle);
      }
      SelectionList::Message(m);
      return 0;
    case GuiMessage::kFocusGained:
      SelectionList::Message(m);
      InvalidateBounds();
      Draw();
      return 0;
    case GuiMessage::kFocusLost:
      ReleasePointer();
      SelectionList::Message(m);
      // A folded box redraws because its caption colours depend on the focus; an open one folds,
      // which redraws the parent.
      if (expanded_ == 0) {
        InvalidateBounds();
        Draw();
      } else {
        FoldUp();
      }
      return 0;
    case GuiMessage::kKey:
      if (m.code >= gui_key::kPageUp && m.code <= gui_key::kDown) ReleasePointer();
      break;
    default:
      break;
  }
  const bool itemFocused = GuiMessage::IsSignal(m.type) && m.type <= 16383 &&
                           GuiMessage::SignalNumber(m.type) == kItemFocused;
  if (pressed_ != 0) {
    if (itemFocused) {
      // The sender may be gone by now, so its id is read only if it is still a child.
      const Widget* item = ChildOrNull(m.source);
      pressedItemId_ = item != nullptr ? item->Id() : 0;
      return 0;
    }
    return SelectionList::Message(m);
  }
  const std::uint16_t answer = SelectionList::Message(m);
  // ItemFocused answers 1 for a drop-down box: an item was chosen without the pen, so the caption
  // is updated and the box folds at once.
  if (answer == 1) {
    TakeCaptionFromCurrent(true);
    if (expanded_ != 0) FoldUp();
  }
  return answer;
}

void DropDownSelectionBox::Draw() {
  BeginDraw();
  Window::DrawFrame(1);
  if (expanded_ != 0) {
    if (current_ != nullptr && caption_ != nullptr) {
      caption_->colors[0] = current_->colors[0];
      caption_->colors[2] = current_->colors[2];
    }
    const int right = client.right + (vbar_ != nullptr ? 11 : 0);
    DrawLine(client.left, client.top - 1, right, client.top - 1, ColorSet(1, 1, 0));
    DrawChildren();
  } else {
    if (button_ != nullptr) button_->Draw();
    if (caption_ != nullptr) {
      if (current_ != nullptr) {
        const bool focused = HasStatus(gui_status::kFocusPath);
        // Folded, the caption stands in for the current item: it takes colours 1 and 3 with the
        // focus, 0 and 2 without. The items themselves are not drawn.
        caption_->colors[0] = current_->colors[focused ? 1 : 0];
        caption_->colors[2] = current_->colors[focused ? 3 : 2];
      }
      caption_->Draw();
    }
  }
  EndDraw();
}
