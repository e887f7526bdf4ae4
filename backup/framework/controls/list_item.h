#pragma once
// ListItem: one row of the variable lists: a selectable row with a check
// mark at its left that the user can tick, then markers and the entry's
// texts. A variable row shows its name and, right-aligned, its type; a
// folder row shows three columns. Rows of one list are siblings, and
// selecting one deselects the others (radio buttons among them too). The
// texts are records the list's owner fills and keeps alive:
//   variable record: name at offset 0 (at most 11 bytes), type text at 11;
//   folder record: columns at offsets 0 (at most 9 bytes), 9 (at most 5)
//   and 14.
// One thread (the GUI thread).
#include <cstdint>

#include "backup/widgets/buttons.h"
#include "backup/widgets/text_mixin.h"

namespace listitem {
inline constexpr std::uint8_t kTypeCode = 14;
inline constexpr std::uint16_t kSelectedBit = 0x0004;
inline constexpr int kNameOffset = 0;
inline constexpr int kNameBytes = 11;
inline constexpr int kTypeOffset = 11;
inline constexpr int kColumn1Offset = 0;
inline constexpr int kColumn1Bytes = 9;
inline constexpr int kColumn2Offset = 9;
inline constexpr int kColumn2Bytes = 5;
inline constexpr int kColumn3Offset = 14;
inline constexpr int kFolderColumn1X = 18;
inline constexpr int kFolderColumn2X = 82;
inline constexpr int kNameX = 24;
}  // namespace listitem

class ListItem : public Button, public TextMixin {
 public:
  struct FolderRow {};

  // A variable row.
  ListItem(const Rect& bounds, const char* text, std::uint16_t id, std::uint16_t style);
  // A folder row (the text is not used).
  ListItem(const Rect& bounds, FolderRow, std::uint16_t id, std::uint16_t style);
  ~ListItem() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;

  virtual void SetSelected(bool on, bool notify);
  // Left to the list's owner.
  virtual void OwnerHook() {}

  void DeselectSiblings();
  bool IsSelected() const { return (style & listitem::kSelectedBit) != 0; }

  void SetVariableRecord(const char* record) { variable_ = record; }
  void SetFolderRecord(const char* record) { folder_ = record; }
  void SetMarker(bool on) { marker_ = on ? 1 : 0; }
  void SetWarning(bool on) { warning_ = on ? 1 : 0; }
  void SetChecked(bool on) { checked_ = on ? 1 : 0; }
  bool IsChecked() const { return checked_ != 0; }
  bool IsFolderRow() const { return folderRow_ != 0; }
  // The area whose release ticks the row.
  Rect CheckArea() const;

 private:
  void Init();
  void DrawRecordText(int x, int y, const char* text, int maxBytes, bool rightAligned, const ColorSet& colours);

  const char* variable_ = nullptr;
  const char* folder_ = nullptr;
  std::int32_t marker_ = 0;
  std::int32_t warning_ = 0;
  std::int32_t checked_ = 0;
  std::int32_t folderRow_ = 0;
};
