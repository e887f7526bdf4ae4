// Results written into the memory store as list, matrix and string items,
// element by element; a write that fails part way leaves no half-written
// item behind.

#include <cstring>
#include <vector>

#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/service/cas_service_internal.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

using cas::service::ComplexRe;
using cas::service::IsRealLeaf;
using cas::service::ReadStored;
using cas::service::StoreRefusal;

// Turns a stored expression into a list, matrix or string item of the memory store. The entry
// points turn away null arguments and pass a worker to RunStoreWork, which guards it and resets
// the pool if it fails. The list and matrix workers read the tree, approximate it on request,
// check its shape, create the item and then fill it through StoreElement; the string worker writes
// its item in one call. When an element fails, the new item is deleted again, and a system
// statistics list is replaced by an empty one.
constexpr int kKindReal = 1;
constexpr int kKindComplex = 2;
constexpr int kKindExpression = 18;
constexpr std::uint8_t kTextItemType = 5;

// Where one element goes: a list index, or a matrix row and column.
struct Place {
  bool matrix;
  std::uint32_t index;
  std::uint32_t row;
  std::uint32_t column;
};

// A matrix place uses row and column and ignores index; a list place uses index alone. The store's
// status is passed back unchanged, and StoreElement takes 0 as success.
int WriteElement(const char* folder, const char* name, const Place& place, std::uint32_t size, int kind,
                 const void* data) {
  if (place.matrix) return McsSetMatrixElement(folder, name, size, place.row, place.column, kind, data);
  return McsSetListElement(folder, name, size, place.index, kind, data);
}

// Writes one element in the form that suits it: 0, or a non-zero code when
// it could not be converted or written. Runs under its own guard, so that
// an element too large to store cannot unwind past the cleanup.
CasErrorCode StoreElement(const char* folder, const char* name, const Place& place, const CasNode* element,
                          bool approximate) {
  CasErrorCode code = kCasOk;
  const CasErrorCode raised = cas::RunGuarded([&] {
    int status = 0;
    // A real leaf is written as a plain real in either mode. In approximate mode the other values
    // CasIsRealElement accepts, such as truth values, infinities and errors, are converted to a
    // real too; without the flag they go on to the later branches.
    if (IsRealLeaf(element) || (approximate && CasIsRealElement(element) != 0)) {
      BcdReal value{};
      code = CasResultToBcdReal(element, &value);
      if (code == kCasOk) status = WriteElement(folder, name, place, sizeof value, kKindReal, &value);
    } else if (IsRealLeaf(ComplexRe(element)) || (approximate && CasIsComplexElement(element) != 0)) {
      BcdComplex value{};
      code = CasNodeToBcdComplex(element, &value);
      if (code == kCasOk) status = WriteElement(folder, name, place, sizeof value, kKindComplex, &value);
    } else {
      // Whatever has no numeric form keeps its symbolic one. The size is worked out first because
      // the buffer, the writer and the store call all need the same figure.
      const std::uint16_t size = CasStoredExprSize(element);
      std::vector<std::uint8_t> buffer(size, 0);
      CasNode* slot = const_cast<CasNode*>(element);
      CasWriteStoredExpr(&slot, buffer.data(), size);
      status = WriteElement(folder, name, place, size, kKindExpression, buffer.data());
    }
    // A failed conversion keeps its own code, because nothing was written and status is still 0.
    if (code == kCasOk && status != 0) code = StoreRefusal(status);
  });
  // A raise cuts the lambda short and can leave code at kCasOk, so the raised code has to win.
  return raised != kCasOk ? raised : code;
}

// Returns kCasErrMemory whatever made the element fail; the element's own code does not reach the
// caller.
CasErrorCode DropFailedItem(const char* folder, const char* name) {
  McsDeleteItem(folder, name);
  // The statistics application expects its lists to exist at all times.
  if (CasIsSystemStatList(folder, name) != 0) McsCreateList(folder, name, sizeof(BcdReal), 0, kKindReal);
  return kCasErrMemory;
}

// The early returns leave the tree unfreed because RunStoreWork resets the pool for any result
// other than kCasOk; on success the worker must free it itself.
CasErrorCode StoreListWork(const char* folder, const char* name, const std::uint8_t* stored, bool approximate) {
  CasNode* tree = ReadStored(stored);
  if (approximate) tree = CasApproximate(tree);
  if (tree->opcode != kOpList) return kCasErrSyntax;
  // The list gets its full length before any element is written, since elements go in by index.
  // The expression kind is just the starting kind: each write brings its own size and kind, so
  // reals and expressions can share one list. An empty list is created and the loop is skipped.
  if (int status = McsCreateList(folder, name, 4, tree->count, kKindExpression); status != 0)
    return StoreRefusal(status);
  for (std::uint32_t i = 0; i < tree->count; ++i) {
    const Place place{false, i, 0, 0};
    if (StoreElement(folder, name, place, CasOperandAt(tree, static_cast<int>(i)), approximate) != kCasOk)
      return DropFailedItem(folder, name);
  }
  CasFreeTree(tree);
  return kCasOk;
}

