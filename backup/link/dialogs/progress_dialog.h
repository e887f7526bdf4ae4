#pragma once
// The progress dialog of transfers (template 164): title, text, a bar and
// Cancel. Run starts a worker thread that runs the task while the calling
// thread runs the dialog; the task ends the dialog by posting the end
// message (PostEnd) with 1 for success or 2 for failure, and reports
// progress through the text calls, which run on the dialog's thread while
// the worker waits, and the bar calls, which never wait (below).
//
// A task that returns without ending the dialog ends it with 2, so that a
// faulty task cannot leave the caller waiting for ever; Run returns only
// after the worker has finished.
//
// Cancel does not end the dialog: it calls the cancel handler (the
// exchange's sets its cancel flag, which the running transfer obeys).
//
// The link steps the bar once per 512-byte block, so a transfer of a few
// megabytes steps it tens of thousands of times, far more often than anyone
// can see the bar move. The bar is therefore kept here, under its own lock,
// by whichever thread changes it; the dialog's thread is called (and the
// port told) only when what it shows changes: a new range at once, a new
// whole percentage of the range at most every kRepaintIntervalMs of the
// current clock, except a jump of a tenth of the bar or more and the step
// that reaches the end, which show at once. A step held back is shown by
// the next one that shows. A show is posted to the dialog's thread with the
// bar as it stood, so the transfer never waits for the screen.

#include <functional>
#include <memory>
#include <mutex>

#include "backup/link/dialogs/calc_text_dialog.h"
#include "backup/link/protocol/link_host.h"

namespace platform {
class Thread;
}

class ProgressDialog final : public CalcTextDialog, public linkproto::LinkProgress {
 public:
  using Task = std::function<void()>;

  ProgressDialog();
  ~ProgressDialog() override;

  void SetTask(Task task) { task_ = std::move(task); }
  void SetCancelHandler(std::function<void()> handler) { cancelHandler_ = std::move(handler); }

  // 1 when the dialog ended with 1, else 0.
  int Run() override;

  // The link's progress calls; any thread.
  void SetTitle(const std::string& title) override { CalcTextDialog::SetTitle(title); }
  void SetText(const std::string& text) override { CalcTextDialog::SetText(text); }
  void SetRange(int low, int high) override;
  void SetStep(int step) override;
  void StepIt() override;
  // Posts the end message with `result` (2 unless told otherwise). Any thread.
  void PostEnd(int result = 2);

  struct Bar {
    int low = 0;
    int high = 100;
    int step = 10;
    int position = 0;
  };
  Bar BarState() const {
    std::lock_guard<std::mutex> lock(barMutex_);
    return bar_;
  }

 private:
  static constexpr std::uint32_t kShowBarMessage = 0x7F10;
  static constexpr std::uint64_t kRepaintIntervalMs = 50;
  static constexpr long long kImmediatePercent = 10;

  linkdialogs::DialogView View() const override;
  void OnInitDialog() override;
  void OnCancel() override;
  std::intptr_t OnMessage(const platform::Message& message) override;
  void AfterClose() override;
  // Shows `bar` (a copy of the bar as it stood) on the dialog's thread,
  // posted, never waited for (directly when the caller owns the dialog or
  // it is not open).
  void showBar(const Bar& bar);
  void applyShowBar(const Bar& bar);
  // Under barMutex_: the bar's shown state as a whole percentage of its
  // range (the position itself for an empty range).
  long long shownKey() const;

  Task task_;
  std::function<void()> cancelHandler_;
  std::unique_ptr<platform::Thread> worker_;
  mutable std::mutex barMutex_;
  Bar bar_;
  long long shownKey_ = -1;  // what the port shows now; -1: nothing yet
  std::uint64_t shownAtMs_ = 0;  // when it was shown, on the current clock
};
