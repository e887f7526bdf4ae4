#pragma once
// The View Window dialog in its 3D form (request 3004): the ten values of
// the 3D view window (x, y and z ranges, the grid counts and the two
// angles) in value rows. Enter checks a row at once; OK checks every row
// from the last to the first, shows the first error with its row focused
// and keeps the dialog open, and only when all pass writes the ten
// system variables. Initial (3045) puts the reset values in the rows;
// Cancel writes nothing.

#include <cstdint>
#include <vector>

#include "backup/apps/graph/analysis/graph_zoom.h"
#include "backup/framework/windows/dialog_window.h"

class ValueEditLine;

class ViewWindowDialog3D : public DialogWindow {
 public:
  static constexpr std::uint16_t kRowId = 3000;
  static constexpr int kRows = 10;

  ViewWindowDialog3D();

  std::uint16_t Message(GuiMessage& message) override;
  // The first row takes the focus when the dialog opens.
  Widget* DefaultFocusChild() override;
  ValueEditLine* Row(int i) const { return rows_[static_cast<std::size_t>(i)]; }
  const View3DRecord& Record() const { return record_; }

 private:
  // Parses and range-checks a row into *value; an error is shown and the
  // row focused.
  bool CheckRow(int index, BcdReal* value);
  void Rewrite(int index);
  int FocusedRow() const;
  void Initial();
  bool Accept();

  View3DRecord record_{};
  std::vector<ValueEditLine*> rows_;
};

// The factory row of request 3004: runs the dialog modally.
void Graph3DRegisterViewDialog();
