/*
 * Hands prefixed lines to the sink one at a time under a lock, and formats fixed-width
 * hexadecimal.
 */
#include "sim/event_log.h"

#include <cstdio>

namespace calcsim {

void EventLog::Line(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  sink_("calcsim: " + text);
}

std::string Hex(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

}  // namespace calcsim
