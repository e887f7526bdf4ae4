/*
 * Gives a window its behaviour on top of Widget: a drawn frame, moving and resizing by an inverted
 * outline, scroll bars, the choice of the child that gets the focus, and a modal loop. Messages
 * arrive through Message; while RunModal pops the queue itself, they pass through ModalMessage
 * first. Scrolling keeps no offset: it shifts the children's bounds, so positions and ranges are
 * recomputed from the children in screen coordinates. The client rectangle and the two bar
 * pointers change together, since a bar takes its thickness from the client. A drag runs from
 * kBeginDrag through kPenMove to kPenUp on shared start, last and mode fields.
 */
#include "backup/widgets/window.h"

#include <cstring>
#include <new>
#include <vector>

#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/draw/caret.h"
#include "backup/widgets/draw/scroll_bar.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/modal_memento.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Calls the handler directly instead of posting, so the widget has dealt with the new size when
// this returns.
void SendParentResized(Widget* w) {
  if (w == nullptr) return;
  GuiMessage m(GuiMessage::kParentResized, w);
  w->Message(m);
}

}  // namespace

bool ScrollInfoEquals(const ScrollInfo& a, const ScrollInfo& b) {
  return a.minimum == b.minimum && a.maximum == b.maximum && a.position == b.position && a.step == b.step &&
         a.visible == b.visible;
}

// The style must reach the base before InitClient runs, because the client is the bounds inset by
// the border kind. Inside a constructor a derived class's InitClient is not reached, so only the
// insets known here are applied.
Window::Window(const Rect& b, std::uint16_t windowStyle) : Widget(b, 0, windowStyle) {
  typeCode = gui_type::kWindow;
  colors[0] = 0;
  // 0x8200 is kTopLevel with kTextual.
  status |= 0x8200;
  // The bevel border bit also makes the window movable and resizable: 0x0018 is kMovable with
  // kResizable.
  if ((windowStyle & 0x10) != 0) status |= 0x0018;
  Window::InitClient();
}

// Edges are inclusive, so this starting rectangle is 21 by 21 pixels.
Window::Window(std::uint16_t windowStyle) : Window(geo::Make(0, 0, 20, 20), windowStyle) {}

Window::~Window() = default;  // the bars are children and go with them

std::uint16_t Window::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kClose:
      // No member is used after Destroy; the result is a constant here, and in the signal case
      // below it comes from the message.
      Destroy(this);
      return 1000;
    case GuiMessage::kShow:
      Widget::Message(m);
      // Comes after the base has handled the show, because the update reads kVisible to decide
      // whether the other bar is told of a changed client.
      if ((scrollMode_ & (gui_scroll::kVerticalAuto | gui_scroll::kHorizontalAuto)) != 0) UpdateScrollBars();
      return 0;
    case GuiMessage::kPenMove:
      if (dragMode_ != 0 && (m.X() != dragLastX_ || m.Y() != dragLastY_)) {
        // The outline is erased while the last point still holds the old position. Storing the new
        // point first would invert a different rectangle and leave the old one on the screen.
        DrawDragOutline(1);
        dragLastX_ = m.X();
        dragLastY_ = m.Y();
        DrawDragOutline(0);
      }
      return 0;
    case GuiMessage::kPenDown:
      return 0;
    // Ends a drag: the outline goes, then the final rectangle is applied in one resize. A press
    // and release at the same point changes nothing. dragMode_ is cleared only at the end, since
    // DraggedRect and ClampDragSize both read it.
    case GuiMessage::kPenUp: {
      if (dragMode_ == 0) return 0;
      DrawDragOutline(1);
      ReleasePointer();
      if (dragLastX_ == dragStartX_ && dragLastY_ == dragStartY_) {
        dragMode_ = 0;
        return 0;
      }
      Rect r = DraggedRect();
      ClampDragSize(&r);
      const Rect old = bounds;
      GuiMessage resize(GuiMessage::kResize, this);
      std::memcpy(resize.payload, &r, sizeof r);
      // The qualified call skips an override in a derived class; the message falls through to the
      // base handler, with the rectangle in its payload.
      Window::Message(resize);
      if (HasStatus(gui_status::kVisible)) {
        GuiMessage redraw(GuiMessage::kRedraw, this);
        // If the new bounds cover the old ones, redrawing the window is enough. Otherwise it has
        // uncovered something behind it, and the parent must redraw.
        if (geo::ContainsRect(bounds, old) || parent == nullptr) {
          Message(redraw);
        } else {
          redraw.target = parent;
          parent->Message(redraw);
        }
      }
      dragMode_ = 0;
      return 0;
    }
    case GuiMessage::kFocusGained: {
      Widget::Message(m);
      GuiRoot* root = GuiGetRoot();
      // The focus is handed on to a child only when this window itself is the focus, not when it
      // merely lies on the path to it.
      if (root != nullptr && root->Focus() == this && !HasStatus(gui_status::kKeepsFocus)) FocusDefault();
      return 0;
    }
    case GuiMessage::kPointerLeft:
      return Widget::Message(m);
    case GuiMessage::kBeginDrag:
      // The code becomes the drag mode: a sum of edge bits as ResizeHit returns them, or 0x80 to
      // move the whole window. A second request during a drag is ignored. No outline is shown
      // until the pen first moves.
      if (dragMode_ == 0 && HasStatus(gui_status::kMovable)) {
        dragMode_ = static_cast<std::uint8_t>(m.code);
        outlineShown_ = 0;
        CapturePointer();
        dragStartX_ = dragLastX_ = m.X();
        dragStartY_ = dragLastY_ = m.Y();
      }
      return 0;
    case GuiMessage::kVScroll:
      // The code carries the old position and the payload the new one, so the children move by old
      // minus new: from 20 to 50 they go up 30. The cast keeps negative screen coordinates
      // negative.
      ScrollChildren(0, static_cast<std::int16_t>(m.code) - m.I32(0), 1);
      return 0;
    case GuiMessage::kHScroll:
      ScrollChildren(static_cast<std::int16_t>(m.code) - m.I32(0), 0, 1);
      return 0;
    case GuiMessage::kKey:
      if (parent != nullptr && parent == GuiGetRoot() && m.code == gui_key::kCloseKey &&
          (m.Modifiers() & gui_key::kCtrl) != 0) {
        // Posted instead of handled here, so the window is not destroyed while its key message is
        // still being processed.
        GuiPost(GuiMessage(GuiMessage::kClose, this));
        return 0;
      }
      return Widget::Message(m);
    default:
      break;
  }
  if (GuiMessage::IsSignal(m.type) && GuiMessage::SignalNumber(m.type) == gui_signal::kClicked &&
      gui_id::EndsWindow(GuiMessage::SignalId(m.type))) {
    Destroy(this);
    return m.code;
  }
  return Widget::Message(m);
}

