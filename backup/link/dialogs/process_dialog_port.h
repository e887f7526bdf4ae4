#pragma once
// The dialogs' port when no other is set: each dialog is shown on the
// process's interactive UI port (platform/ui_port_hook.h) when a program
// installed one, in front of the program's own screen through a lease that
// lasts while the dialog is open; without one, on the unattended port,
// where every box takes its default answer at once.
//
// A dialog's calls (open, texts, bar, close) all come from the dialog's own
// thread, and dialogs nest per thread (a question opened by a transfer's
// worker while the progress dialog is open on the caller's thread), so each
// call goes to the newest dialog opened on the calling thread.

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "backup/link/dialogs/dialog_port.h"

namespace platform {
class UiPort;
}

namespace linkdialogs {

class ProcessDialogPort final : public DialogPort {
 public:
  // `unattended`: the port for dialogs opened while no process port is
  // installed; kept alive by the caller.
  explicit ProcessDialogPort(DialogPort& unattended);
  ~ProcessDialogPort() override;

  void Opened(const DialogView& view, DialogPress press) override;
  void TextsChanged(const DialogView& view) override;
  void ProgressChanged(int position, int low, int high) override;
  void Closed() override;

 private:
  struct OpenDialog {
    std::thread::id thread;
    std::unique_ptr<platform::UiPort> lease;  // none on the unattended port
    std::unique_ptr<DialogPort> own;          // the dialog port over the lease
    DialogPort* target = nullptr;
  };
  // The target of the newest dialog of the calling thread, or null.
  DialogPort* current();

  DialogPort& unattended_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<OpenDialog>> open_;  // oldest first
};

}  // namespace linkdialogs
