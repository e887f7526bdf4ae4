#pragma once
// The osupd_ exports of libkestrel.so: the host's whole interface to the
// update engine. C linkage and the platform's default calling convention;
// the host binds them by name (the wizard through the module layer).
//
// Calling order: InitializeModule, SetInterface, SetParameter,
// LoadUpdateFile, optionally GetFileStatus, ExecuteUpdate, then the
// messages 0x600/0x601/0x602 posted to the host window until 0x601,
// optionally Abort during the run, FinalizeModule at the end. Every export
// catches everything and answers its specified code; none blocks on the
// run except FinalizeModule, which waits for the engine thread to end.
#include <cstdint>

extern "C" {

// Copies the library's name, at most length characters, and a NUL after
// them: the destination holds length + 1 bytes. A negative length writes
// nothing. Stores 0x10001. 0, or -1 for a null destination or version
// pointer.
int osupd_GetDLLVersion(char* destination, int length, std::uint32_t* version);
// -1 while a run is active, else 0 (0 without module).
int osupd_GetStatus(void);
// The update mode of the last start; -1 without module.
int osupd_GetUpdateMode(void);
// The full name (NUL-terminated, destination of at least 255 bytes) and
// state of entry `index` of the image's file list. 0, or -1 for a null
// destination, no module, no list, an index out of range, or while a run
// is active (the list is then being written).
int osupd_GetResult(int index, char* destination, std::int32_t* state);
int osupd_FinalizeModule(void);
// 0; 8 when no run is active; 3 without module.
int osupd_Abort(void);
// 0, 1, 3, 9, 15, 16, 17.
int osupd_ExecuteUpdate(void);
// The loaded file's type (0 to 3); -1 without module.
int osupd_GetFileStatus(void);
// 0, 3, 4, 9.
int osupd_LoadUpdateFile(const char* path);
// hostWindow is a platform::WindowHandle. 0, 3, 5, 9.
int osupd_SetParameter(std::uintptr_t hostWindow, std::uint32_t modeWord, int force);
// interfaceKind low byte: 0 serial, 1 USB. 0, 1, 3, 5.
int osupd_SetInterface(int port, int bitsPerSecond, int interfaceKind);
int osupd_InitializeModule(void);
}

namespace kestrel {

// Tests: where the engine looks for the loader file instead of beside the
// program ("" restores the default). Kept across InitializeModule.
void SetLoaderPathOverride(const char* path);

}  // namespace kestrel
