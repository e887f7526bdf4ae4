#pragma once
// The Enter Value dialogs of the sketch tools that belong to the graph
// window: CircleValueDialog (x-value, y-value, radius) and
// TwoPointValueDialog (x1, y1, x2, y2), titled "Enter Value". The key that
// opened the dialog becomes the start of the first row. OK parses every
// row: an empty row keeps the dialog open without a message, a row that
// does not give a finite real shows its error and takes the focus. The
// outputs are written only on OK. Up, down and Enter move between the rows
// only from the row that has the focus: a signal queued behind a move or
// arriving while the dialog itself has the focus moves nothing twice.

#include <vector>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/windows/first_row_entry.h"
#include "backup/framework/windows/dialog_window.h"

class ValueEditLine;

class SketchValueDialog : public DialogWindow {
 public:
  std::uint16_t Message(GuiMessage& message) override;
  ValueEditLine* Row(int i) const { return rows_[static_cast<std::size_t>(i)]; }
  int RowCount() const { return static_cast<int>(rows_.size()); }

 protected:
  // Rows with their captions; the first row's top at firstTop (relative to
  // the client), each following 15 rows lower, the captions 2 rows lower.
  SketchValueDialog(const std::vector<const char*>& captions, const std::vector<BcdReal*>& outputs, int firstTop,
                    int key);

 private:
  bool ParseRow(int i, BcdReal* value);
  // The row that has the input focus, or -1 (the dialog itself, a button).
  int FocusedRow() const;
  // From the focused row to its neighbour in the child list (the row
  // above for next, as the last added child comes first); that row is
  // marked as entered, so typing replaces its text. Without a neighbour
  // an Enter gives the focus to the dialog.
  void MoveFromRow(int row, bool next, bool enter);

  std::vector<BcdReal*> outputs_;
  std::vector<ValueEditLine*> rows_;
  GraphFirstRowEntry firstRow_;
};

class CircleValueDialog : public SketchValueDialog {
 public:
  CircleValueDialog(BcdReal* x, BcdReal* y, BcdReal* radius, int key);
};

class TwoPointValueDialog : public SketchValueDialog {
 public:
  TwoPointValueDialog(BcdReal* x1, BcdReal* y1, BcdReal* x2, BcdReal* y2, int key);
};
