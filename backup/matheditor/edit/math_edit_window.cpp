// The window host of a math edit and its scroll bars.
#include "backup/matheditor/edit/math_edit_window.h"

#include <new>

#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_entry_box.h"
#include "backup/widgets/draw/scroll_bar.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Hosts one math edit in a window and scrolls by moving the edit's bounds behind the fixed client
// area. Pen input and focus are passed on to the edit; its notices about size, caret and selection
// come back through Message, which shifts the edit when needed and redraws. ScrollToShow does the
// shifting and then brings the scroll bars into line.
bool SameInfo(const ScrollInfo& a, const ScrollInfo& b) {
  return a.minimum == b.minimum && a.maximum == b.maximum && a.position == b.position && a.step == b.step &&
         a.visible == b.visible;
}

}  // namespace

MathEditWindow::MathEditWindow(const Rect& b, std::uint16_t id, std::uint16_t windowFlags, bool readOnly)
    : Window(b, windowFlags) {
  edit_ = new (std::nothrow)
      MathEdit(geo::Make(client.left, client.top, client.right, client.bottom), true, id, readOnly, 3072, 3072);
  // Without memory edit_ stays null, which is why the methods below test it before use.
  if (edit_ != nullptr) Add(edit_, 0);
  typeCode = kTypeCode;
}

// Returns true only when the edit really moved, so callers redraw only then.
bool MathEditWindow::ScrollToShow(const Rect& r, bool exact) {
  if (edit_ == nullptr) return false;
  const GuiPoint d = MathScrollOffset(r, client, edit_->bounds, exact);
  if (d.x == 0 && d.y == 0) return false;
  edit_->Resize(geo::Offset(edit_->bounds, d.x, d.y));
  UpdateEditScrollBars();
  return true;
}

void MathEditWindow::UpdateEditScrollBars() {
  if (edit_ == nullptr) return;
  // The edges are inclusive, hence the + 1: a client from 10 to 209 is 200 wide, giving a step of
  // 20.
  const int w = client.right - client.left + 1, h = client.bottom - client.top + 1;
  ScrollInfo across;
  // The range is the edit's own bounds rather than one starting at 0. With bounds from -40 to 359
  // and the client's left edge at 10, the position 10 means 50 units are scrolled off.
  across.minimum = edit_->bounds.left;
  across.maximum = edit_->bounds.right;
  across.position = client.left;
  across.step = static_cast<std::int16_t>(w / 10);
  across.visible = static_cast<std::int16_t>(w);
  ScrollInfo down;
  down.minimum = edit_->bounds.top;
  down.maximum = edit_->bounds.bottom;
  down.position = client.top;
  down.step = static_cast<std::int16_t>(h / 10);
  down.visible = static_cast<std::int16_t>(h);
  // A bar is set and invalidated only when its values changed, which spares a redraw on each caret
  // move.
  if (HorizontalScrollBar* bar = HorizontalBar(); bar != nullptr && !SameInfo(bar->Info(), across)) {
    bar->SetInfo(across);
    InvalidateRect(bar->bounds);
  }
  if (VerticalScrollBar* bar = VerticalBar(); bar != nullptr && !SameInfo(bar->Info(), down)) {
    bar->SetInfo(down);
    InvalidateRect(bar->bounds);
  }
  UpdateScrollBars();
}

std::uint16_t MathEditWindow::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kPenMove:
    case GuiMessage::kPenUp:
      return edit_ != nullptr ? edit_->Message(m) : Window::Message(m);
    case GuiMessage::kPenDown:
      if (edit_ == nullptr) return Window::Message(m);
      // The focus moves before the press is passed on, so the edit is already in its editing state
      // when the press arrives.
      if (GuiRoot* root = GuiGetRoot()) root->SetFocus(edit_);
      return edit_->Message(m);
    case GuiMessage::kFocusGained: {
      const std::uint16_t r = Window::Message(m);
      GuiRoot* root = GuiGetRoot();
      // The base handling may have moved the focus elsewhere; it is handed to the edit only if
      // this window still has it.
      if (edit_ != nullptr && root != nullptr && root->Focus() == this) root->SetFocus(edit_);
      return r;
    }
    case math_edit_msg::kResized:
      Resize(bounds);
      UpdateEditScrollBars();
      if (Parent() != nullptr && Parent()->HasStatus(gui_status::kVisible)) {
        InvalidateRect(bounds);
        Draw();
      }
      return Window::Message(m);
    case math_edit_msg::kCaretMoved:
      // The order of the tests matters: a hidden window still scrolls to the caret and only skips
      // the drawing. A nonzero code asks for the exact offset.
      if (edit_ != nullptr && !geo::ContainsRect(client, edit_->CaretScreenRect()) &&
          ScrollToShow(edit_->CaretScreenRect(), m.code != 0) && HasStatus(gui_status::kVisible)) {
        InvalidateRect(bounds);
        Draw();
      }
      return Window::Message(m);
    case math_edit_msg::kSelectionMoved: {
      // The message carries a single point, made into a rectangle with equal edges so that the
      // same scrolling can be used.
      const Rect at{m.X(), m.Y(), m.X(), m.Y()};
      if (!geo::ContainsRect(client, at) && ScrollToShow(at, m.code != 0) && HasStatus(gui_status::kVisible)) {
        InvalidateRect(bounds);
        Draw();
      }
      return 0;
    }
    default:
      // The hosted edit's signals are its host's to hear (a dialog gives
      // itself the focus back on a click into its view).
      if (GuiMessage::IsSignal(m.type) && edit_ != nullptr && GuiMessage::SignalId(m.type) == edit_->Id() &&
          Parent() != nullptr)
        return Parent()->Message(m);
      return Window::Message(m);
  }
}
