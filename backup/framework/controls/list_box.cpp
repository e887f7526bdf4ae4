// List box and its sources (see list_box.h).
#include "backup/framework/controls/list_box.h"

#include <algorithm>
#include <new>

#include "backup/widgets/draw/scroll_bar.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget_geometry.h"

// Shows rows fetched on demand from a cloned source and keeps the selection, the top row and the
// scroll bars in step. A new source, a resize or ScrollTo runs Recount, which derives the row
// count and page size, and then UpdateBarsIfAsked, which passes them to the bars. Keys move the
// selection through MoveSelection, the pen picks a row through RowAt, and vertical scroll messages
// go to ScrollRowsTo, which reuses pixels where it can. Drawing and scrolling share a counted clip
// hold, so one may run inside the other.
ListSource::~ListSource() = default;

// The rows are counted once, up to 65535. Neither the array nor its texts are copied, so both must
// outlive this source and its clones, and later changes in length go unnoticed.
StringArraySource::StringArraySource(const char* const* texts) : texts_(texts), count_(0) {
  if (texts_ == nullptr) return;
  while (count_ < 0xFFFF && texts_[count_] != nullptr) ++count_;
}

const char* StringArraySource::ItemText(std::uint16_t index) {
  if (texts_ == nullptr || index >= count_) return nullptr;
  return texts_[index];
}

// The private constructor takes the known count, so the array is not walked again; it does not
// carry over the spare fields, hence the copying by hand.
ListSource* StringArraySource::Clone() {
  auto* copy = new (std::nothrow) StringArraySource(texts_, count_);
  if (copy != nullptr) {
    copy->spare0 = spare0;
    copy->spare1 = spare1;
  }
  return copy;
}

ListBox::ListBox(const Rect& b, ListSource* source, std::uint16_t listId, std::uint16_t listStyle)
    : Window(b, listStyle) {
  font_ = GuiGetFont(8);
  // Without a font the row height is 0, which is why later code guards its divisions and row loops
  // against it.
  rowHeight_ = font_ != nullptr ? font_->lineHeight : 0;
  SetScrollMode(gui_scroll::kVerticalAuto);
  id = listId;
  colors[0] = 0;
  colors[1] = 1;
  colors[2] = 1;
  colors[3] = 0;
  typeCode = listbox::kTypeCode;
  signalMask = 0x0100;
  if ((listStyle & 0x8000) != 0) {
    status |= 0x0200;
  } else {
    status &= static_cast<std::uint16_t>(~0x0240);
  }
  // This comes last because SetSource recounts, and that needs the font, row height and scroll
  // mode.
  if (source != nullptr) SetSource(source);
}

ListBox::~ListBox() { delete source_; }

Rect ListBox::Inner() const { return geo::Make(client.left + 2, client.top, client.right - 2, client.bottom); }

// Measuring asks the source for the text of each row, so it is done only when automatic horizontal
// scrolling needs the width. Otherwise the width stays 0.
void ListBox::MeasureWidest() {
  widest_ = 0;
  if ((scrollMode_ & gui_scroll::kHorizontalAuto) == 0 || source_ == nullptr) return;
  for (int i = 0; i < count_; ++i) {
    const char* text = source_->ItemText(static_cast<std::uint16_t>(i));
    if (text == nullptr) continue;
    widest_ = static_cast<std::int16_t>(std::max<int>(widest_, TextWidth(text, font_)));
  }
}

void ListBox::Recount() {
  const int n = source_ != nullptr ? source_->Count() : 0;
  // A source can report up to 65535 rows, but the indices here are signed 16-bit, so at most 32767
  // are used.
  count_ = static_cast<std::int16_t>(std::min(n, 0x7FFF));
  // A list that is not selectable shows its selection without the focus, so it starts with row 0
  // chosen.
  if (count_ > 0 && selected_ < 0 && !HasStatus(gui_status::kSelectable)) selected_ = 0;
  // For an empty list this yields -1, meaning no selection.
  if (selected_ >= count_) selected_ = static_cast<std::int16_t>(count_ - 1);
  // Only whole rows count: an inner height of 50 with rows of 8 gives 6.
  visible_ = static_cast<std::int16_t>(rowHeight_ > 0 ? geo::Height(Inner()) / rowHeight_ : 1);
  if (visible_ < 0) visible_ = 0;
  MeasureWidest();
  ScrollInfo info;
  VerticalScrollInfo(&info);
  // Pulls the top back when the page would run past the end: with 10 rows, 6 visible and top 7,
  // the top becomes 4. A list shorter than a page starts at 0.
  if (count_ < top_ + info.visible) top_ = static_cast<std::int16_t>(std::max(0, count_ - visible_));
}

