/*
 * Keeps profile values in memory, in one map whose key is a single string that Slot builds from
 * key, section and name. Reads and writes both go through Slot, so they agree on which spellings
 * mean the same value, and a name it rejects makes a read return nothing and a write return false.
 * The mutex is taken only after Slot, which works on its arguments alone.
 */
#include "platform/profile_names.h"
#include "platform/profile_store.h"

namespace platform {

std::optional<std::string> MemoryProfileStore::Slot(std::string_view key, std::string_view section,
                                                    std::string_view name) const {
  auto names = SplitProfileKey(key);
  if (!names || !ValidProfileSection(section) || !ValidProfileValueName(name)) return std::nullopt;
  std::string slot;
  // Each part ends with a backslash: parts P and Q become P\Q\, each case-folded.
  for (const std::string& part : *names) slot += FoldCase(part) + '\\';
  // NUL cannot occur in any of the names, so it separates them safely.
  slot += '\0' + FoldCase(section) + '\0' + FoldCase(name);
  return slot;
}

std::optional<std::string> MemoryProfileStore::ReadString(std::string_view key,
                                                          std::string_view section,
                                                          std::string_view name) {
  auto slot = Slot(key, section, name);
  if (!slot) return std::nullopt;
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = values_.find(*slot);
  // A value stored as a number reads as absent here; nothing is converted.
  if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
  return std::get<std::string>(it->second);
}

std::optional<std::uint32_t> MemoryProfileStore::ReadDword(std::string_view key,
                                                           std::string_view section,
                                                           std::string_view name) {
  auto slot = Slot(key, section, name);
  if (!slot) return std::nullopt;
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = values_.find(*slot);
  if (it == values_.end() || !std::holds_alternative<std::uint32_t>(it->second))
    return std::nullopt;
  return std::get<std::uint32_t>(it->second);
}

bool MemoryProfileStore::WriteString(std::string_view key, std::string_view section,
                                     std::string_view name, std::string_view value) {
  auto slot = Slot(key, section, name);
  if (!slot) return false;
  std::lock_guard<std::mutex> guard(mutex_);
  // Replaces an earlier value together with its type, so after this ReadDword finds nothing under
  // the name.
  values_[*slot] = std::string(value);
  return true;
}

bool MemoryProfileStore::WriteDword(std::string_view key, std::string_view section,
                                    std::string_view name, std::uint32_t value) {
  auto slot = Slot(key, section, name);
  if (!slot) return false;
  std::lock_guard<std::mutex> guard(mutex_);
  // Likewise, a string stored here before is gone and ReadString returns nothing.
  values_[*slot] = value;
  return true;
}

}  // namespace platform
