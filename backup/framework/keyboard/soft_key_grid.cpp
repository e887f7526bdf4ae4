// Key sets and the key grid: choosing the set, cells, drawing and presses.
#include "backup/framework/keyboard/soft_key_grid.h"

#include <cstring>

#include "backup/framework/keyboard/soft_key_pad.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// As the first byte of a table entry this asks for font 1; it is neither shown nor typed.
constexpr char kBoldMark = 8;
// As a label character this marks the left half of a key that spans two cells.
constexpr int kJoinCode = 9;

// The byte offset of character index in text, or -1 past its end.
int CharOffset(const char* text, int index) {
  // Characters take one or two bytes, so the text is walked from the start. A lead byte right
  // before the terminator counts as one byte, which keeps the walk from stepping over the end.
  if (index < 0) return -1;
  int offset = 0;
  for (int i = 0; i < index; ++i) {
    if (text[offset] == '\0') return -1;
    offset += GuiIsLeadByte(static_cast<std::uint8_t>(text[offset])) && text[offset + 1] != '\0' ? 2 : 1;
  }
  return text[offset] == '\0' ? -1 : offset;
}

// The code of character index of text, or -1 past its end.
int CharCodeAt(const char* text, int index) {
  const int offset = CharOffset(text, index);
  if (offset < 0) return -1;
  const auto* p = reinterpret_cast<const unsigned char*>(text + offset);
  // The bytes ED 0A give 0xED0A, and a single byte gives its own value.
  if (GuiIsLeadByte(p[0]) && p[1] != 0) return (p[0] << 8) | p[1];
  return p[0];
}

int CountEntries(const char* const* table) {
  int n = 0;
  if (table != nullptr) {
    while (table[n] != nullptr) ++n;
  }
  return n;
}

const char* WithoutBoldMark(const char* text) { return text[0] == kBoldMark ? text + 1 : text; }

}  // namespace

// The default for sets that do not choose a font by key.
const GuiFont* SoftKeySet::KeyFont(int) { return GuiGetFont(0); }

// CharKeySet.

CharKeySet::CharKeySet(const char* labels, const char* texts) : labels_(labels), texts_(texts != nullptr ? texts : labels) {}

// The result points into buffer_, so it holds only until the next label is asked of this set. An
// index past the last character gives null.
const char* CharKeySet::KeyLabel(int index, bool swapCase) {
  const int code = CharCodeAt(labels_.Text(), index);
  if (code < 0) return nullptr;
  buffer_.SetCode(code);
  if (swapCase) buffer_.SwapCase();
  return buffer_.Text();
}

// Labels decide whether the key exists, and the texts, matched by character position, decide what
// it types. A joined cell or a position past the end of the texts types nothing.
void CharKeySet::PressKey(SoftKeySink& sink, int index, bool swapCase) {
  if (index >= KeyCount() || IsJoinedCell(index)) return;
  const int code = CharCodeAt(texts_.Text(), index);
  if (code < 0) return;
  CalcCharText text;
  text.SetCode(code);
  if (swapCase) text.SwapCase();
  sink.SendKeyText(text.Text());
}

bool CharKeySet::IsJoinedCell(int index) { return CharCodeAt(labels_.Text(), index) == kJoinCode; }

// TableKeySet.

TableKeySet::TableKeySet(const char* const* labels, const char* const* texts)
    : labels_(labels), texts_(texts != nullptr ? texts : labels) {
  // The tables are read in place, not copied, so they must outlive the set and end in a null
  // entry.
  count_ = CountEntries(labels_);
  textCount_ = CountEntries(texts_);
}

const char* TableKeySet::KeyLabel(int index, bool swapCase) {
  if (index < 0 || index >= count_) return nullptr;
  buffer_.InitFromText(WithoutBoldMark(labels_[index]));
  if (swapCase) buffer_.SwapCase();
  return buffer_.Text();
}

