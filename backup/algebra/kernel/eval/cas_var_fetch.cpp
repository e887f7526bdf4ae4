// A variable's value fetched from the memory store as a stored expression.
#include <cstring>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/eval/cas_var_bridge.h"
#include "backup/algebra/kernel/eval/cas_var_bridge_internal.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/memstore/tokens/tok_system_name.h"

namespace {

using cas::varbridge::BoundedText;
using cas::varbridge::NodeFromComplex;

// A sound stored expression (PC form) that holds a number no operation
// builds ((x, 1) as a complex number, [[1, 2], [3]]): refused like a
// malformed record, in every mode, rather than computed with.
bool HoldsMalformedNumber(const std::uint8_t* data) {
  // The data is in PC form, so the byte swap is turned off for the read and the caller's setting
  // is put back before the tree is examined.
  const int old = CasSetStoreSwap(0);
  CasNode* tree = CasReadStoredExpr(data, CasReadStoredExprSize(data));
  CasSetStoreSwap(old);
  const bool malformed = CasTreeAnyNode(tree, cas::varbridge::IsMalformedNumber) != 0;
  CasFreeTree(tree);
  return malformed;
}
using cas::varbridge::NodeFromReal;
using cas::varbridge::RealAt;

// Under the parser's restriction only the result and sequence variables of
// the graph and sequence range may be read.
bool RestrictedSystemVariable(const char* stored) {
  // The two name bytes make one code, high byte first: 0xE4 and 0x2F give 0xE42F. Without the
  // casts a signed char above 0x7F would extend its sign into the upper bits.
  const unsigned code = static_cast<std::uint8_t>(stored[0]) << 8 | static_cast<std::uint8_t>(stored[1]);
  // Codes outside the range are not restricted here. Inside it, 0xE430 passes and 0xE436 is
  // refused.
  if (code < 0xE42E || code > 0xE457) return false;
  const bool allowed = (code >= 0xE42F && code <= 0xE435) || (code >= 0xE445 && code <= 0xE448) ||
                       (code >= 0xE452 && code <= 0xE454);
  return !allowed;
}

// Cuts the name to 8 bytes and zeroes the rest, so out[8] always ends the text; a null name
// becomes an empty one.
void Copy8(char out[9], const char* in) {
  std::memset(out, 0, 9);
  if (in != nullptr) std::strncpy(out, in, 8);
}

// Adds operand as the last operand of node (count already set by the caller).
void Append(CasNode* node, CasOperandCell**& tail, CasNode* operand, bool first) {
  // The first operand sits in the node itself and later ones in a chain of cells: for three
  // operands a, b and c, a goes to links.first and b and c each get a cell.
  if (first) {
    node->u.links.first = operand;
    return;
  }
  auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
  cell->operand = operand;
  cell->next = nullptr;
  *tail = cell;
  // tail is a reference, so this moves the caller's pointer on to the link the next call must
  // fill.
  tail = &cell->next;
}

// The list or matrix of the resolved item as a tree, or null with *code.
CasNode* ElementsTree(const char* folder, const char* name, std::uint8_t type, CasErrorCode* code) {
  if (type == kListItemType) {
    std::uint32_t count = 0;
    if (McsGetListHeader(folder, name, nullptr, nullptr, nullptr, nullptr, &count) != 0) {
      *code = kCasErrInternal;
      return nullptr;
    }
    CasNode* list = CasNewNode(kOpList, static_cast<std::uint16_t>(count));
    CasOperandCell** tail = &list->u.links.cells;
    for (std::uint32_t k = 0; k < count; ++k) {
      std::uint32_t size = 0;
      std::uint8_t* data = nullptr;
      int kind = 0;
      if (McsLocateListElement(folder, name, k, &size, &data, &kind) != 0) {
        *code = kCasErrInternal;
        return nullptr;
      }
      // The flag 0 here and 1 for matrix elements differ only for text: in a matrix it becomes an
      // error node inside the tree.
      CasNode* element = CasNodeFromStoredValue(data, static_cast<std::uint8_t>(kind), size, 0, code);
      // The element's own code is already in *code and reaches the caller of CasFetchVariable
      // unchanged.
      if (element == nullptr) return nullptr;
      Append(list, tail, element, k == 0);
    }
    CasUpdateConstFlag(list);
    return list;
  }
  std::uint32_t rows = 0;
  std::uint32_t columns = 0;
  // Both dimensions become 16-bit operand counts below; 65536 would turn into 0, so larger values
  // are refused first.
  if (McsGetMatrixDims(folder, name, nullptr, nullptr, nullptr, nullptr, &rows, &columns) != 0 || rows > 0xFFFF ||
      columns > 0xFFFF) {
    *code = kCasErrInternal;
    return nullptr;
  }
  CasNode* matrix = CasNewNode(kOpMatrix, static_cast<std::uint16_t>(rows));
  CasOperandCell** rowTail = &matrix->u.links.cells;
  for (std::uint32_t r = 0; r < rows; ++r) {
    // Each row is a matrix node of its own: a 2 by 3 matrix is a node of two operands, each with
    // three elements.
    CasNode* row = CasNewNode(kOpMatrix, static_cast<std::uint16_t>(columns));
    Append(matrix, rowTail, row, r == 0);
    CasOperandCell** tail = &row->u.links.cells;
    for (std::uint32_t c = 0; c < columns; ++c) {
      std::uint32_t size = 0;
      std::uint8_t* data = nullptr;
      int kind = 0;
      if (McsLocateMatrixElement(folder, name, r, c, &size, &data, &kind) != 0) {
        *code = kCasErrInternal;
        return nullptr;
      }
      CasNode* element = CasNodeFromStoredValue(data, static_cast<std::uint8_t>(kind), size, 1, code);
      if (element == nullptr) return nullptr;
      Append(row, tail, element, c == 0);
    }
    // Rows are finished before the matrix, so its own update in turn sees rows that are complete.
    CasUpdateConstFlag(row);
  }
  CasUpdateConstFlag(matrix);
  return matrix;
}

// Takes the tree over: it is freed once written, so a caller must not touch it after this call.
std::uint8_t* StoredBlock(CasNode* tree) {
  const std::uint16_t size = CasStoredExprSize(tree);
  auto* block = static_cast<std::uint8_t*>(CasAlloc(size));
  // Written without swapping, the block has the same PC form that HoldsMalformedNumber reads from
  // stored items.
  const int old = CasSetStoreSwap(0);
  CasWriteStoredExpr(&tree, block, size);
  CasSetStoreSwap(old);
  CasFreeTree(tree);
  return block;
}

// A variable looked up for reading, with the folder and item names the
// look-up resolved.
struct FoundItem {
  // The look-up gets these buffers to write to, and list and matrix elements are later located by
  // the names left in them, not by the caller's.
  char folder[9];
  char name[9];
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  bool found = false;
  bool local = false;
};
FoundItem FindForReading(const char* name, const char* folder) {
  FoundItem item;
  Copy8(item.folder, folder);
  Copy8(item.name, name);
  const int status = McsFindVariable(item.folder, item.name, &item.type, nullptr, &item.data, &item.size);
  // Two statuses mean success; the second also says that the variable lies in a program-local
  // folder.
  item.found = status == 0 || status == kVarFoundInLocal;
  item.local = status == kVarFoundInLocal;
  return item;
}

}  // namespace

