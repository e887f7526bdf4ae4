#pragma once
// Choosing a memory image file: the last choice is kept in the profile
// value "MCS Image File" (key "Software\Zorva Inc.\Tesselon\"), whose
// default is save.mcs in the host program's folder. The choosing itself is
// done by a file chooser that a front end installs; without one every
// request ends as a cancel.

#include <memory>
#include <optional>
#include <string>

#include "platform/profile_store.h"

namespace link_image {

constexpr char kImageFileValueName[] = "MCS Image File";
constexpr size_t kImageFileNameBufferSize = 260;

struct FileChooserRequest {
  bool open = true;              // open (true) or save dialog
  std::string title;             // "Open an MCS File" / "Save an MCS File"
  std::string filterName;        // "MCS Image File"
  std::string pattern;           // "*.mcs"
  std::string initialDirectory;
  std::string initialFile;
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The chosen path, or nothing with the chooser's error code (0 for a
  // plain cancel).
  virtual std::optional<std::string> Choose(const FileChooserRequest& request, unsigned long* errorCode) = 0;
};

// Installs the chooser (null: none) and the profile the value lives in
// (null: the user's profile, opened when first needed). Not owned.
void SetFileChooser(FileChooser* chooser);
void SetImageProfileStore(platform::ProfileStore* store);

}  // namespace link_image

// The host program's folder followed by "/save.mcs".
std::string McsDefaultPath();

// 1 when the user chose a file: its path (at most 259 bytes) is then in the
// file-name buffer and in the profile value; else 0, after showing
// "Error Code: %lu" for a chooser error other than a cancel.
int McsFileDialog(int openFlag);

// The module's file-name buffer (the last file chosen).
const char* McsImageFileName();
