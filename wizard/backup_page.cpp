/*
 * Runs the backup step as a chain of timers, so the page returns to the message loop between
 * attempts. The poll timer looks for the calculator and is stopped before backUp starts; the pause
 * timer follows a backup and either starts the polling again or presses Next, as stored in
 * afterPause_. polling_ and afterPause_ tell which timer is running, and OnDestroy relies on them
 * to stop the right one.
 */
#include "wizard/backup_page.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/timer.h"
#include "wizard/backup_rules.h"
#include "wizard/property_sheet.h"

CMyPropertyPage2::CMyPropertyPage2(WizardServices& services) {
  // Without a loader library_ stays unbound, which backUp reports only once a calculator has been
  // found.
  if (services.loadBackup) library_ = services.loadBackup();
}

CMyPropertyPage2::~CMyPropertyPage2() { ReleaseBackup(library_); }

platform::UiPageView CMyPropertyPage2::View() const { return {"backup", {kText}, false, false}; }

void CMyPropertyPage2::OnInitDialog() {
  polling_ = true;
  platform::StartTimer(Window(), kPollTimer, kPollMs);
  playAnimation(true);
}

void CMyPropertyPage2::playAnimation(bool playing) {
  Sheet().Ui().SetAnimation(Sheet().DataFolder() + "/Backup.avi", playing);
}

void CMyPropertyPage2::OnSetActive() { Sheet().PostWizardButtons(0); }

void CMyPropertyPage2::OnDestroy() {
  if (polling_) platform::StopTimer(Window(), kPollTimer);
  polling_ = false;
  if (afterPause_ != AfterPause::kNothing) platform::StopTimer(Window(), kPauseTimer);
  afterPause_ = AfterPause::kNothing;
}

void CMyPropertyPage2::pauseThen(AfterPause what) {
  afterPause_ = what;
  platform::StartTimer(Window(), kPauseTimer, kPauseMs);
}

void CMyPropertyPage2::OnTimer(std::uint32_t timerId) {
  if (timerId == kPauseTimer) {
    // The timer repeats by itself; stopping it at its first tick makes the pause a single one.
    platform::StopTimer(Window(), kPauseTimer);
    const AfterPause what = afterPause_;
    afterPause_ = AfterPause::kNothing;
    if (Sheet().Ending()) return;
    if (what == AfterPause::kPollAgain) {
      playAnimation(true);
      polling_ = true;
      platform::StartTimer(Window(), kPollTimer, kPollMs);
    } else if (what == AfterPause::kPressNext) {
      Sheet().PressNext();
    }
    return;
  }
  if (timerId != kPollTimer || !polling_) return;
  // These returns leave the timer running, so the next tick, 500 ms later, asks again.
  if (Sheet().Disabled() || Sheet().Ending()) return;
  if (!Sheet().Services().calculatorPresent || !Sheet().Services().calculatorPresent()) return;
  platform::StopTimer(Window(), kPollTimer);
  polling_ = false;
  playAnimation(false);
  backUp();
}

void CMyPropertyPage2::backUp() {
  if (!library_.bound) {
    Sheet().ShowMessage(kDllFailed);
    Sheet().EndDialog(CMyPropertySheet::kResultClosed);
    return;
  }
  library_.VQXSetExchangeWindow(reinterpret_cast<void*>(Sheet().Window()));
  const auto& list = Sheet().Services().listBackupFiles;
  // The names are taken before the save so that the new ones can be told apart afterwards: {a}
  // before and {a, b} after gives {b}. Comparison is by name only.
  const std::vector<std::string> before = list ? list() : std::vector<std::string>();
  // Zero means the backup failed; the page then waits 2 s and polls for the calculator from the
  // start.
  if (library_.OnBackupSave() == 0) {
    pauseThen(AfterPause::kPollAgain);
    return;
  }
  if (list) {
    std::vector<std::string> written;
    for (const std::string& file : list())
      if (std::find(before.begin(), before.end(), file) == before.end()) written.push_back(file);
    Sheet().NoteBackupFiles(std::move(written));
  }
  CalculatorVersion calculator;
  library_.GetVersionCode(calculator.deviceInfo1.data(), calculator.osVersion.data(), &calculator.deviceByte);
  switch (DecideAfterBackup(Sheet().Trailer(), calculator)) {
    case BackupVerdict::kHardwareFailed:
      Sheet().ShowMessage(kHardwareFailed);
      Sheet().EndDialog(CMyPropertySheet::kResultClosed);
      return;
    case BackupVerdict::kFinish:
      // With the install page taken out, the same Next press that would open it leads on to the
      // finish page.
      Sheet().RemoveInstallPage();
      pauseThen(AfterPause::kPressNext);
      return;
    case BackupVerdict::kInstall:
      pauseThen(AfterPause::kPressNext);
      return;
  }
}