void Window::Draw() {
  BeginDraw();
  DrawFrame(1);
  DrawChildren();
  if (vbar_ != nullptr && hbar_ != nullptr) FillScrollCorner();
  EndDraw();
}

// With fill 0 the background stays and only the bevel lines are drawn, if the style has them. The
// inner lines lie just outside the client, so client must be up to date.
void Window::DrawFrame(int fill) {
  const ColorSet colours(1, colors[0], ColorSet::kFilled);
  if (fill != 0) {
    const int border = BorderKind() == gui_border::kBevel ? 5 : BorderKind() == gui_border::kThin ? 1 : 0;
    DrawRect(bounds, colours, border);
  }
  if ((style & 0x10) == 0) return;
  const int L = bounds.left, T = bounds.top, R = bounds.right, B = bounds.bottom;
  const int CL = client.left, CT = client.top;
  const ColorSet white(0, 0, 0), black(1, 1, 0);
  // The order settles the corners: black lines drawn later overwrite the ends of the white ones,
  // for example the pixels at L + 1 in rows B - 1 and B.
  DrawLine(L + 1, T + 1, L + 1, B, white);
  DrawLine(L + 2, T + 1, R - 1, T + 1, white);
  DrawLine(R - 1, T + 1, R - 1, B - 1, black);
  DrawLine(L + 1, B - 1, R - 1, B - 1, black);
  DrawLine(R, T, R, B, black);
  DrawLine(L, B, R, B, black);
  DrawLine(R - 3, T + 4, R - 3, B - 3, white);
  DrawLine(L + 4, B - 3, R - 3, B - 3, white);
  DrawLine(L + 4, CT - 1, R - 5, CT - 1, black);
  DrawLine(CL - 1, CT, CL - 1, B - 4, black);
}

void Window::FillScrollCorner() {
  if (vbar_ == nullptr || hbar_ == nullptr) return;
  // The gap where the bars meet: right of the horizontal bar and below the vertical one, ending
  // one pixel short of their outer edges.
  const Rect corner = geo::Make(hbar_->bounds.right + 1, vbar_->bounds.bottom + 1, vbar_->bounds.right - 1,
                                hbar_->bounds.bottom - 1);
  DrawRect(corner, ColorSet(0, 0, ColorSet::kFilled), 0);
}

