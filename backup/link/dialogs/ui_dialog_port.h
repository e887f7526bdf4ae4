#pragma once
// The dialogs through a UI port (platform/ui_port.h) that the dialogs own:
// the terminal front end, its unattended (--yes) mode, or the scripted port
// of tests.
//
//   progress     a page "progress" with the title, the text as its status
//                line, the bar, and Cancel (button 2)
//   error        a box with OK (button 1), error icon
//   information  the status line "title: text" (it closes itself)
//   question     a box with Yes (the first answer button, 1053) and No
//                (1055), No by default: an unattended run never overwrites
//
// The port's input handler is taken over by this object, so the port must
// not be one that a wizard uses for its own boxes.

#include <mutex>

#include "backup/link/dialogs/dialog_port.h"
#include "platform/ui_port.h"

namespace linkdialogs {

class UiDialogPort final : public DialogPort {
 public:
  explicit UiDialogPort(platform::UiPort& port);
  ~UiDialogPort() override;
  UiDialogPort(const UiDialogPort&) = delete;
  UiDialogPort& operator=(const UiDialogPort&) = delete;

  void Opened(const DialogView& view, DialogPress press) override;
  void TextsChanged(const DialogView& view) override;
  void ProgressChanged(int position, int low, int high) override;
  void Closed() override;

 private:
  void onInput(const platform::UiInput& input);

  platform::UiPort& port_;
  std::mutex mutex_;
  DialogPress press_;
  DialogKind kind_ = DialogKind::kError;
  bool open_ = false;
};

}  // namespace linkdialogs
