/*
 * Asks the installed chooser for an image path and remembers the answer in a process-wide buffer
 * and in the profile. The profile value supplies the folder and name the next request starts from.
 */
#include "backup/link/image/mcs_file_dialog.h"

#include <cstring>
#include <system_error>

#include "backup/link/image/image_registry.h"
#include "backup/link/image/image_shell.h"
#include "platform/file_profile_store.h"
#include "platform/known_folders.h"

namespace link_image {

namespace {

// chooser and profile belong to whoever installed them and must stay alive while set; only
// userProfile is owned here.
struct DialogState {
  FileChooser* chooser = nullptr;
  platform::ProfileStore* profile = nullptr;
  std::unique_ptr<platform::ProfileStore> userProfile;
  char fileName[kImageFileNameBufferSize] = {};
};

DialogState& State() {
  static DialogState state;
  return state;
}

platform::ProfileStore* Profile() {
  DialogState& s = State();
  // An installed store wins. Otherwise the user's profile is opened once and kept, with a store in
  // memory as the last resort, so the result is never null.
  if (s.profile != nullptr) return s.profile;
  if (s.userProfile == nullptr) s.userProfile = platform::OpenUserProfileStore();
  if (s.userProfile == nullptr) s.userProfile = std::make_unique<platform::MemoryProfileStore>();
  return s.userProfile.get();
}

}  // namespace

void SetFileChooser(FileChooser* chooser) { State().chooser = chooser; }
void SetImageProfileStore(platform::ProfileStore* store) { State().profile = store; }

}  // namespace link_image

std::string McsDefaultPath() {
  std::error_code ec;
  const std::filesystem::path folder = platform::ProgramDirectory(ec);
  return (ec ? std::filesystem::path(".") : folder).string() + "/save.mcs";
}

const char* McsImageFileName() { return link_image::State().fileName; }

int McsFileDialog(int openFlag) {
  using namespace link_image;
  DialogState& s = State();
  RegistryString value(*Profile(), kRegistryRootKey, kImageFileValueName, McsDefaultPath());
  RegistryPath last(value.Value());
  FileChooserRequest request;
  request.open = openFlag != 0;
  request.title = request.open ? "Open an MCS File" : "Save an MCS File";
  request.filterName = "MCS Image File";
  request.pattern = "*.mcs";
  request.initialDirectory = last.Directory();
  request.initialFile = last.FileName();
  unsigned long errorCode = 0;
  std::optional<std::string> chosen;
  if (s.chooser != nullptr) chosen = s.chooser->Choose(request, &errorCode);
  // A path of 259 bytes still leaves room for the terminator; 260 is refused. A refusal keeps the
  // previous file name.
  if (!chosen.has_value() || chosen->empty() || chosen->size() >= kImageFileNameBufferSize) {
    ShellShowErrorCode(errorCode);
    return 0;
  }
  // Clearing the whole buffer supplies the terminator, which the copy below leaves out.
  std::memset(s.fileName, 0, sizeof s.fileName);
  std::memcpy(s.fileName, chosen->data(), chosen->size());
  // The choice counts even if the profile does not keep it.
  value.Assign(*chosen);
  return 1;
}
