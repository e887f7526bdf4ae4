#include "backup/algebra/functions/combinatorics/cas_factorial.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"

namespace {

// The largest integer whose factorial is formed exactly.
constexpr std::uint16_t kLargestExactFactorial = 297;

CasNode* FactorialOfReal(CasNode* node, const BcdReal& x) {
  if (!CasRealIsZero(CasRealFrac(x))) return node;
  if (CasRealSign(x) < 0) return CasReplaceByError(node, kCasErrDomain);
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
