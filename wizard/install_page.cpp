/*
 * Drives the update library from the page: StartSequence configures it, loads the image and starts
 * a run, and the library answers with window messages that OnMessage hands to the status, progress
 * and finish handlers. A failed run or a refused start arms the restart timer, which calls
 * StartSequence again. The verify timer and verifyCounter_ carry the page from verification to the
 * final Next press. timerFlag_ tells whether that timer is running, and library_.bound guards the
 * calls that can come after the library is released.
 */
#include "wizard/install_page.h"

#include "platform/clock.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "wizard/property_sheet.h"

namespace {

constexpr int kStatusWaiting = 4;
constexpr int kStatusVerifying = 11;
constexpr int kImageFileType = 3;

}  // namespace

CMyPropertyPage1::CMyPropertyPage1(WizardServices& services) {
  if (services.loadUpdater) library_ = services.loadUpdater();
  // InitializeModule is paired with FinalizeModule, which runs either in the destructor or after a
  // successful run, in both places before the library is released.
  if (library_.bound) library_.procs.InitializeModule();
}

CMyPropertyPage1::~CMyPropertyPage1() {
  if (!library_.bound) return;
  library_.procs.FinalizeModule();
  ReleaseUpdater(library_);
}

platform::UiPageView CMyPropertyPage1::View() const {
  return {"install", {"<Your operations on Tesselon>"}, true, true};
}

// Codes not listed, such as 3 and 8, give an empty text, which OnStatus shows like the others.
std::string CMyPropertyPage1::StatusText(std::uintptr_t code) {
  switch (code) {
    case 0: return "Connection Error.";
    case 1: return "Transfer Canceled.";
    case 2: return "Protocol Error.";
    case 4: return "Waiting for Connection.";
    case 5: return "Negotiation...";
    case 6: return "Preparing for update...";
    case 7: return "Writing...";
    case 9: return "Updating FAT...";
    case 10: return "Analyzing FAT...";
    case 11: return "Verifying ...";
    default: return "";
  }
}

void CMyPropertyPage1::OnInitDialog() {
  PlayAnimation(true);
  if (!library_.bound) {
    Sheet().ShowMessage("Failed to loading DLL.");
    Sheet().EndDialog(CMyPropertySheet::kResultClosed);
    return;
  }
  StartSequence();
}

void CMyPropertyPage1::OnSetActive() { Sheet().PostWizardButtons(0); }

void CMyPropertyPage1::OnDestroy() {
  platform::StopTimer(Window(), kRestartTimer);
  if (timerFlag_) platform::StopTimer(Window(), kVerifyTimer);
  timerFlag_ = false;
}

// Serves the first start and each retry alike, so it sets the interface, loads the file and
// rewinds the bar every time. The library must be bound, which both callers check.
void CMyPropertyPage1::StartSequence() {
  const UpdaterProcs& p = library_.procs;
  p.SetInterface(0, 0, kUsbInterface);
  p.SetParameter(Window(), kModeWord, 1);
  int loaded = p.LoadUpdateFile(Sheet().ImagePath().c_str());
  int fileType = p.GetFileStatus();
  // Both answers must hold: a file that loads but is of another type is refused too, and this ends
  // the wizard without a retry.
  if (loaded != 0 || fileType != kImageFileType) {
    Sheet().ShowMessage("Invalid data format!");
    Sheet().EndDialog(CMyPropertySheet::kResultClosed);
    return;
  }
  bar_.SetRange(0, 100);
  bar_.SetStep(1);
  bar_.SetPos(0);
  ShowBar();
  // A start the library refuses is tried again later, like a failed run.
  if (p.ExecuteUpdate() != 0) platform::StartTimer(Window(), kRestartTimer, kRetryWaitMs);
}

std::intptr_t CMyPropertyPage1::OnMessage(const platform::Message& message) {
  // Reports that arrive while another page is active are dropped, so they cannot change that
  // page's status text or buttons.
  if (!Sheet().IsActivePage(*this)) return 0;
  switch (message.code) {
    case kStatusMessage: OnStatus(message.first); break;
    case kFinishedMessage: OnFinished(message.first, message.second == kFinishedLinkLost); break;
    case kProgressMessage: OnProgress(message.first, message.second); break;
    default: break;
  }
  return 0;
}

void CMyPropertyPage1::ExplainFailure() {
  WizardServices& services = Sheet().Services();
  // The library reports a lost calculator as a connection or protocol
  // error; the person should hear what happened.
  if (services.calculatorPresent && !services.calculatorPresent()) SetStatus(kDisconnectedText);
  const bool two = services.secondCalculatorPresent && services.secondCalculatorPresent();
  // Both notices are sent on each failure, with an empty text when there is nothing to tell.
  Sheet().ShowNotice("calculators", two ? "Only one calculator may be attached: please detach the others." : "");
  Sheet().ShowNotice("files", services.updateFilesProblem ? services.updateFilesProblem() : "");
}

