#pragma once
// The program editor's text widget: a text box whose lines (separated by
// the calculator's line break, 13) are edited at a caret. A two-byte
// character (lead and trail byte) is one character to the caret. Every
// insertion or deletion sends the changed signal (9) to the parent.
//
// A selection runs from an anchor to the caret: Shift with the caret keys
// extends it, a character, Delete, Backspace or Enter replaces it, and the
// clipboard messages cut, copy and paste it; the pointer places the caret
// and drags a selection; the save-state message keeps caret, selection
// and scroll in a PrgEditTextMemento. The selection is drawn inverted, and
// the caret as an inverted bar while the widget has the focus.
#include <algorithm>
#include <cstdint>

#include "backup/widgets/edit_string.h"
#include "backup/widgets/text_box.h"

class PrgEditText : public TextBox {
  friend class PrgEditTextMemento;

 public:
  static constexpr std::uint8_t kTypeCode = 165;
  static constexpr int kChangedSignal = 9;
  static constexpr std::uint16_t kEditable = 0x0100;
  static constexpr std::uint16_t kReadOnly = 0x8000;
  // State bits: the caret shown, a selection shown, focus that leaves the
  // caret where it is, a pointer drag under way.
  static constexpr std::uint16_t kCaretShown = 0x0001;
  static constexpr std::uint16_t kSelectionShown = 0x0002;
  static constexpr std::uint16_t kKeepCaretOnFocus = 0x0004;
  static constexpr std::uint16_t kDragging = 0x0008;

  PrgEditText(const Rect& bounds, std::uint16_t id, std::uint16_t style, const char* text, std::uint16_t maxLength);

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;

  // The caret as a byte offset into the text, and as line and column (the
  // column a byte offset within its line).
  int CaretOffset() const { return caret_; }
  int CaretLine() const;
  int CaretColumn() const;
  // Clamped to the text; a trail byte moves to its lead byte.
  void SetCaret(int offset);
  // The text offset of the character under a screen point.
  int OffsetAt(int x, int y);
  // The selection as a byte range (empty when none is shown).
  bool HasSelection() const { return anchor_ >= 0 && anchor_ != caret_; }
  std::uint16_t State() const {
    return static_cast<std::uint16_t>(state_ | (HasSelection() ? kSelectionShown : 0));
  }
  void SetKeepCaretOnFocus(bool on) {
    state_ = static_cast<std::uint16_t>(on ? state_ | kKeepCaretOnFocus : state_ & ~kKeepCaretOnFocus);
  }
  int SelectionStart() const { return HasSelection() ? std::min(anchor_, caret_) : caret_; }
  int SelectionEnd() const { return HasSelection() ? std::max(anchor_, caret_) : caret_; }

 private:
  // 1 when the key was taken.
  bool Key(std::uint16_t code);
  bool ShiftKey(std::uint16_t code);
  // The caret's new place for a caret key; -1 for other keys. Up and Down
  // keep the caret's x position, not its byte column.
  int CaretKeyTarget(std::uint16_t code);
  void DeleteSelection();
  void Copy();
  void Paste();
  void Replace(int from, int count, const char* bytes, int n);
  int LineStart(int offset) const;
  int LineEnd(int offset) const;
  int CharBefore(int offset) const;
  int CharAfter(int offset) const;
  void KeepCaretInView();
  // Pixels from a line's start to an offset in it.
  int WidthTo(int lineStart, int offset);
  // The offset in the line from lineStart whose character holds the pixel
  // x (from the line's start): a character is taken left of its middle.
  int OffsetAtX(int lineStart, int x);
  // The screen place of a text offset on a shown line; false when its line
  // is out of view.
  bool PlaceOf(int offset, int* x, int* y);

  int caret_ = 0;
  int anchor_ = -1;
  std::uint16_t state_ = 0;
};

// The caret, the selection and the top line of a PrgEditText, put back by
// Restore only while the text keeps its length (else the text changed
// under the run that saved it, and its own state stays).
class PrgEditTextMemento final : public EditMemento {
 public:
  explicit PrgEditTextMemento(PrgEditText* widget);
  PrgEditTextMemento(const PrgEditTextMemento&) = default;
  void Restore() override;
  EditMemento* Clone() const override { return new PrgEditTextMemento(*this); }

 private:
  PrgEditText* target_ = nullptr;
  int caret_ = 0;
  int anchor_ = -1;
  int topLine_ = 0;
  int textLength_ = 0;
};
