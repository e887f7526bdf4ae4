#pragma once
// Hex dumps for failure messages: two byte strings side by side so that a
// mismatch in a conversation shows where the bytes part.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace linkproto::testing {

inline std::string HexDump(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  char cell[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(cell, sizeof cell, "%02X", bytes[i]);
    if (i) out += (i % 16 == 0) ? "\n    " : " ";
    out += cell;
  }
  return out.empty() ? "(none)" : out;
}

inline std::string CompareDump(const std::vector<std::uint8_t>& expected, const std::vector<std::uint8_t>& actual) {
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  return "expected: " + HexDump(expected) + "\n  actual: " + HexDump(actual) + "\n  first difference at byte " +
         std::to_string(at);
}

// ASCII text as bytes, for packets whose headers are hex text.
inline std::vector<std::uint8_t> Ascii(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace linkproto::testing
