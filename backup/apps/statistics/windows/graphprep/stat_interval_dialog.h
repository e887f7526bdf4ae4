#pragma once
// The "Set Interval" dialog of the histogram graphs: HStart and HStep as
// typed expressions. OK checks and stores both (an empty box 2, not a
// number 32, complex 17, out of the View Window's range or a step not
// above zero 51), showing the error and keeping the dialog open on a
// failure. A program-run dialog asked to close ends with 1167.

#include <cstdint>

#include "backup/framework/windows/dialog_window.h"

class EditString;

namespace statwin {

class StatIntervalDialog : public DialogWindow {
 public:
  static constexpr std::uint16_t kStartId = 100, kStepId = 101;

  explicit StatIntervalDialog(int fromProgram);
  std::uint16_t Message(GuiMessage& message) override;
  // box 1 HStart, 2 HStep: 0 or the error (not shown).
  std::uint16_t Validate(int box);

  EditString* StartBox() const { return start_; }
  EditString* StepBox() const { return step_; }

 private:
  EditString* start_ = nullptr;
  EditString* step_ = nullptr;
  int fromProgram_ = 0;
};

// Runs the dialog: 1002 (OK), 1167, or another ending. The graph
// preparation's interval confirmation.
int StatRunIntervalDialog(int fromProgram);

}  // namespace statwin