void Window::InitClient() {
  // The base works out the client afresh from the bounds, so the strips for existing bars have to
  // be taken off again. With both bars on a visible window, both edges shrink before either bar is
  // told, so neither sees a half-changed client.
  Widget::InitClient();
  const bool visible = HasStatus(gui_status::kVisible);
  if (vbar_ != nullptr) {
    client.right = static_cast<std::int16_t>(client.right - kBarThickness);
    if (visible && hbar_ != nullptr) {
      client.bottom = static_cast<std::int16_t>(client.bottom - kBarThickness);
      SendParentResized(vbar_);
      SendParentResized(hbar_);
    }
  } else if (hbar_ != nullptr) {
    client.bottom = static_cast<std::int16_t>(client.bottom - kBarThickness);
    if (visible) SendParentResized(hbar_);
  }
}

void Window::Add(Widget* child, int draw) {
  if (child == nullptr || child == firstChild) return;
  // Read before the base call, which may itself show the child.
  const bool wasVisible = child->HasStatus(gui_status::kVisible);
  Widget::Add(child, draw);
  // A child that was not yet visible takes the focus when added to a visible window on the focus
  // path, provided it is selectable and no decoration.
  if (!wasVisible && HasStatus(gui_status::kVisible) && HasStatus(gui_status::kFocusPath) &&
      child->HasStatus(gui_status::kSelectable) && !child->HasStatus(gui_status::kDecoration)) {
    if (GuiRoot* root = GuiGetRoot()) root->SetFocus(child);
  }
}

void Window::Resize(const Rect& nb) {
  Widget::Resize(nb);
  // A bar that came or went has changed the client, so the children's clips and the screen's clip
  // lists are rebuilt before anything is drawn.
  if ((scrollMode_ & (gui_scroll::kVerticalAuto | gui_scroll::kHorizontalAuto)) != 0 && UpdateScrollBars()) {
    ReclipChildren();
    if (HasStatus(gui_status::kVisible)) {
      if (Screen* s = GuiGetScreen()) s->RebuildClipLists(this);
      InvalidateBounds();
    }
  }
  for (Widget* c = firstChild; c != nullptr;) {
    // Fetched before the call, because the handler may unlink the child.
    Widget* following = c->next;
    SendParentResized(c);
    c = following;
  }
}

// Walks down from the front-most child: at each level the first selectable non-decoration widget
// becomes the candidate, and the search goes on among its children without returning to its
// siblings. A panel holding only unselectable labels is thus itself the result. A kKeepsFocus
// widget ends the descent. Null means no candidate, or one already on the focus path.
Widget* Window::DefaultFocusChild() {
  Widget* candidate = nullptr;
  Widget* c = firstChild;
  while (c != nullptr) {
    if (c->HasStatus(gui_status::kSelectable) && !c->HasStatus(gui_status::kDecoration)) {
      candidate = c;
      if (c->HasStatus(gui_status::kKeepsFocus)) break;
      c = c->firstChild;
      continue;
    }
    c = c->next;
  }
  if (candidate != nullptr && candidate->HasStatus(gui_status::kFocusPath)) return nullptr;
  return candidate;
}

void Window::FocusDefault() {
  Widget* child = DefaultFocusChild();
  if (child != nullptr && !child->HasStatus(gui_status::kFocusPath)) {
    if (GuiRoot* root = GuiGetRoot()) root->SetFocus(child);
  }
}

// Measures the content from the children's bounds, decorations such as the bars left out. With a
// client from 20 to 119 and children from 20 to 199, minimum is 20, maximum 200 (one past the last
// row), visible 100, position 20 and step 10. After scrolling by 30 the children span -10 to 169,
// giving minimum -10 and maximum 170, while position is still 20.
void Window::VerticalScrollInfo(ScrollInfo* info) {
  if (info == nullptr) return;
  info->visible = static_cast<std::int16_t>(geo::Height(client));
  int minimum = client.top;
  int maximum = 0;
  for (Widget* c = firstChild; c != nullptr; c = c->next) {
    if (c->HasStatus(gui_status::kDecoration)) continue;
    if (c->bounds.top < minimum) minimum = c->bounds.top;
    if (c->bounds.bottom > maximum) maximum = c->bounds.bottom + 1;
  }
  info->minimum = static_cast<std::int16_t>(minimum);
  info->maximum = static_cast<std::int16_t>(maximum);
  info->position = client.top;
  info->step = static_cast<std::int16_t>(geo::Height(client) / 10);
}

