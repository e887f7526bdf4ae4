// Drop-down list (see drop_down_list.h).
#include "backup/framework/controls/drop_down_list.h"

#include <new>

#include "backup/framework/controls/picture_art.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Builds one window out of an arrow button, a text header and a list, and opens or closes it by
// changing its own height, so no separate open flag is kept. Clicks on the arrow and the list come
// back to Message as signals, which toggle the height or take the chosen text. Each change of
// height is followed by a redraw of the parent, because the list covers or uncovers the parent's
// area.
const PictureArt& DropArrowArt() {
  static const PictureArt art = PictureArt::OneBit({".....", "#####", ".###.", "..#..", "....."});
  return art;
}

}  // namespace

const GuiBitmap& DropDownListArrowBitmap() { return DropArrowArt().Bitmap(); }

// The bounds passed in are the open size, and their height is kept for Open. Each part is
// allocated without exceptions and may stay null, so the other methods test a part before using
// it.
DropDownList::DropDownList(const Rect& b, std::uint16_t listId, ListSource* source) : Window(b, 0x8000) {
  id = listId;
  signalMask = 0x0100;
  fullHeight_ = static_cast<std::int16_t>(geo::Height(b));
  arrow_ = new (std::nothrow) BitmapButton(geo::Make(b.right - 10, b.top, b.right, b.top + 10),
                                           &DropDownListArrowBitmap(), dropdown::kArrowId, 0x8010,
                                           gui_type::kBitmapButton, 1);
  if (arrow_ != nullptr) {
    arrow_->RemoveStatus(gui_status::kSelectable);
    Add(arrow_, 0);
  }
  header_ = new (std::nothrow) TextLabel(geo::Make(b.left, b.top, b.right - 10, b.top + 10), nullptr, 0, 0x2042);
  if (header_ != nullptr) {
    header_->RemoveStatus(gui_status::kSelectable);
    Add(header_, 0);
  }
  list_ = new (std::nothrow) ListBox(geo::Make(b.left, b.top + 10, b.right, b.bottom), source, dropdown::kListId,
                                     0x8042);
  if (list_ != nullptr) {
    Add(list_, 0);
    // Row 0 is stored without a range check; with no rows SelectedText gives null and the header
    // becomes empty.
    list_->SetSelected(0);
  }
}

DropDownList::~DropDownList() = default;  // the parts are children

// The list also loses kSelectable here, which makes ListBox draw its selected row highlighted even
// without the focus.
void DropDownList::AddStatus(std::uint16_t mask) {
  if ((mask & gui_status::kNonActivating) != 0) {
    if (arrow_ != nullptr) arrow_->AddStatus(gui_status::kNonActivating);
    if (header_ != nullptr) header_->AddStatus(gui_status::kNonActivating);
    if (list_ != nullptr) {
      list_->AddStatus(gui_status::kNonActivating);
      list_->RemoveStatus(gui_status::kSelectable);
    }
  }
  Window::AddStatus(mask);
}

// The height is the only record of the state, so the constructed height must differ from the
// 11-pixel header height.
bool DropDownList::IsOpen() const { return geo::Height(bounds) == fullHeight_; }

void DropDownList::DrawParent() {
  if (parent == nullptr) return;
  GuiMessage draw(GuiMessage::kDraw, parent);
  parent->Message(draw);
}

void DropDownList::Close() {
  // Invalidate while the bounds still cover the list; after the resize the uncovered area would no
  // longer belong to them.
  InvalidateBounds();
  // With top 40 the bottom becomes 40 + 11 - 1 = 50.
  Resize(geo::Make(bounds.left, bounds.top, bounds.right, bounds.top + headerHeight_ - 1));
  DrawParent();
}

void DropDownList::Open() {
  Resize(geo::Make(bounds.left, bounds.top, bounds.right, bounds.top + fullHeight_ - 1));
  DrawParent();
}

void DropDownList::TakeSelection() {
  if (header_ == nullptr) return;
  const char* text = list_ != nullptr ? list_->SelectedText() : nullptr;
  header_->SetText(text != nullptr ? text : "");
}

std::uint16_t DropDownList::Message(GuiMessage& m) {
  GuiRoot* root = GuiGetRoot();
  if (m.type == GuiMessage::SignalType(dropdown::kArrowId, gui_signal::kClicked)) {
    if (IsOpen()) {
      Close();
      if (root != nullptr) root->EndTemporaryRouting();
    } else {
      Open();
    }
    return 0;
  }
  if (m.type == GuiMessage::SignalType(dropdown::kListId, gui_signal::kClicked)) {
    // The header is updated and the list closed before the parent is told, so its handler finds
    // the finished state.
    TakeSelection();
    Close();
    if (root != nullptr) root->EndTemporaryRouting();
    NotifyParent(gui_signal::kClicked);
    return 0;
  }
  switch (m.type) {
    case GuiMessage::kKey: {
      const bool forList = m.code == gui_key::kEnter || (m.code >= gui_key::kPageUp && m.code <= gui_key::kDown);
      if (forList) {
        if (list_ != nullptr) {
          GuiMessage copy = m;
          // The copy is addressed to the list while the caller's message stays unchanged. Enter
          // makes the list send its clicked signal, which returns to the branch above.
          copy.target = list_;
          list_->Message(copy);
        }
        return 0;
      }
      if (IsOpen()) Close();
      const bool handedBack = root != nullptr && root->EndTemporaryRouting() != 0;
      // The key goes on to the input target; when this control is that
      // target itself, queueing it again would bring it straight back.
      if (handedBack && root->Focus() != nullptr && !HasInSubtree(root->Focus())) {
        GuiMessage again = m;
        again.target = nullptr;
        if (MessageQueue* queue = GuiGetMessageQueue()) queue->Push(again);
        return 0;
      }
      return Window::Message(m);
    }
    // The constructor leaves the control at full height, so being shown is what first closes it
    // and fills the header.
    case GuiMessage::kShow:
      TakeSelection();
      Close();
      return Window::Message(m);
    case GuiMessage::kFocusLost:
    case GuiMessage::kExit:
      // The header is left alone here, so a row merely highlighted is not taken as a choice.
      Close();
      return Window::Message(m);
    default:
      return Window::Message(m);
  }
}
