#include "backup/link/dialogs/error_dialog.h"

ErrorDialog::ErrorDialog(platform::WindowHandle owner) : CalcTextDialog(linkdialogs::kErrorTemplate), owner_(owner) {
  SetTitle("Error");
}

linkdialogs::DialogView ErrorDialog::View() const {
  linkdialogs::DialogView view;
  view.kind = linkdialogs::DialogKind::kError;
  view.buttons = {{linkdialogs::kOkButton, "OK"}};
  view.defaultButton = linkdialogs::kOkButton;
  return view;
}