void Window::HorizontalScrollInfo(ScrollInfo* info) {
  if (info == nullptr) return;
  info->visible = static_cast<std::int16_t>(geo::Width(client));
  int minimum = client.left;
  int maximum = 0;
  for (Widget* c = firstChild; c != nullptr; c = c->next) {
    if (c->HasStatus(gui_status::kDecoration)) continue;
    if (c->bounds.left < minimum) minimum = c->bounds.left;
    if (c->bounds.right > maximum) maximum = c->bounds.right + 1;
  }
  info->minimum = static_cast<std::int16_t>(minimum);
  info->maximum = static_cast<std::int16_t>(maximum);
  info->position = client.left;
  info->step = static_cast<std::int16_t>(geo::Width(client) / 10);
}

// Creates, adjusts or removes the automatic horizontal bar. Returns false only when a bar cannot
// be allocated; sets *changed when one came or went and otherwise leaves it as it was.
bool Window::UpdateHorizontal(bool* changed) {
  if ((scrollMode_ & gui_scroll::kHorizontalAuto) == 0) return true;
  ScrollInfo info;
  HorizontalScrollInfo(&info);
  const bool visible = HasStatus(gui_status::kVisible);
  if (info.maximum - info.minimum > info.visible) {
    if (hbar_ == nullptr) {
      hbar_ = new (std::nothrow) HorizontalScrollBar;
      if (hbar_ == nullptr) return false;
      client.bottom = static_cast<std::int16_t>(client.bottom - kBarThickness);
      // The base version is called by name, so the focus step of Window::Add does not run for a
      // bar. The new bar receives its scroll info in the second pass of UpdateScrollBars.
      Widget::Add(hbar_, 0);
      if (vbar_ != nullptr && visible) SendParentResized(vbar_);
      *changed = true;
    } else {
      // The content ends before the client's right edge, so it is pulled back to meet it. With
      // position 20, visible 100 and maximum 110 the new position is 10, and the children move
      // right by 10.
      if (info.position + info.visible > info.maximum) {
        GuiMessage scroll(GuiMessage::kHScroll, this);
        scroll.code = static_cast<std::uint16_t>(info.position);
        scroll.SetU32(0, static_cast<std::uint32_t>(info.maximum - info.visible));
        scroll.source = this;
        Window::Message(scroll);
        // info still holds the coordinates from before the move, and in those the new position
        // fits its minimum and maximum.
        info.position = static_cast<std::int16_t>(info.maximum - info.visible);
      }
      hbar_->SetInfo(info);
    }
  } else if (hbar_ != nullptr) {
    client.bottom = static_cast<std::int16_t>(client.bottom + kBarThickness);
    Widget* bar = hbar_;
    // The pointer is cleared before the removal, so code reached from there no longer finds the
    // bar. Queued messages for it are purged before the delete, as they would point to freed
    // memory.
    hbar_ = nullptr;
    Widget::Remove(bar, 0);
    if (MessageQueue* q = GuiGetMessageQueue()) q->PurgeTarget(bar);
    delete bar;
    *changed = true;
    if (vbar_ != nullptr && visible) SendParentResized(vbar_);
    // Without a bar the user could not scroll back, so the content returns to its start: with
    // minimum -10 and position 20 the children move right by 30.
    GuiMessage scroll(GuiMessage::kHScroll, this);
    scroll.code = static_cast<std::uint16_t>(info.position);
    scroll.SetU32(0, static_cast<std::uint32_t>(static_cast<std::int32_t>(info.minimum)));
    scroll.source = this;
    Window::Message(scroll);
  }
  return true;
}

// The vertical counterpart of UpdateHorizontal, with the same results and the same order of
// removal; here a new bar gets its scroll info at once.
bool Window::UpdateVertical(bool* changed) {
  if ((scrollMode_ & gui_scroll::kVerticalAuto) == 0) return true;
  ScrollInfo info;
  VerticalScrollInfo(&info);
  const bool visible = HasStatus(gui_status::kVisible);
  if (info.maximum - info.minimum > info.visible) {
    if (vbar_ == nullptr) {
      vbar_ = new (std::nothrow) VerticalScrollBar;
      if (vbar_ == nullptr) return false;
      client.right = static_cast<std::int16_t>(client.right - kBarThickness);
      Widget::Add(vbar_, 0);
      vbar_->SetInfo(info);
      if (hbar_ != nullptr && visible) SendParentResized(hbar_);
      *changed = true;
    } else {
      if (info.position + info.visible > info.maximum) {
        GuiMessage scroll(GuiMessage::kVScroll, this);
        scroll.code = static_cast<std::uint16_t>(info.position);
        scroll.SetU32(0, static_cast<std::uint32_t>(info.maximum - info.visible));
        scroll.source = this;
        Window::Message(scroll);
        info.position = static_cast<std::int16_t>(info.maximum - info.visible);
      }
      vbar_->SetInfo(info);
    }
  } else if (vbar_ != nullptr) {
    client.right = static_cast<std::int16_t>(client.right + kBarThickness);
    Widget* bar = vbar_;
    vbar_ = nullptr;
    Widget::Remove(bar, 0);
    if (MessageQueue* q = GuiGetMessageQueue()) q->PurgeTarget(bar);
    delete bar;
    *changed = true;
    if (hbar_ != nullptr && visible) SendParentResized(hbar_);
    GuiMessage scroll(GuiMessage::kVScroll, this);
    scroll.code = static_cast<std::uint16_t>(info.position);
    scroll.SetU32(0, static_cast<std::uint32_t>(static_cast<std::int32_t>(info.minimum)));
    scroll.source = this;
    Window::Message(scroll);
  }
  return true;
}

