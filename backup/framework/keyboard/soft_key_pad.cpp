// Soft-keyboard page base, pages with modifiers, and panels.
#include "backup/framework/keyboard/soft_key_pad.h"

#include "backup/framework/keyboard/key_pictures.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/widget_geometry.h"

// Holds what the soft-keyboard pages share: a page and the children added to it lose the
// selectable bit, the page draws its background and key outlines before its children, and the
// modifier toggles repaint it. Pages lay out keys with a cursor rectangle that moves by one pixel
// less than its size. Panels keep their widgets off the page while hidden; Show hands them to the
// page and Hide takes them back.
SoftKeyPad::SoftKeyPad(const Rect& b) : Window(b, kStyle) {
  colors[0] = 0;
  status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
  status |= gui_status::kInFront;
}

SoftKeyPad::~SoftKeyPad() = default;

void SoftKeyPad::Add(Widget* child, int draw) {
  if (child == nullptr) return;
  child->status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
  child->status |= gui_status::kInFront;
  Window::Add(child, draw);
}

void SoftKeyPad::AddToEnd(Widget* child, int draw) {
  if (child == nullptr) return;
  child->status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
  child->status |= gui_status::kInFront;
  Window::AddToEnd(child, draw);
}

Rect SoftKeyPad::Inner() const {
  return geo::Make(client.left + 1, client.top, client.right - 1, client.bottom);
}

void SoftKeyPad::Draw() {
  // Returns before BeginDraw, so BeginDraw and EndDraw stay paired.
  if ((style & 0x4000) != 0) return;
  BeginDraw();
  DrawFrame(1);
  if ((padFlags_ & kNoBackground) == 0) {
    if (Screen* s = GuiGetScreen()) s->TileBitmap(this, Inner(), &KeyPadBackground());
  }
  for (Widget* c = firstChild; c != nullptr; c = c->next) {
    if ((c->style & 0x4000) != 0 || !c->HasStatus(gui_status::kVisible)) continue;
    // The outline lies one pixel outside the child and is drawn before DrawChildren, so the keys
    // paint over its inside.
    DrawRect(geo::Inflate(c->bounds, 1), ColorSet(0, 0, 0), 1);
  }
  DrawChildren();
  if (vbar_ != nullptr && hbar_ != nullptr) FillScrollCorner();
  EndDraw();
}

void SoftKeyPad::Repaint() {
  InvalidateBounds();
  Draw();
}

void SoftKeyPad::ToggleShift() {
  shift_ = shift_ != 0 ? 0 : 1;
  Repaint();
}

void SoftKeyPad::ToggleAlpha() {
  alpha_ = alpha_ != 0 ? 0 : 1;
  Repaint();
}

// Stepping by width minus one makes neighbouring keys share an edge: from left 0 and width 25 the
// next key starts at 24.
void SoftKeyPad::CursorRight() { cursor_ = geo::Offset(cursor_, cursor_.Width() - 1, 0); }

void SoftKeyPad::CursorDown() { cursor_ = geo::Offset(cursor_, 0, cursor_.Height() - 1); }

void SoftKeyPad::PlaceAtCursor(Widget* widget) {
  if (widget == nullptr) return;
  const Rect r = geo::Offset(widget->bounds, cursor_.left - widget->bounds.left, cursor_.top - widget->bounds.top);
  widget->Resize(r);
  // Read back after Resize, so the next cursor step uses this widget's rectangle.
  cursor_ = widget->bounds;
}

// SoftKeyPage.

std::uint16_t SoftKeyPage::Message(GuiMessage& m) {
  if (m.type == GuiMessage::kHide) SetShiftState(false);
  return SoftKeyPad::Message(m);
}

void SoftKeyPage::AfterKey() {
  // Without shift nothing changes, so an ordinary key costs no page repaint. Alpha is not touched
  // and stays on.
  if (ShiftState() == 0) return;
  SetShiftState(false);
  Repaint();
}

// SoftKeyPanel.

SoftKeyPanel::~SoftKeyPanel() {
  if (shown_ == 0) {
    for (Widget* w : members_) delete w;
  }
}

void SoftKeyPanel::Add(Widget* widget) {
  if (widget == nullptr) return;
  // Only records the widget; Show is what gives it to the page, so add members before showing the
  // panel.
  members_.insert(members_.begin(), widget);
}

void SoftKeyPanel::Show(int toEnd, int draw) {
  if (shown_ != 0) return;
  for (Widget* w : members_) {
    if (toEnd != 0) {
      page_->AddToEnd(w, draw);
    } else {
      page_->Add(w, draw);
    }
  }
  shown_ = 1;
}

void SoftKeyPanel::Hide(int draw) {
  if (shown_ == 0) return;
  for (Widget* w : members_) page_->Remove(w, draw);
  shown_ = 0;
}

void SoftKeyPanel::MoveBy(int dx, int dy) {
  // Members of a shown panel are children of the page and are left alone here.
  if (shown_ != 0) return;
  for (Widget* w : members_) w->Resize(geo::Offset(w->bounds, dx, dy));
}
