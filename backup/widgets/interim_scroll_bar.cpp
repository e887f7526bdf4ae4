/*
 * Places a scroll bar along the right or bottom of its parent's client area and draws a framed
 * thumb from the stored ScrollInfo. Both classes share the two helpers and differ in the direction
 * they pass. Showing the bar or resizing the parent repositions it before the base class sees the
 * message. Storing new info does not redraw.
 */
#include "backup/widgets/interim_scroll_bar.h"

#include "backup/widgets/widget_geometry.h"

namespace {

void PlaceBeside(Widget* bar, bool vertical) {
  Widget* p = bar->Parent();
  if (p == nullptr) return;
  const Rect& c = p->client;
  if (vertical) {
    bar->Resize(geo::Make(c.right + 1, c.top, c.right + 10, c.bottom));
  } else {
    bar->Resize(geo::Make(c.left, c.bottom + 1, c.right, c.bottom + 10));
  }
}

void DrawBar(Widget* bar, const ScrollInfo& info, bool vertical) {
  bar->BeginDraw();
  bar->DrawRect(bar->bounds, ColorSet(1, 0, ColorSet::kFilled), 1);
  const int range = info.maximum - info.minimum;
  // An empty range has no thumb, and the test also guards the divisions.
  if (range > 0) {
    const int length = vertical ? geo::Height(bar->bounds) - 2 : geo::Width(bar->bounds) - 2;
    // With range 100, position 25, visible 20 and length 40, the thumb starts 10 pixels in and is
    // 8 long. Short ones grow to 3 to stay visible.
    const int start = (info.position - info.minimum) * length / range;
    int size = info.visible * length / range;
    if (size < 3) size = 3;
    const Rect& b = bar->bounds;
    const Rect thumb = vertical ? geo::Make(b.left + 1, b.top + 1 + start, b.right - 1, b.top + start + size)
                                : geo::Make(b.left + 1 + start, b.top + 1, b.left + start + size, b.bottom - 1);
    bar->DrawRect(thumb, ColorSet(1, 1, ColorSet::kFilled), 0);
  }
  bar->EndDraw();
}

}  // namespace

VerticalScrollBar::VerticalScrollBar() : Widget(0, 1) {
  typeCode = gui_type::kVScrollBar;
  status |= 0x28;
  status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
}

std::uint16_t VerticalScrollBar::Message(GuiMessage& m) {
  if (m.type == GuiMessage::kShow || m.type == GuiMessage::kParentResized) PlaceBeside(this, true);
  return Widget::Message(m);
}

void VerticalScrollBar::Draw() { DrawBar(this, info_, true); }

HorizontalScrollBar::HorizontalScrollBar() : Widget(0, 1) {
  typeCode = gui_type::kHScrollBar;
  status |= 0x28;
  status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
}

std::uint16_t HorizontalScrollBar::Message(GuiMessage& m) {
  if (m.type == GuiMessage::kShow || m.type == GuiMessage::kParentResized) PlaceBeside(this, false);
  return Widget::Message(m);
}

void HorizontalScrollBar::Draw() { DrawBar(this, info_, false); }
