// Romwright: the OS update wizard in a terminal. Wires the wizard to the
// terminal UI, the user's profile, the USB library and libkestrel.so, runs
// it, and turns how it ended into the exit status (see --help).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/known_folders.h"
#include "platform/device_settings.h"
#include "platform/file_profile_store.h"
#include "platform/profile_store.h"
#include "platform/sim_loader_mark.h"
#include "platform/ui_terminal.h"
#include "platform/usb_library.h"
#include "wizard/os_dead_flag.h"
#include "wizard/romwright_options.h"
#include "wizard/wizard_app.h"

namespace {

std::string ApplicationName() {
  std::error_code ec;
  std::string name = platform::ProgramPath(ec).stem().string();
  return name.empty() ? "Romwright" : name;
}

// Why kestrel cannot find, read or send its loader file, naming where it
// looked; empty when the file is there, readable and fit for the device.
// The loader osdatagen makes for the simulated calculator is never sent to
// a device that is not a simulated one.
std::string LoaderFileProblem() {
  constexpr char kLoader[] = "romwright.bin";
  std::vector<std::filesystem::path> searched;
  const std::filesystem::path found = platform::FindProgramFile(kLoader, &searched);
  std::string places;
  for (const auto& folder : searched) places += (places.empty() ? "" : ", ") + folder.string();
  if (places.empty()) places = "the program's folder";
  if (found.empty()) {
    return std::string("The file ") + kLoader + " that the update sends to the calculator is missing; it was looked for in " +
           places + ". It is the calculator's own loader: put it in one of these folders.";
  }
  std::ifstream in(found, std::ios::binary);
  char lead[sizeof platform::kSimLoaderMark] = {};
  if (!in || !in.read(lead, 1)) {
    return std::string("The file ") + found.string() + " that the update sends to the calculator cannot be read" +
           (std::filesystem::is_directory(found) ? ": it is a folder." : ".");
  }
  in.read(lead + 1, static_cast<std::streamsize>(sizeof lead - 2));
  const std::size_t got = 1 + static_cast<std::size_t>(in.gcount());
  const std::vector<std::string> devices = platform::UsbDeviceList();
  const bool simulated = !devices.empty() && platform::IsSimDevice(devices.front());
  if (platform::HasSimLoaderMark(reinterpret_cast<const std::uint8_t*>(lead), got) && !simulated) {
    return std::string("The file ") + found.string() +
           " is the loader made for the simulated calculator; it is never sent to a real calculator. Put the "
           "calculator's own loader " + kLoader + " in its place.";
  }
  return {};
}

// The backup files (backup_NNNN.mcs and .fls) in the backup library's
// folder under the documents folder, sorted.
std::vector<std::string> BackupFiles() {
  std::vector<std::string> files;
  std::error_code ec;
  const std::filesystem::path documents = platform::DocumentsFolder(ec);
  if (ec) return files;
  const std::filesystem::path folder = documents / "ZORVA" / "Tesselon Manager" / "OldVersion";
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("backup_", 0) == 0 && it->is_regular_file(ec)) files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The wizard's deadline in milliseconds of its 32-bit timer; the longest
// --timeout (a year) does not fit, so it is held at the timer's limit.
std::uint32_t GiveUpMs(std::uint32_t seconds) {
  constexpr std::uint64_t kLongestMs = 0xFFFFFFFEu;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{seconds} * 1000u, kLongestMs));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  std::optional<RomwrightOptions> options = ParseRomwrightOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "Romwright: %s\n\n%s", error.c_str(), RomwrightUsage());
    return kExitUsage;
  }
  if (options->help) {
    std::fputs(RomwrightUsage(), stdout);
    return 0;
  }
  // From here a SIGINT, SIGTERM or SIGHUP ends the run through the
  // wizard's cancel path, so that nothing is left behind.
  std::optional<platform::StopSignals> signals;
  try {
    signals.emplace();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Romwright: %s; a signal ends the program at once\n", e.what());
  }
  if (options->usb && !platform::SetUsbDeviceList(*options->usb)) {
    std::fprintf(stderr, "Romwright: cannot set the device list %s\n", options->usb->c_str());
    return kExitUsage;
  }

  const std::string app = ApplicationName();
  std::unique_ptr<platform::ProfileStore> profile = platform::OpenUserProfileStore();
  if (!profile) {
    std::fprintf(stderr, "Romwright: no home folder for the profile; OSDead is kept for this run only\n");
    profile = std::make_unique<platform::MemoryProfileStore>();
  }

  platform::UiTerminalOptions uiOptions;
  uiOptions.unattended = options->unattended;
  platform::UiTerminal ui(uiOptions);

  WizardServices services;
  services.ui = &ui;
  services.applicationName = app;
  services.calculatorPresent = [] {
    char path[1024];
    return QDEnumUsbA(0, path, sizeof path) >= 0;
  };
  services.deviceConfigured = [] { return !platform::UsbDeviceList().empty(); };
  services.unattended = options->unattended;
  services.secondCalculatorPresent = [] {
    char path[1024];
    return QDEnumUsbA(1, path, sizeof path) >= 0;
  };
  services.updateFilesProblem = [] { return LoaderFileProblem(); };
  services.loaderProblem = [] { return LoaderFileProblem(); };
  services.listBackupFiles = [] { return BackupFiles(); };
  platform::ProfileStore* store = profile.get();
  services.readOsDead = [store, app] { return static_cast<int>(ReadOsDead(*store, app)); };
  services.writeOsDead = [store, app](int value) {
    if (!WriteOsDead(*store, app, static_cast<std::uint32_t>(value)))
      std::fprintf(stderr, "Romwright: the profile value OSDead could not be written\n");
  };
  services.loadUpdater = [] {
    UpdaterBinding binding = BindUpdater("kestrel");
    if (!binding.bound) std::fprintf(stderr, "Romwright: kestrel: %s\n", binding.error.c_str());
    return binding;
  };
  services.loadBackup = [] {
    BackupBinding binding = BindBackup("Backup");
    if (!binding.bound) std::fprintf(stderr, "Romwright: Backup: %s\n", binding.error.c_str());
    return binding;
  };
  // Window handles name windows of this process only; an owner handle from
  // a setup program names none, so the sheet keeps its own caption.
  services.ownerText = [](std::int64_t) { return std::optional<std::string>(); };

  WizardApp wizard;
  WizardRun run = wizard.Run(options->wizardArgs, std::move(services), GiveUpMs(options->timeoutSeconds),
                             signals ? &*signals : nullptr);
  ui.Close();
  std::fprintf(stderr, "Romwright: %s\n", OutcomeText(run.outcome, run.failureText).c_str());
  return ExitCodeFor(run.outcome);
}