void TableKeySet::PressKey(SoftKeySink& sink, int index, bool swapCase) {
  // A text table shorter than the label table leaves the extra keys visible but without effect.
  if (index < 0 || index >= count_ || index >= textCount_) return;
  CalcString text(WithoutBoldMark(texts_[index]));
  // The case swap covers the whole text, not just its first letter.
  if (swapCase) text.SwapCase();
  sink.SendKeyText(text.Text());
}

const GuiFont* TableKeySet::KeyFont(int index) {
  // Font 1 goes with the mark in the label; a mark in the text table is stripped but has no say
  // here.
  if (index >= 0 && index < count_ && labels_[index][0] == kBoldMark) return GuiGetFont(1);
  return GuiGetFont(0);
}

// CodeKeySet and PictureKeySet.

const char* CodeKeySet::KeyLabel(int index, bool) {
  if (index < 0 || index >= count_) return nullptr;
  // The cast keeps a label byte of 0x80 or more from becoming a negative code where char is
  // signed. The swap flag is ignored, as the character only names the key.
  buffer_.SetCode(static_cast<std::uint8_t>(records_[index].label));
  return buffer_.Text();
}

void CodeKeySet::PressKey(SoftKeySink& sink, int index, bool) {
  if (index < 0 || index >= count_) return;
  // Sends the record's number and not its label: the template key '$' sends 3863.
  sink.SendCode(records_[index].code);
}

const GuiBitmap* PictureKeySet::KeyPicture(int index) {
  if (index < 0 || index >= count_) return nullptr;
  // The grid hands this picture to the button drawing code before each key; null stands for no
  // picture.
  return records_[index].picture;
}

void PictureKeySet::PressKey(SoftKeySink& sink, int index, bool) {
  if (index < 0 || index >= count_) return;
  sink.SendCode(records_[index].code);
}

// SoftKeyGrid.

SoftKeyGrid::SoftKeyGrid(SoftKeyPad* page, int x, int y, int cols, int rows, int cellWidth, int cellHeight,
                         std::uint16_t gridStyle)
    : KeyButton(geo::Make(x, y, x + cols * cellWidth, y + rows * cellHeight), nullptr, 0, gridStyle),
      page_(page),
      cols_(static_cast<std::int16_t>(cols)),
      rows_(static_cast<std::int16_t>(rows)),
      cellWidth_(static_cast<std::int16_t>(cellWidth)),
      cellHeight_(static_cast<std::int16_t>(cellHeight)) {
  // A button built without a label starts inert. The grid gets its labels cell by cell, so the bit
  // is cleared here.
  style &= static_cast<std::uint16_t>(~key_style::kInert);
}

SoftKeyGrid::~SoftKeyGrid() = default;

// Takes ownership in every case: a set offered for a slot outside 0 to 3 is deleted at once, and a
// null set empties the slot. Slots are 0 plain, 1 shift, 2 alpha, 3 alpha with shift.
void SoftKeyGrid::SetKeySet(SoftKeySet* set, int slot) {
  if (slot < 0 || slot > 3) {
    delete set;
    return;
  }
  // Resetting a slot to the pointer it already holds would delete the set and keep the dead
  // pointer.
  if (sets_[slot].get() == set) return;
  sets_[slot].reset(set);
}

void SoftKeyGrid::SetChars(const char* text, int slot) { SetCharsWithTexts(text, nullptr, slot); }

// Null labels empty the slot; null texts make each key type its label.
void SoftKeyGrid::SetCharsWithTexts(const char* labels, const char* texts, int slot) {
  SetKeySet(labels != nullptr ? new CharKeySet(labels, texts) : nullptr, slot);
}

void SoftKeyGrid::SetTable(const char* const* table, int slot) { SetTables(table, nullptr, slot); }

void SoftKeyGrid::SetTables(const char* const* labels, const char* const* texts, int slot) {
  SetKeySet(labels != nullptr ? new TableKeySet(labels, texts) : nullptr, slot);
}

