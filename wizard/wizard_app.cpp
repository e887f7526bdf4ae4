#include "wizard/wizard_app.h"

#include <optional>

#include "platform/ui_port_hook.h"
#include "wizard/wizard_command_line.h"

WizardRun WizardApp::Run(const std::vector<std::string>& args, WizardServices services, std::uint32_t giveUpMs,
                         platform::StopSignals* signals) {
  WizardCommandLineInfo info;
  info.Parse(args);
  std::int64_t owner = WizDecimalToInt(info.ownerText);
  WizardRun run;
  // The libraries the pages load show their dialogs on the wizard's screen
  // and hear its keys, in front of the page, until the sheet is gone.
  std::optional<platform::SharedUiPort> shared;
  if (services.ui) {
    platform::SharedUiPort& port = shared.emplace(*services.ui);
    services.ui = &port;
    services.cancelLibraryWork = [&port] { port.CancelGuests(); };
  }
  platform::ScopedProcessUiPort hook(shared ? &*shared : nullptr);
  {
    CMyPropertySheet sheet(info.dataFolder, owner, std::move(services));
    sheet.SetGiveUpAfterMs(giveUpMs);
    if (signals) signals->SetHandler([&sheet](int) { sheet.RequestStop(); });
    sheet.DoModal();
    if (signals) signals->SetHandler({});
    run.outcome = sheet.Outcome();
    run.failureText = sheet.FailureText();
  }
  return run;
}
