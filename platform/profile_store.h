#pragma once
// The user's profile: small named values kept between runs, addressed as on
// the original platform by a key path ("Software\ZORVA\Romwright"), a
// section under it ("Link_ver3"; "" for values directly in the key) and a
// value name ("OSDead"). A value is a text or a 32-bit number (a dword);
// reading it as the other kind gives nothing, as a typed registry does.
//
// Key paths are backslash-separated names; a leading or trailing backslash
// is ignored. Keys, sections and value names compare without regard to the
// case of ASCII letters and keep the spelling of their first writer.
// Refused (read: nothing, write: false): empty keys, empty or "." or ".."
// key names, names holding '/' or NUL, value names holding '=' or line
// breaks or starting with '[' ';' '#' or blanks, section names holding ']'
// or line breaks.
//
// Backends: FileProfileStore (file_profile_store.h) for real use,
// MemoryProfileStore below for tests of code that keeps settings.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class ProfileStore {
 public:
  virtual ~ProfileStore() = default;

  virtual std::optional<std::string> ReadString(std::string_view key, std::string_view section,
                                                std::string_view name) = 0;
  virtual std::optional<std::uint32_t> ReadDword(std::string_view key, std::string_view section,
                                                 std::string_view name) = 0;
  // True when the value is stored (for the file store: safely on disk).
  virtual bool WriteString(std::string_view key, std::string_view section, std::string_view name,
                           std::string_view value) = 0;
  virtual bool WriteDword(std::string_view key, std::string_view section, std::string_view name,
                          std::uint32_t value) = 0;
};

// Keeps values in memory only. Thread-safe.
class MemoryProfileStore final : public ProfileStore {
 public:
  std::optional<std::string> ReadString(std::string_view key, std::string_view section,
                                        std::string_view name) override;
  std::optional<std::uint32_t> ReadDword(std::string_view key, std::string_view section,
                                         std::string_view name) override;
  bool WriteString(std::string_view key, std::string_view section, std::string_view name,
                   std::string_view value) override;
  bool WriteDword(std::string_view key, std::string_view section, std::string_view name,
                  std::uint32_t value) override;

 private:
  using Value = std::variant<std::string, std::uint32_t>;
  std::optional<std::string> Slot(std::string_view key, std::string_view section,
                                  std::string_view name) const;
  std::mutex mutex_;
  std::map<std::string, Value> values_;
};

}  // namespace platform