// One bar narrows the room for the other, so any change calls for a second pass. Content 95 wide
// and 150 high in a 100 by 100 client first needs only the vertical bar; if that takes more than 5
// pixels, the second pass adds the horizontal one. True means a bar came or went; false also
// covers a failed allocation.
bool Window::UpdateScrollBars() {
  bool first = false;
  if (!UpdateHorizontal(&first)) return false;
  if (!UpdateVertical(&first)) return false;
  if (first) {
    bool again = false;
    if (UpdateHorizontal(&again)) UpdateVertical(&again);
  }
  return first;
}

void Window::SetScrollMode(std::uint8_t mode) {
  scrollMode_ = mode;
  if ((mode & gui_scroll::kFlag) != 0) {
    status |= gui_status::kScrollFlag;
  } else {
    status &= static_cast<std::uint16_t>(~gui_status::kScrollFlag);
  }
  const bool visible = HasStatus(gui_status::kVisible);
  // An automatic mode on a hidden window takes the other branch; kShow settles its bars later.
  if ((mode & (gui_scroll::kVerticalAuto | gui_scroll::kHorizontalAuto)) != 0 && visible) {
    UpdateScrollBars();
  } else {
    if ((mode & gui_scroll::kHorizontalAlways) != 0) {
      if (hbar_ == nullptr) {
        hbar_ = new (std::nothrow) HorizontalScrollBar;
        if (hbar_ == nullptr) return;
        client.bottom = static_cast<std::int16_t>(client.bottom - kBarThickness);
        // If a vertical bar is about to follow, the client is narrowed while the horizontal bar is
        // added, so that it sees its final width. The width is then given back, because the
        // vertical branch takes it off itself.
        const bool narrow = (mode & gui_scroll::kVerticalAlways) != 0 && vbar_ == nullptr;
        if (narrow) client.right = static_cast<std::int16_t>(client.right - kBarThickness);
        Widget::Add(hbar_, 1);
        if (narrow) client.right = static_cast<std::int16_t>(client.right + kBarThickness);
      }
    } else if (hbar_ != nullptr) {
      Widget* bar = hbar_;
      hbar_ = nullptr;
      Widget::Remove(bar, 1);
      client.bottom = static_cast<std::int16_t>(client.bottom + kBarThickness);
      if (MessageQueue* q = GuiGetMessageQueue()) q->PurgeTarget(bar);
      delete bar;
    }
    if ((mode & gui_scroll::kVerticalAlways) != 0) {
      if (vbar_ == nullptr) {
        vbar_ = new (std::nothrow) VerticalScrollBar;
        if (vbar_ == nullptr) return;
        client.right = static_cast<std::int16_t>(client.right - kBarThickness);
        Widget::Add(vbar_, 1);
      }
    } else if (vbar_ != nullptr) {
      Widget* bar = vbar_;
      vbar_ = nullptr;
      Widget::Remove(bar, 1);
      client.right = static_cast<std::int16_t>(client.right + kBarThickness);
      if (MessageQueue* q = GuiGetMessageQueue()) q->PurgeTarget(bar);
      delete bar;
    }
  }
  if (!visible) return;
  // With two bars only the corner between them is painted here; otherwise the whole window is
  // redrawn.
  if (vbar_ != nullptr && hbar_ != nullptr) {
    InvalidateBounds();
    BeginDraw();
    FillScrollCorner();
    EndDraw();
  } else {
    GuiMessage redraw(GuiMessage::kRedraw, this);
    Message(redraw);
  }
}

std::uint8_t Window::ScrollMode() { return scrollMode_; }

