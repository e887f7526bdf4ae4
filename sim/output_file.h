#pragma once
// Writes a whole output file so that a reader sees either the old file or
// the complete new one: a temporary file beside it, then a rename.
#include <cstdint>
#include <span>
#include <string>

namespace calcsim {

// False and a reason when the file could not be written; the old file, if
// any, is then left as it was and no temporary file remains.
bool WriteFileWhole(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace calcsim
