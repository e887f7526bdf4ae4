#pragma once
// What the wizard's sheet and pages need from outside: the UI port, the
// presence of a calculator, the profile value OSDead, the updating library
// and the owner window's text. The program wires the real ones
// (romwright_app.h); tests wire scripted ones.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui_port.h"
#include "wizard/backup_binding.h"
#include "wizard/updater_binding.h"

struct WizardServices {
  platform::UiPort* ui = nullptr;
  // Caption of the wizard's message boxes: the program file's name.
  std::string applicationName = "Romwright";
  // True when a calculator is attached (the outside USB library's
  // enumeration of calculator 0 answers 0 or more).
  std::function<bool()> calculatorPresent;
  // Profile value OSDead of section Link_ver3 (default 0).
  std::function<int()> readOsDead;
  std::function<void(int)> writeOsDead;
  // Loads and binds the updating library.
  std::function<UpdaterBinding()> loadUpdater;
  // Loads and binds the backup library.
  std::function<BackupBinding()> loadBackup;
  // The text of the owner window named on the command line; nothing when
  // the handle names no window whose text can be read.
  std::function<std::optional<std::string>(std::int64_t handle)> ownerText;
};
