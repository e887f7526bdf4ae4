#include "backup/link/dialogs/info_dialog.h"

#include "platform/timer.h"

InfoDialog::InfoDialog() : CalcTextDialog(linkdialogs::kInfoTemplate) { SetTitle("Error"); }

linkdialogs::DialogView InfoDialog::View() const {
  linkdialogs::DialogView view;
  view.kind = linkdialogs::DialogKind::kInformation;
  return view;
}

void InfoDialog::OnInitDialog() { platform::StartTimer(Window(), kCloseTimerId, kShowMs); }

void InfoDialog::OnTimer(std::uint32_t timerId) {
  if (timerId == kCloseTimerId) EndDialog(0);
}

void InfoDialog::OnClosing() { platform::StopTimer(Window(), kCloseTimerId); }
