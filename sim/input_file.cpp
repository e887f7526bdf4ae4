/*
 * Seeks to the end to learn the size, so the limit is checked before the buffer grows and one read
 * fills it.
 */
#include "sim/input_file.h"

#include <fstream>

namespace calcsim {

bool ReadFileWhole(const std::string& path, std::size_t limitBytes, std::vector<std::uint8_t>& bytes,
                   std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 on failure, so the sign is tested before the cast to size_t.
  if (size < 0 || static_cast<std::size_t>(size) > limitBytes) {
    error = path + " is larger than " + std::to_string(limitBytes) + " bytes";
    return false;
  }
  in.seekg(0);
  bytes.resize(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

}  // namespace calcsim