void ListBox::UpdateBarsIfAsked() {
  if ((scrollMode_ & (gui_scroll::kVerticalAuto | gui_scroll::kHorizontalAuto)) != 0 && UpdateScrollBars()) {
    ReclipChildren();
    // The page size comes from the client area, so it is worked out again after the bars change
    // and before they receive their numbers.
    Recount();
  }
  ScrollInfo info;
  if (vbar_ != nullptr) {
    VerticalScrollInfo(&info);
    vbar_->SetInfo(info);
  }
  if (hbar_ != nullptr) {
    HorizontalScrollInfo(&info);
    hbar_->SetInfo(info);
  }
}

void ListBox::Refresh() {
  if (!HasStatus(gui_status::kVisible)) return;
  InvalidateBounds();
  Draw();
}

void ListBox::SetSource(ListSource* source) {
  delete source_;
  // The caller keeps its own object. If the clone cannot be allocated, the list simply has no
  // rows.
  source_ = source != nullptr ? source->Clone() : nullptr;
  Recount();
  if (top_ != 0 && top_ + visible_ >= count_) ScrollToEnd();
  UpdateBarsIfAsked();
  InvalidateClient();
}

const char* ListBox::SelectedText() {
  if (selected_ < 0 || source_ == nullptr) return nullptr;
  return source_->ItemText(static_cast<std::uint16_t>(selected_));
}

// Clamps the row so that the last page stays full: with 10 rows and 4 visible, row 8 becomes top
// 6. If all rows fit, the top is 0.
void ListBox::ScrollTo(int row) {
  int t = row;
  if (t + visible_ >= count_) t = count_ - visible_;
  if (t < 0) t = 0;
  top_ = static_cast<std::int16_t>(t);
  Recount();
  UpdateBarsIfAsked();
  Refresh();
}

// The parent is not told of a move; only Enter or a tap sends the signal. With no selection (-1),
// a step down lands on row 0.
void ListBox::MoveSelection(int delta) {
  if (delta == 0 || count_ <= 0) return;
  int row = selected_ + delta;
  row = std::clamp(row, 0, count_ - 1);
  if (row == selected_) return;
  selected_ = static_cast<std::int16_t>(row);
  if (row < top_) {
    ScrollTo(row);
  } else if (row >= top_ + visible_) {
    // Makes the row the last visible one: row 9 with 4 visible gives top 6.
    ScrollTo(row - visible_ + 1);
  } else {
    Refresh();
  }
}

// A point above the rows gives the top row and one below them the last row; -1 is returned only
// for an empty list.
int ListBox::RowAt(int, int y) const {
  if (count_ <= 0) return -1;
  const Rect inner = Inner();
  int bottom = inner.top + rowHeight_;
  for (int row = top_; row < count_; ++row, bottom += rowHeight_) {
    if (bottom >= y) return row;
    if (rowHeight_ <= 0) break;
  }
  return count_ - 1;
}

// The step goes through the bar as a clicked signal, so top_ is not changed here. It stops once
// the last page shows, for example at position 6 with 4 of 10 rows visible.
void ListBox::StepDown() {
  if (vbar_ == nullptr) return;
  const ScrollInfo& info = vbar_->Info();
  if (info.position + info.visible >= info.maximum) return;
  GuiMessage m(GuiMessage::SignalType(1001, gui_signal::kClicked), vbar_);
  vbar_->Message(m);
}

void ListBox::StepUp() {
  if (vbar_ == nullptr || top_ == 0) return;
  GuiMessage m(GuiMessage::SignalType(1000, gui_signal::kClicked), vbar_);
  vbar_->Message(m);
}

void ListBox::Resize(const Rect& b) {
  // The base class goes first because Recount reads the resized client area.
  Window::Resize(b);
  Recount();
  UpdateBarsIfAsked();
}

void ListBox::SetScrollMode(std::uint8_t mode) {
  Window::SetScrollMode(mode);
  MeasureWidest();
}

void ListBox::VerticalScrollInfo(ScrollInfo* info) {
  if (info == nullptr) return;
  info->minimum = 0;
  // The maximum is kept at 1 or more, even with no source or no rows.
  info->maximum = static_cast<std::int16_t>(source_ == nullptr || count_ < 2 ? 1 : count_);
  info->position = top_;
  info->step = 1;
  info->visible = visible_;
}

