#include "backup/algebra/simplify/approx/cas_solution_digits.h"

#include <cmath>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"

namespace {

// Bounds this narrow, relative to the value, fix its ten shown digits to
// within a unit of the last.
constexpr long double kTenDigitsWidth = 1e-11L;

bool SolutionBySureDigits(CasNode* entry) {
  if (entry == nullptr || entry->opcode != kOpEqual || entry->count != 2 || entry->u.links.first == nullptr ||
      entry->u.links.first->opcode != kOpName || entry->u.links.cells == nullptr)
    return false;
  CasNode*& value = entry->u.links.cells->operand;
  if (value->opcode == kOpInteger || value->opcode == kOpFraction) return true;
  if (CasTreeHasOpcode(value, kOpName) != 0) return false;
  CasNode* digits = CasConstantByDigits(value);
  if (digits == nullptr) return false;
  CasFreeTree(value);
  value = digits;
  return true;
}

bool IsInequality(const CasNode* node) {
  return node->opcode == kOpLess || node->opcode == kOpGreater || node->opcode == kOpLessEqual ||
         node->opcode == kOpGreaterEqual;
}

// The tree (taken over) with each sum moved by 1e-13 of its largest term:
// what the 13-digit values of its terms may miss it by.
CasNode* MovedByRounding(CasNode* c) {
  if (c == nullptr || CasIsLeaf(c)) return c;
  CasMapOperands(&c, MovedByRounding);
  if (c->opcode != kOpSum) return c;
  CasNode* largest = nullptr;
  for (const CasNode* term : cas::OperandsOf(c)) {
    CasNode* t = CasApproximate(CasCopyTree(term));
    if (!CasIsRealNumber(t) || (largest != nullptr && CasCompareAbsTrees(t, largest) != 1)) {
      CasFreeTree(t);
      continue;
    }
    CasFreeTree(largest);
    largest = t;
  }
  if (largest == nullptr) return c;
  return CasMakeSum(c, CasMakeProduct(CasMakeUnary(kOpAbs, largest), CasMakePower(CasNewTen(), CasNewIntegerFromShort(-13))));
}

// Whether the 13-digit value of the constant (borrowed) is 0 or moves in
// its 10 shown digits when its sums move by their rounding: a cancelling
// sum left noise (2x + 9E11 log(2) - 270926996097.583 = 0 stepped to
// x = 0), while one under a larger term (1 + sqrt(c)) may not. An
// infinity from finite parts is lost as well.
bool CancelsPastSteps(const CasNode* c) {
  CasNode* stepped = CasApproximate(CasCopyTree(c));
  if (!CasIsRealNumber(stepped)) {
    // A finite constant stepped to an infinity: log(1/3^(10^10/3)) put its
    // power past the reals before the log took it back.
    const bool lost = CasTreeHasOpcode(c, kOpInfinity) == 0 && CasTreeHasOpcode(stepped, kOpInfinity) != 0;
    CasFreeTree(stepped);
    return lost;
  }
  CasNode* moved = CasApproximate(MovedByRounding(CasCopyTree(c)));
  bool lost = CasIsZero(stepped) != 0 || !CasIsRealNumber(moved);
  if (!lost) {
    CasNode* shift = CasApproximate(CasMakeDifference(CasCopyTree(moved), CasCopyTree(stepped)));
    CasNode* unit = CasApproximate(CasMakeProduct(CasCopyTree(stepped), CasMakePower(CasNewTen(), CasNewIntegerFromShort(-10))));
    lost = CasCompareAbsTrees(shift, unit) == 1;
    CasFreeTree(shift);
    CasFreeTree(unit);
  }
  CasFreeTree(stepped);
  CasFreeTree(moved);
  return lost;
}

// The value of a constant (borrowed) that its long double bounds fix to
// the ten digits shown, held to the digits they fix; null where they fix
// fewer. Such a bound is no noise however its 13-digit steps cancel
// (2000 ln 3 x - x^2 = c next to its double root: the steps lost the
// root's digits, the bounds keep them).
CasNode* TenSureDigits(const CasNode* bound) {
  CasBounds b{};
  if (!CasValueBounds(bound, &b)) return nullptr;
  const long double size = std::fmax(std::fabs(b.low), std::fabs(b.high));
  if (!(size > 0) || !(b.high - b.low <= size * kTenDigitsWidth)) return nullptr;
  return CasSureDigitsWithin(b);
}

// The sure digits of a constant (borrowed) free of names and reals, where
// its 13-digit steps give 0 or miss them by more than a unit of the 13th
// digit; null where the steps stand. A constant the bounds cannot settle
// whose steps cancel stops the work with Overflow: its digits would be
// noise shown as a bound.
CasNode* SureDigitsWhereStepsMiss(const CasNode* bound) {
  if (CasIsLeaf(bound) || CasTreeHasOpcode(bound, kOpName) != 0) return nullptr;
  CasNode* sure = CasTreeHasOpcode(bound, kOpReal) != 0 ? nullptr : CasConstantByDigits(bound);
  if (sure == nullptr) {
    // Only a log the bounds did not read is judged; terms past the reals
    // (10^600 under a root) cannot be moved, and keep the steps as before.
    if (CasTreeHasOpcodePair(bound, kOpLog, kOpLn) == 0) return nullptr;
    bool lost = false;
    const CasErrorCode code = cas::RunGuarded([&] { lost = CancelsPastSteps(bound); });
    if (code != kCasOk && code != kCasErrOverflow) CasRaiseError(code);
    if (!lost) return nullptr;
    if (CasNode* digits = TenSureDigits(bound)) return digits;
    CasRaiseError(kCasErrOverflow);
  }
  // Steps that fail where the digits settle (a root of a radicand whose
  // 13-digit value came out below 0, Non-Real for a real root) leave the
  // digits.
  CasNode* stepped = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { stepped = CasApproximate(CasCopyTree(bound)); });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  if (code != kCasOk || !CasIsRealNumber(stepped)) {
    CasFreeTree(stepped);
    return sure;
  }
  CasNode* miss = CasApproximate(CasMakeDifference(CasCopyTree(sure), CasCopyTree(stepped)));
  CasNode* unit = CasApproximate(CasMakeProduct(CasCopyTree(sure), CasMakePower(CasNewTen(), CasNewIntegerFromShort(-12))));
  const bool off = CasIsZero(stepped) != 0 || CasCompareAbsTrees(miss, unit) == 1;
  CasFreeTree(stepped);
  CasFreeTree(miss);
  CasFreeTree(unit);
  if (off) return sure;
  CasFreeTree(sure);
  return nullptr;
}