// Returns the edges under a point as bits: 1 top, 2 bottom, 4 left, 8 right, 0 for none. The
// sensitive band is six pixels deep. A point 3 right of the left edge and 2 above the bottom gives
// 4 + 2 = 6, which DraggedRect reads as moving those two edges.
int Window::ResizeHit(int x, int y) {
  if (!HasStatus(gui_status::kResizable)) return 0;
  int edges = 0;
  if (x >= bounds.left && x <= bounds.left + 5) {
    edges = 4;
  } else if (x >= bounds.right - 5 && x <= bounds.right) {
    edges = 8;
  }
  if (y >= bounds.top && y <= bounds.top + 5) {
    edges |= 1;
  } else if (y >= bounds.bottom - 5 && y <= bounds.bottom) {
    edges |= 2;
  }
  return edges;
}

// Always starts from the unchanged bounds and the total distance since the start, so repeated
// moves add up no error. In mode 6, a drag by -10 and 5 moves left by -10 and bottom by 5. An
// unlisted mode gives the bounds back.
Rect Window::DraggedRect() const {
  Rect r = bounds;
  const int dx = dragLastX_ - dragStartX_;
  const int dy = dragLastY_ - dragStartY_;
  auto add = [](std::int16_t& edge, int d) { edge = static_cast<std::int16_t>(edge + d); };
  switch (dragMode_) {
    case 1: add(r.top, dy); break;
    case 2: add(r.bottom, dy); break;
    case 4: add(r.left, dx); break;
    case 5: add(r.left, dx); add(r.top, dy); break;
    case 6: add(r.left, dx); add(r.bottom, dy); break;
    case 8: add(r.right, dx); break;
    case 9: add(r.right, dx); add(r.top, dy); break;
    case 10: add(r.right, dx); add(r.bottom, dy); break;
    case 0x80: r = geo::Offset(r, dx, dy); break;
    default: break;
  }
  return r;
}

// Limits how much a resize may shrink the window; growth gives a negative shrink and passes. The
// dragged edge is pushed back and the opposite one stays.
void Window::ClampDragSize(Rect* r) const {
  if (dragMode_ == 0x80 || dragMode_ == 0) return;
  // A plain window may lose its client width less 4; other types keep 50 pixels. At 200 wide with
  // the right edge dragged in by 170, the limit is 150, so the edge goes back by 20 and the width
  // is 50.
  const int maxShrinkW = typeCode == gui_type::kWindow ? geo::Width(client) - 4 : geo::Width(bounds) - 50;
  const int shrinkW = geo::Width(bounds) - geo::Width(*r);
  if (shrinkW > maxShrinkW) {
    const int excess = shrinkW - maxShrinkW;
    if (dragMode_ == 4 || dragMode_ == 5 || dragMode_ == 6) {
      r->left = static_cast<std::int16_t>(r->left - excess);
    } else {
      r->right = static_cast<std::int16_t>(r->right + excess);
    }
  }
  const int maxShrinkH = geo::Height(client);
  const int shrinkH = geo::Height(bounds) - geo::Height(*r);
  if (shrinkH > maxShrinkH) {
    const int excess = shrinkH - maxShrinkH;
    if (dragMode_ == 1 || dragMode_ == 5 || dragMode_ == 9) {
      r->top = static_cast<std::int16_t>(r->top - excess);
    } else {
      r->bottom = static_cast<std::int16_t>(r->bottom + excess);
    }
  }
}

// Drawing and erasing are the same inversion, so both must use the same rectangle and strictly
// alternate; outlineShown_ sees to that. The last point is held inside the parent's client, and
// kPenUp works with that limited point too.
void Window::DrawDragOutline(int erase) {
  const bool shown = outlineShown_ != 0;
  if ((erase != 0) != shown) return;  // erasing nothing or drawing twice
  if (parent != nullptr) {
    const Rect& pc = parent->client;
    if (dragLastX_ < pc.left) dragLastX_ = pc.left;
    if (dragLastX_ > pc.right) dragLastX_ = pc.right;
    if (dragLastY_ < pc.top) dragLastY_ = pc.top;
    if (dragLastY_ > pc.bottom) dragLastY_ = pc.bottom;
  }
  Rect r = DraggedRect();
  ClampDragSize(&r);
  const Rect savedClip = clip;
  // The outline may lie outside the window, so the parent's visible area serves as the clip while
  // it is drawn.
  if (parent != nullptr) clip = geo::Intersect(parent->clip, parent->client);
  InvalidateRect(r);
  BeginDraw();
  if (Screen* s = GuiGetScreen()) s->InvertFrame(this, &r);
  EndDraw();
  clip = savedClip;
  outlineShown_ = erase != 0 ? 0 : 1;
}

void Window::QueueRedraw() {
  MessageQueue* q = GuiGetMessageQueue();
  if (q == nullptr) return;
  q->PostUnique(GuiMessage(GuiMessage::kRedraw, this));
}

