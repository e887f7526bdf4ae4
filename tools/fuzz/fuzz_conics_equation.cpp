// libFuzzer target: the stored conic equation ConicsEq as a restored backup
// may bring it. The first byte is the item type, the rest (cut to a
// multiple of 4) its data. The reader must take only a text item and end
// the text inside the data; a text taken must pass the one-expression
// check before it reaches a command text, and the drawing from it must
// end with items that are all conic items, or none after an error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backup/apps/graph/conics/conic_items.h"
#include "backup/apps/graph/view/graph_plot_item.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/memstore/store/mcs_items.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

constexpr std::size_t kMaxInputBytes = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > kMaxInputBytes) return 0;
  FuzzStartCoreOnce();
  const std::uint8_t type = data[0];
  const std::size_t bytes = (size - 1) & ~static_cast<size_t>(3);
  std::string text;
  const ConicsEqStatus direct = ConicsEquationFromBytes(type, data + 1, static_cast<std::uint32_t>(bytes), &text);
  if (direct == ConicsEqStatus::kNotText && type == kConicsEqType) FuzzFail("a text item refused");
  if (direct != ConicsEqStatus::kNotText && type != kConicsEqType) FuzzFail("another type taken as text");
  if (text.size() > bytes) FuzzFail("text longer than the data");
  if (text.find('\0') != std::string::npos) FuzzFail("text holds a NUL");

  McsDeleteItem("system", kConicsEqName);
  if (bytes == 0 || McsWriteItem("system", kConicsEqName, type, static_cast<std::uint32_t>(bytes), data + 1) != 0) {
    return 0;
  }
  PlainGraphOwner owner;
  GraphView view(owner);
  const int drawn = view.DrawConicsEquation();
  if (drawn != 0 && view.ItemCount() != 0) FuzzFail("items left after an error");
  for (int i = 0; i < view.ItemCount(); ++i) {
    if ((view.Item(i).flags & kItemConic) == 0) FuzzFail("an item that is no conic item");
    if (!ConicsIsOneExpression(view.Item(i).caption)) FuzzFail("a relation that is not one expression");
  }
  return 0;
}
