/*
 * Ties a page's life to its window: creating the page opens it, and its messages then go to the
 * page's virtual handlers until removal.
 */
#include "wizard/property_page.h"

#include "platform/window.h"

void WizardPage::Create(CMyPropertySheet& sheet) {
  if (Created()) return;
  sheet_ = &sheet;
  window_ = platform::OpenWindow([this](const platform::Message& message) { return Proc(message); });
  OnInitDialog();
}

void WizardPage::Destroy() {
  if (!Created()) return;
  platform::WindowHandle window = window_;
  platform::RemoveWindow(window);  // runs OnDestroy through kMsgRemove
  // Cleared only after the removal, so OnDestroy can still use Window().
  window_ = platform::kNoWindow;
}

std::intptr_t WizardPage::Proc(const platform::Message& message) {
  switch (message.code) {
    case platform::kMsgTimer:
      OnTimer(static_cast<std::uint32_t>(message.first));
      return 0;
    case platform::kMsgRemove:
      OnDestroy();
      return 0;
    default:
      return OnMessage(message);
  }
}
