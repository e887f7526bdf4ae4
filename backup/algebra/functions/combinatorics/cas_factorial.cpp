#include "backup/algebra/functions/combinatorics/cas_factorial.h"

#include <cmath>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"

namespace {

// The largest integer whose factorial is formed exactly.
constexpr std::uint16_t kLargestExactFactorial = 297;

// The largest whole number whose factorial a real holds (171! passes the
// double range the decimal reals are computed in).
constexpr std::int16_t kLargestRealFactorial = 170;

// The exact integer as a real leaf rounded once from its digits; null when
// that is no finite real (past the range, where the caller's own route
// gives its error). value is consumed.
CasNode* RoundedOnce(BigInt* value) {
  CasNode* real = CasIntegerToRealRoundedOnce(CasNewIntegerLeafChecked(value));
  if (real->opcode == kOpReal && BcdKindOf(real->u.real) == BcdKind::Finite) return real;
  CasFreeTree(real);
  return nullptr;
}

// A whole decimal stands for the integer it shows, so its factorial is that
// integer's, rounded once: multiplied out in 13-digit steps, 170.! came out
// 11 units off in its 13th digit.
CasNode* FactorialOfReal(CasNode* node, const BcdReal& x) {
  if (!CasRealIsZero(CasRealFrac(x))) return node;
  if (CasRealSign(x) < 0) return CasReplaceByError(node, kCasErrDomain);
  if (!CasRealGreater(x, CasRealFromShort(kLargestRealFactorial))) {
    if (CasNode* value = RoundedOnce(BigFactorial(BigFromShort(CasRealFloorToShort(x))))) {
      CasFreeTree(node);
      return value;
    }
  }
  const BcdReal value = CasRealFactorial(x);
  CasFreeTree(node);
  return CasNewRealLeaf(value);
}

CasNode* FactorialOfInteger(CasNode* node, const BigInt* n) {
  if (BigIsNegative(n)) return CasReplaceByError(node, kCasErrDomain);
  if (BigCompareAbsUShort(n, kLargestExactFactorial) == 1) return node;
  BigInt* value = BigFactorial(BigCopy(n));
  CasFreeTree(node);
  return CasNewIntegerLeafChecked(value);
}

void RequireBinary(const CasNode* node, std::uint8_t opcode) {
  if (node == nullptr || node->opcode != opcode || node->count != 2) CasRaiseError(kCasErrInternal);
}

CasNode* Factorial(CasNode* x) { return CasMakeUnary(kOpFactorial, x); }

// The value of a whole number leaf (an integer, or a finite real without a
// fractional part) from 0 to 32767 in *value; false for anything else.
bool WholeCount(const CasNode* x, int* value) {
  if (x->opcode == kOpInteger) {
    if (BigIsNegative(x->u.integer) || BigCompareAbsUShort(x->u.integer, 32767) == 1) return false;
    *value = BigToShort(x->u.integer);
    return true;
  }
  if (x->opcode != kOpReal || BcdKindOf(x->u.real) != BcdKind::Finite || CasRealSign(x->u.real) < 0 ||
      !CasRealIsZero(CasRealFrac(x->u.real)) || CasRealGreater(x->u.real, CasRealFromShort(32767)))
    return false;
  *value = CasRealFloorToShort(x->u.real);
  return true;
}

// nCr or nPr of whole numbers, one of them a decimal, as the exact count
// rounded once: as a quotient of factorials each rounded first, nCr(28.,11)
// came out 21474179.99999 for 21474180. Null (nothing taken) where that
// does not apply or the count passes the range of the reals; the quotient
// of factorials then gives its value or its error.
CasNode* WholeCountOfDecimals(const CasNode* n, const CasNode* r, bool choose) {
  if (n->opcode != kOpReal && r->opcode != kOpReal) return nullptr;
  int top = 0, chosen = 0;
  if (!WholeCount(n, &top) || !WholeCount(r, &chosen) || chosen > top) return nullptr;
  // Decimal digits of the count, estimated: past the reals' range there is
  // no value to round, and the exact count would only grow to no purpose.
  const double digits = (std::lgamma(top + 1.0) - std::lgamma(top - chosen + 1.0) -
                         (choose ? std::lgamma(chosen + 1.0) : 0.0)) / std::log(10.0);
  if (digits > 309) return nullptr;
  BigInt* count = BigBinomial(BigFromShort(static_cast<std::int16_t>(top)), BigFromShort(static_cast<std::int16_t>(chosen)));
  if (!choose) count = BigMul(count, BigFactorial(BigFromShort(static_cast<std::int16_t>(chosen))));
  return RoundedOnce(count);
}

// n!/denominator for nCr (with r!) and nPr (without).
CasNode* CountOf(CasNode* node, std::uint8_t opcode, bool choose) {
  RequireBinary(node, opcode);
  if (CasCheckBinaryArgs(&node)) return node;
  CasNode* n = nullptr;
  CasNode* r = nullptr;
  CasSplitBinary(node, &n, &r);
  if (CasIsAssistMode()) {
    CasNode* rest = CasNewUnaryRaw(kOpFactorial, CasNewBinaryRaw(kOpSubtract, CasCopyTree(n), CasCopyTree(r)));
    CasNode* denominator = choose ? CasNewBinaryRaw(kOpProduct, CasNewUnaryRaw(kOpFactorial, r), rest) : rest;
    if (!choose) CasFreeTree(r);
    return CasNewBinaryRaw(kOpDivide, CasNewUnaryRaw(kOpFactorial, n), denominator);
  }
  if (CasNode* count = WholeCountOfDecimals(n, r, choose)) {
    CasFreeTree(n);
    CasFreeTree(r);
    return count;
  }
  CasNode* rest = Factorial(CasMakeDifference(CasCopyTree(n), CasCopyTree(r)));
  CasNode* denominator = choose ? CasMakeProduct(Factorial(r), rest) : rest;
  if (!choose) CasFreeTree(r);
  return CasMakeQuotient(Factorial(n), denominator);
}

}  // namespace

CasNode* CasEvalFactorial(CasNode* node) {
  if (node == nullptr || node->opcode != kOpFactorial || node->count != 1 || node->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
  if (node->u.links.first->opcode == kOpMatrix) return CasReplaceByError(node, kCasErrArgumentType);
  if (CasCheckUnaryArgEq(&node)) return node;
  const CasNode* x = node->u.links.first;
  if (x->opcode == kOpInfinity) {
    if (CasIsPlusInfinity(x)) {
      CasFreeTree(node);
      return CasNewPlusInfinity();
    }
    return CasReplaceByError(node, kCasErrUndefined);
  }
  if (x->opcode == kOpReal) return FactorialOfReal(node, x->u.real);
  if (x->opcode == kOpInteger) return FactorialOfInteger(node, x->u.integer);
  return node;
}

CasNode* CasEvalNCr(CasNode* node) { return CountOf(node, kOpNCr, true); }

CasNode* CasEvalNPr(CasNode* node) { return CountOf(node, kOpNPr, false); }
