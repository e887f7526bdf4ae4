#pragma once
// WizardApp: the program's start-up. Parses the wizard's command line (data
// folder, owner handle), builds the sheet with the services the program
// wired, runs it modally on the calling thread and reports how it ended.
// The program has no other window and no loop of its own. While the sheet
// runs, its UI port is the process's interactive port
// (platform/ui_port_hook.h), so that the libraries' dialogs appear on it.

#include <string>
#include <vector>

#include "platform/stop_signals.h"
#include "wizard/property_sheet.h"
#include "wizard/wizard_services.h"

struct WizardRun {
  WizardOutcome outcome = WizardOutcome::kRunning;
  std::string failureText;
};

class WizardApp {
 public:
  // `args`: the command line without the program's own options.
  // `giveUpMs`: 0 never. `signals`: when given, a termination signal ends
  // the run as a confirmed cancel does (also one that came before).
  WizardRun Run(const std::vector<std::string>& args, WizardServices services, std::uint32_t giveUpMs,
                platform::StopSignals* signals = nullptr);
};
