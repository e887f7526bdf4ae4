// Romwright: the OS update wizard in a terminal. Wires the wizard to the
// terminal UI, the user's profile, the USB library and libkestrel.so, runs
// it, and turns how it ended into the exit status (see --help).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/known_folders.h"
#include "platform/device_settings.h"
#include "platform/file_profile_store.h"
#include "platform/profile_store.h"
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
  WizardRun run = wizard.Run(options->wizardArgs, std::move(services), options->timeoutSeconds * 1000u);
  ui.Close();
  std::fprintf(stderr, "Romwright: %s\n", OutcomeText(run.outcome, run.failureText).c_str());
  return ExitCodeFor(run.outcome);
}
