#pragma once
// Events known by name across the whole process: every module that creates
// or opens "Tesselon.Kellimar.Exchange.SleepIdle" gets the same event. An
// event lives while someone holds it; when the last holder lets go, its name
// is free again and a later create makes a fresh event.
//
// Names are compared exactly (case matters). Thread-safe.
#include <memory>
#include <string_view>

#include "platform/event.h"

namespace platform {

struct NamedEvent {
  std::shared_ptr<Event> event;
  bool existed;  // true when the name was already in use (settings ignored)
};

// Creates the event, or opens the existing one of that name, whose reset mode
// and state are then kept as they are. An empty name gives a new unnamed
// event.
NamedEvent CreateNamedEvent(std::string_view name, EventReset reset, bool initiallySet);

// Opens an existing event by name; nullptr when no event has that name (or
// the name is empty).
std::shared_ptr<Event> OpenNamedEvent(std::string_view name);

}  // namespace platform
