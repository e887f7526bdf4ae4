// The soft key bar: its buttons, the width rules and mode selection.
#include "backup/framework/keyboard/soft_key_bar.h"

#include "backup/framework/keyboard/key_buttons.h"
#include "backup/widgets/widget_geometry.h"

namespace {
constexpr std::uint16_t kFirstModeSignal = GuiMessage::SignalType(soft_key_id::kExe, gui_signal::kClicked);
// Message takes only click signals between these two bounds, ids 2250 to 2260, as mode presses. A
// mode button with a higher id would not toggle until this bound moves.
constexpr std::uint16_t kLastModeSignal = GuiMessage::SignalType(soft_key_id::kVariables, gui_signal::kClicked);
}  // namespace

// Lays the buttons out from left to right at their natural widths. They may end short of the bar's
// right edge or run past it; the width methods are there to settle that afterwards. The listener
// may be null, and a null item list gives an empty bar.
SoftKeyBar::SoftKeyBar(SoftKeyBarListener* listener, const Rect& b, const SoftKeyBarItem* items, int count)
    : Widget(b, 0, 0), listener_(listener), savedRect_(b) {
  colors[0] = 0;
  status &= static_cast<std::uint16_t>(~gui_status::kSelectable);
  int x = bounds.left;
  for (int i = 0; items != nullptr && i < count; ++i) {
    const Rect r = geo::Make(x, bounds.top, x, bounds.bottom);
    const auto id = static_cast<std::uint16_t>(items[i].id);
    KeyButton* button;
    if (id == soft_key_id::kExe) {
      button = new TextKeyButton(r, items[i].caption, "\r", id, key_style::kStandard);
    } else if (id == soft_key_id::kSpace) {
      button = new TextKeyButton(r, items[i].caption, " ", id, key_style::kStandard);
    } else {
      button = new KeyButton(r, items[i].caption, id, key_style::kStandard);
      // A mode press is for the bar's own Message, not for the widget that holds the focus.
      button->SetToFocus(false);
    }
    // The button was made with no width, so it must be sized before its right edge is used as the
    // start of the next one.
    button->AutoSize();
    button->status &= static_cast<std::uint16_t>(~gui_status::kInFront);
    Add(button, 0);
    // The widget tree owns the button. This second list keeps the left-to-right order that Repack
    // and Spare depend on.
    buttons_.push_back(button);
    x = button->bounds.right;
  }
}

SoftKeyBar::~SoftKeyBar() = default;

// Any index out of range gives null, including the -1 that selected_ holds when no mode is on.
KeyButton* SoftKeyBar::Button(int index) const {
  return index >= 0 && index < Count() ? buttons_[static_cast<std::size_t>(index)] : nullptr;
}

KeyButton* SoftKeyBar::ButtonById(std::uint16_t id) const {
  for (KeyButton* b : buttons_) {
    if (b->Id() == id) return b;
  }
  return nullptr;
}

// Free columns after the last button: with the bar ending at 159 and the last button at 140 it is
// 19. The result is negative when the buttons overrun the bar.
int SoftKeyBar::Spare() const {
  if (buttons_.empty()) return 0;
  return bounds.right - buttons_.back()->bounds.right;
}

// The right edge is part of the button: width 20 from left 10 ends at 29. The neighbours do not
// move, so callers finish with Repack.
void SoftKeyBar::SetWidth(KeyButton* button, int width) {
  Rect r = button->bounds;
  r.right = static_cast<std::int16_t>(r.left + width - 1);
  button->Resize(r);
}

void SoftKeyBar::Repack() {
  int x = bounds.left;
  for (KeyButton* b : buttons_) {
    const int dx = x - b->bounds.left;
    if (dx != 0) b->Resize(geo::Offset(b->bounds, dx, 0));
    // The next button starts on this one's last column, not after it. Widths 20 and 30 from column
    // 0 give 0 to 19 and 19 to 48.
    x = b->bounds.right;
  }
}

// The widest listed button sets the width, so the listed ones can only grow, and the bar may
// overrun if there is too little spare.
void SoftKeyBar::EqualizeWidths(const std::uint16_t* ids, int n) {
  auto listed = [&](std::uint16_t id) {
    for (int i = 0; i < n; ++i) {
      if (ids[i] == id) return true;
    }
    return false;
  };
  int widest = 0;
  for (KeyButton* b : buttons_) {
    if (listed(b->Id()) && b->bounds.Width() > widest) widest = b->bounds.Width();
  }
  for (KeyButton* b : buttons_) {
    if (listed(b->Id())) SetWidth(b, widest);
  }
  Repack();
}

void SoftKeyBar::GiveSpareTo(std::uint16_t id) {
  const int spare = Spare();
  if (spare < 1) return;
  if (KeyButton* b = ButtonById(id)) SetWidth(b, b->bounds.Width() + spare);
  Repack();
}

void SoftKeyBar::ShareSpare(std::uint16_t id) {
  const int n = Count();
  const int spare = Spare();
  // The spare is divided among the other buttons: there must be some.
  if (n < 2 || spare <= 0) return;
  // With five buttons and 18 spare columns, each of the four sharing buttons gets 4, and the first
  // button takes the 2 left over if it is one of them.
  const int each = spare / (n - 1);
  const int rest = spare % (n - 1);
  for (int i = 0; i < n; ++i) {
    KeyButton* b = buttons_[static_cast<std::size_t>(i)];
    if (b->Id() == id) continue;
    SetWidth(b, b->bounds.Width() + each + (i == 0 ? rest : 0));
  }
  Repack();
}

