#pragma once
// VarManagerWindow: the Variable Manager's folder list. It lists main and
// the user folders with their item counts, marks, locks and search signs
// (all kept in the store's flag bytes, so the variable list sees the same
// state), and creates, renames, locks, unlocks, deletes and searches
// folders. It runs modally and ends with 1000 (Close) or 1022 (a name was
// delivered through "Deliver" of "@APLWORK"). Leaving it clears every mark,
// marker and search sign. One thread (the GUI thread).
#include <cstdint>

#include "backup/apps/varmgr/var_folder_list.h"
#include "backup/apps/varmgr/var_rows_dialog.h"

class DropDownList;
class AppMainWindow;

namespace varmgr {
inline constexpr std::uint16_t kInputId = 1022;
inline constexpr std::uint16_t kSelectorId = 2502;
inline constexpr std::uint16_t kCreateFolder = 2101;
inline constexpr std::uint16_t kUnlock = 2102;
inline constexpr std::uint16_t kLock = 2103;
inline constexpr std::uint16_t kRename = 2104;
inline constexpr std::uint16_t kDelete = 2105;
inline constexpr std::uint16_t kLibraryFolder = 2106;
inline constexpr std::uint16_t kDeselectAll = 2107;
inline constexpr std::uint16_t kSelectAll = 2108;
inline constexpr std::uint16_t kSearch = 2109;
}  // namespace varmgr

class VarManagerWindow : public VarRowsDialog {
 public:
  VarManagerWindow();
  ~VarManagerWindow() override;

  std::uint16_t Message(GuiMessage& message) override;

  const VarFolderList& Folders() const { return folders_; }
  // The folder carrying the marker (the last one in list order), or null.
  const VarFolderEntry* MarkedFolder() const;

  // The operations behind the menu, with the dialog's answer already given.
  void CreateFolderNamed(const char* name);
  void RenameMarkedTo(const char* name);
  void LockOrUnlock(bool lock);
  void DeleteChosen();
  void SearchFor(const char* name);
  // 1022 after a name was delivered (the window is then done), else 0.
  std::uint16_t DeliverMarked();
  // Opens the list of the marked folder (or "library"); 1022 when a name
  // was delivered there.
  std::uint16_t OpenFolder(const char* folder);

 protected:
  void RefreshRows() override;

 private:
  void RebuildSelector();
  void ChooseCurrentFolder();
  bool AnyFolderMarked() const;

  VarFolderList folders_{};
  char rowRecords_[kVarRows][32] = {};
  VarFolderList selectorFolders_{};
  const char* selectorTexts_[kVarMaxFolders + 1] = {};
  DropDownList* selector_ = nullptr;
};

// Runs the Variable Manager modally over the main window; its result (1000
// or 1022). Installed as the opener of the program output window's button.
std::uint16_t VarRunManager(AppMainWindow* main);
