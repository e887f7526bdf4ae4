#pragma once
// The small dialogs the Variable Manager's windows share, each run modally
// by its caller: a new name for a folder or variable, the variable-type
// filter, and the folder to move or copy to. Answers are written only on
// OK. One thread (the GUI thread).
#include <cstdint>

#include "backup/apps/varmgr/var_folder_list.h"
#include "backup/framework/windows/dialog_window.h"

class EditString;
class DropDownList;

namespace varmgr {
inline constexpr std::uint16_t kDialogFieldId = 2503;
}

// The old name above a "To:" field of at most 8 bytes. OK with a non-empty
// field copies it into newName (9 bytes) and ends with 1002; OK with an
// empty field does nothing.
class VarNameDialog : public DialogWindow {
 public:
  VarNameDialog(const char* title, const char* oldName, char* newName);
  std::uint16_t Message(GuiMessage& message) override;
  EditString* Field() const { return field_; }

 private:
  EditString* field_ = nullptr;
  char* newName_ = nullptr;
};

// The type filter: "ALL" to "MEM", codes 1 to 13; the answer starts at 1.
class VarTypeDialog : public DialogWindow {
 public:
  explicit VarTypeDialog(int* filter);
  std::uint16_t Message(GuiMessage& message) override;
  DropDownList* Selector() const { return selector_; }

 private:
  DropDownList* selector_ = nullptr;
  int* filter_ = nullptr;
  int chosen_ = 1;
};

// The target folder: the folder list with "library"; the current folder is
// preselected and the first answer. folder holds 9 bytes.
class VarTargetFolderDialog : public DialogWindow {
 public:
  VarTargetFolderDialog(char* folder, const char* title, const char* text);
  std::uint16_t Message(GuiMessage& message) override;
  DropDownList* Selector() const { return selector_; }

 private:
  DropDownList* selector_ = nullptr;
  char* folder_ = nullptr;
  char chosen_[9] = {};
  VarFolderList folders_{};
  const char* texts_[kVarMaxFolders + 1] = {};
};
