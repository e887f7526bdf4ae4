/*
 * Keeps one atomic pointer, swapped and read without a lock; it does not own the port.
 */
#include "platform/ui_port_hook.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<SharedUiPort*> installed{nullptr};
}  // namespace

SharedUiPort* InstallProcessUiPort(SharedUiPort* port) { return installed.exchange(port); }

SharedUiPort* ProcessUiPort() { return installed.load(); }

}  // namespace platform
