#pragma once
// The question dialogs of the exchange: template 182 asks whether to
// overwrite an item that exists, template 185 whether to replace a locked
// one. Buttons 1053 to 1056 (overwrite, overwrite all, skip, skip all) and
// Cancel; Skip is the default, so that no answer given for the user ever
// destroys data.

#include "backup/link/dialogs/calc_text_dialog.h"

class QuestionDialog final : public CalcTextDialog {
 public:
  explicit QuestionDialog(int templateId);

  // 1 to 4 for the buttons 1053 to 1056, 5 for Cancel, 0 for anything
  // else, also when the dialog has no template and cannot be shown.
  int Ask();

 private:
  linkdialogs::DialogView View() const override;
  void OnCommand(int buttonId) override;
};
