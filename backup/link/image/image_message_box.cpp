/*
 * Hands each message text to one process-wide handler, or to standard error while none is
 * installed.
 */
#include "backup/link/image/image_message_box.h"

#include <cstdio>
#include <mutex>

namespace link_image {

namespace {

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}

MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}

}  // namespace

void ShowMessageBox(const std::string& text) {
  MessageBoxHandler handler;
  {
    // Only the copy is made under the lock. The handler runs after its release, so it may show
    // another box or replace the handler without deadlock.
    std::lock_guard<std::mutex> lock(Mutex());
    handler = Handler();
  }
  if (handler) {
    handler(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> lock(Mutex());
  MessageBoxHandler old = std::move(Handler());
  Handler() = std::move(handler);
  return old;
}

}  // namespace link_image
