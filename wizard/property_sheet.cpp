#include "wizard/property_sheet.h"

#include <algorithm>
#include <filesystem>

#include "platform/file_lookup.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "wizard/backup_page.h"
#include "wizard/connect_page.h"
#include "wizard/finish_page.h"
#include "wizard/install_page.h"

namespace {

constexpr char kCaption[] = "Tesselon OS Update";
constexpr char kDataFileName[] = "TLOSDATA.BIN";
constexpr std::size_t kOwnerSuffixLength = 23;  // " - InstallShield Wizard"

// The data file is there but cannot be read: saying "not enough disk
// space" would send the person looking in the wrong place.
std::string UnreadableDataFileText(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return "The data file " + path + " cannot be read: it is a folder.";
  return "The data file " + path + " cannot be read: check its permissions.";
}

}  // namespace

CMyPropertySheet::CMyPropertySheet(std::string dataFolder, std::int64_t ownerWindow, WizardServices services)
    : services_(std::move(services)), dataFolder_(std::move(dataFolder)), owner_(ownerWindow), title_(kCaption) {
  install_ = std::make_unique<CMyPropertyPage1>(services_);
  backup_ = std::make_unique<CMyPropertyPage2>(services_);
  connect_ = std::make_unique<CMyPropertyPage5>();
  finish_ = std::make_unique<CMyPropertyPage6>();
  pages_ = {connect_.get(), backup_.get(), install_.get(), finish_.get()};
}

CMyPropertySheet::~CMyPropertySheet() {
  if (!tempFile_.empty()) {
    std::error_code ec;
    std::filesystem::remove(tempFile_, ec);
  }
  tempClaim_.reset();
  finish_->Destroy();
  connect_->Destroy();
  backup_->Destroy();
  install_->Destroy();
  if (services_.ui) services_.ui->SetInputHandler(nullptr);
  if (window_ != platform::kNoWindow) platform::RemoveWindow(window_.exchange(platform::kNoWindow));
  // The pages go with their members: finish, connect, backup (which frees
  // the backup library), then install, which frees the updating library.
  finish_.reset();
  connect_.reset();
  backup_.reset();
  install_.reset();
}

std::string CMyPropertySheet::TitleFromOwner(const std::optional<std::string>& ownerText) {
  if (!ownerText) return kCaption;
  const std::string& text = *ownerText;
  return text.size() <= kOwnerSuffixLength ? std::string() : text.substr(0, text.size() - kOwnerSuffixLength);
}

std::intptr_t CMyPropertySheet::DoModal() {
  window_ = platform::OpenWindow([this](const platform::Message& message) { return Proc(message); });
  platform::WindowHandle window = window_;
  services_.ui->SetInputHandler([window](const platform::UiInput& input) {
    std::intptr_t value = input.kind == platform::UiInput::Kind::kButton ? static_cast<std::intptr_t>(input.button)
                                                                         : static_cast<std::intptr_t>(input.answer);
    platform::PostToWindow(window, kMsgUiInput, static_cast<std::uintptr_t>(input.kind), value);
  });
  services_.ui->SetTitle(title_);
  loop_ = std::make_unique<platform::ModalLoop>();
  if (giveUpMs_ > 0) platform::StartTimer(window_, kGiveUpTimer, giveUpMs_);
  // A stop asked for before the window existed is acted on first thing.
  if (stopRequested_) platform::PostToWindow(window_, kMsgStop);
  OnInitDialog();
  loop_->Run();
  platform::StopTimer(window_, kGiveUpTimer);
  if (outcome_ == WizardOutcome::kRunning) {
    if (result_ == kResultFinished)
      outcome_ = installed_ ? WizardOutcome::kInstalled
                 : !dataFilePresent_ ? WizardOutcome::kNoDataFile
                                     : WizardOutcome::kNothingInstalled;
    else
      outcome_ = WizardOutcome::kCancelled;
  }
  return result_;
}