void ListBox::HorizontalScrollInfo(ScrollInfo* info) {
  if (info == nullptr) return;
  info->minimum = 0;
  info->maximum = static_cast<std::int16_t>(widest_ + 13);
  info->position = offset_;
  // The step grows with the width: a client 160 wide moves by 160 / 16 + 1 = 11.
  info->step = static_cast<std::int16_t>(geo::Width(client) / 16 + 1);
  // The 4 pixels taken off are the two side margins that Inner leaves.
  info->visible = static_cast<std::int16_t>(geo::Width(client) - 4);
}

// Only the outermost hold saves and narrows the clip. ScrollRowsTo holds it while calling Draw,
// which holds it again, and a second save would store the narrowed clip as the original. Each hold
// needs its own release.
void ListBox::HoldClip() {
  if (clipHolds_++ != 0) return;
  savedClip_ = clip;
  const Rect inner = Inner();
  // The left margin stays inside the clip because the highlight bar starts 2 pixels before the
  // text.
  clip = geo::Intersect(clip, geo::Make(inner.left - 2, inner.top, inner.right, inner.bottom));
}

void ListBox::ReleaseClip() {
  if (clipHolds_ <= 0) return;
  if (--clipHolds_ == 0) clip = savedClip_;
}

void ListBox::Draw() {
  if (!HasStatus(gui_status::kVisible)) return;
  Screen* screen = GuiGetScreen();
  BeginDraw();
  DrawFrame(1);
  HoldClip();
  const Rect inner = Inner();
  int y = inner.top;
  // A row that would fit only in part is not drawn, which matches the page size from Recount.
  for (int row = top_; row < count_ && rowHeight_ > 0 && y + rowHeight_ - 1 <= inner.bottom;
       ++row, y += rowHeight_) {
    const Rect box = geo::Make(client.left, y, client.right, y + rowHeight_ - 1);
    if (screen != nullptr && screen->NeedsRedraw(&box)) {
      DrawItem(row, GuiPoint{static_cast<std::int16_t>(inner.left - offset_), static_cast<std::int16_t>(y)}, false);
    }
  }
  ReleaseClip();
  DrawChildren();
  EndDraw();
}

// The selected row is highlighted while the list is on the focus path or is not selectable;
// otherwise it looks like the rest. With the constructor's colours, a plain row uses the pair 1, 0
// and a highlighted one 0, 1.
void ListBox::DrawItem(int index, GuiPoint point, bool highlight) {
  ColorSet colours(colors[2], colors[0], ColorSet::kFilled);
  if (index == selected_ &&
      (HasStatus(gui_status::kFocusPath) || !HasStatus(gui_status::kSelectable))) {
    colours = ColorSet(colors[3], colors[1], ColorSet::kFilled);
    highlight = true;
  }
  const Rect inner = Inner();
  // The bar comes before the text test, so a highlighted row without text is still visible.
  if (highlight) {
    DrawRect(geo::Make(inner.left - 2, point.y, inner.right, point.y + rowHeight_ - 1),
             ColorSet(colours.fill, colours.fill, ColorSet::kFilled), 0);
  }
  const char* text = source_ != nullptr ? source_->ItemText(static_cast<std::uint16_t>(index)) : nullptr;
  if (text == nullptr) return;
  int x = point.x;
  const std::uint16_t align = style & 0x00E0;
  if (align == listbox::kAlignRight) {
    x = std::max<int>(inner.right - TextWidth(text, font_), inner.left);
  } else if (align == listbox::kAlignCentre) {
    // Text wider than the row starts at the left edge: with inner.left 2, width 96 and text 120,
    // the result -10 is raised to 2. Centred and right-aligned text ignores the horizontal offset
    // in point.x.
    x = std::max<int>(inner.left + (geo::Width(inner) - TextWidth(text, font_)) / 2, inner.left);
  }
  DrawText(x, point.y, text, colours, font_);
}

void ListBox::ShiftChildren(int dx, int dy) {
  // Without invalidating: the caller decides what to draw again.
  for (Widget* c = firstChild; c != nullptr; c = c->NextSibling()) {
    // Decoration children keep their place while the content scrolls.
    if (!c->HasStatus(gui_status::kDecoration)) c->Resize(geo::Offset(c->bounds, dx, dy));
  }
}

