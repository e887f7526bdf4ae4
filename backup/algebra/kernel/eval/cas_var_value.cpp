// Trees from single stored values: reals, complex numbers, texts and
// stored expressions, as item data or list and matrix elements.
#include <cstring>
#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/eval/cas_var_bridge.h"
#include "backup/algebra/kernel/eval/cas_var_bridge_internal.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/cas_holds.h"

namespace cas::varbridge {

BcdReal RealAt(const std::uint8_t* data) {
  BcdReal value;
  std::memcpy(value.bytes, data, sizeof value.bytes);
  return value;
}

CasNode* NodeFromReal(const BcdReal& value, CasErrorCode* code, CasErrorCode undefinedVariableCode) {
  switch (BcdKindOf(value)) {
    case BcdKind::True:
      return CasNewErrorNode(kCasErrTrue);
    case BcdKind::False:
      return CasNewErrorNode(kCasErrFalse);
    case BcdKind::Undefined:
      return CasNewErrorNode(kCasErrUndefined);
    case BcdKind::PlusInfinity:
      return CasNewPlusInfinity();
    case BcdKind::MinusInfinity:
      return CasNewMinusInfinity();
    case BcdKind::Finite:
      return CasNewRealLeaf(value);
    default: {
      CasErrorCode carried = BcdErrorCode(value);
      if (carried == 31) carried = undefinedVariableCode;
      if (carried == 3) carried = kCasErrVariableReference;
      *code = carried;
      return nullptr;
    }
  }
}

CasNode* NodeFromComplex(const std::uint8_t* data, CasErrorCode* code, CasErrorCode undefinedVariableCode) {
  const BcdReal re = RealAt(data);
  if (BcdKindOf(re) != BcdKind::Finite) return NodeFromReal(re, code, undefinedVariableCode);
  return CasNewBinary(kOpComplex, CasNewRealLeaf(re), CasNewRealLeaf(RealAt(data + 12)));
}

// A number node that no operation builds: a complex number whose part is
// not a real number (a name, another complex), or a matrix of rows of
// different lengths. Read as a value, such a node would be computed with as
// if it meant something ([[1,2],[3]] as [[1,2],[3,0]]).
int IsMalformedNumber(const CasNode* node) {
  if (node->opcode == kOpComplex) {
    for (const CasNode* part : cas::OperandsOf(node))
      if (part->opcode != kOpInteger && part->opcode != kOpFraction && part->opcode != kOpReal) return 1;
    return 0;
  }
  if (node->opcode != kOpMatrix) return 0;
  int length = -1;
  bool ragged = false;
  for (const CasNode* row : cas::OperandsOf(node)) {
    if (row->opcode != kOpMatrix) return 0;
    if (length < 0) length = row->count;
    ragged = ragged || row->count != length;
  }
  return ragged ? 1 : 0;
}

// Text of at most size bytes: a store item need not hold its terminator.
std::string BoundedText(const std::uint8_t* data, std::uint32_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const void* zero = std::memchr(text, 0, size);
  return std::string(text, zero != nullptr ? static_cast<const char*>(zero) - text : size);
}

}  // namespace cas::varbridge

CasNode* CasNodeFromStoredValue(const std::uint8_t* data, std::uint8_t type, std::uint32_t size, int stringFlag,
                                CasErrorCode* code) {
  using namespace cas::varbridge;
  CasErrorCode ignored = 0;
  if (code == nullptr) code = &ignored;
  *code = kCasOk;
  if (data == nullptr && size != 0) {
    *code = kCasErrInternal;
    return nullptr;
  }
  switch (type) {
    case 1:
      if (size < 12) break;
      return NodeFromReal(RealAt(data), code, kCasErrVariableReference);
    case 2:
      if (size < 24) break;
      return NodeFromComplex(data, code, kCasErrVariableReference);
    case 5:
      if (stringFlag != 0) return CasNewErrorNode(kCasErrUndefined);
      return CasNewStringLeaf(BoundedText(data, size).c_str());
    case 18: {
      const std::uint8_t* recordsEnd = nullptr;
      if (size < 2) break;
      const int old = CasSetStoreSwap(0);
      const std::uint16_t sizeWord = CasReadStoredExprSize(data);
      const bool sound = sizeWord >= 2 && sizeWord <= size &&
                         cas::CheckStoredRecords(data + 2, data + sizeWord, false, &recordsEnd) == kCasOk;
      if (!sound) {
        CasSetStoreSwap(old);
        break;
      }
      CasNode* tree = CasReadStoredExpr(data, size);
      CasSetStoreSwap(old);
      if (CasTreeAnyNode(tree, IsMalformedNumber)) {
        CasFreeTree(tree);
        break;
      }
      return CasUnwrapInertForms(CasReleaseHolds(tree));
    }
    default:
      return CasNewErrorNode(kCasErrUndefined);
  }
  // The value is too short for its type, or not a sound stored expression.
  *code = kCasErrInternal;
  return nullptr;
}
