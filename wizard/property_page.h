#pragma once
// A page of the wizard sheet. Its window exists from the page's first
// activation (when OnInitDialog runs) until the sheet destroys it (when
// OnDestroy runs); timers and the updating library's messages arrive
// through that window on the wizard's thread.

#include <cstdint>
#include <string>

#include "platform/message.h"
#include "platform/ui_port.h"

class CMyPropertySheet;

class WizardPage {
 public:
  WizardPage() = default;
  virtual ~WizardPage() = default;
  WizardPage(const WizardPage&) = delete;
  WizardPage& operator=(const WizardPage&) = delete;

  // What the UI shows for the page.
  virtual platform::UiPageView View() const = 0;

  // Opens the page window and runs OnInitDialog; called by the sheet.
  void Create(CMyPropertySheet& sheet);
  // Removes the page window (OnDestroy runs); no-op when not created.
  void Destroy();
  bool Created() const { return window_ != platform::kNoWindow; }
  platform::WindowHandle Window() const { return window_; }

  virtual void OnInitDialog() {}
  virtual void OnSetActive() {}
  virtual void OnKillActive() {}
  virtual void OnDestroy() {}
  virtual void OnTimer(std::uint32_t /*timerId*/) {}
  // Any other message; returns its result.
  virtual std::intptr_t OnMessage(const platform::Message& /*message*/) { return 0; }

 protected:
  CMyPropertySheet& Sheet() const { return *sheet_; }

 private:
  std::intptr_t Proc(const platform::Message& message);

  CMyPropertySheet* sheet_ = nullptr;
  platform::WindowHandle window_ = platform::kNoWindow;
};