// One clip rectangle must hold the whole client area; several that cover it only together do not
// count. Copying pixels relies on the whole area being visible.
bool ListBox::ClipListHoldsClient() const {
  for (const ClipNode* node = ClipList(); node != nullptr; node = node->next) {
    if (geo::ContainsRect(node->rect, client)) return true;
  }
  return false;
}

void ListBox::ScrollRowsTo(int newTop) {
  if (newTop == top_) return;
  const int d = top_ - newTop;
  ShiftChildren(0, d * rowHeight_);
  top_ = static_cast<std::int16_t>(newTop);
  if (!HasStatus(gui_status::kVisible)) return;
  Screen* screen = GuiGetScreen();
  const int moved = d < 0 ? -d : d;
  // Pixels can be reused only if some rows stay in view and the client area is not partly covered;
  // otherwise the list is redrawn in full.
  if (screen == nullptr || moved >= visible_ || !ClipListHoldsClient() || rowHeight_ <= 0) {
    Refresh();
    return;
  }
  // Move the rows still shown, then draw only the ones that came into view.
  const Rect inner = Inner();
  const int shown = visible_ * rowHeight_;
  const int shift = d * rowHeight_;
  HoldClip();
  Rect area = geo::Make(inner.left - 2, inner.top, inner.right, inner.top + shown - 1);
  InvalidateRect(area);  // the surface moves pixels only inside the invalid area
  BeginDraw();
  if (shift < 0) {
    area.top = static_cast<std::int16_t>(area.top - shift);
    screen->MoveArea(this, area, GuiPoint{area.left, static_cast<std::int16_t>(inner.top)});
  } else {
    area.bottom = static_cast<std::int16_t>(area.bottom - shift);
    screen->MoveArea(this, area, GuiPoint{area.left, static_cast<std::int16_t>(inner.top + shift)});
  }
  EndDraw();
  const Rect fresh = shift < 0 ? geo::Make(client.left, inner.top + shown + shift, client.right, inner.top + shown - 1)
                               : geo::Make(client.left, inner.top, client.right, inner.top + shift - 1);
  // Only the new strip is invalidated, so the NeedsRedraw test in Draw skips rows that were moved.
  InvalidateRect(fresh);
  BeginDraw();
  Draw();
  EndDraw();
  ReleaseClip();
}

std::uint16_t ListBox::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kPenDown:
      selected_ = static_cast<std::int16_t>(RowAt(m.X(), m.Y()));
      Refresh();
      return 0;
    case GuiMessage::kPenUp: {
      if (parent == nullptr || !geo::ContainsXY(client, m.X(), m.Y())) return 0;
      const int row = RowAt(m.X(), m.Y());
      // In this mode the first tap on a row only records it, and a later tap on the same row sends
      // the signal.
      if ((flags_ & listbox::kSecondTap) != 0 && row != lastTapped_ && row != -1) {
        lastTapped_ = static_cast<std::int16_t>(row);
        return 0;
      }
      NotifyParent(gui_signal::kClicked);
      return 0;
    }
    case GuiMessage::kFocusGained:
    case GuiMessage::kFocusLost:
      // The base class handles the focus change first, since the redraw reads the focus status to
      // decide on the highlight.
      Window::Message(m);
      Refresh();
      return 0;
    case GuiMessage::kVScroll:
      ScrollRowsTo(std::clamp<int>(m.I32(0), 0, std::max<int>(0, count_)));
      return 0;
    case GuiMessage::kHScroll: {
      const int newOffset = m.I32(0);
      HoldClip();
      // Content moves against the offset: going from 10 to 30 shifts the children by -20.
      ShiftChildren(offset_ - newOffset, 0);
      offset_ = static_cast<std::int16_t>(newOffset);
      ReleaseClip();
      Refresh();
      return 0;
    }
    case GuiMessage::kKey:
      switch (m.code) {
        case gui_key::kUp:
          MoveSelection(-1);
          return 0;
        case gui_key::kDown:
          MoveSelection(+1);
          return 0;
        case gui_key::kPageUp:
          MoveSelection(-visible_);
          return 0;
        case gui_key::kPageDown:
          MoveSelection(+visible_);
          return 0;
        case gui_key::kEnter:
          NotifyParent(gui_signal::kClicked);
          return 0;
        default:
          return Window::Message(m);
      }
    default:
      return Window::Message(m);
  }
}
