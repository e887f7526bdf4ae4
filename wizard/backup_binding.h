#pragma once
// The three procedures of the backup library `Backup` that the backup page
// calls, bound by name through the module layer. A binding counts only when
// the library loaded and every name resolved.
#include <cstdint>
#include <string>

#include "platform/module.h"

extern "C" {
typedef int (*BackupSaveProc)(void);
typedef void (*BackupSetWindowProc)(void* window);
typedef void (*BackupVersionCodeProc)(std::uint8_t* deviceInfo, std::uint8_t* osVersion, std::uint32_t* deviceByte);
}

struct BackupBinding {
  platform::ModuleHandle module = nullptr;  // null for procedures that live in the program (tests)
  BackupSaveProc OnBackupSave = nullptr;
  BackupSetWindowProc VQXSetExchangeWindow = nullptr;
  BackupVersionCodeProc GetVersionCode = nullptr;
  bool bound = false;
  std::string error;
};

// Loads `moduleName` and binds the three names; when one is missing the
// library is freed again and the binding does not count.
BackupBinding BindBackup(const std::string& moduleName);
// Frees the library of a binding (no-op without one) and clears it.
void ReleaseBackup(BackupBinding& binding);
