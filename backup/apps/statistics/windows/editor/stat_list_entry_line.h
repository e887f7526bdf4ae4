#pragma once
// StatListEntryLine: the one-line entry under the list editor's grid (and
// the number-base dialog's lines). An edit keeps the text from before it
// began, which Escape brings back; the caret can be put after the
// characters of the first n bytes (two-byte characters count once).

#include <cstdint>

#include "backup/widgets/edit_string.h"

namespace statwin {

class StatListEntryLine : public EditString {
 public:
  static constexpr std::uint16_t kStyle = 0x8102;
  static constexpr std::uint16_t kMaxBytes = 3072;

  StatListEntryLine(const Rect& bounds, std::uint16_t id);

  std::uint16_t Message(GuiMessage& message) override;

  void SetEditing(bool on) { editing_ = on; }
  bool IsEditing() const { return editing_; }
  bool InEditMode() const { return editMode_; }
  void BeginEdit();
  void EndEdit();
  // -1: after the last character.
  void SetCaret(int byteOffset);

 private:
  bool editMode_ = false;
  bool editing_ = false;
};

}  // namespace statwin
