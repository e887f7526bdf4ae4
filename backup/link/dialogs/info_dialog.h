#pragma once
// The information box (template 190, caption "Error" unless a title is
// set): the message and no buttons; it closes itself 2000 ms after it
// opened (on the current clock), with result 0. The link shows its closing
// notice this way.

#include "backup/link/dialogs/calc_text_dialog.h"

class InfoDialog final : public CalcTextDialog {
 public:
  static constexpr std::uint32_t kCloseTimerId = 12297;
  static constexpr std::uint32_t kShowMs = 2000;

  InfoDialog();

 private:
  linkdialogs::DialogView View() const override;
  void OnInitDialog() override;
  void OnTimer(std::uint32_t timerId) override;
  void OnClosing() override;
  void OnCommand(int) override {}  // no buttons: only the timer ends it
};
