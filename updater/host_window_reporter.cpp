/*
 * Passes engine reports to a window: plain messages go unchanged, while a text is copied into a
 * memory block whose handle travels as the last message parameter.
 */
#include "updater/host_window_reporter.h"

#include <cstring>

#include "platform/local_memory.h"
#include "platform/window.h"
#include "updater/osupd_types.h"

namespace kestrel {

void HostWindowReporter::post(unsigned message, uintptr_t wParam, intptr_t lParam) {
  platform::PostToWindow(window_, message, wParam, lParam);
}

void HostWindowReporter::postFileText(const std::string& text) {
  // 255 characters and the terminator fill the 256-byte block exactly.
  if (text.size() > 255) return;
  const platform::LocalBlock block = platform::AllocLocalBlock(256);
  if (!block) return;
  if (void* p = platform::LockLocalBlock(block)) {
    std::memcpy(p, text.c_str(), text.size() + 1);
    platform::UnlockLocalBlock(block);
  }
  if (!platform::PostToWindow(window_, OsupdStatusMessage, kStatusWritingFile, static_cast<intptr_t>(block)))
    platform::FreeLocalBlock(block);
}

}  // namespace kestrel