// Scrolls vertically just far enough to show a rectangle given in screen coordinates. With
// position 20 and visible 100, a rectangle from 130 to 150 gives position 50, so the children move
// up 30 and it ends at 120. One that sticks out at both ends is left alone.
void Window::EnsureVisible(const Rect& rect) {
  if (!HasStatus(gui_status::kVisible)) return;
  ScrollInfo info;
  VerticalScrollInfo(&info);
  int position = info.position;
  const bool above = rect.top < info.position;
  const bool below = rect.bottom > info.position + info.visible;
  if (above && below) return;
  if (above) position = rect.top;
  if (below) position = rect.bottom - info.visible;
  if (position > info.maximum - info.visible) position = info.maximum - info.visible;
  // Checked last, so the minimum wins when the content is shorter than the client.
  if (position < info.minimum) position = info.minimum;
  GuiMessage scroll(GuiMessage::kVScroll, this);
  scroll.code = static_cast<std::uint16_t>(info.position);
  scroll.SetU32(0, static_cast<std::uint32_t>(position));
  scroll.source = this;
  Message(scroll);
  if (vbar_ != nullptr) {
    // The children have moved, so the range is measured again before the bar gets it.
    VerticalScrollInfo(&info);
    vbar_->SetInfo(info);
  }
  InvalidateBounds();
  QueueRedraw();
}

void Window::ScrollChildren(int dx, int dy, int redraw) {
  // A caret in this window leaves the screen while the pixels move and
  // comes back moved with its text.
  Widget* caretOwner = GuiGetCaretOwner();
  const bool carryCaret = redraw != 0 && GuiCaretWithin(this) != 0 && caretOwner != nullptr &&
                          !caretOwner->HasStatus(gui_status::kDecoration);
  if (carryCaret) GuiSuspendCaret();
  // Brings the caret back on both repainting paths. With redraw 0 it was not suspended, so the
  // early return below leaves nothing to undo.
  const auto bringCaret = [&] {
    if (!carryCaret) return;
    GuiMoveSuspendedCaret(dx, dy);
    GuiResumeCaret(0);
  };
  if (HasStatus(gui_status::kVisible)) InvalidateClient();
  for (Widget* c = firstChild; c != nullptr; c = c->next) {
    // Decorations such as the bars keep their place.
    if (c->HasStatus(gui_status::kDecoration)) continue;
    c->Resize(geo::Offset(c->bounds, dx, dy));
  }
  if (redraw == 0) return;
  Screen* screen = GuiGetScreen();
  // On the focus path the pixels still in view are moved on the screen and only the uncovered
  // strip is painted; otherwise the whole window is redrawn.
  if (HasStatus(gui_status::kFocusPath) && screen != nullptr && (dx != 0 || dy != 0)) {
    // a becomes the strip to repaint, b the pixels to keep and p their new corner. For dy = -30
    // and an unclipped client from 20 to 119, rows 50 to 119 move to 20 and rows 89 to 119 are
    // repainted.
    Rect a = geo::Overlaps(client, clip) ? geo::Intersect(client, clip) : client;
    Rect b = client;
    GuiPoint p;
    if (dx != 0) {
      p.y = client.top;
      if (dx > 0) {
        a.right = static_cast<std::int16_t>(a.left + dx);
        b.right = static_cast<std::int16_t>(b.right - dx);
        p.x = static_cast<std::int16_t>(client.left + dx);
      } else {
        a.left = static_cast<std::int16_t>(a.right + dx);
        b.left = static_cast<std::int16_t>(b.left - dx);
        p.x = client.left;
      }
    } else {
      p.x = client.left;
      if (dy > 0) {
        a.bottom = static_cast<std::int16_t>(a.top + dy);
        b.bottom = static_cast<std::int16_t>(b.bottom - dy);
        p.y = static_cast<std::int16_t>(client.top + dy);
      } else {
        a.top = static_cast<std::int16_t>(a.bottom + dy);
        b.top = static_cast<std::int16_t>(b.top - dy);
        p.y = client.top;
      }
    }
    BeginDraw();
    screen->MoveArea(this, b, p);
    EndDraw();
    InvalidateRect(a);
    const Rect saved = clip;
    // The clip is narrowed to the strip, so a full Draw touches only that part.
    clip = geo::Intersect(clip, a);
    BeginDraw();
    Draw();
    EndDraw();
    clip = saved;
    bringCaret();
    return;
  }
  bringCaret();
  GuiMessage m(GuiMessage::kRedraw, this);
  Message(m);
}

