/*
 * Shows a program's output as text labels in a scrolling window. PrintLine adds lines downwards
 * from lineY_, LocateText puts text at given coordinates, and ClearText starts afresh. The labels
 * are themselves the record of the output: the destructor's Save writes them to a work item and
 * the constructor's Restore builds them again. Places are kept relative to ContentOrigin, which a
 * blank label at the top-left holds in position, so scrolling, saving and clearing each treat that
 * label specially. The Variable Manager button and its opener, which the editor window uses too,
 * are also set up here.
 */
#include "backup/apps/program/prg_output_window.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "backup/apps/program/prg_window_store.h"
#include "backup/framework/controls/picture_art.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/draw/scroll_bar.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget.h"

namespace {

constexpr char kOutputWorkFolder[] = "@APLWORK";
constexpr char kStoreItem[] = "PrgWinWk";
constexpr std::uint8_t kStoreType = 5;
constexpr int kLineHeight = 10;
constexpr int kRightLimit = 300;
constexpr int kLastLineTop = 300;
constexpr int kLabelFont = 6;
constexpr std::uint16_t kLabelStyle = 0x6001;
constexpr std::uint16_t kFontMedium = 0x40;
constexpr std::uint16_t kFontLarge = 0x80;
constexpr std::uint16_t kFontSmall = 0x20;
constexpr std::uint32_t kRecordHead = 12;

int LabelWidth(const char* text) {
  Screen* screen = GuiGetScreen();
  // Without a screen each byte counts as 4 pixels, so "abc" is 12 wide.
  if (screen == nullptr) return static_cast<int>(std::strlen(text)) * 4;
  return screen->TextWidth(text, GuiGetFont(kLabelFont), -1);
}

// The mask covers the three font bits 0x20, 0x40 and 0x80, none of which is in kLabelStyle: style
// 0x6041 gives 0x40, the value AddLabel was passed.
std::uint16_t FontOfStyle(std::uint16_t style) { return static_cast<std::uint16_t>(style & 0xE0); }

constexpr int kEditMenuMessage = 41;
constexpr int kClearAllMessage = 48;
const MenuFullItem kEditItems[] = {{"", kClearAllMessage, PrgOutputWindow::kClearAllId, 0x8000, nullptr},
                                   {nullptr, 0, 0, 0, nullptr}};
const MenuFullItem kOutputMenu[] = {{"", kEditMenuMessage, 0, 0x8000, kEditItems}, {nullptr, 0, 0, 0, nullptr}};

PrgVariableManagerOpener& Opener() {
  // Null until PrgSetVariableManagerOpener is called; PrgOpenVariableManager then does nothing. As
  // a local static it is ready whenever another file's start-up code sets it.
  static PrgVariableManagerOpener opener = nullptr;
  return opener;
}

// The Variable Manager button's picture: a framed list of names and values.
const GuiBitmap& VariableManagerPicture() {
  // The button is given the address of this bitmap, so the art is static and outlives every
  // window.
  static const PictureArt art = PictureArt::OneBit({
      "###############",
      "#.............#",
      "#.##.#######..#",
      "#.............#",
      "#.##.#####....#",
      "#.............#",
      "#.##.########.#",
      "#.............#",
      "###############",
  });
  return art.Bitmap();
}

}  // namespace

void PrgSetVariableManagerOpener(PrgVariableManagerOpener opener) { Opener() = opener; }

void PrgAddVariableManagerButton(AppWorkWindow* window) {
  if (window == nullptr || window->ToolBar() == nullptr) return;
  // The button carries PrgOutputWindow's id in whatever window it is added to, so
  // PrgEditorWindow::kVariableManagerId must have the same value for its clicks to be recognised.
  auto* button = new (std::nothrow) BitmapButton(Rect{0, 0, 20, 14}, &VariableManagerPicture(),
                                                 PrgOutputWindow::kVariableManagerId, 0x8000, gui_type::kBitmapButton, 1);
  if (button != nullptr) window->ToolBar()->AddToRow(button, 0);
}

void PrgOpenVariableManager(AppMainWindow* main) {
  if (Opener() != nullptr) Opener()(main);
}

const MenuFullItem* PrgOutputWindow::MenuPart() { return kOutputMenu; }

// The anchor is known by type, place and text, as no pointer to it is kept. With lineY_ at -9 or
// more, PrintLine starts at offset 1 or lower, so a printed single space is not mistaken for it.
bool PrgOutputWindow::IsAnchor(Widget* w, Point16 origin) {
  if (w->TypeCode() != kPrintLabel || w->bounds.top != origin.y || w->bounds.left != origin.x) return false;
  const char* text = static_cast<TextLabel*>(w)->Text();
  return text != nullptr && std::strcmp(text, " ") == 0;
}

