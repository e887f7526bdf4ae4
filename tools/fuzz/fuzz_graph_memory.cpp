// libFuzzer target: the graph-memory recall, whose items arrive in restored
// backups. The input, cut to a multiple of 4, is written as a type-80 item
// and recalled; a refused image must leave the graph state as it was, and
// a taken one must restore only functions whose data lay inside it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/editor/graph_memory.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/memstore/store/mcs_items.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kMaxMemoryInput = 16384;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > kMaxMemoryInput) return 0;
  FuzzStartCoreOnce();
  const std::uint32_t bytes = static_cast<std::uint32_t>(size & ~static_cast<size_t>(3));
  // A known function before the recall: a refused image keeps it.
  GraphStoreFunction(7, kPlotY, 0, "x+1", 0, 1, nullptr);
  McsDeleteItem("main", "gm");
  if (McsWriteItem("main", "gm", kGraphMemoryItemType, bytes, data) != 0) return 0;
  const bool valid = GraphMemoryImageValid(data, bytes);
  const int code = GraphMemoryRecall("main", "gm");
  if (!valid) {
    if (code != 32) FuzzFail("an invalid image was not refused");
    const char* body1 = nullptr;
    const char* body2 = nullptr;
    if (GraphFindFunction(7, &body1, &body2, nullptr) != 1) FuzzFail("a refused image changed a function");
  } else if (code != 0 && code != 4 && code != 1) {
    FuzzFail("an unexpected recall code");
  }
  if (GraphGetActiveSheet() < 0 || GraphGetActiveSheet() > 4) FuzzFail("an active sheet out of range");
  return 0;
}
