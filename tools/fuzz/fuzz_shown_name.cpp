// libFuzzer target: any bytes and type as @APLWORK\prg_mNam (as a restored
// backup may bring it), read by the bounded name reader. The name must
// stay within 8 bytes and within the item; the sanitizers report any read
// outside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "backup/apps/program/prg_shown_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t length) {
  if (length == 0 || length > 4096) return 0;
  const std::uint8_t type = bytes[0];
  const std::vector<std::uint8_t> item(bytes + 1, bytes + length);
  char name[9];
  std::memset(name, 'z', sizeof name);
  const bool read = PrgParseShownName(item.data(), static_cast<std::uint32_t>(item.size()), type, name);
  const std::size_t n = std::strlen(name);
  if (name[8] != 0 || n > 8 || n > item.size()) {
    std::fprintf(stderr, "fuzz_shown_name: a name past its bounds\n");
    std::abort();
  }
  if (!read && n != 0) std::abort();
  return 0;
}