void SoftKeyGrid::SetCodes(const KeyCodeRecord* records, int count, int slot) {
  SetKeySet(records != nullptr ? new CodeKeySet(records, count) : nullptr, slot);
}

void SoftKeyGrid::SetPictures(const KeyPictureRecord* records, int count, int slot) {
  SetKeySet(records != nullptr ? new PictureKeySet(records, count) : nullptr, slot);
}

// Takes rows before columns, the reverse of the constructor. The key sets stay, and a size of zero
// either way makes the grid inert until it gets cells again.
void SoftKeyGrid::SetGridSize(int rows, int cols) {
  if (rows == rows_ && cols == cols_) return;
  rows_ = static_cast<std::int16_t>(rows);
  cols_ = static_cast<std::int16_t>(cols);
  const Rect r = geo::Make(bounds.left, bounds.top, bounds.left + cols * cellWidth_, bounds.top + rows * cellHeight_);
  if (rows != 0 && cols != 0) {
    style &= static_cast<std::uint16_t>(~key_style::kInert);
  } else {
    style |= key_style::kInert;
  }
  Resize(r);
}

// Alpha looks for a set of its own first, slot 2, or 3 with shift. If that is empty, the set used
// without alpha serves and the case is swapped: with only slot 0 filled with small letters, alpha
// shows and types capitals. Shift alone never swaps, so an empty slot 1 means no keys.
SoftKeySet* SoftKeyGrid::CurrentKeySet(bool* swapCase) const {
  bool swap = false;
  SoftKeySet* set = nullptr;
  if (page_ == nullptr) {
    set = sets_[0].get();
  } else {
    const bool shift = page_->ShiftState() != 0;
    bool done = false;
    if (page_->AlphaState() != 0) {
      SoftKeySet* alphaSet = sets_[shift ? 3 : 2].get();
      if (alphaSet != nullptr) {
        set = alphaSet;
        done = true;
      } else {
        swap = true;
      }
    }
    if (!done) set = sets_[shift ? 1 : 0].get();
  }
  if (swapCase != nullptr) *swapCase = swap;
  return set;
}

bool SoftKeyGrid::IsJoined(SoftKeySet* set, KeyCell cell) const {
  return set != nullptr && set->IsJoinedCell(CellIndex(cell));
}

// Points outside the grid go to the nearest edge cell, so the result is a valid cell as long as
// the grid has any.
KeyCell SoftKeyGrid::CellAt(int x, int y) const {
  int col = cellWidth_ > 0 ? (x - client.left) / cellWidth_ : 0;
  int row = cellHeight_ > 0 ? (y - client.top) / cellHeight_ : 0;
  if (col >= cols_) col = cols_ - 1;
  if (col < 0) col = 0;
  if (row >= rows_) row = rows_ - 1;
  if (row < 0) row = 0;
  KeyCell cell{static_cast<std::int16_t>(col), static_cast<std::int16_t>(row)};
  // The left half of a wide key answers for its right half, where the label and text are. With
  // 16-pixel cells a press 50 pixels in lands in column 3; if that is a joined cell, column 4 is
  // returned.
  if (col < cols_ - 1 && IsJoined(CurrentKeySet(nullptr), cell)) cell.col = static_cast<std::int16_t>(col + 1);
  return cell;
}

Rect SoftKeyGrid::CellRect(KeyCell cell) const {
  const int l = client.left + cell.col * cellWidth_;
  const int t = client.top + cell.row * cellHeight_;
  // Far edges are shared: with 16-pixel cells, column 0 ends at offset 16, where column 1 starts.
  return geo::Make(l, t, l + cellWidth_, t + cellHeight_);
}

