#pragma once
// CMyPropertyPage2, the backup page: waits (polling every 500 ms) for the
// calculator, has the backup library back its memory up, then applies the
// hardware and version rules to the calculator's version data and the data
// file's trailer: on to the install page, straight to the finish page when
// the calculator already runs this OS, or the hardware-version message.
// A failed backup is tried again 2 s later, as often as it fails. While a
// box is open the poll does not act.
//
// The library is loaded when the page is constructed (with the sheet) and
// freed with the page.
#include "wizard/backup_binding.h"
#include "wizard/property_page.h"
#include "wizard/wizard_services.h"

class CMyPropertyPage2 final : public WizardPage {
 public:
  static constexpr std::uint32_t kPollTimer = 0x3004;
  static constexpr std::uint32_t kPollMs = 500;
  // The 2 s pauses run as a one-shot timer on the page.
  static constexpr std::uint32_t kPauseTimer = 0x3008;
  static constexpr std::uint32_t kPauseMs = 2000;
  static constexpr const char* kText = "<Your operations on Tesselon>";
  static constexpr const char* kDllFailed = "Failed to loading DLL.";
  static constexpr const char* kHardwareFailed = "This software is not satisfied to requirement of hardware version.";

  explicit CMyPropertyPage2(WizardServices& services);
  ~CMyPropertyPage2() override;

  platform::UiPageView View() const override;
  void OnInitDialog() override;
  void OnSetActive() override;
  void OnDestroy() override;
  void OnTimer(std::uint32_t timerId) override;

 private:
  enum class AfterPause { kNothing, kPollAgain, kPressNext };
  void backUp();
  void pauseThen(AfterPause what);
  void playAnimation(bool playing);

  BackupBinding library_;
  bool polling_ = false;
  AfterPause afterPause_ = AfterPause::kNothing;
};
