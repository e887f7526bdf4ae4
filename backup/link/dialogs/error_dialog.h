#pragma once
// The error box (template 184, caption "Error" unless a title is set): the
// message and a default OK button, which ends it with 1. The owner is the
// window given, or none (the exchange passes its window).

#include "backup/link/dialogs/calc_text_dialog.h"

class ErrorDialog final : public CalcTextDialog {
 public:
  explicit ErrorDialog(platform::WindowHandle owner = platform::kNoWindow);
  platform::WindowHandle Owner() const { return owner_; }

 private:
  linkdialogs::DialogView View() const override;
  platform::WindowHandle owner_;
};