// Runs the window until a message gives a non-zero answer, then returns that answer and restores
// the earlier focus. Returns 0 at once without a root or a queue.
std::uint16_t Window::RunModal(int dispatchPending, int destroyAfter) {
  modal_ = 1;
  GuiRoot* root = GuiGetRoot();
  MessageQueue* queue = GuiGetMessageQueue();
  if (root == nullptr || queue == nullptr) return 0;
  // Counted from the first pending message it dispatches to its end.
  struct ModalRun {
    MessageQueue* queue;
    explicit ModalRun(MessageQueue* q) : queue(q) { queue->EnterModal(); }
    ~ModalRun() { queue->LeaveModal(); }
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;
  } run(queue);
  // What is pending when a modal window opens is handled first, except the
  // typed keys (those for the focus, not aimed at a widget): they were typed
  // for the window that opens (the key that opened a dialog and the next one
  // may arrive together), so they stay queued, in their order, for it.
  if (dispatchPending != 0) queue->DispatchPendingExcept(TypedKeyMatcher());
  Widget* previous = root->CurrentFocus();
  // A widget that only holds the pointer capture and cannot be selected is no place to return the
  // focus to.
  if (previous != nullptr && previous == root->TopCapture() && !previous->HasStatus(gui_status::kSelectable)) {
    previous = nullptr;
  }
  GuiMementoHolder holder;
  if (previous != nullptr) {
    root->PushModalFocus(previous);
    GuiMessage save(GuiMessage::kSaveState, previous);
    save.source = this;
    // The holder lives on this stack frame, so the widget has to fill it during this direct call;
    // it is used again only after the loop.
    save.SetPointer(&holder);
    previous->Message(save);
  }
  if (!HasStatus(gui_status::kVisible)) root->AddWindow(this, 1);
  std::uint16_t answer = 0;
  GuiMessage m;
  while (answer == 0) {
    queue->Pop(&m);
    answer = ModalMessage(m);
  }
  // A pending destroy of this window is taken out so that it cannot act while the focus is
  // restored. It is posted again as the last step, and only if the caller asked for that.
  const bool hadDestroy = queue->PurgeMatching(DestroyOfMatcher(this));
  if (previous != nullptr) {
    Widget* back = root->PopModalFocus();
    if (back != nullptr) {
      // Focus requests still in the queue would later override the focus set here.
      queue->PurgeMatching(TypeMatcher(GuiMessage::kFocusRequest));
      root->SetFocus(back);
      // The saved state is restored only once the widget has the focus again.
      if (holder.memento != nullptr) holder.memento->Restore();
      if (answer == gui_id::kDeliver) back->FetchDeliveredText(back);
    }
  }
  if (destroyAfter != 0 && hadDestroy) {
    GuiMessage destroy(GuiMessage::kDestroy, root);
    destroy.source = this;
    queue->Post(destroy);
  }
  return answer;
}

std::uint16_t Window::RunModalAndDestroy() { return RunModal(1, 1); }

// Filters what reaches the rest of the program while the window is modal; a non-zero result ends
// the loop in RunModal. Without a root it returns kExit, so the loop cannot spin on.
std::uint16_t Window::ModalMessage(GuiMessage& m) {
  GuiRoot* root = GuiGetRoot();
  if (root == nullptr) return GuiMessage::kExit;
  switch (m.type) {
    case GuiMessage::kPenMove:
    case GuiMessage::kPenDown:
    case GuiMessage::kPenUp:
    case GuiMessage::kPenDown2:
    case GuiMessage::kPenUp2:
      // Pen messages outside the window are swallowed unless a widget has captured the pointer, so
      // that a drag can leave the window.
      if (geo::ContainsXY(bounds, m.X(), m.Y()) || root->PointerCaptured()) root->Dispatch(root, m);
      return 0;
    case GuiMessage::kExit: {
      GuiMessage exitMessage(GuiMessage::kExit, root);
      // The loop has already taken this message off the queue, so it is posted anew for the loops
      // outside this one.
      GuiPost(exitMessage);
      GuiPost(exitMessage);
      return GuiMessage::kExit;
    }
    case GuiMessage::kKey:
      // Ctrl+Tab is swallowed while the window is modal.
      if (m.code == gui_key::kTab && (m.Modifiers() & gui_key::kCtrl) != 0) return 0;
      break;
    case GuiMessage::kPlatform41:
      if (typeCode == gui_type::kTitledWindow || typeCode == gui_type::kMessageWindow) return 0;
      break;
    default:
      break;
  }
  // Everything else is dispatched from this window, while pen messages above start at the root.
  return root->Dispatch(this, m);
}
