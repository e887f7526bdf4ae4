#pragma once
// CMyPropertyPage5, the connect page: asks the user to attach the
// calculator and polls every 500 ms until one is present, then moves on.
// While a box is open the poll does not act, so a calculator attached
// behind a box does not move the wizard on under it.

#include "wizard/property_page.h"

class CMyPropertyPage5 final : public WizardPage {
 public:
  static constexpr std::uint32_t kPollTimer = 0x3007;
  static constexpr std::uint32_t kPollMs = 500;
  static constexpr const char* kText = "Connect Tesselon to PC by USB cable. To continue, click Next.";

  platform::UiPageView View() const override;
  void OnInitDialog() override;
  void OnSetActive() override;
  void OnKillActive() override;
  void OnDestroy() override;
  void OnTimer(std::uint32_t timerId) override;

 private:
  bool polling_ = false;
};
