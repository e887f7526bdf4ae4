#pragma once
// StatResultWindow: the modal "Stat Calculation" window listing one
// result as rows of label and value (rows from stat_result_rows.h). It
// only displays. Opened at (5, 0) by DispStat (from a program or a menu)
// and by the Set Calculation dialog.

#include <cstdint>

#include "backup/apps/statistics/windows/results/stat_result_rows.h"
#include "backup/framework/windows/dialog_window.h"

class TextBox;
class TextLabel;

namespace statwin {

class StatResultWindow : public DialogWindow {
 public:
  static constexpr int kRowHeight = 9;
  static constexpr std::uint16_t kClosedByProgram = 1167;

  StatResultWindow(int x, int y, const statcalc::StatCalcRecord& record, int fromProgram);

  std::uint16_t Message(GuiMessage& message) override;
  // 1002 for OK, 1167 when a program-run window was asked to close, 0 when
  // building the rows failed (the error was shown), else the modal run's.
  std::uint16_t RunModalAndDestroy() override;

  int Error() const { return error_; }
  int RowCount() const { return rowCount_; }
  bool FromProgram() const { return fromProgram_ != 0; }
  TextBox* LabelColumn() const { return labelColumn_; }
  TextBox* ValueColumn() const { return valueColumn_; }

 private:
  void BuildFrame(int x, int y, const StatResultRows& rows);
  void AddRow(const StatResultRow& row, bool first);

  TextLabel* firstTitle_ = nullptr;
  Window* pane_ = nullptr;
  TextBox* labelColumn_ = nullptr;
  TextBox* valueColumn_ = nullptr;
  Rect labelRect_{};
  Rect valueRect_{};
  int error_ = 0;
  int fromProgram_ = 0;
  int rowCount_ = 0;
};

// Shows the record's results modally at (5, 0); 0, or 134 when a program's
// window was asked to close. The member the calculations' DispStat calls
// (the one caller whose window is a program's).
std::uint16_t StatShowResultWindow(statcalc::StatCalcRecord& record);

// DispStat of a menu (the list editor's, the statistics graph window's):
// the published results read back and shown at (5, 0); 33 when they cannot
// be read (nothing shown), else 0 with the window's end in *ended (a close
// request ends it with 1000, as any dialog).
int StatShowPublishedResults(std::uint16_t* ended = nullptr);

}  // namespace statwin
