#pragma once
// The Romwright program's own command line: its options (--usb, --yes,
// --timeout, --help), taken out before the rest goes to the wizard's
// command line (wizard_command_line.h), and its exit status for each way a
// run of the wizard ends.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wizard/property_sheet.h"

struct RomwrightOptions {
  bool help = false;
  bool unattended = false;          // --yes
  std::optional<std::string> usb;   // --usb LIST
  std::uint32_t timeoutSeconds = 0; // --timeout SECONDS; 0 never
  std::vector<std::string> wizardArgs;  // everything else, in order
};

// Exit status of the program.
enum RomwrightExit : int {
  kExitInstalled = 0,
  kExitFailed = 1,
  kExitCancelled = 2,
  kExitNoDataFile = 3,
  kExitTimedOut = 4,
  kExitNoDevice = 5,
  kExitUsage = 64,
};

// Parses argv without the program name. On a bad option returns nothing and
// sets `error`.
std::optional<RomwrightOptions> ParseRomwrightOptions(const std::vector<std::string>& args, std::string& error);

// The usage text (--help).
const char* RomwrightUsage();

int ExitCodeFor(WizardOutcome outcome);

// One line for the end of a run, e.g. "the operating system was installed".
std::string OutcomeText(WizardOutcome outcome, const std::string& failureText);
