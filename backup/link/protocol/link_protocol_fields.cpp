/*
 * Builds the fixed-width name fields of commands and drives a progress dialog that may be null, so
 * operations can pass a record's dialog unchecked.
 */
#include "backup/link/protocol/link_protocol_fields.h"

#include <cstring>

#include "backup/link/protocol/link_limits.h"

namespace linkproto {

std::optional<std::array<std::uint8_t, kNameFieldBytes>> NameField(const std::string& name) {
  if (name.size() > kMaxNameBytes) return std::nullopt;
  std::array<std::uint8_t, kNameFieldBytes> field;
  field.fill(0xFF);
  std::memcpy(field.data(), name.data(), name.size());
  return field;
}

void SetSizeRange(LinkProgress* dialog, std::uint32_t sizeBytes) {
  if (!dialog) return;
  // The extra step leaves room for a partial last block: 1000 bytes give 1000 / 512 + 1 = 2.
  dialog->SetRange(0, static_cast<int>(sizeBytes / kBlockDataBytes + 1));
  dialog->SetStep(1);
}

void SetTexts(LinkProgress* dialog, const std::string& title, const std::string& text) {
  if (!dialog) return;
  dialog->SetTitle(title);
  dialog->SetText(text);
}

std::string WithNames(const char* format, const std::string& first, const std::string& second) {
  std::string out;
  int used = 0;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      // Names are appended without being scanned, so a "%s" inside one stays as it is.
      out += used++ == 0 ? first : second;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace linkproto
