#pragma once
// StatListEditor: the list grid above a 16-pixel entry strip (the prefix
// label and the entry line). A typed character starts an entry in the
// line; Enter commits it to the cursor cell (stat_cell_input.h) and moves
// down; a failed commit shows its error and keeps the text.

#include <cstdint>
#include <string>

#include "backup/widgets/window.h"

class TextLabel;

namespace statwin {

class StatListGrid;
class StatListEntryLine;

class StatListEditor : public Window {
 public:
  static constexpr std::uint16_t kPrefixId = 850;
  static constexpr std::uint16_t kEntryId = 900;
  static constexpr std::uint8_t kEditorTypeCode = 212;

  StatListEditor(const Rect& bounds, int columnCount, int column, int row);

  std::uint16_t Message(GuiMessage& message) override;
  void Resize(const Rect& bounds) override;

  // Prefix and entry text of the cursor cell, redrawn (without draw only
  // marked for the next drawing of the editor).
  void ShowEntry(bool draw = true);
  static constexpr int kMoveUp = 606;
  static constexpr int kMoveDown = 607;
  // Commits the entry line's text, then moves the cursor by moveKey
  // (kMoveUp, kMoveDown; 0 stays); 0 or the error shown.
  std::uint16_t Commit(int moveKey);
  // Focus on the cursor cell (none when it is out of view); without
  // force only while the front pane is a list editor.
  void FocusCursor(bool force = false);
  // Drops an unfinished entry (only while the entry line is on the focus
  // path, unless forced): the cells refreshed, the cursor cell focused,
  // the entry strip showing it again. True when it did anything.
  bool EndEdit(bool force);
  // Drops an entry whose line has already lost the focus to another pane:
  // the cells lose ">" and are drawn again, and the focus stays where it
  // went. True when an entry was under way.
  bool DropEntryAfterFocusLeft();
  // A pointer release while a drag is under way: the dragged text, when it
  // gives a matrix, fills list1 .. list6. False when nothing is dragged.
  bool DropFromDragSource();
  static bool StartsEntry(const GuiMessage& key);
  // False while a commit's redefine question is open.
  bool EntryActive() const;

  StatListGrid* Grid() const { return grid_; }
  StatListEntryLine* Entry() const { return entry_; }
  const std::string& Prefix() const { return prefix_; }

 private:
  void Place(const Rect& grid, const Rect& prefix, const Rect& entry);
  void MoveAfterEntry(int key, bool holdsText);
  void DrawEntryMark();
  void CommitAndMove(int key);

  StatListGrid* grid_ = nullptr;
  TextLabel* prefixLabel_ = nullptr;
  std::string prefix_;
  StatListEntryLine* entry_ = nullptr;
};

}  // namespace statwin
