#pragma once
// Byte-level coding of link packets: the escaping of command parameters and
// block data, the upper-case hexadecimal fields of packet headers, and the
// packet checksum. Pure functions over bytes: no I/O, no state.
//
// Escaping: bytes 0x00 to 0x1F are sent as 0x5C followed by byte + 0x20, the
// byte 0x5C as 0x5C 0x5C, every other byte as it is. Hex fields are fixed
// width, most significant digit first; parsing accepts either case and
// refuses anything that is not a hexadecimal digit.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The escape byte.
inline constexpr std::uint8_t kLinkEscape = 0x5C;

// Writes the escaped form of `byte` to out[0] (and out[1]); returns the
// number of bytes written, 1 or 2.
int LinkEscapeByte(std::uint8_t byte, std::uint8_t out[2]);

// Two's complement of the 8-bit sum of `count` bytes: (256 - sum % 256) % 256.
std::uint8_t LinkPacketChecksum(const std::uint8_t* bytes, std::size_t count);

namespace linkproto {

// Appends the escaped form of each byte.
void AppendEscaped(std::vector<std::uint8_t>& out, const std::uint8_t* bytes, std::size_t count);

// Appends `value` as 2 or 4 upper-case hexadecimal digits.
void AppendHex2(std::vector<std::uint8_t>& out, std::uint8_t value);
void AppendHex4(std::vector<std::uint8_t>& out, std::uint16_t value);
// Writes 4 digits over bytes[0..3].
void PutHex4(std::uint8_t* bytes, std::uint16_t value);

// The value of exactly `digits` (1 to 4) hexadecimal characters; nothing
// when one of them is not a hexadecimal digit.
std::optional<std::uint16_t> ParseHex(const std::uint8_t* text, std::size_t digits);

// Unescapes bytes[from, end) in place and returns the new end; the bytes
// from the old end on move down behind the unescaped ones. A 0x5C in the
// last position escapes nothing and is dropped.
std::size_t UnescapeInPlace(std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t end);

}  // namespace linkproto
