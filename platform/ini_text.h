#pragma once
// The text of one profile file: INI-style sections of typed values.
//
//   OSDeadTop=dword:1          values of section "" come before any header
//   [Link_ver3]
//   OSDead=dword:0             a 32-bit number, decimal (0x... also read)
//   MCS Image File=sz:/home/u/save.mcs
//
// Text values escape backslash, control characters and DEL (\\ \n \r \t
// \xHH); everything else is kept byte for byte. A value line without a
// known type is read as text. Lines this reader does not understand
// (comments, blank lines, stray text) are kept unchanged when a value is
// written, so editing a value never loses the rest of a hand-edited file.
// Pure text processing; no I/O.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using ProfileValue = std::variant<std::string, std::uint32_t>;

class IniText {
 public:
  explicit IniText(std::string_view text = {});

  // The first value of that name in that section (names and sections
  // compared without regard to ASCII case).
  std::optional<ProfileValue> Find(std::string_view section, std::string_view name) const;

  // Replaces the first such value, or adds it at the end of its section
  // (making the section when there is none). Names must be valid
  // (profile_names.h).
  void Set(std::string_view section, std::string_view name, const ProfileValue& value);

  std::string Text() const;

 private:
  std::vector<std::string> lines_;
};

// The value part of a line (after "name="), and back.
std::string EncodeProfileValue(const ProfileValue& value);
ProfileValue DecodeProfileValue(std::string_view text);

}  // namespace platform
