#pragma once
// Hex text for tests: readable forms of bytes in failure messages, and the
// hex digits that link frames carry as ASCII. No I/O.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// Every byte as two upper-case digits followed by a space: "0A FF ".
std::string SpacedHex(std::span<const std::uint8_t> bytes);
// Every byte as two lower-case digits, nothing between: "0aff".
std::string PackedHex(std::span<const std::uint8_t> bytes);

// Calculator text for failure messages: bytes 0x21..0x7E as they are when
// keepPrintable, every other byte as \xAB.
std::string EscapedText(std::string_view text, bool keepPrintable = true);

// value as `digits` upper-case hex digits (ASCII bytes), most significant
// first, as link frames carry lengths and sums.
Bytes AsciiHex(unsigned value, int digits);
// The value of `digits` upper-case hex digits at `at`; -1 when one is not a
// hex digit. Throws std::out_of_range past the end.
int ParseAsciiHex(const Bytes& bytes, std::size_t at, int digits);

}  // namespace testsupport
