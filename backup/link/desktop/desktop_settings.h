#pragma once
// What the front end keeps and whom it asks: the application profile
// (section "Settings": the current image paths and the image lists), the
// file chooser, the yes/no question and the PC clipboard. Nothing here is
// owned; a missing chooser cancels every file dialog, a missing question
// answers no, a missing clipboard holds no text.
#include <functional>
#include <string>

#include "backup/link/exchange/backup_profile.h"
#include "backup/link/image/mcs_file_dialog.h"
#include "backup/widgets/pc_clipboard.h"
#include "platform/profile_store.h"

namespace desktop {

// The application profile key of the library, and its section.
using link_exchange::kBackupProfileKey;
using link_exchange::kSettingsSection;

struct DesktopPorts {
  platform::ProfileStore* profile = nullptr;
  std::string profileKey = kBackupProfileKey;
  link_image::FileChooser* chooser = nullptr;
  std::function<bool(const std::string& question)> askYesNo;
  PcClipboard* clipboard = nullptr;
};

// One of the two image kinds and its names.
struct ImageKind {
  const char* pathValue;    // "MCSImagePath"
  const char* listValue;    // "MCSImages"
  const char* defaultFile;  // "default.mcs"
  const char* pattern;      // "*.mcs"
  const char* filterName;   // "MCS Memory Image (*.mcs)"
};
extern const ImageKind kMemoryImage;
extern const ImageKind kStorageImage;

// The kind's current image path; when the profile holds none (or an empty
// one), the documents folder followed by the default file name, which is
// then written back. "" when there is neither a value nor a documents
// folder.
std::string CurrentImagePath(const DesktopPorts& ports, const ImageKind& kind, const std::string& documentsFolder);
bool SetCurrentImagePath(const DesktopPorts& ports, const ImageKind& kind, const std::string& path);

// Appends the path and ";" to the kind's list unless the path already
// occurs in it: true when the list was written.
bool ProfileListAdd(const DesktopPorts& ports, const ImageKind& kind, const std::string& path);

}  // namespace desktop
