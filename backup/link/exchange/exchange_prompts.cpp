/*
 * Asks the overwrite questions and keeps the state they share during a job: remembered answers,
 * locked items passed over and two nesting depths. ExchangeAskOverwrite picks one question from
 * the flags and first looks for a remembered "all" answer. Skipped locked items collect in a list
 * under a mutex until TakeKeptLockedItems empties it, and ExchangeReportKeptItems can then name
 * them. AnswerScope limits how long answers are remembered, while ProgressScope decides when a
 * step ends its dialog.
 */
#include "backup/link/exchange/exchange_prompts.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "backup/link/dialogs/dialog_port.h"
#include "backup/link/dialogs/error_dialog.h"
#include "backup/link/dialogs/progress_dialog.h"
#include "backup/link/dialogs/question_dialog.h"
#include "backup/link/exchange/computer_connection.h"
#include "backup/link/protocol/link_connection.h"
#include "backup/link/protocol/link_state.h"

platform::WindowHandle ShellExchangeWindow = platform::kNoWindow;

namespace {

std::atomic<int> answerDepth{0};
// Written by a job's worker thread, taken by the caller after the job.
std::mutex keptLock;
std::vector<KeptLockedItem> keptLocked;
std::atomic<int> progressDepth{0};

int ask(int templateId, const std::string& title, const std::string& text) {
  QuestionDialog dialog(templateId);
  dialog.SetTitle(title);
  dialog.SetText(text);
  return dialog.Ask();
}

std::string withPath(const char* pattern, const std::string& folder, const std::string& name) {
  char text[160];
  // snprintf cuts the text to 159 characters and a terminator, so long paths shorten the question
  // instead of overrunning the buffer.
  std::snprintf(text, sizeof text, pattern, folder.c_str(), name.c_str());
  return text;
}

// Asks one of the remembered questions: a remembered 2 or 4 answers it,
// otherwise the answer is asked and a 2 or 4 remembered.
int remembered(int& slot, const std::string& title, const std::string& text) {
  // Answers 1, 3 and 5 are not stored, so the next item is asked about again.
  if (slot == 2 || slot == 4) return slot;
  const int answer = ask(linkdialogs::kOverwriteQuestionTemplate, title, text);
  if (answer == 2 || answer == 4) slot = answer;
  return answer;
}

}  // namespace

OverwriteAnswerSet& OverwriteAnswers() {
  static OverwriteAnswerSet answers;
  return answers;
}

int ExchangeAskOverwrite(const TransferRecord& request, int flags) {
  // A folder path with a "$" in it is reduced by FolderOf, and both the question and the kept item
  // use the result.
  const std::string folder = request.folder.find('$') == std::string::npos ? request.folder : FolderOf(request.folder);
  const std::string& name = request.item;
  auto& answers = OverwriteAnswers();
  // The tests run from locked through in use and used to existing, and the first match decides.
  // Flags 3 (exists and locked) therefore show only the locked question.
  if (flags & 2) {
    int answer = answers.locked;
    if (answer != 2 && answer != 4) {
      answer = ask(linkdialogs::kLockedQuestionTemplate, "Locked File",
                   withPath("Can't overwrite locked file %s\\%s", folder, name));
      // Every answer is stored here, but the test above reuses only 2 and 4; a stored 1, 3 or 5
      // leads to a new question.
      answers.locked = answer;
    }
    // A remembered 4 comes through here as well, so each item skipped without a question is still
    // noted. A request without data is kept with an empty record.
    if (answer == 3 || answer == 4) {
      std::lock_guard<std::mutex> hold(keptLock);
      keptLocked.push_back({folder, name, request.data ? *request.data : std::vector<std::uint8_t>{}});
    }
    return answer;
  }
  if (flags & 4) {
    return remembered(answers.inUse, "Overwrite File In Use?", withPath("Overwrite file %s\\%s in use?", folder, name));
  }
  if (flags & 8) {
    return remembered(answers.used, "Overwrite Used File?", withPath("Overwrite used file %s\\%s?", folder, name));
  }
  if (flags & 1) {
    return remembered(answers.existing, "Overwrite Existing File?", withPath("Overwrite file %s\\%s?", folder, name));
  }
  // Reached only when none of the four known bits is set: flags 0x10 show "Unknown variable error
  // 10", while 0x100 has an empty low byte and gives 0.
  if ((flags & 0xFF) != 0) {
    char text[64];
    std::snprintf(text, sizeof text, "Unknown variable error %.2x", flags & 0xFF);
    return ask(linkdialogs::kOverwriteQuestionTemplate, "Error", text);
  }
  return 0;
}

std::vector<KeptLockedItem> TakeKeptLockedItems() {
  std::vector<KeptLockedItem> items;
  std::lock_guard<std::mutex> hold(keptLock);
  // Swapping under the lock takes the whole list at once, so an item added later waits for the
  // next take.
  items.swap(keptLocked);
  return items;
}

void ExchangeReportKeptItems(const std::vector<KeptLockedItem>& items) {
  if (items.empty()) return;
  std::string text = items.size() == 1 ? "This item is locked on the Tesselon and was kept as it was: "
                                       : "These items are locked on the Tesselon and were kept as they were: ";
  for (std::size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : ", ") + items[i].folder + "\\" + items[i].name;
  ErrorDialog dialog(ShellExchangeWindow);
  dialog.SetTitle("Locked Files Kept");
  dialog.SetText(text);
  dialog.Run();
}

void ExchangeMemoryError(platform::WindowHandle window, int code) {
  ErrorDialog dialog(window);
  dialog.SetTitle("Error");
  dialog.SetText(linkproto::MemoryErrorText(code & 0xFF));
  dialog.Run();
}

AnswerScope::AnswerScope() { ++answerDepth; }

AnswerScope::~AnswerScope() {
  // Nested scopes share the answers, so an "overwrite all" given in an inner scope holds until the
  // outermost one ends.
  if (--answerDepth == 0) OverwriteAnswers() = OverwriteAnswerSet{};
}

ProgressScope::ProgressScope(linkproto::LinkProgress* dialog) : dialog_(dialog) { Enter(); }

ProgressScope::~ProgressScope() { Leave(dialog_, successful_); }

int ProgressScope::Depth() { return progressDepth; }

void ProgressScope::Enter() { ++progressDepth; }

void ProgressScope::Leave(linkproto::LinkProgress* dialog, bool successful) {
  // The count drops even for a null dialog, which keeps Enter and Leave paired. The decrement's
  // own result is used so that the test does not depend on a second read.
  const int depth = --progressDepth;
  if (dialog == nullptr) return;
  if (depth == 0) {
    // Only a ProgressDialog can be ended this way; other progress objects are left alone.
    if (auto* progress = dynamic_cast<ProgressDialog*>(dialog)) progress->PostEnd(successful ? 1 : 2);
  }
  if (!successful || (depth > 0 && ExchangeCancelFlag)) ExchangeCancelFlag = 0;
}
