#include "backup/algebra/calculus/sums/cas_decimal_closed_form.h"

#include <algorithm>
#include <cstring>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

constexpr int kShownDigits = 13;

// A fraction or integer whose decimal is not its value, or takes all 13
// digits (18! is 6.402373705728E15): a read-back takes a decimal as exact
// only when it is shorter, since one of 13 digits may be a rounding.
int SpoiledNumber(const CasNode* node) {
  if (node->opcode != kOpFraction && node->opcode != kOpInteger) return 0;
  CasNode* real = node->opcode == kOpInteger ? CasIntegerToRealRoundedOnce(CasCopyTree(node))
                                             : CasFractionToReal(CasCopyTree(node));
  if (real->opcode != kOpReal) {
    CasFreeTree(real);
    return 1;
  }
  const bool full = BcdSignificantDigits(real->u.real) >= kShownDigits;
  CasNode* back = CasRealLeafToRational(real);
  const bool held = CasCompareValues(back, node) == kCasSignZero;
  CasFreeTree(back);
  return !held || full ? 1 : 0;
}

// Inside int, intg, frac or mod a read-back of a long decimal whose digits
// end before its units takes it for a rounding too, and shows only the
// digits that rounding leaves sure: 18!/7 = 914624815104000 has 12 digits,
// and frac of the product of k/(k+18) over 7 read back at n = 8 showed
// 1.08859213142E-8 for 1.088592131417E-8.
int SpoiledInNumberPart(const CasNode* node) {
  if (SpoiledNumber(node) != 0) return 1;
  if (node->opcode != kOpInteger && node->opcode != kOpFraction) return 0;
  CasNode* real = node->opcode == kOpInteger ? CasIntegerToRealRoundedOnce(CasCopyTree(node))
                                             : CasFractionToReal(CasCopyTree(node));
  const bool rounding = real->opcode == kOpReal && CasNumberPartTakesAsRounding(real->u.real) != 0;
  CasFreeTree(real);
  return rounding ? 1 : 0;
}

bool IsIntFracOrMod(const CasNode* node) {
  return node->opcode == kOpInt || node->opcode == kOpIntg || node->opcode == kOpFrac || node->opcode == kOpMod;
}

bool DecimalResultOverNames(const CasNode* lo, const CasNode* hi) {
  if (CasGetDecimalMode() != 1 || CasDecimalCommand() == 0 || CasIsAssistMode() != 0) return false;
  return CasTreeHasOpcode(lo, kOpName) != 0 || CasTreeHasOpcode(hi, kOpName) != 0;
}

void MarkSpoiledNumbers(CasNode* node, bool inNumberPart = false) {
  if (node->opcode == kOpFraction || node->opcode == kOpInteger) {
    if ((inNumberPart ? SpoiledInNumberPart(node) : SpoiledNumber(node)) != 0) node->flags |= kCasFlagKeepExact;
    return;
  }
  if (CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return;
  inNumberPart = inNumberPart || IsIntFracOrMod(node);
  MarkSpoiledNumbers(node->u.links.first, inNumberPart);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    MarkSpoiledNumbers(cell->operand, inNumberPart);
}

}  // namespace

CasNode* CasKeepClosedFormExact(CasNode* answer, const CasNode* lo, const CasNode* hi) {
  if (answer != nullptr && DecimalResultOverNames(lo, hi)) MarkSpoiledNumbers(answer);
  return answer;
}

bool CasHeldSignKeepsExact(const CasNode* sign) {
  if (sign == nullptr || (sign->opcode != kOpSumSign && sign->opcode != kOpProductSign) || sign->count != 4)
    return false;
  if (CasSecondOperand(sign)->opcode != kOpName || !DecimalResultOverNames(CasThirdOperand(sign), CasFourthOperand(sign)))
    return false;
  return CasTreeAnyNode(sign->u.links.first, SpoiledNumber) != 0;
}

namespace {

bool SameName(const CasName& a, const CasName& b) { return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0; }

void CollectNames(const CasNode* node, std::vector<CasName>* names) {
  if (node->opcode == kOpName) {
    if (std::none_of(names->begin(), names->end(), [&](const CasName& n) { return SameName(n, node->u.name); }))
      names->push_back(node->u.name);
    return;
  }
  if (CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return;
  CollectNames(node->u.links.first, names);
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    CollectNames(cell->operand, names);
}

void CollectSignBoundNames(const CasNode* node, std::vector<CasName>* names) {
  if (CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return;
  if ((node->opcode == kOpSumSign || node->opcode == kOpProductSign) && node->count == 4) {
    CollectNames(CasThirdOperand(node), names);
    CollectNames(CasFourthOperand(node), names);
  }
  CollectSignBoundNames(node->u.links.first, names);
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    CollectSignBoundNames(cell->operand, names);
}

bool HoldsAnyName(const CasNode* node, const std::vector<CasName>& names) {
  if (node->opcode == kOpName)
    return std::any_of(names.begin(), names.end(), [&](const CasName& n) { return SameName(n, node->u.name); });
  if (CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return false;
  if (HoldsAnyName(node->u.links.first, names)) return true;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (HoldsAnyName(cell->operand, names)) return true;
  return false;
}

}  // namespace

std::vector<CasName> CasSignBoundNames(const CasNode* command) {
  std::vector<CasName> names;
  if (CasGetDecimalMode() != 1 || CasDecimalCommand() == 0 || CasIsAssistMode() != 0) return names;
  CollectSignBoundNames(command, &names);
  return names;
}

CasNode* CasKeepSpoiledNumbersExact(CasNode* result, const std::vector<CasName>& boundNames) {
  // A bound's name the command gave a value (`|n=5`, a stored n) is gone
  // from the result, and the numbers are the sum's value, not a closed form.
  if (result != nullptr && HoldsAnyName(result, boundNames)) MarkSpoiledNumbers(result);
  return result;
}
