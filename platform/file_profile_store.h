#pragma once
// The profile kept in files: one INI-style file (ini_text.h) per key, under
// a root folder, normally $XDG_CONFIG_HOME (else ~/.config). The key
// "Software\ZORVA\Romwright" is the file Software/ZORVA/Romwright.ini; its
// sections are the key's sub-keys. Existing folders and files are found
// without regard to case, so a key keeps one file however it is spelled.
//
// Every write replaces the file atomically (atomic_file.h); a failed write
// leaves the file as it was. A file that cannot be read, or is larger than
// kMaxProfileFileBytes, reads as empty and is never overwritten. Writes from
// threads of one process are serialised.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/ini_text.h"
#include "platform/profile_store.h"

namespace platform {

inline constexpr std::uintmax_t kMaxProfileFileBytes = 1 << 20;

class FileProfileStore final : public ProfileStore {
 public:
  explicit FileProfileStore(std::filesystem::path root);

  std::optional<std::string> ReadString(std::string_view key, std::string_view section,
                                        std::string_view name) override;
  std::optional<std::uint32_t> ReadDword(std::string_view key, std::string_view section,
                                         std::string_view name) override;
  bool WriteString(std::string_view key, std::string_view section, std::string_view name,
                   std::string_view value) override;
  bool WriteDword(std::string_view key, std::string_view section, std::string_view name,
                  std::uint32_t value) override;

  // The file that holds the key (it may not exist yet); empty for a key
  // that breaks the naming rules.
  std::filesystem::path FileForKey(std::string_view key) const;

  const std::filesystem::path& Root() const { return root_; }

 private:
  std::optional<ProfileValue> Read(std::string_view key, std::string_view section,
                                   std::string_view name);
  bool Write(std::string_view key, std::string_view section, std::string_view name,
             const ProfileValue& value);

  std::filesystem::path root_;
};

// The profile of the user running the program: a FileProfileStore at
// ConfigFolder(); nullptr when there is no home to put it in.
std::unique_ptr<ProfileStore> OpenUserProfileStore();

}  // namespace platform
