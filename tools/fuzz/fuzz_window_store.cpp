// libFuzzer target: any bytes as the output window's stored copy
// @APLWORK\PrgWinWk (a string item, as a restored backup may bring it),
// read by the bounded reader. Every accepted record must lie inside the
// item with its place inside the window; the sanitizers report any read
// outside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backup/apps/program/prg_window_store.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_items.h"
#include "tools/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t length) {
  if (length > 16384) return 0;
  if (McsArenaBase() == nullptr && McsInitArena() != 0) FuzzFail("no store");
  // Items are multiples of 4 bytes; pad the input.
  std::vector<uint8_t> item(bytes, bytes + length);
  item.resize((length + 3) / 4 * 4 + (length == 0 ? 4 : 0), 0);
  if (McsWriteItem("@APLWORK", "PrgWinWk", 5, static_cast<uint32_t>(item.size()), item.data()) != 0) return 0;
  std::int32_t lineY = 0;
  std::vector<PrgWindowRecord> records;
  if (PrgReadWindowStore(&lineY, &records)) {
    std::size_t used = 8;
    for (const PrgWindowRecord& r : records) {
      if (r.x < 0 || r.x > 300 || r.y < 0 || r.y > 310) FuzzFail("a place outside the window");
      used += 12 + r.text.size();
      if (used > item.size()) FuzzFail("records beyond the item");
    }
  }
  McsDeleteItem("@APLWORK", "PrgWinWk");
  return 0;
}
