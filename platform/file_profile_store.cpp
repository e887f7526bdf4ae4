/*
 * Keeps profile values in INI files under a root folder. The typed reads and writes pass through
 * Read and Write, which check the names, map the key to a file with FileForKey and load its text
 * with LoadFile; IniText then finds or changes the value. A write is a read-modify-write of the
 * whole file under one process-wide mutex, while reads take no lock and rely on the file being
 * replaced atomically.
 */
#include "platform/file_profile_store.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/known_folders.h"
#include "platform/profile_names.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// One mutex for the whole process rather than one per store, because two stores may have the same
// root and so the same files.
std::mutex& WriteMutex() {
  static std::mutex m;
  return m;
}

// An existing entry of `folder` with that name in any case, else the name
// as given.
fs::path Resolve(const fs::path& folder, const std::string& name) {
  if (auto found = FindFileNoCase(folder, name)) return *found;
  return folder / name;
}

// Missing and unusable are kept apart for Write: a missing file is started from empty text, an
// unusable one must not be replaced.
enum class Load { kMissing, kLoaded, kUnusable };

Load LoadFile(const fs::path& file, std::string& text) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // Tested before ec, which may also be set when the file simply does not exist.
  if (status.type() == fs::file_type::not_found) return Load::kMissing;
  if (ec || status.type() != fs::file_type::regular) return Load::kUnusable;
  const std::uintmax_t size = fs::file_size(file, ec);
  // A file of exactly 1048576 bytes is still accepted, one byte more is not.
  if (ec || size > kMaxProfileFileBytes) return Load::kUnusable;
  std::ifstream in(file, std::ios::binary);
  if (!in) return Load::kUnusable;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // Only the input stream is checked: an empty file sets the fail bit on buffer, yet counts as
  // loaded with empty text.
  if (in.bad()) return Load::kUnusable;
  text = buffer.str();
  return Load::kLoaded;
}

}  // namespace

FileProfileStore::FileProfileStore(fs::path root) : root_(std::move(root)) {}

fs::path FileProfileStore::FileForKey(std::string_view key) const {
  auto names = SplitProfileKey(key);
  if (!names) return {};
  fs::path folder = root_;
  // All names but the last are folders, each resolved inside the one found before it. For A\B\C
  // that is root/A, then root/A/B, then the file C.ini in there; a folder that does not exist yet
  // keeps the spelling given.
  for (std::size_t i = 0; i + 1 < names->size(); ++i) folder = Resolve(folder, (*names)[i]);
  return Resolve(folder, names->back() + ".ini");
}

std::optional<ProfileValue> FileProfileStore::Read(std::string_view key, std::string_view section,
                                                   std::string_view name) {
  if (!ValidProfileSection(section) || !ValidProfileValueName(name)) return std::nullopt;
  const fs::path file = FileForKey(key);
  if (file.empty()) return std::nullopt;
  std::string text;
  if (LoadFile(file, text) != Load::kLoaded) return std::nullopt;
  return IniText(text).Find(section, name);
}

bool FileProfileStore::Write(std::string_view key, std::string_view section,
                             std::string_view name, const ProfileValue& value) {
  if (!ValidProfileSection(section) || !ValidProfileValueName(name)) return false;
  std::lock_guard<std::mutex> guard(WriteMutex());
  // Resolved under the lock, so that two threads spelling a new key differently do not both find
  // nothing and create two files.
  const fs::path file = FileForKey(key);
  if (file.empty()) return false;
  std::string text;
  if (LoadFile(file, text) == Load::kUnusable) return false;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) return false;
  IniText ini(text);
  ini.Set(section, name, value);
  const std::string out = ini.Text();
  return WriteFileAtomic(
      file, std::span(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()), ec);
}

std::optional<std::string> FileProfileStore::ReadString(std::string_view key,
                                                        std::string_view section,
                                                        std::string_view name) {
  auto value = Read(key, section, name);
  // Types are not converted: a value stored as dword:1 is not returned as the text 1.
  if (!value || !std::holds_alternative<std::string>(*value)) return std::nullopt;
  return std::get<std::string>(*value);
}

std::optional<std::uint32_t> FileProfileStore::ReadDword(std::string_view key,
                                                         std::string_view section,
                                                         std::string_view name) {
  auto value = Read(key, section, name);
  if (!value || !std::holds_alternative<std::uint32_t>(*value)) return std::nullopt;
  return std::get<std::uint32_t>(*value);
}

bool FileProfileStore::WriteString(std::string_view key, std::string_view section,
                                   std::string_view name, std::string_view value) {
  return Write(key, section, name, ProfileValue(std::string(value)));
}

bool FileProfileStore::WriteDword(std::string_view key, std::string_view section,
                                  std::string_view name, std::uint32_t value) {
  return Write(key, section, name, ProfileValue(value));
}

std::unique_ptr<ProfileStore> OpenUserProfileStore() {
  std::error_code ec;
  fs::path root = ConfigFolder(ec);
  if (ec) return nullptr;
  return std::make_unique<FileProfileStore>(std::move(root));
}

}  // namespace platform
