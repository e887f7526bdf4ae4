#pragma once
// The process's interactive UI port. A program that talks to a person
// (the wizard) installs its shared port here at start-up, so that the
// libraries it loads (Backup's dialogs) show themselves on the same screen
// and hear the same keys instead of answering with their defaults. This
// lives in the platform library so that it is one hook per process, seen
// alike by the program and every library linked against it.
//
// Nothing installed means no person is reachable through a port: callers
// then take their unattended defaults.

#include "platform/ui_port_share.h"

namespace platform {

// Installs `port` (nullptr: none) and returns the one installed before.
// The caller keeps the port alive while it is installed, and removes it
// before it is destroyed.
SharedUiPort* InstallProcessUiPort(SharedUiPort* port);
// The installed port, or nullptr.
SharedUiPort* ProcessUiPort();

// Installs a port for the lifetime of the object and puts the previous one
// back afterwards.
class ScopedProcessUiPort {
 public:
  explicit ScopedProcessUiPort(SharedUiPort* port) : previous_(InstallProcessUiPort(port)) {}
  ~ScopedProcessUiPort() { InstallProcessUiPort(previous_); }
  ScopedProcessUiPort(const ScopedProcessUiPort&) = delete;
  ScopedProcessUiPort& operator=(const ScopedProcessUiPort&) = delete;

 private:
  SharedUiPort* previous_;
};

}  // namespace platform
