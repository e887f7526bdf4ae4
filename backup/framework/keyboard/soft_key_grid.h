#pragma once
// A grid of equal key cells drawn and pressed by one widget. What the keys
// show and send comes from up to four key sets, one per modifier state of
// the owning page (plain, shift, alpha, shift+alpha). To draw or press a
// key the grid moves its own client rectangle onto the key's cell, takes
// the key's caption, font and picture, runs the key button's drawing and
// puts its rectangle back.
//
// Every key set knows how many keys it has: a cell beyond the last key of
// the set in force shows only the grid's background and sends nothing.
// One thread (the GUI thread).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "backup/framework/keyboard/key_buttons.h"
#include "backup/memstore/text/calc_char_text.h"
#include "backup/memstore/text/calc_string.h"

class SoftKeyPad;
struct GuiBitmap;
struct GuiFont;

// Where a key set delivers a key (the grid implements it).
class SoftKeySink {
 public:
  virtual ~SoftKeySink() = default;
  // The code as the clicked signal of id = code.
  virtual void SendCode(std::uint16_t code) = 0;
  virtual void SendKeyCode(std::uint16_t code) = 0;
  virtual void SendKeyText(const char* text) = 0;
};

class SoftKeySet {
 public:
  virtual ~SoftKeySet() = default;
  // The caption of key index (owned by the set, valid until the next
  // call); null beyond the last key.
  virtual const char* KeyLabel(int index, bool swapCase) = 0;
  virtual const GuiBitmap* KeyPicture(int index) = 0;
  // Delivers key index to the sink; nothing beyond the last key.
  virtual void PressKey(SoftKeySink& sink, int index, bool swapCase) = 0;
  // True when the cell carries no key and belongs to the key in the next cell.
  virtual bool IsJoinedCell(int) { return false; }
  virtual const GuiFont* KeyFont(int index);
  virtual int KeyCount() const = 0;
};

// Keys from the characters of one text (or labels from one text, inserted
// texts from another); character code 9 in the label text joins its cell
// to the next key.
class CharKeySet : public SoftKeySet {
 public:
  CharKeySet(const char* labels, const char* texts);
  const char* KeyLabel(int index, bool swapCase) override;
  const GuiBitmap* KeyPicture(int) override { return nullptr; }
  void PressKey(SoftKeySink& sink, int index, bool swapCase) override;
  bool IsJoinedCell(int index) override;
  int KeyCount() const override { return labels_.CharCount(); }

 private:
  CalcString labels_;
  CalcString texts_;
  CalcCharText buffer_;
};

// Keys from null-terminated tables of texts; a label entry starting with
// byte 8 is drawn in the bold font (the 8 itself is never shown or sent).
class TableKeySet : public SoftKeySet {
 public:
  TableKeySet(const char* const* labels, const char* const* texts);
  const char* KeyLabel(int index, bool swapCase) override;
  const GuiBitmap* KeyPicture(int) override { return nullptr; }
  void PressKey(SoftKeySink& sink, int index, bool swapCase) override;
  const GuiFont* KeyFont(int index) override;
  int KeyCount() const override { return count_; }

 private:
  const char* const* labels_;
  const char* const* texts_;
  int count_ = 0;
  int textCount_ = 0;
  CalcString buffer_;
};

struct KeyCodeRecord {
  std::int8_t label;
  std::uint16_t code;
};
struct KeyPictureRecord {
  const GuiBitmap* picture;
  std::uint16_t code;
};

// Keys that send codes, captioned by one character.
class CodeKeySet : public SoftKeySet {
 public:
  CodeKeySet(const KeyCodeRecord* records, int count) : records_(records), count_(count > 0 ? count : 0) {}
  const char* KeyLabel(int index, bool swapCase) override;
  const GuiBitmap* KeyPicture(int) override { return nullptr; }
  void PressKey(SoftKeySink& sink, int index, bool swapCase) override;
  int KeyCount() const override { return count_; }

