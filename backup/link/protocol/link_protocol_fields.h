#pragma once
// (internal) Field helpers of the link protocol's operations: the 16-byte
// name fields of commands, big-endian sizes, progress helpers that accept
// no dialog, and message texts with names in them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "backup/link/protocol/link_host.h"

namespace linkproto {

// Names in commands are at most 8 bytes, padded with 0xFF to 16; longer
// names have no field (nothing is cut short).
inline constexpr std::size_t kNameFieldBytes = 16;
inline constexpr std::size_t kMaxNameBytes = 8;
std::optional<std::array<std::uint8_t, kNameFieldBytes>> NameField(const std::string& name);

// The calculator's own folder of resources: its name is longer than a
// name may be, and a backup passes over it, so no length rule applies.
inline constexpr char kCalculatorResourcesFolder[] = "resources";

inline std::uint32_t ReadBe32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Progress range 0 to size / 512 + 1, step 1.
void SetSizeRange(LinkProgress* dialog, std::uint32_t sizeBytes);
void SetTexts(LinkProgress* dialog, const std::string& title, const std::string& text);
inline void StepIt(LinkProgress* dialog) {
  if (dialog) dialog->StepIt();
}

// "Copying variable %s\%s" and the like: `format` with the names put in
// (a name is never cut short).
std::string WithNames(const char* format, const std::string& first, const std::string& second = {});

}  // namespace linkproto
