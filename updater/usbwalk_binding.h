#pragma once
// Binding the outside USB library's procedures by their decorated names.
// The procedures live in libplatform.so (platform/usb_library.h); a binder
// takes them from a resolver, so that tests can offer a library that lacks
// a name. When any of the three is missing, none is bound.
#include <functional>

namespace kestrel {

using QdEnumUsbProc = int (*)(int index, char* path, int pathBytes);
using QdReadUsbProc = int (*)(void*, void*, unsigned, unsigned*);
using QdWriteUsbProc = int (*)(void*, const void*, unsigned, unsigned*);
using ProcedureResolver = std::function<void*(const char* decoratedName)>;

struct UsbwalkProcedures {
  QdEnumUsbProc enumerate = nullptr;
  QdReadUsbProc read = nullptr;
  QdWriteUsbProc write = nullptr;
  bool loaded() const { return enumerate != nullptr; }
};

// Binds all three or none. Loading again while loaded does nothing. An
// empty resolver means the platform's own procedures.
void UsbwalkLoad(UsbwalkProcedures& procs, const ProcedureResolver& resolver = {});
void UsbwalkUnload(UsbwalkProcedures& procs);

}  // namespace kestrel