int CasSysVarRestricted() { return cas::TheEngine().sysVarRestricted ? 1 : 0; }

int CasSetSysVarRestricted(int restricted) {
  cas::Engine& engine = cas::TheEngine();
  const int old = engine.sysVarRestricted ? 1 : 0;
  engine.sysVarRestricted = restricted != 0;
  return old;
}

int CasVariableIsUnset(const char* name) {
  // CasFetchVariable answers a null name with kCasErrInternal, not code 1, so it does not count as
  // unset.
  if (name == nullptr) return 0;
  char stored[9] = {};
  if (TokSystemVariableName(name, stored) == 1) return 0;
  const FoundItem item = FindForReading(name, nullptr);
  return item.found ? 0 : 1;
}

std::uint8_t* CasFetchVariable(const char* name, const char* folder, CasErrorCode* code, int* local) {
  CasErrorCode ignoredCode = 0;
  int ignoredLocal = 0;
  // Null out pointers are redirected to locals, so everything below can write through them without
  // a test.
  if (code == nullptr) code = &ignoredCode;
  if (local == nullptr) local = &ignoredLocal;
  *code = kCasOk;
  *local = 0;
  if (name == nullptr) {
    *code = kCasErrInternal;
    return nullptr;
  }
  char stored[9] = {};
  const bool systemVariable = TokSystemVariableName(name, stored) == 1;
  // Tested before the look-up, so a restricted variable gives code 1 whether or not it is stored.
  if (systemVariable && CasSysVarRestricted() != 0 && RestrictedSystemVariable(stored)) {
    *code = kCasErrBreak;  // 1: no value to take
    return nullptr;
  }

  FoundItem item = FindForReading(name, folder);
  // A missing system variable gets a different code from a missing ordinary name, which just has
  // no value.
  if (!item.found) {
    *code = systemVariable ? kCasErrVariableReference : kCasErrBreak;
    return nullptr;
  }
  *local = item.local ? 1 : 0;
  const char* folderName = item.folder;
  const char* itemName = item.name;
  const std::uint8_t type = item.type;
  std::uint8_t* data = item.data;
  const std::uint32_t size = item.size;

  CasNode* tree = nullptr;
  // A break out of this switch means unusable data and ends at kCasErrInternal below; the other
  // paths return with their own code.
  switch (type) {
    case 1:
      if (size < 12) break;
      tree = NodeFromReal(RealAt(data), code, kCasErrUndefinedVariable);
      if (tree == nullptr) return nullptr;
      return StoredBlock(tree);
    case 2:
      // A complex value is two reals of 12 bytes each, hence 24.
      if (size < 24) break;
      tree = NodeFromComplex(data, code, kCasErrUndefinedVariable);
      if (tree == nullptr) return nullptr;
      return StoredBlock(tree);
    case 5:
      return StoredBlock(CasNewStringLeafRaw(BoundedText(data, size).c_str()));
    case kListItemType:
    case kMatrixItemType:
      tree = ElementsTree(folderName, itemName, type, code);
      if (tree == nullptr) return nullptr;
      return StoredBlock(tree);
    case 18: {
      // Copied as it is, once it is known to be sound: whoever reads the
      // block trusts its size word.
      if (size < 2) break;
      // The size word is stored low byte first and counts itself: bytes 0x0A and 0x01 give 266,
      // with the records in bytes 2 to 265.
      const std::uint16_t sizeWord = static_cast<std::uint16_t>(data[0] | data[1] << 8);
      // The order matters: the size word must fit the item before the records are walked, and the
      // records must be sound before HoldsMalformedNumber builds a tree from them.
      if (sizeWord < 2 || sizeWord > size ||
          cas::CheckStoredRecords(data + 2, data + sizeWord, false, nullptr) != kCasOk || HoldsMalformedNumber(data))
        break;
      // The whole item is copied, including bytes past the size word's end: with 12 bytes stored
      // and a size word of 10, the last two come along but lie outside the expression.
      auto* block = static_cast<std::uint8_t*>(CasAlloc(size));
      std::memcpy(block, data, size);
      return block;
    }
    case 71:
    case 72:
      *code = kCasErrArgument;
      return nullptr;
    default:
      *code = kCasErrNonAlgebraic;
      return nullptr;
  }
  *code = kCasErrInternal;  // data too short for its type, or malformed
  return nullptr;
}
