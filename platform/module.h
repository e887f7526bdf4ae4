#pragma once
// The module layer: loads a shared library of the system by its bare name
// ("kestrel" means libkestrel.so) and looks up its exports by name. The
// directory of the running program is searched first, so a program finds the
// libraries built beside it before any installed elsewhere, then the library
// folder of the installation it belongs to (known_folders.h); only then does
// the system's library search path get a turn.
//
// A module stays loaded until FreeModule. Loading resolves every symbol at
// once, so a library with unresolved references fails to load instead of
// failing later in the middle of a call.

#include <string>

namespace platform {

using ModuleHandle = void*;

// Loads the module `name`. A name holding a '/' is taken as a path. Returns
// null on failure and, when `error` is given, a text saying why.
ModuleHandle LoadModule(const std::string& name, std::string* error = nullptr);

// Address of the export `symbol` of `module`, or null when the module is
// null or lacks it.
void* ModuleSymbol(ModuleHandle module, const char* symbol);

// Typed form of ModuleSymbol for function exports.
template <typename Function>
Function ModuleProc(ModuleHandle module, const char* symbol) {
  return reinterpret_cast<Function>(ModuleSymbol(module, symbol));
}

// Unloads a module loaded by LoadModule; null is ignored.
void FreeModule(ModuleHandle module);

// Keeps the loaded module that holds `address` (code or data of it) in
// memory for the rest of the process, even after its last FreeModule: for
// a module that could not stop a thread of its own. False when no loaded
// module holds the address.
bool KeepModuleLoaded(const void* address);

// The file name a bare module name maps to ("kestrel" -> "libkestrel.so").
std::string ModuleFileName(const std::string& name);

}  // namespace platform
