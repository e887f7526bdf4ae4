/*
 * Splits calculator text into one- or two-byte characters and joins a range of them again, so text
 * can be cut without halving a pair.
 */
#include "backup/program/commands/prg_calc_chars.h"

#include "backup/program/prg_scan.h"

std::vector<std::string> PrgSplitChars(const std::string& text) {
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    // A lead byte at the very end has no partner and stands alone.
    if (prg::IsLead(b) && i + 1 < text.size()) {
      chars.push_back(text.substr(i, 2));
      ++i;
    } else {
      chars.push_back(text.substr(i, 1));
    }
  }
  return chars;
}

std::string PrgJoinChars(const std::vector<std::string>& chars, std::size_t from, std::size_t count) {
  std::string out;
  // Comparing i - from avoids the overflow that from + count could have.
  for (std::size_t i = from; i < chars.size() && i - from < count; ++i) out += chars[i];
  return out;
}