// A matrix is a kOpMatrix node whose operands are rows, and each row is again a kOpMatrix node
// holding the cells.
CasErrorCode StoreMatrixWork(const char* folder, const char* name, const std::uint8_t* stored, bool approximate) {
  CasNode* tree = ReadStored(stored);
  if (approximate) tree = CasApproximate(tree);
  if (tree->opcode != kOpMatrix) return kCasErrSyntax;
  const std::uint32_t rows = tree->count;
  // Must come before operand 0 is fetched, as a matrix without rows has no first row to take the
  // width from.
  if (rows == 0) return kCasErrMemory;
  const CasNode* first = CasOperandAt(tree, 0);
  if (first->opcode != kOpMatrix) return kCasErrSyntax;
  const std::uint32_t columns = first->count;
  if (columns == 0) return kCasErrMemory;
  // The whole shape is checked before the item is created. Rows of 3, 3 and 2 cells end here with
  // kCasErrSyntax, and the store has not been touched.
  for (std::uint32_t r = 0; r < rows; ++r) {
    const CasNode* row = CasOperandAt(tree, static_cast<int>(r));
    if (row->opcode != kOpMatrix || row->count != columns) return kCasErrSyntax;
  }
  if (int status = McsCreateMatrix(folder, name, 4, rows, columns, kKindExpression); status != 0)
    return StoreRefusal(status);
  for (std::uint32_t r = 0; r < rows; ++r) {
    const CasNode* row = CasOperandAt(tree, static_cast<int>(r));
    for (std::uint32_t c = 0; c < columns; ++c) {
      const Place place{true, 0, r, c};
      if (StoreElement(folder, name, place, CasOperandAt(row, static_cast<int>(c)), approximate) != kCasOk) {
        // Plain deletion is enough here: the rule about statistics lists that DropFailedItem keeps
        // does not concern matrices.
        McsDeleteItem(folder, name);
        return kCasErrMemory;
      }
    }
  }
  CasFreeTree(tree);
  return kCasOk;
}

CasErrorCode StoreStringWork(const char* folder, const char* name, const std::uint8_t* stored) {
  CasNode* tree = ReadStored(stored);
  if (tree->opcode != kOpString) return kCasErrSyntax;
  const char* text = tree->u.text != nullptr ? tree->u.text : "";
  const std::size_t length = std::strlen(text);
  // Terminator and padding: the next multiple of 4 above the length.
  const std::size_t size = (length / 4 + 1) * 4;
  // The zero fill supplies both terminator and padding. A text of 5 characters gives (5 / 4 + 1) *
  // 4 = 8 bytes, one of 4 also gives 8, and an empty one gives 4, so at least one zero byte
  // follows the text.
  std::vector<std::uint8_t> data(size, 0);
  // The text must be copied before the tree is freed, because it may belong to the string node.
  std::memcpy(data.data(), text, length);
  CasFreeTree(tree);
  if (int status = McsWriteItem(folder, name, kTextItemType, static_cast<std::uint32_t>(size), data.data());
      status != 0)
    return StoreRefusal(status);
  return kCasOk;
}

// Runs a worker under a guard and settles the pool afterwards. A raise replaces the worker's code,
// and protected names are cleared on success and failure alike when clearNames is set.
template <class Work>
CasErrorCode RunStoreWork(bool clearNames, Work&& work) {
  CasErrorCode code = kCasOk;
  const CasErrorCode raised = cas::RunGuarded([&] { code = work(); });
  if (raised != kCasOk) code = raised;
  if (clearNames) CasClearProtectedNames();
  if (code != kCasOk) CasResetPool();
  return code;
}

}  // namespace

int CasIsSystemStatList(const char* folder, const char* name) {
  if (folder == nullptr || name == nullptr || std::strcmp(folder, "system") != 0) return 0;
  // list1 to list6 are named by their two-byte codes 0xE45D to 0xE462.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(name);
  // The tests run left to right, so an empty name stops at its terminator and later bytes are not
  // read. The third byte must be 0, which rejects longer names that merely begin with such a code.
  return bytes[0] == 0xE4 && bytes[1] >= 0x5D && bytes[1] <= 0x62 && bytes[2] == 0 ? 1 : 0;
}

CasErrorCode CasStoreListVariable(const char* folder, const char* name, const std::uint8_t* stored, char approximate) {
  if (folder == nullptr || name == nullptr || stored == nullptr) return kCasErrMemory;
  return RunStoreWork(false, [&] { return StoreListWork(folder, name, stored, approximate != 0); });
}

CasErrorCode CasStoreMatrixVariable(const char* folder, const char* name, const std::uint8_t* stored,
                                    char approximate) {
  if (folder == nullptr || name == nullptr || stored == nullptr) return kCasErrMemory;
  return RunStoreWork(false, [&] { return StoreMatrixWork(folder, name, stored, approximate != 0); });
}

CasErrorCode CasStoreStringVariable(const char* folder, const char* name, const std::uint8_t* stored) {
  if (folder == nullptr || name == nullptr || stored == nullptr) return kCasErrMemory;
  return RunStoreWork(true, [&] { return StoreStringWork(folder, name, stored); });
}
