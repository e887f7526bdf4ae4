#pragma once
// The Store Data and Recall Data dialog of the graph and table windows:
// the kind of data ("PICT", "LIST" or "GMEM"), a list of folders and, to
// store, a line for the new name, or, to recall, the folder's items of
// that kind. OK writes the chosen folder and item name into the caller's
// buffers (at least 9 bytes each); the caller stores or recalls. Stored
// lists named "list1" .. "list6" go to the six system lists.

#include <cstdint>
#include <string>

#include "backup/framework/windows/dialog_window.h"

class DropDownSelectionBox;
class ValueEditLine;

inline constexpr int kDataSelectFolders = 89;
inline constexpr int kDataSelectFolderBytes = 22;

// main, then the user folders in directory order: at most 89 names of up
// to 8 bytes, each in a 22-byte slot of table (NUL-padded). The count.
int VarListFolderNames(char table[kDataSelectFolders * kDataSelectFolderBytes], int mode);

// What Store does with a typed name: cut at the last whole character
// within 8 bytes; for lists, "list1" .. "list6" become folder "system" and
// the system list's two-byte name. 0 with the buffers filled, 1 when the
// name is refused (its message was shown).
int DataSelectStoreTarget(const char* typed, std::uint8_t type, const char* folder, char* folderOut, char* nameOut);

class DataSelectDialog : public DialogWindow {
 public:
  static constexpr std::uint16_t kFolderListId = 2083;
  static constexpr std::uint16_t kNameId = 2084;

  // Recall (recall = 1): the item list filled from the folder named in
  // folderBuffer, its first entry chosen.
  DataSelectDialog(const char* title, char* folderBuffer, char* nameBuffer, std::uint8_t type, int recall);
  // Store: a name line.
  DataSelectDialog(const char* title, char* folderBuffer, char* nameBuffer, std::uint8_t type);

  std::uint16_t Message(GuiMessage& message) override;
  Widget* DefaultFocusChild() override;

  int FillFolders();
  void FillItems(const char* folder);
  DropDownSelectionBox* FolderList() const { return folders_; }
  DropDownSelectionBox* ItemList() const { return items_; }
  ValueEditLine* NameLine() const { return nameLine_; }
  // OK: true when the buffers hold the choice and the dialog may close.
  bool Accept();

 private:
  void Build(const char* title);
  std::string SelectedFolder();

  char folderTable_[kDataSelectFolders * kDataSelectFolderBytes] = {};
  int folderCount_ = 0;
  char* folderBuffer_ = nullptr;
  char* nameBuffer_ = nullptr;
  int recall_ = 0;
  std::uint8_t type_ = 0;
  DropDownSelectionBox* folders_ = nullptr;
  DropDownSelectionBox* items_ = nullptr;
  ValueEditLine* nameLine_ = nullptr;
};
