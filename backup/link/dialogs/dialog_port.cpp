#include "backup/link/dialogs/dialog_port.h"

#include <atomic>
#include <cstdio>

#include "backup/link/dialogs/process_dialog_port.h"
#include "backup/link/dialogs/ui_dialog_port.h"
#include "platform/ui_terminal.h"

namespace linkdialogs {

namespace {

std::atomic<DialogPort*> installed{nullptr};

DialogPort& unattendedPort() {
  static platform::UiTerminal terminal([] {
    platform::UiTerminalOptions options;
    options.unattended = true;
    options.screen = stderr;
    options.progress = stderr;
    return options;
  }());
  static UiDialogPort port(terminal);
  return port;
}

DialogPort& processPort() {
  static ProcessDialogPort port(unattendedPort());
  return port;
}

}  // namespace

DialogPort& CurrentDialogPort() {
  DialogPort* port = installed.load();
  return port ? *port : processPort();
}

DialogPort* SetDialogPort(DialogPort* port) { return installed.exchange(port); }

}  // namespace linkdialogs