void PrgOutputWindow::AfterCreateChildren() { PrgAddVariableManagerButton(this); }

std::uint16_t PrgOutputWindow::Message(GuiMessage& m) {
  if (m.type == GuiMessage::SignalType(kVariableManagerId, gui_signal::kClicked)) {
    PrgOpenVariableManager(MainWindow());
    InvalidateRect(bounds);
    return 0;
  }
  if (m.type == GuiMessage::SignalType(kClearAllId, gui_signal::kClicked)) {
    ClearText();
    return 0;
  }
  return AppWorkWindow::Message(m);
}

PrgOutputWindow::PrgOutputWindow(const Rect& bounds, AppMainWindow* main) : AppWorkWindow(bounds, nullptr, nullptr, main) {
  SetTypeCode(kTypeCode);
  SetScrollMode(kScrollMode);
  // Restore comes last because the labels it adds are placed from the scroll ranges.
  Restore();
}

// The top-left of the content: the minimum of the scroll ranges, so that
// labels keep their places while the view is scrolled.
Point16 PrgOutputWindow::ContentOrigin() {
  ScrollInfo vertical;
  ScrollInfo horizontal;
  VerticalScrollInfo(&vertical);
  HorizontalScrollInfo(&horizontal);
  return Point16{horizontal.minimum, vertical.minimum};
}

// The destructor's body runs before the base class is torn down, so the child labels can still be
// read.
PrgOutputWindow::~PrgOutputWindow() { Save(); }

TextLabel* PrgOutputWindow::AddLabel(int left, int top, int right, const char* text, std::uint8_t type,
                                     std::uint16_t fontStyle, bool atEnd) {
  const Point16 o = ContentOrigin();
  // Both edges belong to the label: top 1 gives bottom 10, and the next line starts at 11 without
  // a gap.
  const Rect r{static_cast<std::int16_t>(o.x + left), static_cast<std::int16_t>(o.y + top),
               static_cast<std::int16_t>(o.x + right), static_cast<std::int16_t>(o.y + top + kLineHeight - 1)};
  auto* label = new (std::nothrow) TextLabel(r, text, 0, static_cast<std::uint16_t>(kLabelStyle | fontStyle));
  if (label == nullptr) return nullptr;
  label->SetTypeCode(type);
  // Save relies on Add putting the newest child first; a label added at the end would be written
  // as the oldest.
  if (atEnd) {
    AddToEnd(label, 0);
  } else {
    Add(label, 0);
  }
  return label;
}

void PrgOutputWindow::Refresh() {
  Resize(bounds);
  InvalidateRect(bounds);
}

void PrgOutputWindow::PrintLine(const char* text) {
  const int width = LabelWidth(text) + 1;
  // From -9 the lines get tops 1, 11 and so on to 291, which makes 30. The next would be at 301,
  // so the others move up instead and lineY_ stays at 291 for the new one.
  if (lineY_ + kLineHeight > kLastLineTop) {
    // Scroll the Print lines up; the top one goes. Placed texts stay.
    std::vector<Widget*> lines;
    // The lines are collected first, since destroying a child during the walk would lose the way
    // to its sibling.
    for (Widget* w = FirstChild(); w != nullptr; w = w->NextSibling())
      if (w->TypeCode() == kPrintLabel) lines.push_back(w);
    const Point16 origin = ContentOrigin();
    const int contentTop = origin.y;
    for (Widget* w : lines) {
      // The blank line at the content's top-left stays: it holds the
      // content's origin, from which every label's place is measured.
      if (IsAnchor(w, origin)) continue;
      // A line at offset 11 moves to 1, while the one at 1 has no room above it and is destroyed.
      if (w->bounds.top - contentTop > kLineHeight - 1) {
        Rect moved = w->bounds;
        moved.top = static_cast<std::int16_t>(moved.top - kLineHeight);
        moved.bottom = static_cast<std::int16_t>(moved.bottom - kLineHeight);
        w->Resize(moved);
      } else {
        Destroy(w);
      }
    }
  } else {
    lineY_ += kLineHeight;
  }
  TextLabel* label = AddLabel(0, lineY_, std::min(width, kRightLimit), text, kPrintLabel, kFontMedium, false);
  Refresh();
  // Refresh has already laid the window out with the new label when the view is moved to it.
  if (label != nullptr) EnsureVisible(label->bounds);
}

void PrgOutputWindow::LocateText(int x, int y, const char* text) {
  const int right = std::min(x + LabelWidth(text) + 1, kRightLimit);
  const Point16 o = ContentOrigin();
  for (Widget* w = FirstChild(); w != nullptr; w = w->NextSibling()) {
    // Text at exactly the same place is replaced. The + 1 matches the AddLabel call below: y 30 is
    // stored at offset 31 and looked for there. Text that merely overlaps stays.
    if (w->TypeCode() == kLocateLabel && w->bounds.left == o.x + x && w->bounds.top == o.y + y + 1) {
      Destroy(w);
      // The walk must end here, because w is gone and its sibling can no longer be asked for.
      break;
    }
  }
  AddLabel(x, y + 1, right, text, kLocateLabel, kFontMedium, false);
  Refresh();
}

