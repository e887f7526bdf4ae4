#pragma once
// The nine procedures of the updating library `kestrel` that the install
// page calls, bound by name through the module layer. A binding counts only
// when the library loaded and every name resolved: calling a procedure that
// failed to bind would jump to nowhere.

#include <cstdint>
#include <string>

#include "platform/module.h"

extern "C" {
typedef int (*OsupdVoidProc)(void);
typedef int (*OsupdSetInterfaceProc)(int port, int speed, int interfaceKind);
typedef int (*OsupdSetParameterProc)(std::uintptr_t window, std::uint32_t modeWord, int force);
typedef int (*OsupdLoadUpdateFileProc)(const char* path);
}

struct UpdaterProcs {
  OsupdVoidProc Abort = nullptr;
  OsupdVoidProc GetStatus = nullptr;  // bound, never called
  OsupdVoidProc InitializeModule = nullptr;
  OsupdSetInterfaceProc SetInterface = nullptr;
  OsupdSetParameterProc SetParameter = nullptr;
  OsupdLoadUpdateFileProc LoadUpdateFile = nullptr;
  OsupdVoidProc GetFileStatus = nullptr;
  OsupdVoidProc ExecuteUpdate = nullptr;
  OsupdVoidProc FinalizeModule = nullptr;
};

struct UpdaterBinding {
  platform::ModuleHandle module = nullptr;  // null for procedures that live in the program (tests)
  UpdaterProcs procs;
  bool bound = false;  // every procedure is there
  std::string error;   // why not, when not
};

// Loads the library `moduleName` and binds the nine names. When the library
// loads but a name is missing, the library is freed again and the binding
// does not count.
UpdaterBinding BindUpdater(const std::string& moduleName);

// Frees the library of a binding (no-op without one) and clears it.
void ReleaseUpdater(UpdaterBinding& binding);
