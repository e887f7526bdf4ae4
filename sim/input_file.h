#pragma once
// Reads a whole input file (an image, a file area, a contents file) with an
// upper bound on its size, so an option naming a huge file fails cleanly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace calcsim {

// False and a reason when the file cannot be opened or read, or is larger
// than limitBytes; bytes is then unspecified.
bool ReadFileWhole(const std::string& path, std::size_t limitBytes, std::vector<std::uint8_t>& bytes,
                   std::string& error);

}  // namespace calcsim