void PrgOutputWindow::ClearText() {
  std::vector<Widget*> labels;
  for (Widget* w = FirstChild(); w != nullptr; w = w->NextSibling())
    if (w->TypeCode() == kPrintLabel || w->TypeCode() == kLocateLabel) labels.push_back(w);
  for (Widget* w : labels) Destroy(w);
  // A cleared window is as a new one: the blank line at the top-left
  // holds the content's origin again (the view is back at the top).
  AddLabel(0, 0, LabelWidth(" ") + 1, " ", kPrintLabel, kFontMedium, false);
  // PrintLine adds 10 before placing, so the first line after clearing lands at offset 1.
  lineY_ = -9;
  Refresh();
}

void PrgOutputWindow::Save() {
  const Point16 o = ContentOrigin();
  // Oldest label first: the children run newest first.
  std::vector<Widget*> labels;
  for (Widget* w = FirstChild(); w != nullptr; w = w->NextSibling()) {
    if (w->TypeCode() != kPrintLabel && w->TypeCode() != kLocateLabel) continue;
    // The blank line every rebuilt window starts with is made again on
    // the next rebuild: kept, it would pile up one more each time.
    if (IsAnchor(w, o)) continue;
    labels.push_back(w);
  }
  // The item starts with 8 bytes, lineY_ in the first four and zeros in the rest; the label
  // records follow.
  std::vector<std::uint8_t> data(8, 0);
  memstore::StoreLe32(data.data(), static_cast<std::uint32_t>(lineY_));
  for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
    Widget* w = *it;
    const auto* label = static_cast<const TextLabel*>(w);
    const char* text = label->Text() != nullptr ? label->Text() : "";
    const auto length = static_cast<std::uint32_t>(std::strlen(text));
    // Rounds up to a multiple of 4 with room for at least one ending zero: length 3 takes 4 bytes,
    // length 4 takes 8.
    const std::uint32_t field = (length + 4) & ~3u;
    const std::uint16_t font = FontOfStyle(w->GetStyle());
    const std::uint32_t fontByte = font == kFontMedium ? 1 : (font == kFontLarge ? 2 : 4);
    // Label type, font and field size share one word: "abc" printed in the medium font gives
    // 0x10010004.
    const std::uint32_t kind = (w->TypeCode() == kPrintLabel ? 0x10u : 0x20u) << 24 | fontByte << 16 | field;
    const std::size_t at = data.size();
    // Growing the vector may move its bytes, so the record is addressed by offset afterwards. The
    // zero fill supplies the text's end and padding.
    data.resize(at + kRecordHead + field, 0);
    memstore::StoreLe32(data.data() + at, kind);
    memstore::StoreLe32(data.data() + at + 4, static_cast<std::uint32_t>(w->bounds.top - o.y));
    memstore::StoreLe32(data.data() + at + 8, static_cast<std::uint32_t>(w->bounds.left - o.x));
    std::memcpy(data.data() + at + kRecordHead, text, length);
  }
  // Every record's first word has 0x10 or 0x20 in its top byte, so a zero word cannot be taken for
  // one.
  data.resize(data.size() + 4, 0);  // the end mark
  if (McsWriteItem(kOutputWorkFolder, kStoreItem, kStoreType, static_cast<std::uint32_t>(data.size()), data.data()) != 0)
    McsDeleteItem(kOutputWorkFolder, kStoreItem);
}

void PrgOutputWindow::Restore() {
  // The anchor is added before the store is read, so a window without stored output has it too.
  AddLabel(0, 0, LabelWidth(" ") + 1, " ", kPrintLabel, kFontMedium, false);
  std::int32_t lineY = -9;
  std::vector<PrgWindowRecord> records;
  if (!PrgReadWindowStore(&lineY, &records)) return;
  // A stored position outside -9 to 300 starts again at the top: 291 is kept, 305 becomes -9.
  lineY_ = lineY < -9 || lineY > kLastLineTop ? -9 : lineY;
  for (const PrgWindowRecord& r : records) {
    const std::uint16_t font = r.fontByte == 1 ? kFontMedium : (r.fontByte == 2 ? kFontLarge : kFontSmall);
    // Save wrote the label's real top, so LocateText's + 1 is already in r.y and is not added
    // again.
    AddLabel(r.x, r.y, std::min(r.x + LabelWidth(r.text.c_str()) + 1, kRightLimit), r.text.c_str(),
             r.print ? kPrintLabel : kLocateLabel, font, false);
  }
}
