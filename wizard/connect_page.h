#pragma once
// CMyPropertyPage5, the connect page: asks the user to attach the
// calculator and polls every 500 ms until one is present, then moves on.
// While a box is open the poll does not act, so a calculator attached
// behind a box does not move the wizard on under it. When no calculator is
// configured at all, it says so once instead of waiting without a hint.

#include "wizard/property_page.h"

class CMyPropertyPage5 final : public WizardPage {
 public:
  static constexpr std::uint32_t kPollTimer = 0x3007;
  static constexpr std::uint32_t kPollMs = 500;
  static constexpr const char* kText = "Connect Tesselon to PC by USB cable. To continue, click Next.";
  static constexpr std::uint32_t kNoticeTimer = 0x300B;
  static constexpr const char* kNoDeviceText =
      "No calculator is configured, so none can be found. Give its USB numbers with --usb usb:VID:PID (lsusb "
      "shows them), or set TESSELON_USB, or the value USB in section Devices of the profile "
      "Software\\ZORVA\\Tesselon; see the README, \"A real calculator\".";

  platform::UiPageView View() const override;
  void OnInitDialog() override;
  void OnSetActive() override;
  void OnKillActive() override;
  void OnDestroy() override;
  void OnTimer(std::uint32_t timerId) override;

 private:
  bool polling_ = false;
};
