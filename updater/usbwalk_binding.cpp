/*
 * Collects the procedures in a local table and publishes it with one assignment, so the caller's
 * table is never half filled.
 */
#include "updater/usbwalk_binding.h"

#include "platform/usb_library.h"

namespace kestrel {

void UsbwalkLoad(UsbwalkProcedures& procs, const ProcedureResolver& resolver) {
  if (procs.loaded()) return;
  auto resolve = [&](const char* name) -> void* {
    return resolver ? resolver(name) : platform::UsbLibraryProcedure(name);
  };
  UsbwalkProcedures bound;
  bound.enumerate = reinterpret_cast<QdEnumUsbProc>(resolve("_QDEnumUsbA@12"));
  bound.read = reinterpret_cast<QdReadUsbProc>(resolve("_QDReadUsb@16"));
  bound.write = reinterpret_cast<QdWriteUsbProc>(resolve("_QDWriteUsb@16"));
  // loaded() looks at enumerate alone, so a table lacking only read or write must be emptied here
  // or it would pass as loaded.
  if (!bound.enumerate || !bound.read || !bound.write) bound = {};
  procs = bound;
}

void UsbwalkUnload(UsbwalkProcedures& procs) { procs = {}; }

}  // namespace kestrel
