#pragma once
// The sort dialogs of the list editor: SortCountDialog asks how many lists
// take part (1..6); on OK it asks for each one in turn (SortListDialog,
// a list chosen before is not offered again), checks them (read-only: 47;
// empty or of another length than the base list: 9, nothing sorted) and
// sorts the base list with the others as companions.

#include <cstdint>
#include <string>
#include <vector>

#include "backup/apps/statistics/windows/choices/stat_choice_lists.h"
#include "backup/framework/windows/dialog_window.h"

namespace statwin {

class SortCountDialog : public DialogWindow {
 public:
  // ascending 1 with title 541 "Sort(Ascending)", 0 with 542.
  SortCountDialog(bool ascending, int titleMessage);
  std::uint16_t Message(GuiMessage& message) override;

  StatChoiceBox* Count() const { return count_; }
  // The error of the last OK (0 when sorted or cancelled).
  std::uint16_t LastError() const { return lastError_; }

 private:
  std::uint16_t RunSort(int lists);

  StatChoiceBox* count_ = nullptr;
  bool ascending_ = true;
  int titleMessage_ = 541;
  std::uint16_t lastError_ = 0;
};

class SortListDialog : public DialogWindow {
 public:
  // index from 0; chosen: ids of the lists already chosen (ending in 0).
  SortListDialog(int titleMessage, int listCount, int index, const std::uint16_t* chosen, char folder[9], char name[9],
                 std::uint16_t* id);
  std::uint16_t Message(GuiMessage& message) override;
  StatListChoice* Choice() const { return choice_; }

 private:
  StatListChoice* choice_ = nullptr;
  char* folder_;
  char* name_;
  std::uint16_t* id_;
};

}  // namespace statwin
