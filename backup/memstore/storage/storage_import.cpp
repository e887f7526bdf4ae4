// Filling the module store from a folder on disk.
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "backup/memstore/storage/storage_module.h"

namespace {

namespace fs = std::filesystem;

// The file is read completely before StoreCreate runs, so one that cannot be read leaves no empty
// member. For a container without the ".WLR" ending, StoreCreate answers 0 but creates nothing;
// StoreOpen then fails and ends the import of that file.
void ImportFile(const fs::path& file, const std::string& container) {
  const std::string path = container + "\\" + file.filename().string();
  std::error_code ec;
  const uintmax_t size = fs::file_size(file, ec);
  // This bound also keeps the later casts of the size to size_t and int in range.
  if (ec || size == 0 || size > kStoreCapacityBytes) return;
  std::vector<char> bytes(static_cast<size_t>(size));
  std::ifstream in(file, std::ios::binary);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return;
  if (StoreCreate(path.c_str()) != 0) return;
  const int handle = StoreOpen(path.c_str(), kStoreModeTruncate);
  if (handle < 0) return;
  StoreWrite(handle, bytes.data(), static_cast<int>(bytes.size()));
  StoreClose(handle);
}

// The store has no nesting: a folder two levels down becomes a container beside its parent's. The
// top folder gets no container here, so its own files are added only if one of that name already
// exists.
void ImportInto(const fs::path& folder, int depth) {
  // Deeper than any container path could be: a loop of links.
  if (depth > 64) return;
  std::error_code ec;
  const std::string container = folder.filename().string();
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    std::error_code typeEc;
    if (entry.is_directory(typeEc)) {
      const std::string name = entry.path().filename().string();
      const int made = StoreCreateContainer(name.c_str());
      // A taken name is accepted, so the folder's files join the existing container; on other
      // results the whole subtree is skipped.
      if (made == 0 || made == kStoreNameExists) ImportInto(entry.path(), depth + 1);
    } else if (entry.is_regular_file(typeEc)) {
      ImportFile(entry.path(), container);
    }
  }
}

}  // namespace

void StoreImportFolder(const char* folder) {
  if (folder == nullptr || *folder == '\0') return;
  fs::path root(folder);
  // A trailing separator leaves an empty filename; the parent path of "a/b/" is "a/b", which gives
  // the name "b".
  if (!root.has_filename()) root = root.parent_path();
  ImportInto(root, 0);
}