// Turns the whole grid into one key for a moment, so that KeyButton can draw or invert that cell:
// client area, frame, font, picture and label all become the cell's. Every call needs a
// RestoreKey, and `saved` is filled before the first return so that this holds after a false
// result too.
bool SoftKeyGrid::PrepareKey(KeyCell cell, SavedKey* saved) {
  saved->client = client;
  saved->frameFlags = FrameFlags();
  bool swap = false;
  SoftKeySet* set = CurrentKeySet(&swap);
  if (set == nullptr) return false;
  const int index = CellIndex(cell);
  // A joined cell is not a key by itself; it is drawn with the cell to its right.
  if (index < 0 || index >= set->KeyCount() || set->IsJoinedCell(index)) return false;
  currentKey_ = static_cast<std::int16_t>(index);
  currentSet_ = set;
  currentSwap_ = swap;
  const GuiFont* font = TextMixin::Font();
  // The set picks the font only while the grid uses one of the two stock fonts. A font the owner
  // has set is kept.
  if (font == GuiGetFont(0) || font == GuiGetFont(1)) TextMixin::SetFont(set->KeyFont(index));
  SetBitmap(set->KeyPicture(index));
  Rect key = CellRect(cell);
  if (cell.col > 0 && IsJoined(set, KeyCell{static_cast<std::int16_t>(cell.col - 1), cell.row})) {
    // Widens the key to the left over its joined half.
    key = geo::Unite(key, CellRect(KeyCell{static_cast<std::int16_t>(cell.col - 1), cell.row}));
  }
  client = key;
  // Every column but the last gets the open corner; the last gets it only when the grid's own
  // flags ask for it.
  if (cell.col < cols_ - 1 || (saved->frameFlags & key_frame::kOpenCorner) != 0) {
    SetFrameFlags(static_cast<std::uint16_t>(FrameFlags() | key_frame::kOpenCorner));
  } else {
    SetFrameFlags(static_cast<std::uint16_t>(FrameFlags() & ~key_frame::kOpenCorner));
  }
  style &= static_cast<std::uint16_t>(~key_style::kInert);
  return true;
}

// Without the reset, Label would go on giving the last key's label. Font and picture are left, as
// the next PrepareKey sets them again.
void SoftKeyGrid::RestoreKey(const SavedKey& saved) {
  client = saved.client;
  SetFrameFlags(saved.frameFlags);
  currentKey_ = -1;
  currentSet_ = nullptr;
  currentSwap_ = false;
}

// KeyButton asks for its label through this override, which is how one button draws many keys.
// Outside a PrepareKey and RestoreKey pair it gives null.
const char* SoftKeyGrid::Label() {
  if (currentKey_ < 0 || currentSet_ == nullptr) return nullptr;
  return currentSet_->KeyLabel(currentKey_, currentSwap_);
}

// The label lives in the key set's buffer, so it outlasts RestoreKey but not the next label
// request to that set.
const char* SoftKeyGrid::CellLabel(KeyCell cell) {
  SavedKey saved;
  const char* label = PrepareKey(cell, &saved) ? Label() : nullptr;
  RestoreKey(saved);
  return label;
}

void SoftKeyGrid::Draw() {
  if ((style & key_style::kInert) != 0 || !HasStatus(gui_status::kVisible)) return;
  BeginDraw();
  // A full redraw paints every face up, so a held key no longer has an inverted face for
  // ReleasePressed to undo.
  faceDown_ = 0;
  DrawRect(client, ColorSet(1, 0, ColorSet::kFilled), 0);
  // Neighbouring keys share an edge, so the order shows: each key is painted after those to its
  // right and below, and wins the shared pixels.
  for (int row = rows_ - 1; row >= 0; --row) {
    for (int col = cols_ - 1; col >= 0; --col) {
      SavedKey saved;
      if (PrepareKey(KeyCell{static_cast<std::int16_t>(col), static_cast<std::int16_t>(row)}, &saved)) {
        KeyButton::Draw();
      }
      RestoreKey(saved);
    }
  }
  EndDraw();
}