 private:
  const KeyCodeRecord* records_;
  int count_;
  CalcCharText buffer_;
};

// Keys that send codes, shown as pictures.
class PictureKeySet : public SoftKeySet {
 public:
  PictureKeySet(const KeyPictureRecord* records, int count) : records_(records), count_(count > 0 ? count : 0) {}
  const char* KeyLabel(int, bool) override { return nullptr; }
  const GuiBitmap* KeyPicture(int index) override;
  void PressKey(SoftKeySink& sink, int index, bool swapCase) override;
  int KeyCount() const override { return count_; }

 private:
  const KeyPictureRecord* records_;
  int count_;
};

struct KeyCell {
  std::int16_t col = 0;
  std::int16_t row = 0;
  bool Equals(const KeyCell& other) const { return col == other.col && row == other.row; }
};

class SoftKeyGrid : public KeyButton, public SoftKeySink {
 public:
  static constexpr std::uint16_t kPageStyle = 0x8001;

  SoftKeyGrid(SoftKeyPad* page, int x, int y, int cols, int rows, int cellWidth, int cellHeight,
              std::uint16_t style);
  ~SoftKeyGrid() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  const char* Label() override;

  void SendCode(std::uint16_t code) override;
  void SendKeyCode(std::uint16_t code) override;
  void SendKeyText(const char* text) override;

  // Takes the set (a slot above 3 deletes it); the old set of the slot is deleted.
  void SetKeySet(SoftKeySet* set, int slot);
  SoftKeySet* KeySet(int slot) const { return slot >= 0 && slot < 4 ? sets_[slot].get() : nullptr; }
  // Builders; a null text or table empties the slot.
  void SetChars(const char* text, int slot);
  void SetCharsWithTexts(const char* labels, const char* texts, int slot);
  void SetTable(const char* const* table, int slot);
  void SetTables(const char* const* labels, const char* const* texts, int slot);
  void SetCodes(const KeyCodeRecord* records, int count, int slot);
  template <std::size_t N>
  void SetCodes(const KeyCodeRecord (&records)[N], int slot) {
    SetCodes(records, static_cast<int>(N), slot);
  }
  void SetPictures(const KeyPictureRecord* records, int count, int slot);

  void SetGridSize(int rows, int cols);
  int KeyCount() const { return cols_ * rows_; }
  int CellIndex(KeyCell cell) const { return cell.row * cols_ + cell.col; }
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }

  // The set in force for the page's modifiers, and whether its case is swapped.
  SoftKeySet* CurrentKeySet(bool* swapCase) const;
  KeyCell CellAt(int x, int y) const;
  Rect CellRect(KeyCell cell) const;
  // The caption of a cell as drawn now (null for none).
  const char* CellLabel(KeyCell cell);
  void RedrawKey(KeyCell cell);
  bool HasPressedCell() const { return pressed_ != 0; }
  KeyCell PressedCell() const { return pressedCell_; }

 private:
  struct SavedKey {
    Rect client{};
    std::uint16_t frameFlags = 0;
  };
  bool PrepareKey(KeyCell cell, SavedKey* saved);
  void RestoreKey(const SavedKey& saved);
  void ToggleCell(KeyCell cell);
  void PressCell(KeyCell cell);
  void ReleasePressed();
  bool IsJoined(SoftKeySet* set, KeyCell cell) const;

  SoftKeyPad* page_;
  std::int16_t cols_;
  std::int16_t rows_;
  std::int16_t cellWidth_;
  std::int16_t cellHeight_;
  KeyCell pressedCell_{};
  std::uint8_t pressed_ = 0;
  // The pressed cell's face is shown inverted (a full redraw shows it up again).
  std::uint8_t faceDown_ = 0;
  std::int16_t currentKey_ = -1;
  bool currentSwap_ = false;
  SoftKeySet* currentSet_ = nullptr;
  std::unique_ptr<SoftKeySet> sets_[4];
};