void CMyPropertyPage1::OnStatus(std::uintptr_t code) {
  // Each code but 4, errors included, disables Cancel and calls writeOsDead(1); the matching
  // writeOsDead(0) comes only when a run finishes with result 0.
  if (code != kStatusWaiting) {
    PlayAnimation(false);
    Sheet().EnableCancel(false);
    if (Sheet().Services().writeOsDead) Sheet().Services().writeOsDead(1);
  }
  SetStatus(StatusText(code));
  if (code == kStatusVerifying) {
    timerFlag_ = true;
    // Count 1 means verification is still going on: OnTimer moves the bar but holds the count
    // until OnFinished sets it to 2.
    verifyCounter_ = 1;
    platform::StartTimer(Window(), kVerifyTimer, kVerifyMs);
  }
}

void CMyPropertyPage1::OnProgress(std::uintptr_t done, std::intptr_t total) {
  // A report without a total says nothing about the position.
  if (total <= 0) return;
  // The transfer fills only the first 45 of 100 steps and leaves the rest to the verify timer: 512
  // of 1024 gives 512 * 45 / 1024 = 22. The wide type keeps the product from overflowing 32 bits.
  bar_.SetPos(static_cast<int>(static_cast<unsigned long long>(done) * 45 / static_cast<unsigned long long>(total)));
  ShowBar();
}

void CMyPropertyPage1::OnFinished(std::uintptr_t result, bool linkLost) {
  if (result == 0) {
    SetStatus("Closing connection.");
    if (Sheet().Services().writeOsDead) Sheet().Services().writeOsDead(0);
    // The verify timer is left running here, and from count 2 its ticks play out the closing
    // steps.
    verifyCounter_ = 2;
    Sheet().NoteInstalled();
    // These calls go through the library's procedures, so they must come before ReleaseUpdater.
    library_.procs.Abort();
    library_.procs.FinalizeModule();
    ReleaseUpdater(library_);
    return;
  }
  // A failed run may have been verifying already; its timer must not go on moving the bar during
  // the wait for the retry.
  platform::StopTimer(Window(), kVerifyTimer);
  timerFlag_ = false;
  verifyCounter_ = 0;
  if (Sheet().Ending()) return;
  if (linkLost) SetStatus(kDisconnectedText);
  ExplainFailure();
  // Asked again after the notices, so that a sheet that has ended by now arms no restart.
  if (Sheet().Ending()) return;
  // The 6 s pause runs as a timer, so that a deadline, a signal or the
  // cancel key is heard meanwhile.
  PlayAnimation(true);
  if (library_.bound) platform::StartTimer(Window(), kRestartTimer, kRetryWaitMs);
}

void CMyPropertyPage1::StopForEnd() {
  if (!library_.bound) return;
  // Not running is answered with an error code and changes nothing.
  library_.procs.Abort();
}

void CMyPropertyPage1::OnTimer(std::uint32_t timerId) {
  if (timerId == kRestartTimer) {
    platform::StopTimer(Window(), kRestartTimer);
    // The sheet may have begun to end during the pause, so the state is checked again before a new
    // run.
    if (library_.bound && !Sheet().Ending()) StartSequence();
    return;
  }
  if (timerId != kVerifyTimer || !timerFlag_) return;
  if (verifyCounter_ == 1) {
    bar_.StepIt();
    ShowBar();
  } else if (verifyCounter_ >= 2 && verifyCounter_ <= 34) {
    bar_.StepIt();
    ShowBar();
    ++verifyCounter_;
  } else if (verifyCounter_ == 35) {
    Sheet().EnableCancel(true);
    bar_.SetPos(100);
    ShowBar();
    SetStatus("Complete.");
    ++verifyCounter_;
  } else if (verifyCounter_ >= 36 && verifyCounter_ <= 38) {
    ++verifyCounter_;
  } else if (verifyCounter_ == 39) {
    platform::StopTimer(Window(), kVerifyTimer);
    timerFlag_ = false;
    Sheet().PressNext();
  }
}

void CMyPropertyPage1::SetStatus(const std::string& text) { Sheet().Ui().SetStatusText(text); }

void CMyPropertyPage1::ShowBar() { Sheet().Ui().SetProgress(bar_.Pos(), bar_.High()); }

void CMyPropertyPage1::PlayAnimation(bool playing) {
  Sheet().Ui().SetAnimation(Sheet().DataFolder() + "/OSInstall.avi", playing);
}
