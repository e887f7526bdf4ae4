#pragma once
// The View Window dialog in its 2D form: the eleven values of the view
// window with the x-log and y-log switches and the automatic view. Editing
// a range recomputes its dot and editing a dot recomputes the maximum;
// the Memory menu stores and recalls named copies, switches the automatic
// view and loads the Standard, Trigonometric and Initial presets. OK
// writes everything back (1002); Cancel changes nothing.
#include <cstdint>

#include "backup/apps/graph/settings/view_window.h"
#include "backup/framework/windows/dialog_window.h"

class CheckBox;
class GraphRowsPanel;
class ValueEditLine;

class ViewWindowDialog : public DialogWindow {
 public:
  static constexpr std::uint16_t kXLogBox = 2500;
  static constexpr std::uint16_t kYLogBox = 2501;
  static constexpr std::uint16_t kAutoViewCommand = 1780;
  static constexpr std::uint16_t kStoreCommand = 1781;
  static constexpr std::uint16_t kRecallCommand = 1782;

  // tall: the 2D graph window stands in a tall pane (176 rows).
  explicit ViewWindowDialog(int tall);
  std::uint16_t Message(GuiMessage& message) override;
  // The first editable row.
  Widget* DefaultFocusChild() override;

  // Checks a value edited into row and updates the values that depend on
  // it: 0 or 84. The caller stores the value itself.
  int ApplyEdit(const BcdReal& value, int row);

  ValueEditLine* Row(int row) const { return rows_[row]; }
  bool Editable(int row) const;
  CheckBox* XLogBox() const { return xLog_; }
  CheckBox* YLogBox() const { return yLog_; }
  int AutoView() const { return autoView_; }
  const ViewWindowRecord& Record() const { return record_; }

 private:
  int Rows() const { return tall_ != 0 ? kGraphTallRows : kGraphShortRows; }
  void ShowRow(int row, bool undefined);
  void RewriteRows();
  void FocusRow(int row);
  void MoveFocus(int from, int direction, bool enter);
  int RowOf(const Widget* source) const;
  bool Ok();
  void Enter(int row);
  void ToggleAutoView();
  void LogSwitched(std::uint16_t box, bool on);
  void SetBoxEnabled(CheckBox* box, bool on);
  void Preset(int command);
  void StoreMemory();
  void RecallMemory();
  bool Fail(int code, int row);

  int tall_;
  int autoView_ = 0;
  ViewWindowRecord record_{};
  CheckBox* xLog_ = nullptr;
  CheckBox* yLog_ = nullptr;
  GraphRowsPanel* panel_ = nullptr;
  ValueEditLine* rows_[kViewSlots] = {};
};

// The framework's View Window command (1905) on the graph window: the 2D
// dialog for the pane the graph window stands in.
int GraphRunViewWindowDialog();
