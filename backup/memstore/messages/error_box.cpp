/*
 * Passes an error's title and text to the installed handler, or to standard error when there is
 * none.
 */
#include "backup/memstore/messages/error_box.h"

#include <cstdio>
#include <mutex>

namespace memstore {

namespace {

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}

ErrorBoxHandler& Handler() {
  static ErrorBoxHandler handler;
  return handler;
}

}  // namespace

void ShowErrorBox(const char* title, const char* text, bool longText) {
  // The handler is copied under the lock and called after its release, so it may itself call
  // either function here without deadlocking on the mutex.
  ErrorBoxHandler handler;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    handler = Handler();
  }
  const std::string t = title != nullptr ? title : "";
  const std::string x = text != nullptr ? text : "";
  if (handler) {
    handler(t, x, longText);
  } else {
    std::fprintf(stderr, "%s %s\n", t.c_str(), x.c_str());
  }
}

ErrorBoxHandler SetErrorBoxHandler(ErrorBoxHandler handler) {
  std::lock_guard<std::mutex> lock(Mutex());
  ErrorBoxHandler old = std::move(Handler());
  Handler() = std::move(handler);
  return old;
}

}  // namespace memstore