// In Complex mode a square root of a constant next to a double root,
// whose radicand the digit bounds prove negative, is i times the sure
// digits of the root of its negation: in 13-digit steps the radicand
// cancelled (0.5i shown for 0.314i). A radicand with a log whose sign or
// root they leave open stops the work with Overflow.
void ImaginaryRootsByDigits(CasNode** slot) {
  CasNode* node = *slot;
  if (node == nullptr || CasIsLeaf(node) || node->count == 0) return;
  if (node->opcode != kOpPower || node->count != 2 || CasIsHalf(CasSecondOperand(node)) == 0) {
    CasMapOperands(slot, [](CasNode* operand) {
      ImaginaryRootsByDigits(&operand);
      return operand;
    });
    return;
  }
  const CasNode* base = node->u.links.first;
  if (CasIsNumber(base) || CasTreeHasOpcode(base, kOpName) != 0 || CasTreeHasOpcode(base, kOpReal) != 0) return;
  // So is a radicand with pi alone (pi^2 against 9.8696044011 showed
  // 3.16E-6i for 3.26E-6i); one the bounds cannot read stays for the
  // approximation, as before, unless a log in it is known to cancel.
  const bool logs = CasTreeHasOpcodePair(base, kOpLog, kOpLn) != 0;
  CasNode* radicand = CasConstantByDigits(base);
  if (radicand == nullptr) {
    if (logs) CasRaiseError(kCasErrOverflow);
    return;
  }
  const bool negative = CasNumberIsNegative(radicand);
  CasFreeTree(radicand);
  if (!negative) return;
  CasNode* root = CasMakePower(CasMakeProduct(CasNewMinusOne(), CasCopyTree(base)), CasNewHalf());
  CasNode* digits = CasConstantByDigits(root);
  CasFreeTree(root);
  if (digits == nullptr) {
    if (logs) CasRaiseError(kCasErrOverflow);
    return;
  }
  CasFreeTree(node);
  *slot = CasMakeProduct(CasNewImagUnit(), digits);
}

void BoundsBySureDigits(CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return;
  if (node->opcode == kOpList) {
    BoundsBySureDigits(node->u.links.first);
    for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) BoundsBySureDigits(cell->operand);
    return;
  }
  // A solution x = c as a bound of its own.
  const bool solution = node->opcode == kOpEqual && node->u.links.first->opcode == kOpName;
  if ((!IsInequality(node) && !solution) || node->count != 2) return;
  CasNode** sides[2] = {&node->u.links.first, &node->u.links.cells->operand};
  for (CasNode** side : sides) {
    if (IsInequality(*side)) {
      BoundsBySureDigits(*side);
      continue;
    }
    if (solution && CasGetComplexMode() != 1 && CasDecimalCommand() != 0) ImaginaryRootsByDigits(side);
    if (CasNode* digits = SureDigitsWhereStepsMiss(*side)) {
      CasFreeTree(*side);
      *side = digits;
    }
  }
}

}  // namespace

void CasTinyInequalityBoundsBySureDigits(CasNode* answer) { BoundsBySureDigits(answer); }

bool CasSolutionsBySureDigits(CasNode* answer) {
  if (answer == nullptr) return false;
  if (answer->opcode != kOpList) return SolutionBySureDigits(answer);
  if (answer->count == 0) return false;
  bool all = SolutionBySureDigits(answer->u.links.first);
  for (CasOperandCell* cell = answer->u.links.cells; cell != nullptr; cell = cell->next)
    all = SolutionBySureDigits(cell->operand) && all;
  return all;
}
