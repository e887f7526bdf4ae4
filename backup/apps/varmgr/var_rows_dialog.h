#pragma once
// The part the Variable Manager's two windows share: a modal dialog with a
// menu bar, 16 list rows over a frame with a vertical scroll bar, and two
// buttons (a delivering one and Close). Rows show entries position + i - 1
// of the owner's list; Down on the last row and Up on the first scroll one
// entry, other Up and Down keys move the focus and the selection. The
// buttons never take the focus, so that a row keeps it (and its marker)
// while a button is pressed. One thread (the GUI thread).
#include <cstdint>

#include "backup/framework/controls/list_item.h"
#include "backup/framework/windows/dialog_window.h"
#include "backup/widgets/draw/scroll_bar.h"
#include "backup/widgets/menu.h"

inline constexpr int kVarRows = 16;
inline constexpr std::uint16_t kVarScrollBarId = 2501;

class VarRowsDialog : public DialogWindow {
 public:
  // The row (1 to 16) of a row signal type (128 + 16 * row + n), or 0.
  static int RowOfSignal(std::uint16_t type, int* n);

  ListItem* Row(int row) const { return row >= 1 && row <= kVarRows ? rows_[row - 1] : nullptr; }
  int Position() const { return position_; }
  int EntryCount() const { return count_; }

 protected:
  explicit VarRowsDialog(const char* title);

  void AddMenu(const MenuShortItem* items);
  // Rows and the scroll bar in the frame's rows (top to bottom).
  void AddRows(int frameTop, int frameBottom, bool folderRows);
  // INPUT (inputId) and Close, 17 to 5 pixels above the client's bottom.
  void AddButtons(std::uint16_t inputId);

  // Brings the scroll state to count entries (position kept when it can).
  void SetEntryCount(int count);
  void SetPosition(int position) { position_ = position; }
  // Handles Up and Down on a focused row; false for any other key.
  bool HandleRowKey(const GuiMessage& m);
  // The rows are redrawn from the owner's entries.
  virtual void RefreshRows() = 0;
  // A row's marks after its record is set: an entry's (checked, locked,
  // current) and enabled, or with no entry a blank, disabled row.
  static void ShowRowMarks(ListItem* row, bool entry, bool checked, bool locked, bool current);
  // Redraws the dialog when it is on screen.
  void RedrawIfVisible();
  // Hands the text to the window that asked for a name: inputId when it was
  // taken, else the error is shown and 0 returned.
  static std::uint16_t DeliverText(const char* text, std::uint16_t inputId);
  // Selects the row and moves the focus to it, as a tap would.
  void SelectRow(int row);
  int FocusedRow() const;

  ListItem* rows_[kVarRows] = {};
  VerticalScrollBar* bar_ = nullptr;

 private:
  int position_ = 0;
  int count_ = 0;
};
