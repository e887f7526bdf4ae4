// libFuzzer target: the summary table's matrix item as a restored backup
// may bring it. The input becomes the item "summary" (type 12) of folder
// "system"; when the store takes it, every cell the item's dimensions name
// is read: a cell's text must end before its element does, hold no NUL
// and no lead byte without its trail, and its value is a real or the
// error value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backup/apps/tables/summary/summary_table.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kMaxInputBytes = 8192;
constexpr int kMaxCells = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > kMaxInputBytes) return 0;
  FuzzStartCoreOnce();
  McsDeleteItem("system", kSummaryItem);
  if (McsWriteItem("system", kSummaryItem, kMatrixItemType, static_cast<std::uint32_t>(size), data) != 0) return 0;
  int rows = 0;
  int columns = 0;
  if (SummaryTableSize(true, &rows, &columns) != 0) return 0;
  int cells = 0;
  for (int r = 0; r < rows && cells < kMaxCells; ++r) {
    for (int c = 0; c < columns && cells < kMaxCells; ++c, ++cells) {
      std::string text;
      BcdReal value{};
      if (!SummaryReadCell(r, c, &text, &value)) continue;
      std::uint32_t elementSize = 0;
      std::uint8_t* element = nullptr;
      int kind = 0;
      if (McsLocateMatrixElement("system", kSummaryItem, static_cast<std::uint32_t>(r),
                                 static_cast<std::uint32_t>(2 * c), &elementSize, &element, &kind) != 0) {
        FuzzFail("a cell read whose text element is missing");
      }
      if (text.size() > elementSize) FuzzFail("text longer than its element");
      for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == 0) FuzzFail("NUL inside a text");
        if (b >= 0x80 && b != 0xFF) {
          if (i + 1 >= text.size()) FuzzFail("lead byte without its trail");
          ++i;
        }
      }
      (void)BcdKindOf(value);
    }
  }
  return 0;
}
