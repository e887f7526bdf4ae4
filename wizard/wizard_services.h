#pragma once
// What the wizard's sheet and pages need from outside: the UI port, the
// presence of a calculator, the profile value OSDead, the updating library
// and the owner window's text. The program wires the real ones
// (romwright_app.h); tests wire scripted ones.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
  // False when no calculator is configured at all (no --usb, no
  // TESSELON_USB, nothing in the profile): the wizard could only wait.
  std::function<bool()> deviceConfigured;
  // No person answers (--yes): a run that could only wait without end for
  // a calculator nobody configured (and that has no deadline) ends at once.
  bool unattended = false;
  // True when a second calculator is attached (calculator 1 enumerates);
  // the updating library refuses to work with two.
  std::function<bool()> secondCalculatorPresent;
  // Why the updating library cannot run, naming the file it lacks and
  // where it was looked for; empty when nothing is missing.
  std::function<std::string()> updateFilesProblem;
  // Why the loader the update would send cannot be used (missing,
  // unreadable, or the simulated calculator's loader with a real device);
  // asked once at the start, since waiting cannot mend it: the wizard then
  // shows the text and ends. Empty when the loader is fine.
  std::function<std::string()> loaderProblem;
  // The backup files in the backup folder (full paths); the finish page
  // names those a backup of this run added.
  std::function<std::vector<std::string>()> listBackupFiles;
  // Profile value OSDead of section Link_ver3 (default 0).
  std::function<int()> readOsDead;
  std::function<void(int)> writeOsDead;
  // Loads and binds the updating library.
  std::function<UpdaterBinding()> loadUpdater;
  // Loads and binds the backup library.
  std::function<BackupBinding()> loadBackup;
  // Cancels what the libraries are doing in their dialogs right now, as a
  // person pressing Cancel there would, and answers their boxes from then on
  // with the default: the wizard stops (a deadline or a signal) and the
  // backup library may be blocked in an exchange on the sheet's thread.
  std::function<void()> cancelLibraryWork;
  // The text of the owner window named on the command line; nothing when
  // the handle names no window whose text can be read.
  std::function<std::optional<std::string>(std::int64_t handle)> ownerText;
};
