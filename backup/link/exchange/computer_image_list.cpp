#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backup/link/exchange/backup_profile.h"
#include "backup/link/exchange/exchange_document.h"
#include "platform/file_profile_store.h"

namespace {

// The list value as its entries. A last entry without its ";" (a value
// edited by hand) is an entry all the same, so that nothing appended later
// runs into it.
std::vector<std::string_view> Entries(std::string_view list) {
  std::vector<std::string_view> entries;
  while (!list.empty()) {
    const auto end = list.find(';');
    entries.push_back(list.substr(0, end));
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return entries;
}

std::string Joined(const std::vector<std::string_view>& entries) {
  std::string list;
  for (const auto entry : entries) {
    list += entry;
    list += ';';
  }
  return list;
}

}  // namespace

// Entries are compared whole: a path that is only the tail of a listed one
// ("a.mcs" in "ba.mcs;") is not listed.
int ComputerClient::RememberImage(const std::string& path) {
  // An empty path or one holding the separator would corrupt the list.
  if (path.empty() || path.find(';') != std::string::npos) return 0;
  const auto profile = platform::OpenUserProfileStore();
  if (!profile) return 0;
  const char* listKey = Kind().ListKey();
  const std::string list =
      profile->ReadString(link_exchange::kBackupProfileKey, link_exchange::kSettingsSection, listKey).value_or("");
  auto entries = Entries(list);
  if (std::find(entries.begin(), entries.end(), path) != entries.end()) return 0;
  entries.push_back(path);
  if (!profile->WriteString(link_exchange::kBackupProfileKey, link_exchange::kSettingsSection, listKey,
                            Joined(entries))) {
    return 0;
  }
  owner_.LoadFontGlyphs();
  return 1;
}

int ComputerClient::ForgetImage(const std::string& path) {
  std::string plain = path;
  std::erase(plain, '$');
  if (plain.empty()) return 0;
  const auto profile = platform::OpenUserProfileStore();
  if (!profile) return 0;
  const char* listKey = Kind().ListKey();
  const auto list = profile->ReadString(link_exchange::kBackupProfileKey, link_exchange::kSettingsSection, listKey);
  if (!list) return 0;
  auto entries = Entries(*list);
  const auto found = std::find(entries.begin(), entries.end(), plain);
  if (found == entries.end()) return 0;
  entries.erase(found);
  return profile->WriteString(link_exchange::kBackupProfileKey, link_exchange::kSettingsSection, listKey,
                              Joined(entries))
             ? 1
             : 0;
}
