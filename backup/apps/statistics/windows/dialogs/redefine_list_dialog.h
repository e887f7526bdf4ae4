#pragma once
// RedefineAsListDialog: asks whether a variable of another kind may be
// deleted and its name given to a new list. Its result is the id of the
// button: 1002 OK, 1003 Cancel.

#include "backup/framework/windows/dialog_window.h"

namespace statwin {

class RedefineAsListDialog : public DialogWindow {
 public:
  RedefineAsListDialog();
};

// Runs the question modally; 1002 or another ending.
int StatConfirmRedefineAsList();

}  // namespace statwin
