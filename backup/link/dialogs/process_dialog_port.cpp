#include "backup/link/dialogs/process_dialog_port.h"

#include "backup/link/dialogs/ui_dialog_port.h"
#include "platform/ui_port_hook.h"

namespace linkdialogs {

ProcessDialogPort::ProcessDialogPort(DialogPort& unattended) : unattended_(unattended) {}

ProcessDialogPort::~ProcessDialogPort() = default;

DialogPort* ProcessDialogPort::current() {
  std::lock_guard lock(mutex_);
  const std::thread::id self = std::this_thread::get_id();
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    if ((*it)->thread == self) return (*it)->target;
  }
  return nullptr;
}

void ProcessDialogPort::Opened(const DialogView& view, DialogPress press) {
  auto dialog = std::make_unique<OpenDialog>();
  dialog->thread = std::this_thread::get_id();
  dialog->target = &unattended_;
  if (platform::SharedUiPort* shared = platform::ProcessUiPort()) {
    dialog->lease = shared->Lease();
    dialog->own = std::make_unique<UiDialogPort>(*dialog->lease);
    dialog->target = dialog->own.get();
  }
  DialogPort* target = dialog->target;
  {
    std::lock_guard lock(mutex_);
    open_.push_back(std::move(dialog));
  }
  // Unlocked: the port may answer at once, from this call.
  target->Opened(view, std::move(press));
}

void ProcessDialogPort::TextsChanged(const DialogView& view) {
  if (DialogPort* target = current()) target->TextsChanged(view);
}

void ProcessDialogPort::ProgressChanged(int position, int low, int high) {
  if (DialogPort* target = current()) target->ProgressChanged(position, low, high);
}

void ProcessDialogPort::Closed() {
  std::unique_ptr<OpenDialog> dialog;
  {
    std::lock_guard lock(mutex_);
    const std::thread::id self = std::this_thread::get_id();
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
      if ((*it)->thread != self) continue;
      dialog = std::move(*it);
      open_.erase(std::next(it).base());
      break;
    }
  }
  if (!dialog) return;
  dialog->target->Closed();
  // The dialog port gives the lease's input back before the lease ends and
  // the program's screen returns.
  dialog->own.reset();
  dialog->lease.reset();
}

}  // namespace linkdialogs
