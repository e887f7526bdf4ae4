// List item (see list_item.h).
#include "backup/framework/controls/list_item.h"

#include <cstring>

#include "backup/widgets/draw/screen.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// The marker character (two bytes) and the check picture's size.
constexpr char kMarker[] = {static_cast<char>(0xEE), 0x7B, 0};
constexpr int kIconWidth = 8;
constexpr int kIconHeight = 7;

// A negative limit means the text is null-terminated; otherwise at most maxBytes are read, so a
// fixed-size field filled to its end needs no terminator.
int BoundedLength(const char* text, int maxBytes) {
  if (text == nullptr) return 0;
  if (maxBytes < 0) return static_cast<int>(std::strlen(text));
  return static_cast<int>(strnlen(text, static_cast<std::size_t>(maxBytes)));
}

}  // namespace

ListItem::ListItem(const Rect& b, const char* text, std::uint16_t itemId, std::uint16_t itemStyle)
    : Button(b, itemId, itemStyle), TextMixin(text, itemStyle & gui_button::kOwnCopy, 4) {
  Init();
}

// The tag type only picks this overload. The folderRow_ flag it sets makes Draw read the folder
// record and use the folder columns.
ListItem::ListItem(const Rect& b, FolderRow, std::uint16_t itemId, std::uint16_t itemStyle)
    : Button(b, itemId, itemStyle), TextMixin(" ", itemStyle & gui_button::kOwnCopy, 4) {
  Init();
  folderRow_ = 1;
}

ListItem::~ListItem() = default;

void ListItem::Init() {
  TextMixin::SetFont(GuiGetFont(4));
  typeCode = listitem::kTypeCode;
  status |= gui_status::kSelectable;
  signalMask = 0x1F04;
}

// The area that toggles the check is the full height of the row and a little wider than the
// picture: with left 10 it runs to 20, while the picture covers 12 to 19.
Rect ListItem::CheckArea() const {
  Rect r = bounds;
  r.right = static_cast<std::int16_t>(bounds.left + kIconWidth + 2);
  return r;
}

// Selecting an item that is already selected reports kClicked instead of kSelected, so a first tap
// selects and a second one acts as a click. Nothing is drawn here.
void ListItem::SetSelected(bool on, bool notify) {
  if (on) {
    if (!IsSelected()) {
      // Siblings are cleared first, so the parent hears kDeselected from the old item before
      // kSelected from this one. They report even when notify is false.
      DeselectSiblings();
      style |= listitem::kSelectedBit;
      if (notify) NotifyParent(gui_signal::kSelected);
    } else if (notify) {
      NotifyParent(gui_signal::kClicked);
    }
    return;
  }
  if (IsSelected()) {
    style &= static_cast<std::uint16_t>(~listitem::kSelectedBit);
    if (notify) NotifyParent(gui_signal::kDeselected);
  }
}

void ListItem::DeselectSiblings() {
  if (parent == nullptr) return;
  for (Widget* c = parent->FirstChild(); c != nullptr; c = c->NextSibling()) {
    if (c == this || c->TypeCode() != listitem::kTypeCode) continue;
    // Type 14 is also the radio button's: each is asked through its own class.
    if (auto* item = dynamic_cast<ListItem*>(c)) {
      item->SetSelected(false, true);
    } else if (auto* radio = dynamic_cast<RadioButton*>(c)) {
      radio->SetSelected(false);
    }
  }
}

std::uint16_t ListItem::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kPenDown:
      // A disabled item never captures the pointer here, and the release below is ignored without
      // capture.
      if ((style & gui_button::kEnabled) != 0) CapturePointer();
      return 0;
    // Moves are swallowed so that the Button handling does not run for them.
    case GuiMessage::kPenMove:
    case GuiMessage::kPointerLeft:
      return 0;
    case GuiMessage::kPenUp:
      if (!HasStatus(gui_status::kCaptured)) return 0;
      if (geo::ContainsXY(bounds, m.X(), m.Y())) {
        const Rect check = CheckArea();
        if (geo::ContainsXY(check, m.X(), m.Y())) {
          const bool was = checked_ != 0;
          // The state changes before the parent is told, so a handler sees the new value. Toggling
          // the check leaves the selection as it was.
          checked_ = was ? 0 : 1;
          NotifyParent(was ? gui_signal::kOff : gui_signal::kOn);
          InvalidateRect(check);
          Draw();
        } else {
          SetSelected(true, true);
        }
      }
      // Capture is given up even when the pen was lifted outside the item. The parent's handlers
      // have run by now, so they must not delete the item.
      ReleasePointer();
      return 0;
    default:
      return Button::Message(m);
  }
}

void ListItem::DrawRecordText(int x, int y, const char* text, int maxBytes, bool rightAligned,
                              const ColorSet& colours) {
  const int n = BoundedLength(text, maxBytes);
  if (n == 0) return;
  const GuiFont* font = TextMixin::Font();
  // The given x is replaced: with a right edge of 159 and text 30 wide, drawing starts at 130 and
  // ends on the edge.
  if (rightAligned) x = bounds.right - TextWidth(text, font, n) + 1;
  DrawText(x, y, text, colours, font, n);
}

void ListItem::Draw() {
  if (!HasStatus(gui_status::kVisible)) return;
  const bool selected = IsSelected();
  BeginDraw();
  DrawRect(client, ColorSet(selected ? 1 : 0, selected ? 1 : 0, ColorSet::kFilled), 0);
  const char* record = folderRow_ != 0 ? folder_ : variable_;
  // A missing or empty record leaves just the background.
  if (record != nullptr && record[0] != '\0') {
    const GuiFont* font = TextMixin::Font();
    const int m = (client.top + client.bottom) / 2;
    const ColorSet colours = selected ? ColorSet(0, 1, ColorSet::kFilled) : ColorSet(1, 0, ColorSet::kFilled);
    // The picture is centred on the middle line: with top 0 and bottom 10 the middle is 5, and the
    // 7 lines run from 2 to 8.
    DrawBitmap(bounds.left + 2, m - kIconHeight / 2, &GuiCheckMark(true, checked_ != 0));
    int x = bounds.left + 2 + kIconWidth + 3;
    const int markY = m - kIconHeight / 2 - 1;
    if (marker_ != 0) DrawText(x, markY, kMarker, colours, font);
    // The marker's width is added whether or not it is drawn, so the warning sign keeps its
    // column.
    x += TextWidth(kMarker, font);
    if (folderRow_ == 0 && warning_ != 0) DrawText(x, markY, "!", colours, font);
    const int y = m - TextHeight("A", font) / 2;
    if (folderRow_ != 0) {
      DrawRecordText(listitem::kFolderColumn1X, y, record + listitem::kColumn1Offset, listitem::kColumn1Bytes, false,
                     colours);
      DrawRecordText(listitem::kFolderColumn2X, y, record + listitem::kColumn2Offset, listitem::kColumn2Bytes, false,
                     colours);
      // The last column has no byte limit, so its text in the record must be null-terminated; the
      // same holds for the type column below.
      DrawRecordText(0, y, record + listitem::kColumn3Offset, -1, true, colours);
    } else {
      DrawRecordText(listitem::kNameX, y, record + listitem::kNameOffset, listitem::kNameBytes, false, colours);
      DrawRecordText(0, y, record + listitem::kTypeOffset, -1, true, colours);
    }
  }
  EndDraw();
}
