/*
 * Runs a piece of work on exact rationals in place of typed decimals, then turns the exact answer
 * into reals with a single rounding. ExactOfDecimals supplies the exact tree, and
 * RoundedOnceOfExact or its matrix form can take that result directly, because both pass null
 * through. Null means that no such answer was had, and whatever tree was taken over is then freed.
 */
#include "backup/algebra/simplify/operators/cas_exact_decimals.h"

#include <vector>

#include "backup/algebra/functions/cas_rational.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace cas {

namespace {

bool IsFiniteRealLeaf(const CasNode* x) {
  return x != nullptr && x->opcode == kOpReal && BcdKindOf(x->u.real) == BcdKind::Finite;
}

// A finite real leaf, or null (the node freed).
CasNode* FiniteOrNull(CasNode* value) {
  if (IsFiniteRealLeaf(value)) return value;
  CasFreeTree(value);
  return nullptr;
}

}  // namespace

// x must not be null: its opcode is read before the helper's null test.
bool IsPlainRealNumber(const CasNode* x) {
  return x->opcode == kOpInteger || x->opcode == kOpFraction || IsFiniteRealLeaf(x);
}

CasNode* ExactOfDecimals(const CasNode* tree, const std::function<CasNode*(CasNode*)>& work) {
  PoolMark mark;
  CasNode* exact = nullptr;
  const CasErrorCode code = RunGuarded([&] {
    // Both scopes end with the lambda, so the caller's modes are back before the outcome is
    // examined.
    ModeScope exactCommand;
    exactCommand.DecimalCommand(0);
    const ExactArithScope exactArith;
    CasNode* copy = CasRealsToRationals(CasCopyTree(tree));
    // A real too large or too small for an exact rational stays a real:
    // the work would be decimal again.
    if (CasTreeHasOpcode(copy, kOpReal) != 0) {
      // Returning here leaves exact null with no error code, which the caller sees as null.
      CasFreeTree(copy);
      return;
    }
    exact = work(copy);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk) {
    // After a raise the half-built trees have no owner left to free them one by one.
    mark.ReleaseNewBlocks();
    return nullptr;
  }
  // An error can also come back as an ordinary result node, without a raise, so it needs its own
  // test.
  if (exact != nullptr && (exact->opcode == kOpError || exact->opcode == kOpUndefined)) {
    CasFreeTree(exact);
    return nullptr;
  }
  return exact;
}

CasNode* RoundedOnceOfExact(CasNode* exact) {
  if (exact == nullptr) return nullptr;
  if (exact->opcode == kOpInteger) return FiniteOrNull(CasIntegerToRealRoundedOnce(exact));
  if (exact->opcode == kOpFraction) {
    BigInt* numerator = nullptr;
    BigInt* denominator = nullptr;
    CasSplitFraction(exact, &numerator, &denominator);
    CasErrorCode error = kCasOk;
    // The quotient is rounded as a whole; rounding numerator and denominator first would add two
    // more roundings.
    const BcdReal value = CasRatToRealRoundedOnce(numerator, denominator, &error);
    return error == kCasOk ? FiniteOrNull(CasNewRealLeaf(value)) : nullptr;
  }
  // An expression that holds a name has no fixed value to bound.
  CasNode* value = CasTreeHasOpcode(exact, kOpName) != 0 ? nullptr : CasConstantByDigits(exact, 13);
  CasFreeTree(exact);
  return value == nullptr ? nullptr : FiniteOrNull(value);
}

// Integers and fractions alone give false, as there is no decimal to make exact: {{1,2}} is false,
// {{1,2.5}} true.
bool IsMatrixOfDecimals(const CasNode* matrix) {
  if (matrix == nullptr || matrix->opcode != kOpMatrix) return false;
  bool typed = false;
  for (const CasNode* row : OperandsOf(matrix)) {
    if (row->opcode != kOpMatrix) return false;
    for (const CasNode* x : OperandsOf(row)) {
      if (!IsPlainRealNumber(x)) return false;
      typed = typed || x->opcode == kOpReal;
    }
  }
  return typed;
}

CasNode* RoundedOnceOfExactMatrix(CasNode* exact) {
  if (exact == nullptr) return nullptr;
  // These pointers borrow from exact, which must therefore outlive the rounding loop.
  std::vector<const CasNode*> elements;
  std::uint32_t rows = 0, columns = 0;
  bool numbers = exact->opcode == kOpMatrix;
  for (const CasNode* row : OperandsOf(exact)) {
    // The first row sets the width; a later row of another length ends the scan.
    if (!numbers || row->opcode != kOpMatrix || (rows > 0 && row->count != columns)) {
      numbers = false;
      break;
    }
    columns = row->count;
    ++rows;
    for (const CasNode* x : OperandsOf(row)) {
      numbers = numbers && CasIsRealNumber(x) != 0;
      elements.push_back(x);
    }
  }
  std::vector<CasNode*> values;
  for (std::size_t i = 0; numbers && i < elements.size(); ++i) {
    // A copy is passed because the call consumes its argument, while the element still belongs to
    // exact.
    CasNode* value = RoundedOnceOfExact(CasCopyTree(elements[i]));
    numbers = value != nullptr;
    if (numbers) values.push_back(value);
  }
  CasFreeTree(exact);
  if (!numbers || rows == 0) {
    // Values rounded before the failing element belong to no matrix yet.
    for (CasNode* value : values) CasFreeTree(value);
    return nullptr;
  }
  // The values lie row by row, in the order the scan collected them.
  return CasMatrixFromElements(rows, columns, values.data());
}

}  // namespace cas
