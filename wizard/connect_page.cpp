/*
 * Two timers drive the page: a single early tick that may show the missing-device notice, and a
 * repeating poll that presses Next once a calculator is present. polling_ guards the poll, so a
 * tick after it was cleared does nothing.
 */
#include "wizard/connect_page.h"

#include "platform/timer.h"
#include "wizard/property_sheet.h"

platform::UiPageView CMyPropertyPage5::View() const { return {"connect", {kText}, false, false}; }

void CMyPropertyPage5::OnInitDialog() {
  polling_ = true;
  platform::StartTimer(Window(), kPollTimer, kPollMs);
  // Told once the sheet is up, not from inside its start-up.
  platform::StartTimer(Window(), kNoticeTimer, 1);
}

void CMyPropertyPage5::OnSetActive() { Sheet().PostWizardButtons(platform::kUiNextButton); }

// The user can also press Next by hand; a poll left running would then press it again on a later
// page.
void CMyPropertyPage5::OnKillActive() {
  platform::StopTimer(Window(), kPollTimer);
  polling_ = false;
}

void CMyPropertyPage5::OnDestroy() {
  platform::StopTimer(Window(), kNoticeTimer);
  if (polling_) platform::StopTimer(Window(), kPollTimer);
  polling_ = false;
}

void CMyPropertyPage5::OnTimer(std::uint32_t timerId) {
  if (timerId == kNoticeTimer) {
    platform::StopTimer(Window(), kNoticeTimer);
    const auto& configured = Sheet().Services().deviceConfigured;
    // An absent deviceConfigured service counts as unknown and shows nothing.
    if (!Sheet().Ending() && Sheet().IsActivePage(*this) && configured && !configured())
      Sheet().ShowNotice("devices", kNoDeviceText);
    return;
  }
  if (timerId != kPollTimer || !polling_) return;
  if (Sheet().Disabled() || Sheet().Ending()) return;
  if (!Sheet().Services().calculatorPresent || !Sheet().Services().calculatorPresent()) return;
  platform::StopTimer(Window(), kPollTimer);
  // Cleared before PressNext, so the page is no longer polling when it is left.
  polling_ = false;
  Sheet().PressNext();
}
