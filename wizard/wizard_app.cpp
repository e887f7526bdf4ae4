#include "wizard/wizard_app.h"

#include "wizard/wizard_command_line.h"

WizardRun WizardApp::Run(const std::vector<std::string>& args, WizardServices services, std::uint32_t giveUpMs) {
  WizardCommandLineInfo info;
  info.Parse(args);
  std::int64_t owner = WizDecimalToInt(info.ownerText);
  WizardRun run;
  {
    CMyPropertySheet sheet(info.dataFolder, owner, std::move(services));
    sheet.SetGiveUpAfterMs(giveUpMs);
    sheet.DoModal();
    run.outcome = sheet.Outcome();
    run.failureText = sheet.FailureText();
  }
  return run;
}
