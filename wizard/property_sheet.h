#pragma once
// CMyPropertySheet: the wizard itself. It holds the pages (connect, backup,
// install, finish), finds and
// checks the OS data file, decides once at start which pages take part, and
// asks before the user cancels. It runs modally on the calling thread, which
// owns its windows: everything happens in the handlers of its messages and
// timers.
//
// Boxes are modal: the sheet is disabled and runs a nested message loop
// until the box is answered, so timers and the updating library's messages
// keep being handled meanwhile.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/message.h"
#include "platform/modal_loop.h"
#include "wizard/os_data_file.h"
#include "wizard/property_page.h"
#include "wizard/wizard_services.h"

class CMyPropertyPage1;
class CMyPropertyPage2;
class CMyPropertyPage5;
class CMyPropertyPage6;

// How a run of the wizard ended.
enum class WizardOutcome {
  kRunning,
  kInstalled,        // the OS was written; Finish pressed
  kNoDataFile,       // no TLOSDATA.BIN in the data folder; Finish pressed
  kNothingInstalled, // Finish pressed without an install
  kCancelled,        // the user cancelled and confirmed
  kFailed,           // a message ended the wizard (FailureText)
  kTimedOut,         // the time given up front ran out
  kNoDevice,         // unattended, and no calculator is configured to wait for
};

class CMyPropertySheet {
 public:
  static constexpr std::intptr_t kResultFinished = 1;
  static constexpr std::intptr_t kResultClosed = 2;

  // Window messages of the sheet (below the updating library's 0x600).
  static constexpr std::uint32_t kMsgSetWizardButtons = 0x501;  // first: button mask
  static constexpr std::uint32_t kMsgPressButton = 0x502;       // first: platform::UiButton
  static constexpr std::uint32_t kMsgUiInput = 0x503;           // first: kind, second: button or answer
  static constexpr std::uint32_t kMsgStop = 0x504;              // a signal asks the run to end
  static constexpr std::uint32_t kGiveUpTimer = 0x3010;

  // Constructs the pages, in the order install, backup, connect, finish, so
  // the install page loads the updating library before the backup page
  // loads the backup library.
  CMyPropertySheet(std::string dataFolder, std::int64_t ownerWindow, WizardServices services);
  ~CMyPropertySheet();
  CMyPropertySheet(const CMyPropertySheet&) = delete;
  CMyPropertySheet& operator=(const CMyPropertySheet&) = delete;

  // Gives up (kTimedOut) after `ms` of the current clock; 0 never.
  void SetGiveUpAfterMs(std::uint32_t ms) { giveUpMs_ = ms; }

  // Runs the sheet until it closes; returns kResultFinished or kResultClosed.
  std::intptr_t DoModal();

  // Ends the run as cancelled without asking (a signal such as SIGTERM):
  // boxes take their defaults, the libraries' work is cancelled, and the
  // sheet closes as after a confirmed cancel. Any thread, any time; before
  // DoModal it makes the run end as soon as it starts.
  void RequestStop();

  WizardOutcome Outcome() const { return outcome_; }
  const std::string& FailureText() const { return failureText_; }

  // --- for the pages ---
  WizardServices& Services() { return services_; }
  platform::UiPort& Ui() { return *services_.ui; }
  const std::string& DataFolder() const { return dataFolder_; }
  const std::string& ImagePath() const { return imagePath_; }
  bool DataFilePresent() const { return dataFilePresent_; }
  const OsDataTrailer& Trailer() const { return trailer_; }
  const std::string& Title() const { return title_; }
  platform::WindowHandle Window() const { return window_; }

  // Takes a page out of the sheet; a page it no longer holds is ignored.
  void RemovePage(WizardPage& page);
  // The backup page found that the calculator already runs this OS.
  void RemoveInstallPage();
  // Presses Next, as the platform's press-button message sent to the sheet.
  void PressNext();
  // Posts the set-wizard-buttons message (kUi*Button mask).
  void PostWizardButtons(unsigned mask);
  void EnableCancel(bool enabled);
  // Ends the modal run with `result` (the first end counts).
  void EndDialog(std::intptr_t result);
  bool Ending() const { return ending_; }
  // True while a box is open (the sheet is disabled).
  bool Disabled() const { return !boxLoops_.empty(); }
  bool IsActivePage(const WizardPage& page) const { return active_ == &page; }
  // A modal box with OK and the application name as caption.
  void ShowMessage(const std::string& text);
  // A box that explains why the wizard keeps trying (it does not end the
  // wizard): shown when `text` differs from the last notice of `topic`; an
  // empty text forgets the topic's last notice.
  void ShowNotice(const std::string& topic, const std::string& text);
  // The backup page reports the files its backup wrote.
  void NoteBackupFiles(std::vector<std::string> files);
  // The install page reports that the OS was written.
  void NoteInstalled() { installed_ = true; }
  // Records why the wizard is about to end with a message.
  void NoteFailure(const std::string& text);

  // The sheet's title for an owner window's text: the text less its last 23
  // characters (the length of " - InstallShield Wizard"), or the caption
  // when there is no owner.
  static std::string TitleFromOwner(const std::optional<std::string>& ownerText);

 private:
  std::intptr_t Proc(const platform::Message& message);
  bool OnInitDialog();
  void Activate(WizardPage& page);
  void HandlePress(platform::UiButton button);
  void OnCancel();
  platform::UiAnswer RunBox(const platform::UiBox& box);
  void GiveUp();
  // Ends the run now with `outcome` (kTimedOut or kCancelled).
  void StopRun(WizardOutcome outcome);

  WizardServices services_;
  std::string dataFolder_;
  std::int64_t owner_ = 0;
  std::string title_;
  std::string imagePath_;
  std::string tempFile_;  // the expanded image, removed with the sheet
  std::unique_ptr<platform::FileClaim> tempClaim_;  // held while the image is this run's
  bool dataFilePresent_ = false;
  OsDataTrailer trailer_;

  // Members in construction order; destroyed finish, connect, backup, install.
  std::unique_ptr<CMyPropertyPage1> install_;
  std::unique_ptr<CMyPropertyPage2> backup_;
  std::unique_ptr<CMyPropertyPage5> connect_;
  std::unique_ptr<CMyPropertyPage6> finish_;
  std::vector<WizardPage*> pages_;  // those taking part, in order
  WizardPage* active_ = nullptr;

  std::atomic<platform::WindowHandle> window_{platform::kNoWindow};
  std::atomic<bool> stopRequested_{false};
  std::unique_ptr<platform::ModalLoop> loop_;
  std::vector<std::pair<platform::ModalLoop*, platform::UiAnswer>> boxLoops_;  // open boxes and their defaults
  bool ending_ = false;
  std::intptr_t result_ = kResultClosed;
  bool cancelEnabled_ = true;
  bool installed_ = false;
  std::uint32_t giveUpMs_ = 0;
  WizardOutcome outcome_ = WizardOutcome::kRunning;
  std::string failureText_;
  std::vector<std::pair<std::string, std::string>> notices_;  // topic, last text shown
};
