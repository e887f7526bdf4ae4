#pragma once
// The program editor's text widget: a text box whose lines (separated by
// the calculator's line break, 13) are edited at a caret. A two-byte
// character (lead and trail byte) is one character to the caret. Every
// insertion or deletion sends the changed signal (9) to the parent.
//
// Built so far: the caret keys and the editing keys without Shift, and the
// first focus. Selections (Shift keys and the pointer), the clipboard and
// the saved state are not built yet; those messages go to the text box.
#include <cstdint>

#include "backup/widgets/text_box.h"

class PrgEditText : public TextBox {
 public:
  static constexpr std::uint8_t kTypeCode = 165;
  static constexpr int kChangedSignal = 9;
  static constexpr std::uint16_t kEditable = 0x0100;

  PrgEditText(const Rect& bounds, std::uint16_t id, std::uint16_t style, const char* text, std::uint16_t maxLength);

  std::uint16_t Message(GuiMessage& message) override;

  // The caret as a byte offset into the text, and as line and column (the
  // column a byte offset within its line).
  int CaretOffset() const { return caret_; }
  int CaretLine() const;
  int CaretColumn() const;
  // Clamped to the text; a trail byte moves to its lead byte.
  void SetCaret(int offset);

 private:
  // 1 when the key was taken.
  bool Key(std::uint16_t code);
  void Replace(int from, int count, const char* bytes, int n);
  int LineStart(int offset) const;
  int LineEnd(int offset) const;
  int CharBefore(int offset) const;
  int CharAfter(int offset) const;
  void KeepCaretInView();

  int caret_ = 0;
};
