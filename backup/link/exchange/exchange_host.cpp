/*
 * Answers the link's callbacks with the exchange's own dialogs. Questions and memory errors go on
 * to the prompt functions, and progress scopes to ProgressScope's static calls. RunWithProgress
 * runs a task behind a new dialog and returns the value the dialog ended with.
 */
#include "backup/link/exchange/exchange_host.h"

#include "backup/link/dialogs/error_dialog.h"
#include "backup/link/dialogs/info_dialog.h"
#include "backup/link/dialogs/progress_dialog.h"
#include "backup/link/exchange/exchange_prompts.h"
#include "backup/link/protocol/link_state.h"

void ExchangeErrorBox(const std::string& caption, const std::string& text) {
  ErrorDialog dialog(ShellExchangeWindow);
  dialog.SetTitle(caption);
  dialog.SetText(text);
  dialog.Run();
}

int ExchangeHost::AskOverwrite(const TransferRecord& record, int flags) { return ExchangeAskOverwrite(record, flags); }

void ExchangeHost::MemoryError(linkproto::LinkProgress*, int code) { ExchangeMemoryError(ShellExchangeWindow, code); }

void ExchangeHost::ErrorBox(const std::string& caption, const std::string& text) { ExchangeErrorBox(caption, text); }

void ExchangeHost::InfoBox(const std::string& caption, const std::string& text) {
  InfoDialog dialog;
  dialog.SetTitle(caption);
  dialog.SetText(text);
  dialog.Run();
}

// The display time is ignored: the notice is an ordinary info box.
void ExchangeHost::ClosingNotice(const std::string& caption, const std::string& text, std::uint32_t) {
  InfoBox(caption, text);
}

void ExchangeHost::ItemSkipped(const std::string& folder, const std::string& name, const std::string& reason) {
  ExchangeErrorBox("Error", folder + "\\" + name + " was not written: " + reason);
}

void ExchangeHost::EnterProgressScope(linkproto::LinkProgress*) { ProgressScope::Enter(); }

void ExchangeHost::LeaveProgressScope(linkproto::LinkProgress* dialog, bool success) {
  ProgressScope::Leave(dialog, success);
}

int ExchangeHost::RunWithProgress(const std::function<int(linkproto::LinkProgress*)>& task) {
  ProgressDialog dialog;
  // The task's own progress scope may end the dialog first; the first end
  // counts, so the task's result ends it otherwise.
  dialog.SetTask([&] {
    int result = 0;
    try {
      result = task(&dialog);
    } catch (...) {
      // A task that throws counts as one that returned 0, so the end below is posted on this path
      // too.
      result = 0;
    }
    // Only a task result of 1 ends the dialog with 1; 0 or any other value gives 2.
    dialog.PostEnd(result == 1 ? 1 : 2);
  });
  dialog.SetCancelHandler([] { ExchangeCancelFlag = 1; });
  // Cleared before the dialog runs, so that a cancel left from an earlier run does not count
  // against this task.
  ExchangeCancelFlag = 0;
  return dialog.Run();
}
