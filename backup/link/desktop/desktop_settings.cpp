/*
 * Keeps the current image path and a list of image paths for each image kind in the profile's
 * settings section. The kind supplies the value names, so memory and storage images share these
 * functions but not their entries. Without a profile, reading falls back to the default path and
 * both writers return false.
 */
#include "backup/link/desktop/desktop_settings.h"

namespace desktop {

const ImageKind kMemoryImage{"MCSImagePath", "MCSImages", "default.mcs", "*.mcs", "MCS Memory Image (*.mcs)"};
const ImageKind kStorageImage{"FlashImagePath", "FlashImages", "default.fls", "*.fls", "Flash Image (*.fls)"};

std::string CurrentImagePath(const DesktopPorts& ports, const ImageKind& kind, const std::string& documentsFolder) {
  if (ports.profile != nullptr) {
    const auto value = ports.profile->ReadString(ports.profileKey, kSettingsSection, kind.pathValue);
    if (value.has_value() && !value->empty()) return *value;
  }
  // Without a documents folder there is no default: a bare file name
  // would land in whatever folder the program runs in.
  if (documentsFolder.empty()) return "";
  const std::string path = documentsFolder + "/" + kind.defaultFile;
  // The default is stored on first use; if that fails, the path is still returned.
  SetCurrentImagePath(ports, kind, path);
  return path;
}

bool SetCurrentImagePath(const DesktopPorts& ports, const ImageKind& kind, const std::string& path) {
  if (ports.profile == nullptr) return false;
  return ports.profile->WriteString(ports.profileKey, kSettingsSection, kind.pathValue, path);
}

bool ProfileListAdd(const DesktopPorts& ports, const ImageKind& kind, const std::string& path) {
  if (ports.profile == nullptr || path.empty()) return false;
  std::string list = ports.profile->ReadString(ports.profileKey, kSettingsSection, kind.listValue).value_or("");
  if (list.find(path) != std::string::npos) return false;
  list += path;
  // A semicolon ends each entry, so two additions give "a;b;".
  list += ';';
  return ports.profile->WriteString(ports.profileKey, kSettingsSection, kind.listValue, list);
}

}  // namespace desktop
