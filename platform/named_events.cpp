/*
 * Shares events by name through a table of weak pointers, so the table itself keeps no event
 * alive. Creating and opening search it under one mutex, and creating also clears out expired
 * entries before it adds a new one.
 */
#include "platform/named_events.h"

#include <map>
#include <mutex>
#include <string>

namespace platform {
namespace {

struct Table {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<Event>, std::less<>> events;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

NamedEvent CreateNamedEvent(std::string_view name, EventReset reset, bool initiallySet) {
  if (name.empty()) return {std::make_shared<Event>(reset, initiallySet), false};
  Table& table = TheTable();
  // Held from the search to the insertion, so two threads creating the same name cannot each make
  // an event.
  std::lock_guard<std::mutex> guard(table.mutex);
  auto it = table.events.find(name);
  if (it != table.events.end()) {
    if (auto existing = it->second.lock()) return {existing, true};
  }
  // Drop names whose events are gone, so the table does not grow with them.
  std::erase_if(table.events, [](const auto& entry) { return entry.second.expired(); });
  auto event = std::make_shared<Event>(reset, initiallySet);
  table.events[std::string(name)] = event;
  return {event, false};
}

std::shared_ptr<Event> OpenNamedEvent(std::string_view name) {
  if (name.empty()) return nullptr;
  Table& table = TheTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto it = table.events.find(name);
  if (it == table.events.end()) return nullptr;
  // Gives null when the last holder is gone but the entry has not been cleared yet.
  return it->second.lock();
}

}  // namespace platform