void SoftKeyGrid::RedrawKey(KeyCell cell) {
  InvalidateRect(CellRect(cell));
  // The fresh drawing wipes the inversion of a held key, so the flag must follow or the release
  // would invert a normal face.
  if (pressed_ != 0 && cell.Equals(pressedCell_)) faceDown_ = 0;
  SavedKey saved;
  if (PrepareKey(cell, &saved)) KeyButton::Draw();
  RestoreKey(saved);
}

// Inverting twice restores the pixels, so calls must come in pairs; faceDown_ records whether the
// second is still due.
void SoftKeyGrid::ToggleCell(KeyCell cell) {
  SavedKey saved;
  if (PrepareKey(cell, &saved)) ToggleFace();
  RestoreKey(saved);
}

void SoftKeyGrid::PressCell(KeyCell cell) {
  ToggleCell(cell);
  pressedCell_ = cell;
  pressed_ = 1;
  faceDown_ = 1;
}

// Only ends the press and puts the face back; typing is done in Message. The face is inverted only
// if no redraw has restored it since.
void SoftKeyGrid::ReleasePressed() {
  if (pressed_ == 0) return;
  if (faceDown_ != 0) ToggleCell(pressedCell_);
  pressed_ = 0;
  faceDown_ = 0;
}

std::uint16_t SoftKeyGrid::Message(GuiMessage& m) {
  if ((style & key_style::kInert) != 0) return KeyButton::Message(m);
  switch (m.type) {
    // Moving counts as pressing: sliding onto another key releases the first and darkens the
    // second, and nothing is typed until the pen goes up.
    case GuiMessage::kPenMove:
    case GuiMessage::kPenDown:
    case GuiMessage::kPenDown2: {
      const KeyCell cell = CellAt(m.X(), m.Y());
      if (pressed_ != 0) {
        if (cell.Equals(pressedCell_)) return 0;
        ReleasePressed();
      }
      PressCell(cell);
      return 0;
    }
    case GuiMessage::kPenUp:
    case GuiMessage::kPenUp2:
      if (pressed_ != 0) {
        bool swap = false;
        // The set is looked up again at pen-up, so the shift and alpha flags of that moment decide
        // what is typed. The set calls back through one of the grid's Send methods.
        if (SoftKeySet* set = CurrentKeySet(&swap)) set->PressKey(*this, CellIndex(pressedCell_), swap);
        // Comes after PressKey so that the key is sent before the page acts on it. If the page
        // redraws the grid here, Draw clears faceDown_ and the release below does not invert the
        // face again.
        if (page_ != nullptr) page_->AfterKey();
        ReleasePressed();
      }
      return 0;
    case GuiMessage::kPointerLeft:
      // Leaving the grid cancels the press: the face is restored and nothing is typed.
      ReleasePressed();
      return 0;
    default:
      return KeyButton::Message(m);
  }
}

void SoftKeyGrid::SendCode(std::uint16_t code) {
  // The code travels as the id of a click signal, the same kind of signal a button with that id
  // would give.
  GuiMessage m(GuiMessage::SignalType(code, gui_signal::kClicked), nullptr);
  m.code = code;
  m.source = this;
  if (ToFocus()) {
    GuiRoot* root = GuiGetRoot();
    Widget* focus = root != nullptr ? root->Focus() : nullptr;
    // With no root or no focused widget the code is dropped; it does not fall back to the parent.
    if (focus == nullptr) return;
    m.target = focus;
    PostMessage(m);
    return;
  }
  if (parent != nullptr) {
    m.target = parent;
    // Without ToFocus the parent gets the message by a direct call, so it has been handled by the
    // time this returns.
    parent->Message(m);
  }
}

void SoftKeyGrid::SendKeyCode(std::uint16_t code) { SendKey(code); }

void SoftKeyGrid::SendKeyText(const char* text) {
  const CalcString s(text);
  // Goes through KeyButton's SendText, so typed text is routed like that of any other key.
  SendText(s);
}