// Button `id` keeps its width and the others get equal shares, except those already wider than a
// share, which also keep theirs. Three buttons of 50, 20 and 20 in a 98-column bar, with no button
// of that id, have 100 columns to share: 50 exceeds 33 and stays, and the other two get 25 each.
void SoftKeyBar::FairShare(std::uint16_t id) {
  const int count = Count();
  if (count == 0) return;
  std::vector<bool> fixed(static_cast<std::size_t>(count), false);
  // Neighbours overlap by one column, so the widths add up to count - 1 more than the bar.
  int total = bounds.Width() + count - 1;
  int n = count;
  for (int i = 0; i < count; ++i) {
    if (buttons_[static_cast<std::size_t>(i)]->Id() == id) {
      fixed[static_cast<std::size_t>(i)] = true;
      total -= buttons_[static_cast<std::size_t>(i)]->bounds.Width();
      --n;
    }
  }
  // Keeping a wide button lowers the share of the rest, which can make another one too wide, so
  // the test repeats until a pass changes nothing. Each further pass has fixed at least one
  // button, so the loop ends.
  while (n > 1 && total > 0) {
    const int share = total / n;
    bool changed = false;
    for (int i = 0; i < count; ++i) {
      KeyButton* b = buttons_[static_cast<std::size_t>(i)];
      if (fixed[static_cast<std::size_t>(i)] || b->bounds.Width() <= share) continue;
      fixed[static_cast<std::size_t>(i)] = true;
      total -= b->bounds.Width();
      --n;
      changed = true;
    }
    if (!changed) break;
  }
  if (total <= 0 || n <= 0) return;
  const int share = total / n;
  const int rest = total % n;
  bool first = true;
  for (int i = 0; i < count; ++i) {
    if (fixed[static_cast<std::size_t>(i)]) continue;
    SetWidth(buttons_[static_cast<std::size_t>(i)], share + (first ? rest : 0));
    first = false;
  }
  Repack();
}

// Gives up the left part of the bar: the first k buttons go inert and the bar's left edge moves to
// button k. With k at or past the count, every button goes inert and the edge lands just after the
// last one. A second call before Expand does nothing, which keeps savedRect_ at the full size.
void SoftKeyBar::Collapse(int k) {
  if (collapsed_ != 0 || k < 0) return;
  savedRect_ = bounds;
  Rect r = bounds;
  if (k < Count()) {
    r.left = buttons_[static_cast<std::size_t>(k)]->bounds.left;
  } else if (!buttons_.empty()) {
    r.left = static_cast<std::int16_t>(buttons_.back()->bounds.right + 1);
  }
  bounds = r;
  client.left = r.left;
  for (int i = 0; i < k && i < Count(); ++i) buttons_[static_cast<std::size_t>(i)]->style |= key_style::kInert;
  collapsed_ = 1;
}

void SoftKeyBar::Expand() {
  if (collapsed_ == 0) return;
  bounds = savedRect_;
  client.left = savedRect_.left;
  // Clears the bit on every button, not just the ones Collapse marked.
  for (KeyButton* b : buttons_) b->style &= static_cast<std::uint16_t>(~key_style::kInert);
  collapsed_ = 0;
}

// Leaves selected_ alone; the caller sets it afterwards. Does nothing when no mode is on.
void SoftKeyBar::RestoreSelectedLabel() {
  KeyButton* b = Button(selected_);
  if (b == nullptr) return;
  b->SetLabel(savedLabel_.Text());
  b->InvalidateBounds();
  b->Draw();
}

// A press on the active mode turns it off, and a press on another switches over. With 2253 on,
// pressing 2256 reports (2253, 2256), and pressing 2256 again reports (2256, 0).
std::uint16_t SoftKeyBar::Message(GuiMessage& m) {
  if (m.type >= kFirstModeSignal && m.type <= kLastModeSignal) {
    int index = -1;
    for (int i = 0; i < Count(); ++i) {
      // Matched by sender and not by id, so a click from a widget outside the bar goes on to
      // Widget::Message.
      if (buttons_[static_cast<std::size_t>(i)] == m.source) index = i;
    }
    if (index >= 0) {
      KeyButton* b = buttons_[static_cast<std::size_t>(index)];
      std::uint16_t oldId = 0;
      std::uint16_t newId = 0;
      if (index == selected_) {
        RestoreSelectedLabel();
        selected_ = -1;
        oldId = b->Id();
      } else {
        if (selected_ >= 0) {
          oldId = Button(selected_)->Id();
          // The old label must be put back before savedLabel_ is overwritten with the new
          // button's.
          RestoreSelectedLabel();
        }
        // Has to precede SetLabel, after which the button's label is the marker.
        savedLabel_.InitFromText(b->Label());
        b->SetLabel(kModeMarker);
        b->InvalidateBounds();
        b->Draw();
        selected_ = static_cast<std::int16_t>(index);
        newId = b->Id();
      }
      // Told last, when selected_ and the labels already show the new mode.
      if (listener_ != nullptr) listener_->ModeChanged(oldId, newId);
      return 0;
    }
  }
  return Widget::Message(m);
}
