#pragma once
// The progress dialog of transfers (template 164): title, text, a bar and
// Cancel. Run starts a worker thread that runs the task while the calling
// thread runs the dialog; the task ends the dialog by posting the end
// message (PostEnd) with 1 for success or 2 for failure, and reports
// progress through the bar calls, which run on the dialog's thread while
// the worker waits.
//
// A task that returns without ending the dialog ends it with 2, so that a
// faulty task cannot leave the caller waiting for ever; Run returns only
// after the worker has finished.
//
// Cancel does not end the dialog: it calls the cancel handler (the
// exchange's sets its cancel flag, which the running transfer obeys).

#include <functional>
#include <memory>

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
  Bar BarState() const { return bar_; }

 private:
  static constexpr std::uint32_t kRangeMessage = 0x7F10;
  static constexpr std::uint32_t kStepMessage = 0x7F11;
  static constexpr std::uint32_t kStepItMessage = 0x7F12;

  linkdialogs::DialogView View() const override;
  void OnInitDialog() override;
  void OnCancel() override;
  std::intptr_t OnMessage(const platform::Message& message) override;
  void AfterClose() override;
  // Runs a bar change on the dialog's thread (directly when it is not open).
  void barCall(std::uint32_t code, std::uintptr_t first, std::intptr_t second);
  void applyBar(std::uint32_t code, std::uintptr_t first, std::intptr_t second);

  Task task_;
  std::function<void()> cancelHandler_;
  std::unique_ptr<platform::Thread> worker_;
  Bar bar_;
};
