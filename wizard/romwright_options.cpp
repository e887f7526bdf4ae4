/*
 * Turns the program's arguments into options, and the way a wizard run ended into an exit status
 * and one line of text. ParseRomwrightOptions walks the arguments once from left to right and
 * checks option values as it meets them, stopping at the first bad one with a message for the
 * user. Arguments that do not start with two dashes are collected in order for the wizard's own
 * command line. ExitCodeFor and OutcomeText each map the same WizardOutcome, so a new outcome has
 * to be added to both. Nothing is kept between calls.
 */
#include "wizard/romwright_options.h"

#include <limits>

#include "platform/device_settings.h"
#include "platform/usb_libusb_backend.h"

namespace {

// Longest --timeout taken: a year, far beyond any update.
constexpr std::uint32_t kMaxTimeoutSeconds = 366u * 24 * 3600;

// Takes decimal digits only, so a sign, a space or a unit fails, while leading zeros pass: "0090"
// gives 90. The largest value taken is 366 * 86400 = 31622400; "31622401" is refused. `out` is
// written only on success.
bool ParseSeconds(const std::string& text, std::uint32_t& out) {
  if (text.empty() || text.size() > 10) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // Ten digits reach at most 9999999999, which overflows 32 bits but not 64, so the range check
    // below sees the true number and not a wrapped one.
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  // Zero is refused because timeoutSeconds uses 0 for "no limit".
  if (value == 0 || value > kMaxTimeoutSeconds) return false;
  out = static_cast<std::uint32_t>(value);
  return true;
}

// The first entry of a device list that is neither sim:PATH nor
// usb:VID:PID (with its optional @BUS.ADDRESS); empty when all are good.
std::string BadDeviceEntry(const std::string& list) {
  // A list without entries also gives the empty string, so the caller has to reject that case
  // before it asks here.
  for (const std::string& entry : platform::SplitDeviceList(list)) {
    // The size test refuses a bare "sim:", which has no path after the prefix.
    if (entry.rfind("sim:", 0) == 0 && entry.size() > 4) continue;
    if (platform::ParseUsbEntry(entry)) continue;
    return entry;
  }
  return {};
}

}  // namespace

