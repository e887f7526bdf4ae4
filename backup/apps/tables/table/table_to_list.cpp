// Copying a column of FResult into a list.

#include "backup/apps/tables/table/table_to_list.h"

#include <cstring>
#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/apps/graph/view/graph_plot_item.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/shell/shell_break.h"

namespace {

// Copies one matrix column into a new list, row by row, under the busy clock. The list is made at
// full length as reals first; each element is then set, finite values as 12-byte reals and others
// as a stored undefined expression. Rows count from 1 in the matrix and from 0 in the list.
constexpr int kToListRealKind = 1;
constexpr int kExpressionKind = 18;

}  // namespace

int StoreColumnToList(const char* folder, const char* name, int column, const char* table) {
  const int rows = GraphMatrixRows("system", table);
  if (rows <= 0 || McsCreateList(folder, name, 12, static_cast<std::uint32_t>(rows), kToListRealKind) != 0) return 4;
  SysBusyClockStart();
  for (int i = 1; i <= rows; ++i) {
    if (ShellPollBreak() != 0) {
      McsDeleteItem(folder, name);
      return 1;
    }
    BcdReal v{};
    // Set before the read, so a cell that yields no value takes the undefined branch, not zero.
    BcdMakeUndefined(v);
    GraphReadMatrixReal("system", table, i, column, &v);
    int status = 0;
    if (BcdKindOf(v) == BcdKind::Finite) {
      status = McsSetListElement(folder, name, 12, static_cast<std::uint32_t>(i - 1), kToListRealKind, v.bytes);
    } else {
      BcdComplex undefined{};
      BcdMakeUndefined(undefined.re);
      std::uint8_t* stored = nullptr;
      if (CasConvertStoredNumber(&stored, &undefined, 2) != 0 || stored == nullptr) return 4;
      const std::uint16_t exact = CasReadStoredExprSize(stored);
      // A size of 10 becomes (10 + 3) & ~3 = 12, the tail staying zero.
      std::vector<std::uint8_t> padded((exact + 3u) & ~3u, 0);  // whole words
      std::memcpy(padded.data(), stored, exact);
      status = McsSetListElement(folder, name, static_cast<std::uint32_t>(padded.size()),
                                 static_cast<std::uint32_t>(i - 1), kExpressionKind, padded.data());
      // The pool can go now: padded holds its own copy of the bytes.
      CasAppResetPool();
    }
    if (status != 0) return 4;
  }
  return 0;
}
