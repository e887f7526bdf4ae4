#pragma once
// CMyPropertyPage1, the install page: drives the updating library. It loads
// the library when it is constructed, starts the OS write with the image the
// sheet expanded, shows the library's status, progress and result, marks an
// interrupted write in the profile value OSDead, starts the whole update
// again 6 s after every failure, and moves to the finish page after success.
//
// The library's messages (0x600 status, 0x601 finished, 0x602 progress) are
// acted on only while this page is the active page.
//
// Where the library refuses the image (a bad header or header sum), the
// page says "Invalid data format!" and ends the wizard instead of waiting
// for a run that can never start; a start the library refuses for another
// reason counts as a failed run and is tried again.

#include <string>

#include "wizard/progress_control.h"
#include "wizard/property_page.h"
#include "wizard/updater_binding.h"
#include "wizard/wizard_services.h"

class CMyPropertyPage1 final : public WizardPage {
 public:
  static constexpr std::uint32_t kVerifyTimer = 0x3003;
  static constexpr std::uint32_t kVerifyMs = 500;
  static constexpr std::uint32_t kRetryWaitMs = 6000;
  static constexpr std::uint32_t kRestartTimer = 0x3008;  // a refused start, tried again
  static constexpr std::uint32_t kStatusMessage = 0x600;
  static constexpr std::uint32_t kFinishedMessage = 0x601;
  static constexpr std::uint32_t kProgressMessage = 0x602;
  // Second parameter of the finished message: the run lost the calculator.
  static constexpr std::intptr_t kFinishedLinkLost = 1;
  static constexpr const char* kDisconnectedText = "The calculator was disconnected.";
  static constexpr std::uint32_t kModeWord = 0x400;
  static constexpr int kUsbInterface = 1;

  // Loads the updating library and initialises it.
  explicit CMyPropertyPage1(WizardServices& services);
  // Finalises and frees the library when it is still loaded.
  ~CMyPropertyPage1() override;

  platform::UiPageView View() const override;
  void OnInitDialog() override;
  void OnSetActive() override;
  void OnDestroy() override;
  void OnTimer(std::uint32_t timerId) override;
  std::intptr_t OnMessage(const platform::Message& message) override;

  // The status text of a status code ("" for 3, 8 and unknown codes).
  static std::string StatusText(std::uintptr_t code);

  // The sheet is ending: an update that runs is aborted, and nothing is
  // started again.
  void StopForEnd();

  bool LibraryLoaded() const { return library_.bound; }
  int VerifyCounter() const { return verifyCounter_; }

 private:
  void StartSequence();
  // After a failed run: tells the person a cause the wizard can see (a
  // second calculator, the library's missing file), once per cause.
  void ExplainFailure();
  void OnStatus(std::uintptr_t code);
  void OnProgress(std::uintptr_t done, std::intptr_t total);
  void OnFinished(std::uintptr_t result, bool linkLost);
  void SetStatus(const std::string& text);
  void ShowBar();
  void PlayAnimation(bool playing);

  UpdaterBinding library_;
  bool timerFlag_ = false;
  int verifyCounter_ = 0;
  ProgressControl bar_;
};
