#pragma once
// Compressor for the format the platform's LZ expander reads (header with
// signature, method 'A' and the expanded length; LZ tokens over a 4096-byte
// window with matches of 3 to 18 bytes). Used to make compressed OS data
// files; the platform expander and Debian's mscompress define the format
// together. No I/O.

#include <cstdint>
#include <span>
#include <vector>

namespace osdatagen {

// Compresses `plain`. Throws std::length_error for input over 4 GiB - 1.
std::vector<std::uint8_t> LzCompress(std::span<const std::uint8_t> plain);

}  // namespace osdatagen
