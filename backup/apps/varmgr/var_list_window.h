#pragma once
// VarListWindow: the variables of one folder, filtered by type, with their
// marks, markers and locks (the store's item flag bytes). Marks, locks,
// moves, copies, renames and deletes items, shows one value, and delivers
// "folder\name" (or the name alone in the current folder) through
// "Deliver" of "@APLWORK". Runs modally over the folder window and ends
// with 1000 (Close) or 2504 (a name was delivered). Rows address their item
// by the stored name. One thread (the GUI thread).
#include <cstdint>
#include <vector>

#include "backup/apps/varmgr/var_list_entries.h"
#include "backup/apps/varmgr/var_rows_dialog.h"

class TextLabel;

namespace varlist {
inline constexpr std::uint16_t kInputId = 2504;
inline constexpr std::uint16_t kUnlock = 2110;
inline constexpr std::uint16_t kLock = 2111;
inline constexpr std::uint16_t kMove = 2112;
inline constexpr std::uint16_t kCopy = 2113;
inline constexpr std::uint16_t kRename = 2114;
inline constexpr std::uint16_t kDelete = 2115;
inline constexpr std::uint16_t kLibraryFolder = 2116;
inline constexpr std::uint16_t kVariableType = 2117;
inline constexpr std::uint16_t kDeselectAll = 2118;
inline constexpr std::uint16_t kSelectAll = 2119;
}  // namespace varlist

class VarListWindow : public VarRowsDialog {
 public:
  VarListWindow(Widget* opener, const char* folder);
  ~VarListWindow() override;

  std::uint16_t Message(GuiMessage& message) override;

  const char* Folder() const { return folder_; }
  int Filter() const { return filter_; }
  const std::vector<VarListEntry>& Entries() const { return entries_; }
  // The stored name of the entry carrying the marker (first in list
  // order), or null.
  const VarListEntry* MarkedEntry() const;

  // The operations behind the menu, with the dialog's answer given.
  void SetFilter(int code);
  void SelectAll(bool on);
  void SwitchToLibrary();
  void LockOrUnlock(bool lock);
  void DeleteChosen();
  void MoveOrCopyTo(const char* target, bool copy);
  void RenameMarkedTo(const char* name);
  // 2504 after a name was delivered (the window is then done), else 0.
  std::uint16_t DeliverMarked();

 protected:
  void RefreshRows() override;

 private:
  bool AnyEntryMarked() const;
  void TakeFocus();

  char folder_[9] = {};
  int filter_ = 1;
  std::vector<VarListEntry> entries_;
  char rowRecords_[kVarRows][32] = {};
  char countText_[11] = {};
  TextLabel* folderLabel_ = nullptr;
  TextLabel* countLabel_ = nullptr;
  // The widget that opened the list, kept as handed over; nothing reads it back.
  [[maybe_unused]] Widget* opener_ = nullptr;
};