bool CMyPropertySheet::OnInitDialog() {
  // The base initialisation activates the first page.
  Activate(*pages_.front());
  if (ending_) return true;

  title_ = TitleFromOwner(owner_ != 0 && services_.ownerText ? services_.ownerText(owner_) : std::nullopt);
  services_.ui->SetTitle(title_);

  std::optional<std::filesystem::path> found = platform::FindFileNoCase(dataFolder_, kDataFileName);
  const bool noDevice = found && services_.deviceConfigured && !services_.deviceConfigured();
  if (noDevice && services_.unattended && giveUpMs_ == 0) {
    // Nothing can change under an unattended run: waiting would never end,
    // so it ends before the data file is even expanded.
    outcome_ = WizardOutcome::kNoDevice;
    ShowMessage(CMyPropertyPage5::kNoDeviceText);
    EndDialog(kResultClosed);
    return true;
  }
  if (!found) {
    dataFilePresent_ = false;
    RemovePage(*backup_);
    RemovePage(*install_);
  } else {
    dataFilePresent_ = true;
    imagePath_ = dataFolder_ + "/" + found->filename().string();
    OsDataResult expanded = WizExpandOsDataFile(imagePath_, &tempClaim_);
    if (expanded != OsDataResult::kOk) {
      ShowMessage(expanded == OsDataResult::kUnreadable    ? UnreadableDataFileText(imagePath_)
                  : expanded == OsDataResult::kNoDiskSpace ? "There is not enough disk space."
                                                           : "Invalid data format!");
      EndDialog(kResultClosed);
      return true;
    }
    tempFile_ = imagePath_;
    OsDataResult checked = WizCheckOsDataFile(imagePath_, trailer_);
    if (checked != OsDataResult::kOk) {
      ShowMessage(checked == OsDataResult::kNoDiskSpace ? "There is not enough disk space." : "Invalid data format!");
      EndDialog(kResultClosed);
      return true;
    }
  }
  if (dataFilePresent_ && services_.loaderProblem) {
    const std::string problem = services_.loaderProblem();
    if (!problem.empty()) {
      // What the person must configure comes first: without a device the
      // loader is judged for no calculator at all (in a build tree it is
      // the simulated calculator's, refused for anything but a sim: one).
      if (noDevice) ShowNotice("devices", CMyPropertyPage5::kNoDeviceText);
      ShowMessage(problem);
      EndDialog(kResultClosed);
      return true;
    }
  }
  if (!dataFilePresent_) RemovePage(*connect_);
  // OSDead set: an earlier write did not end in success, so the calculator
  // cannot be backed up now; the wizard goes from connect to install.
  if (services_.readOsDead && services_.readOsDead() != 0) RemovePage(*backup_);
  return true;
}

void CMyPropertySheet::Activate(WizardPage& page) {
  if (active_ == &page) return;
  active_ = &page;
  services_.ui->ShowPage(page.View());
  if (!page.Created()) page.Create(*this);
  if (!ending_ && active_ == &page) page.OnSetActive();
}

void CMyPropertySheet::RemovePage(WizardPage& page) {
  auto it = std::find(pages_.begin(), pages_.end(), &page);
  if (it == pages_.end()) return;
  if (active_ == &page && pages_.size() > 1) {
    WizardPage* next = it + 1 != pages_.end() ? *(it + 1) : *(it - 1);
    page.OnKillActive();
    Activate(*next);
  }
  pages_.erase(std::find(pages_.begin(), pages_.end(), &page));
  page.Destroy();
}

void CMyPropertySheet::RemoveInstallPage() { RemovePage(*install_); }

void CMyPropertySheet::PressNext() {
  platform::SendToWindow(window_, kMsgPressButton, static_cast<std::uintptr_t>(platform::UiButton::kNext));
}

void CMyPropertySheet::PostWizardButtons(unsigned mask) {
  platform::PostToWindow(window_, kMsgSetWizardButtons, mask);
}

void CMyPropertySheet::EnableCancel(bool enabled) {
  cancelEnabled_ = enabled;
  services_.ui->EnableCancel(enabled);
}

void CMyPropertySheet::EndDialog(std::intptr_t result) {
  if (ending_) return;
  ending_ = true;
  result_ = result;
  if (loop_) loop_->End(result);
}

void CMyPropertySheet::NoteFailure(const std::string& text) {
  if (outcome_ != WizardOutcome::kRunning) return;
  outcome_ = WizardOutcome::kFailed;
  failureText_ = text;
}

void CMyPropertySheet::ShowMessage(const std::string& text) {
  NoteFailure(text);
  platform::UiBox box;
  box.text = text;
  box.caption = services_.applicationName;
  box.icon = platform::UiIcon::kError;
  box.defaultAnswer = platform::UiAnswer::kOk;
  RunBox(box);
}

void CMyPropertySheet::NoteBackupFiles(std::vector<std::string> files) { finish_->SetBackupFiles(std::move(files)); }

