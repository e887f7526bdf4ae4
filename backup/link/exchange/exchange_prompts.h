#pragma once
// What the exchange asks and tells the user while it copies: the overwrite
// questions with their remembered answers, the memory error box, and the
// two nesting scopes of a transfer (answers, progress).
//
// The module values are plain: one job runs at a time, and while a dialog
// runs its worker thread is the only one that changes them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "backup/link/protocol/link_host.h"
#include "platform/message.h"

struct TransferRecord;

// The window that owns the exchange's boxes and dialogs (none: no owner).
extern platform::WindowHandle ShellExchangeWindow;

// Remembered answers: existing, locked, in use, used.
struct OverwriteAnswerSet {
  int existing = 0;
  int locked = 0;
  int inUse = 0;
  int used = 0;
};
OverwriteAnswerSet& OverwriteAnswers();

// Flags: 1 exists, 2 locked, 4 in use, 8 used. Answers: 1 overwrite, 2
// overwrite all, 3 skip, 4 skip all, 5 cancel, 0 no question shown (also
// for no flag). A locked item answered with a skip is noted as kept.
int ExchangeAskOverwrite(const TransferRecord& request, int flags);

// A locked item that a write passed over, with the record that was to be
// written in its place (as the source gave it).
struct KeptLockedItem {
  std::string folder;
  std::string name;
  std::vector<std::uint8_t> record;
};
// The locked items that writes passed over since the last take, in the
// order met; taking empties the list. A job that skips locked items
// without asking (the restore's presets) would otherwise report success
// with nothing said about them.
std::vector<KeptLockedItem> TakeKeptLockedItems();
// Tells the person which locked items a job kept as they were, naming each
// "folder\name" (one box; nothing when the list is empty).
void ExchangeReportKeptItems(const std::vector<KeptLockedItem>& items);
// The error box for a memory error code: 1 "Insufficient space", 2 "File
// limit reached", 4 "Folder limit reached", else "Unknown memory error %.2x".
void ExchangeMemoryError(platform::WindowHandle window, int code);

// Resets the remembered answers when the outermost scope ends.
class AnswerScope {
 public:
  AnswerScope();
  ~AnswerScope();
  AnswerScope(const AnswerScope&) = delete;
  AnswerScope& operator=(const AnswerScope&) = delete;
};

// One step that reports to a progress dialog. When the outermost step ends
// it ends the dialog with 1 (marked successful) or 2; an unsuccessful step,
// or a nested successful one while the cancel flag is set, clears the flag.
class ProgressScope {
 public:
  explicit ProgressScope(linkproto::LinkProgress* dialog);
  ~ProgressScope();
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
  void MarkSuccessful() { successful_ = true; }
  static int Depth();

  // The same as a scope object, for callers that enter and leave apart.
  static void Enter();
  static void Leave(linkproto::LinkProgress* dialog, bool successful);

 private:
  linkproto::LinkProgress* dialog_;
  bool successful_ = false;
};
