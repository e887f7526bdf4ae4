/*
 * Finds USB devices and serial port paths from an environment variable or, when that is unset or
 * blank, from the user's profile. Both settings are comma lists cut up by SplitDeviceList; serial
 * entries are then read as number=path pairs. The settings are read anew on each call.
 */
#include "platform/device_settings.h"

#include <cstdlib>

#include "platform/file_profile_store.h"
#include "platform/profile_store.h"

namespace platform {

namespace {

// The result points into the caller's text and must not outlive it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The variable when set and not blank, else the profile value.
std::string setting(const char* variable, const char* profileName, ProfileStore* profile) {
  if (const char* v = std::getenv(variable); v && !trim(v).empty()) return v;
  // Owns a store opened here until the value has been read, since profile then points into it.
  std::unique_ptr<ProfileStore> own;
  if (!profile) {
    own = OpenUserProfileStore();
    profile = own.get();
  }
  if (!profile) return {};
  return profile->ReadString(kDeviceProfileKey, kDeviceProfileSection, profileName).value_or("");
}

}  // namespace

// Blank entries are dropped: "a, ,b," gives "a" and "b".
std::vector<std::string> SplitDeviceList(std::string_view list) {
  std::vector<std::string> out;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view entry = trim(list.substr(0, comma));
    if (!entry.empty()) out.emplace_back(entry);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

// One bad entry rejects the whole map, while empty text gives an empty map.
std::optional<std::map<int, std::string>> ParseSerialMap(std::string_view text) {
  std::map<int, std::string> map;
  for (const std::string& entry : SplitDeviceList(text)) {
    // Only the first equals sign splits, so a path may contain more of them.
    const size_t eq = entry.find('=');
    if (eq == std::string::npos) return std::nullopt;
    const std::string_view number = trim(std::string_view(entry).substr(0, eq));
    const std::string_view path = trim(std::string_view(entry).substr(eq + 1));
    // Six digits at most keep the port below 1,000,000, so the sum below cannot overflow an int.
    if (number.empty() || number.size() > 6 || path.empty()) return std::nullopt;
    int port = 0;
    for (char c : number) {
      if (c < '0' || c > '9') return std::nullopt;
      port = port * 10 + (c - '0');
    }
    // Port 0 and a port listed twice are refused as well.
    if (port < 1 || !map.emplace(port, std::string(path)).second) return std::nullopt;
  }
  return map;
}

std::vector<std::string> UsbDeviceList(ProfileStore* profile) {
  return SplitDeviceList(setting(kUsbDevicesVariable, "USB", profile));
}

bool SetUsbDeviceList(const std::string& list) { return ::setenv(kUsbDevicesVariable, list.c_str(), 1) == 0; }

std::string SerialPortPath(int port, ProfileStore* profile) {
  if (port < 1) return {};
  // A malformed map or an unlisted port falls through to the default, where port 1 is /dev/ttyS0.
  if (const auto map = ParseSerialMap(setting(kSerialPortsVariable, "Serial", profile))) {
    if (const auto it = map->find(port); it != map->end()) return it->second;
  }
  return "/dev/ttyS" + std::to_string(port - 1);
}

}  // namespace platform