void CMyPropertySheet::ShowNotice(const std::string& topic, const std::string& text) {
  auto it = std::find_if(notices_.begin(), notices_.end(), [&](const auto& notice) { return notice.first == topic; });
  if (it == notices_.end()) it = notices_.insert(notices_.end(), {topic, std::string()});
  if (it->second == text) return;
  it->second = text;
  if (text.empty() || ending_) return;
  platform::UiBox box;
  box.text = text;
  box.caption = services_.applicationName;
  box.icon = platform::UiIcon::kWarning;
  box.defaultAnswer = platform::UiAnswer::kOk;
  RunBox(box);
}

platform::UiAnswer CMyPropertySheet::RunBox(const platform::UiBox& box) {
  platform::ModalLoop loop;
  boxLoops_.emplace_back(&loop, box.defaultAnswer);
  services_.ui->ShowBox(box);
  std::intptr_t answer = loop.Run();
  boxLoops_.erase(std::find_if(boxLoops_.begin(), boxLoops_.end(), [&](const auto& open) { return open.first == &loop; }));
  if (loop.QuitSeen()) return box.defaultAnswer;
  return static_cast<platform::UiAnswer>(answer);
}

std::intptr_t CMyPropertySheet::Proc(const platform::Message& message) {
  switch (message.code) {
    case kMsgSetWizardButtons:
      services_.ui->SetWizardButtons(static_cast<unsigned>(message.first));
      return 0;
    case kMsgPressButton:
      HandlePress(static_cast<platform::UiButton>(message.first));
      return 0;
    case kMsgUiInput:
      if (message.first == static_cast<std::uintptr_t>(platform::UiInput::Kind::kAnswer)) {
        if (!boxLoops_.empty()) boxLoops_.back().first->End(message.second);
      } else if (boxLoops_.empty()) {
        HandlePress(static_cast<platform::UiButton>(message.second));
      }
      return 0;
    case platform::kMsgTimer:
      if (message.first == kGiveUpTimer) GiveUp();
      return 0;
    case kMsgStop:
      // Once the calculator has accepted the new system a signal (closing
      // the terminal on the finish page sends one) takes nothing away.
      StopRun(installed_ ? WizardOutcome::kInstalled : WizardOutcome::kCancelled);
      return 0;
    default:
      return 0;
  }
}

void CMyPropertySheet::HandlePress(platform::UiButton button) {
  if (ending_) return;
  switch (button) {
    case platform::UiButton::kNext: {
      auto it = std::find(pages_.begin(), pages_.end(), active_);
      if (it == pages_.end() || it + 1 == pages_.end()) return;
      active_->OnKillActive();
      Activate(**(it + 1));
      return;
    }
    case platform::UiButton::kFinish:
      EndDialog(kResultFinished);
      return;
    case platform::UiButton::kCancel:
      if (cancelEnabled_) OnCancel();
      return;
    case platform::UiButton::kBack:
      return;  // no page offers Back
  }
}

void CMyPropertySheet::OnCancel() {
  platform::UiBox box;
  box.text = "Are you sure you want to cancel installation?";
  box.caption = title_;
  box.yesNo = true;
  box.icon = platform::UiIcon::kWarning;
  box.defaultAnswer = platform::UiAnswer::kNo;
  if (RunBox(box) != platform::UiAnswer::kYes || ending_) return;
  outcome_ = WizardOutcome::kCancelled;
  EndDialog(kResultClosed);
}

void CMyPropertySheet::GiveUp() {
  platform::StopTimer(window_, kGiveUpTimer);
  // Once the calculator has confirmed the new system, running out of time
  // while the page counts down to the finish page takes nothing away.
  StopRun(installed_ ? WizardOutcome::kInstalled : WizardOutcome::kTimedOut);
}

void CMyPropertySheet::RequestStop() {
  stopRequested_ = true;
  const platform::WindowHandle window = window_;
  if (window != platform::kNoWindow) platform::PostToWindow(window, kMsgStop);
}

void CMyPropertySheet::StopRun(WizardOutcome outcome) {
  if (ending_) return;
  if (outcome_ == WizardOutcome::kRunning) outcome_ = outcome;
  for (auto& [loop, defaultAnswer] : boxLoops_) loop->End(static_cast<std::intptr_t>(defaultAnswer));
  EndDialog(kResultClosed);
  // This thread may be inside a library's dialog (a backup's exchange):
  // cancelling it there lets the call return, and the loops above unwind.
  if (services_.cancelLibraryWork) services_.cancelLibraryWork();
  install_->StopForEnd();
}