// Options and plain arguments may be mixed: {"--usb=sim:/tmp/s", "/data", "--timeout", "90"} gives
// usb "sim:/tmp/s", wizardArgs {"/data"} and timeoutSeconds 90. A repeated option keeps its last
// value. Parsing goes on after --help, so a bad option behind it still fails the whole command
// line.
std::optional<RomwrightOptions> ParseRomwrightOptions(const std::vector<std::string>& args, std::string& error) {
  RomwrightOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only two dashes mark an option here; "-x" goes on to the wizard's parser, which skips it.
    if (arg.rfind("--", 0) != 0) {
      // The first plain parameter names the data folder and the last the
      // owner window; a setup program's parameters between them are ignored.
      options.wizardArgs.push_back(arg);
      continue;
    }
    std::string name = arg, value;
    // Tells "--usb=" (a value was given, and it is empty) from "--usb" (the value is the next
    // argument).
    bool inlineValue = false;
    // Splits at the first '=' only, so a socket path may contain one itself.
    if (std::size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    // Moving `i` on keeps the main loop from reading the value again as an argument. The next
    // argument is taken whatever it looks like: "--timeout --yes" fails because "--yes" is not a
    // number.
    auto takeValue = [&]() -> bool {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    // With an inline value, as in "--yes=1", the switches match no branch and end as unknown
    // options.
    if (name == "--help" && !inlineValue) {
      options.help = true;
    } else if (name == "--yes" && !inlineValue) {
      options.unattended = true;
    } else if (name == "--usb") {
      if (!takeValue()) return std::nullopt;
      if (platform::SplitDeviceList(value).empty()) {
        error = "--usb needs a device list";
        return std::nullopt;
      }
      if (std::string bad = BadDeviceEntry(value); !bad.empty()) {
        error = "--usb: " + bad + " is neither sim:SOCKET_PATH nor usb:VID:PID (four hex digits each)";
        return std::nullopt;
      }
      options.usb = value;
    } else if (name == "--timeout") {
      if (!takeValue()) return std::nullopt;
      if (!ParseSeconds(value, options.timeoutSeconds)) {
        error = "--timeout takes whole seconds from 1 to " + std::to_string(kMaxTimeoutSeconds) + ": " + value;
        return std::nullopt;
      }
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  return options;
}

// The exit numbers below repeat RomwrightExit by hand; change both together.
const char* RomwrightUsage() {
  return "Usage: Romwright [options] [DATA_FOLDER [... OWNER_WINDOW]]\n"
         "\n"
         "Installs a new operating system on a Tesselon calculator: waits for the\n"
         "calculator on USB, writes the system image of TLOSDATA.BIN in DATA_FOLDER\n"
         "through the kestrel library, and has the calculator verify it. A write that\n"
         "fails is started again after 6 seconds, without end unless --timeout is given.\n"
         "\n"
         "  DATA_FOLDER        the folder that holds TLOSDATA.BIN and the animation\n"
         "                     files; without it, TLOSDATA.BIN is looked for in /\n"
         "  OWNER_WINDOW       the window handle of a setup program, in decimal; a\n"
         "                     handle that names no window of this program is ignored,\n"
         "                     and so are parameters between the two\n"
         "  --usb LIST         the calculators to use, device 0 first, comma-separated\n"
         "                     (sim:SOCKET_PATH or usb:VID:PID); sets TESSELON_USB\n"
         "  --yes              unattended: every box takes its default answer, Finish\n"
         "                     is pressed when offered, and no key is read\n"
         "  --timeout SECONDS  give up after SECONDS\n"
         "  --help             show this text\n"
         "\n"
         "Keys: n or Enter Next, f Finish, c or Esc Cancel; in a box y Yes, n No,\n"
         "Enter the default answer. Without a terminal the status and progress go to\n"
         "standard error as plain lines.\n"
         "\n"
         "Exit status:\n"
         "   0  the operating system was installed\n"
         "   1  the wizard ended with an error message (invalid data, no disk space,\n"
         "      a library that failed to load, a missing or refused loader)\n"
         "   2  cancelled (also by SIGINT, SIGTERM or SIGHUP before the calculator\n"
         "      accepted the system; after that a signal ends with 0)\n"
         "   3  no TLOSDATA.BIN in the data folder: nothing was installed\n"
         "   4  gave up after --timeout\n"
         "   5  --yes without --timeout, and no calculator is configured (no --usb,\n"
         "      TESSELON_USB or profile value): nothing to wait for\n"
         "  64  bad command line\n";
}

// A calculator that already runs this system counts as success, so scripts get 0 for it too.
// kRunning means that no outcome was recorded and is reported as a failure.
int ExitCodeFor(WizardOutcome outcome) {
  switch (outcome) {
    case WizardOutcome::kInstalled:
    case WizardOutcome::kNothingInstalled:
      return kExitInstalled;
    case WizardOutcome::kNoDataFile: return kExitNoDataFile;
    case WizardOutcome::kCancelled: return kExitCancelled;
    case WizardOutcome::kTimedOut: return kExitTimedOut;
    case WizardOutcome::kNoDevice: return kExitNoDevice;
    case WizardOutcome::kFailed:
    case WizardOutcome::kRunning:
      return kExitFailed;
  }
  // Reached only by a value outside the enumerators, since the switch covers each of them.
  return kExitFailed;
}

// `failureText` is used for kFailed alone and ignored for the other outcomes.
std::string OutcomeText(WizardOutcome outcome, const std::string& failureText) {
  switch (outcome) {
    case WizardOutcome::kInstalled: return "the operating system was installed";
    case WizardOutcome::kNothingInstalled: return "the calculator already has this operating system";
    case WizardOutcome::kNoDataFile: return "no TLOSDATA.BIN in the data folder: nothing was installed";
    case WizardOutcome::kCancelled: return "cancelled";
    case WizardOutcome::kTimedOut: return "gave up: the time given with --timeout ran out";
    case WizardOutcome::kNoDevice: return "no calculator is configured: nothing was installed";
    case WizardOutcome::kFailed: return "stopped: " + failureText;
    case WizardOutcome::kRunning: return "ended without a result";
  }
  return "ended";
}
