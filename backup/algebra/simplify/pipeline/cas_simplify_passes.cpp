/*
 * Merges factorials whose arguments differ by integers, factors sums where that makes them
 * smaller, and multiplies numeric coefficients into sums. CasCombineFactorials takes one factorial
 * as anchor, collects later ones as pairs of offset and power, and has CasBuildFactorialProduct
 * turn the pairs into a single factorial with a quotient of linear factors. A collected factor is
 * overwritten by 1 in its slot, so the other slots stay valid during the scan. Each taking
 * function relies on its matching test having succeeded and raises an internal error otherwise.
 * The remaining passes also work through slots, which lets them replace an operand inside its
 * parent.
 */
#include "backup/algebra/simplify/pipeline/cas_simplify_passes.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/pipeline/cas_pipeline_util.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"

using cas::canon::SecondOf;
using cas::canon::SmallIntegerValue;
using cas::pipeline::OperandSlots;

namespace {

// Limits single offsets and powers to 16 bits, well within the 32-bit casts used to build integer
// nodes.
constexpr long long kShortLimit = 32767;

void PassNeed(bool ok) {
  if (!ok) CasRaiseError(kCasErrInternal);
}

// A factorial factor z! or z!^j (j an integer leaf within 16 bits): z and j.
bool FactorialShape(const CasNode* f, const CasNode** z, long long* j) {
  // z borrows from f, so callers must finish with it before the slot is overwritten. For (2+n)!^3
  // the results are z = 2+n and j = 3.
  if (f->opcode == kOpFactorial && f->count == 1) {
    *z = f->u.links.first;
    *j = 1;
    return true;
  }
  if (f->opcode == kOpPower && f->u.links.first->opcode == kOpFactorial && f->u.links.first->count == 1 &&
      SmallIntegerValue(SecondOf(f), j) && *j >= -kShortLimit && *j <= kShortLimit) {
    *z = f->u.links.first->u.links.first;
    return true;
  }
  return false;
}

// z as base + c: the integer first term of a sum split off.
const CasNode* IntegerLead(const CasNode* z) {
  // Only the first operand is examined, so the integer must lead the sum: 2+n gives 2, while a
  // plain n gives null, which callers read as offset 0.
  if (z->opcode == kOpSum && z->count >= 2 && z->u.links.first->opcode == kOpInteger) return z->u.links.first;
  return nullptr;
}

// z without its integer first term (a copy).
CasNode* WithoutLead(const CasNode* z) {
  if (IntegerLead(z) == nullptr) return CasCopyTree(z);
  return CasDropFirstOperand(CasCopyTree(z));
}

long long ShortValue(const CasNode* integer) {
  // Anything but an integer within the limit raises an error, so callers need no check of their
  // own.
  long long v = 0;
  if (!SmallIntegerValue(integer, &v) || v < -kShortLimit || v > kShortLimit) CasRaiseError(kCasErrInternal);
  return v;
}

// The list form of a pair is offset first, power second; PairValues reads it back in that order.
CasNode* Pair(long long offset, long long power) {
  CasNode* pair = CasNewBinary(kOpList, CasNewIntegerFromInt(static_cast<std::int32_t>(offset)),
                               CasNewIntegerFromInt(static_cast<std::int32_t>(power)));
  CasUpdateConstFlag(pair);
  return pair;
}

std::pair<long long, long long> PairValues(const CasNode* pair) {
  PassNeed(pair->opcode == kOpList && pair->count == 2);
  return {ShortValue(pair->u.links.first), ShortValue(SecondOf(pair))};
}

// Pairs kept sorted by offset; a second pair of the same offset adds its
// power (the same factorial met twice multiplies, it is never dropped).
void InsertPair(std::vector<std::pair<long long, long long>>& pairs, std::pair<long long, long long> p) {
  for (auto& q : pairs) {
    if (q.first == p.first) {
      // A total beyond 16 bits is not caught here but when PairsOf reads the list back through
      // ShortValue.
      q.second += p.second;
      return;
    }
  }
  // The order matters: CasBuildFactorialProduct takes the last pair as the one with the largest
  // offset.
  pairs.insert(std::upper_bound(pairs.begin(), pairs.end(), p), p);
}

CasNode* PairList(const std::vector<std::pair<long long, long long>>& pairs) {
  std::vector<CasNode*> nodes;
  for (const auto& p : pairs) nodes.push_back(Pair(p.first, p.second));
  if (nodes.empty()) return CasNewNode(kOpList, 0);
  return cas::canon::BuildNode(kOpList, nodes);
}

std::vector<std::pair<long long, long long>> PairsOf(CasNode* list) {
  std::vector<std::pair<long long, long long>> pairs;
  // Inserting one by one sorts and merges again, so the incoming list may be in any order. The
  // list is consumed.
  for (const CasNode* pair : cas::OperandsOf(list)) InsertPair(pairs, PairValues(pair));
  CasFreeTree(list);
  return pairs;
}

// A factor of 1 takes the old one out of the product's value without moving the other operands.
void ReplaceByOne(CasNode** slot) {
  CasFreeTree(*slot);
  *slot = CasNewOne();
}

}  // namespace

int CasTakeFactorialAnchor(CasNode** slot, CasNode** base, CasNode** pairs) {
  const CasNode* z = nullptr;
  long long k = 0;
  if (!FactorialShape(*slot, &z, &k)) return 0;
  const CasNode* lead = IntegerLead(z);
  // For (2+n)!^3 the offset is 2 and the power 3, so base becomes n and the list holds the pair
  // (2, 3).
  const long long offset = lead != nullptr ? ShortValue(lead) : 0;
  *base = WithoutLead(z);
  *pairs = PairList({{offset, k}});
  // Comes last because z and lead point into the tree freed here.
  ReplaceByOne(slot);
  return 1;
}

// A purely structural test: the argument must equal base as it stands or after its leading integer
// is dropped. Shifts hidden by another form are left to CasIsFactorialOfIntegerShift.
int CasIsFactorialOfShift(const CasNode* factor, const CasNode* base) {
  const CasNode* z = nullptr;
  long long j = 0;
  if (!FactorialShape(factor, &z, &j)) return 0;
  if (CasTreesEqual(z, base)) return 1;
  if (IntegerLead(z) == nullptr) return 0;
  CasNode* rest = WithoutLead(z);
  const int equal = CasTreesEqual(rest, base);
  CasFreeTree(rest);
  return equal;
}

// Reads the offset from the argument's own leading integer, which is right only after
// CasIsFactorialOfShift has matched it to the base.
CasNode* CasTakeFactorialShift(CasNode** slot) {
  const CasNode* z = nullptr;
  long long j = 0;
  PassNeed(FactorialShape(*slot, &z, &j));
  const CasNode* lead = IntegerLead(z);
  CasNode* pair = Pair(lead != nullptr ? ShortValue(lead) : 0, j);
  ReplaceByOne(slot);
  return pair;
}

namespace {
// z - base as an integer leaf, or null.
CasNode* IntegerDifference(const CasNode* z, const CasNode* base) {
  // Evaluating the difference finds shifts that comparing the trees would miss. The returned leaf
  // belongs to the caller.
  CasNode* d = CasMakeDifference(CasCopyTree(z), CasCopyTree(base));
  if (d->opcode == kOpInteger) return d;
  CasFreeTree(d);
  return nullptr;
}
}  // namespace

int CasIsFactorialOfIntegerShift(const CasNode* factor, const CasNode* base) {
  const CasNode* z = nullptr;
  long long j = 0;
  if (!FactorialShape(factor, &z, &j)) return 0;
  CasNode* d = IntegerDifference(z, base);
  if (d == nullptr) return 0;
  long long v = 0;
  // The range is tested here so that ShortValue does not raise when the shift is then taken.
  const bool fits = SmallIntegerValue(d, &v) && v >= -kShortLimit && v <= kShortLimit;
  CasFreeTree(d);
  return fits ? 1 : 0;
}

CasNode* CasTakeFactorialIntegerShift(CasNode** slot, const CasNode* base) {
  const CasNode* z = nullptr;
  long long j = 0;
  PassNeed(FactorialShape(*slot, &z, &j));
  CasNode* d = IntegerDifference(z, base);
  PassNeed(d != nullptr);
  CasNode* pair = Pair(ShortValue(d), j);
  CasFreeTree(d);
  ReplaceByOne(slot);
  return pair;
}

// Rewrites each (b+c)! as (b+cmax)! / ((b+c+1)·...·(b+cmax)), so all powers gather on the largest
// factorial. For n!·(1+n)! the pairs (0,1) and (1,1) give (n+1)!^2 / (n+1). The list is consumed,
// the base is only copied.
CasNode* CasBuildFactorialProduct(const CasNode* base, CasNode* pairList) {
  std::vector<std::pair<long long, long long>> pairs = PairsOf(pairList);
  if (pairs.empty()) return CasNewOne();
  const auto [cmax, kmax] = pairs.back();
  pairs.pop_back();
  long long total = kmax;
  CasNode* result = CasNewOne();
  for (const auto& [c, k] : pairs) {
    total += k;
    // Offsets are sorted and distinct, so the largest exceeds every other; the check guards that
    // rule before the loop depends on it.
    if (cmax < c + 1) CasRaiseError(kCasErrInternal);
    CasNode* between = CasNewOne();
    for (long long t = c + 1; t <= cmax; ++t) {
      CasNode* shifted = CasMakeSum(CasCopyTree(base), CasNewIntegerFromInt(static_cast<std::int32_t>(t)));
      // k may be negative, in which case the quotient below turns these factors into a numerator.
      between = CasMakeProduct(between, CasMakePower(shifted, CasNewIntegerFromInt(static_cast<std::int32_t>(k))));
    }
    result = CasMakeQuotient(result, CasEvaluate(between));
  }
  // Each power was within the limit, but their sum need not be.
  if (total < -kShortLimit || total > kShortLimit) CasRaiseError(kCasErrInternal);
  CasNode* top = cmax == 0 ? CasCopyTree(base)
                           : CasMakeSum(CasCopyTree(base), CasNewIntegerFromInt(static_cast<std::int32_t>(cmax)));
  CasNode* factorial = CasNewUnary(kOpFactorial, top);
  CasUpdateConstFlag(factorial);
  return CasMakeProduct(result, CasMakePower(factorial, CasNewIntegerFromInt(static_cast<std::int32_t>(total))));
}

CasNode* CasCombineFactorials(CasNode* t) {
  if (!cas::pipeline::PassOperandsFirst(&t, CasCombineFactorials)) return t;
  if (t->opcode != kOpProduct || t->count < 2) return t;
  cas::RecursionGuard guard;
  // The slots point into t, so t is not restructured until the scan is over.
  std::vector<CasNode**> slots = OperandSlots(t);
  CasNode* replacements = nullptr;
  // The last factor is never an anchor, as nothing follows it to combine with.
  for (std::size_t i = 0; i + 1 < slots.size(); ++i) {
    CasNode* base = nullptr;
    CasNode* pairs = nullptr;
    if (!CasTakeFactorialAnchor(slots[i], &base, &pairs)) continue;
    std::vector<std::pair<long long, long long>> collected = PairsOf(pairs);
    for (std::size_t j = i + 1; j < slots.size(); ++j) {
      CasNode* pair = nullptr;
      // The structural test is tried first; the evaluated subtraction is needed only when it
      // fails. Factors already taken are 1 and match neither.
      if (CasIsFactorialOfShift(*slots[j], base))
        pair = CasTakeFactorialShift(slots[j]);
      else if (CasIsFactorialOfIntegerShift(*slots[j], base))
        pair = CasTakeFactorialIntegerShift(slots[j], base);
      if (pair == nullptr) continue;
      InsertPair(collected, PairValues(pair));
      CasFreeTree(pair);
    }
    CasNode* built = CasBuildFactorialProduct(base, PairList(collected));
    CasFreeTree(base);
    replacements = replacements == nullptr ? built : CasMakeProduct(replacements, built);
  }
  if (replacements == nullptr) return t;
  // t now holds ones where factorials were taken, so it is simplified before it joins the rebuilt
  // factors.
  return CasMakeProduct(replacements, CasSimplifyProduct(t));
}

int CasFactorSumIfSmaller(CasNode** slot) {
  if (*slot == nullptr || (*slot)->opcode != kOpSum) return 0;
  CasNode* candidate = CasFactorRationalSquareFree(CasCopyTree(*slot));
  // Strictly smaller: on a tie the original sum stays and the candidate is freed.
  if (CasComplexityMeasure(candidate) < CasComplexityMeasure(*slot)) {
    CasFreeTree(*slot);
    *slot = candidate;
    return 1;
  }
  CasFreeTree(candidate);
  return 0;
}

// fn runs on every operand even after one has failed; the result is 1 only if it succeeded on all
// of them, and 0 for a node without operands.
int CasTryOnOperands(CasNode* node, CasSlotFn fn) {
  std::vector<CasNode**> slots = OperandSlots(node);
  if (slots.empty()) return 0;
  bool every = true;
  for (CasNode** slot : slots)
    if (!fn(slot)) every = false;
  return every ? 1 : 0;
}

CasNode* CasSquareFreePass(CasNode* t) {
  if (t == nullptr || CasIsLeaf(t)) return t;
  if (CasTryOnOperands(t, CasFactorSumIfSmaller))
    t->flags |= kCasFlagReevaluate;
  else
    t->flags &= static_cast<std::uint8_t>(~kCasFlagReevaluate);
  // Comes after the operands, so the sum is measured in its updated form. The slot may now hold a
  // new node, which needs the mark set on it.
  if (CasFactorSumIfSmaller(&t)) t->flags |= kCasFlagReevaluate;
  return CasReevaluateMarked(t);
}

// Accepts numbers joined by sums, products and powers, such as 3 + 2^(1/2). An empty sum or any
// other operation on numbers is refused.
int CasIsNumericExpression(const CasNode* t) {
  if (t == nullptr) return 0;
  if (CasIsNumber(t)) return 1;
  if ((t->opcode != kOpProduct && t->opcode != kOpSum && t->opcode != kOpPower) || t->count == 0) return 0;
  cas::RecursionGuard guard;
  for (const CasNode* operand : cas::OperandsOf(t))
    if (!CasIsNumericExpression(operand)) return 0;
  return 1;
}

CasNode* CasNumericSquareFreePass(CasNode* t) {
  return CasIsNumericExpression(t) ? CasSquareFreePass(t) : t;
}

int CasDistributeCoefficient(CasNode* p) {
  PassNeed(p != nullptr && p->opcode == kOpProduct && p->count >= 2 && CasIsNumber(p->u.links.first));
  std::vector<CasNode**> slots = OperandSlots(p);
  for (std::size_t i = 1; i < slots.size(); ++i) {
    CasNode* f = *slots[i];
    // Only a sum with a leading number qualifies: 3·(2+x)·y becomes 1·(6+3x)·y, while 3·(x+y) is
    // left alone.
    if (f->opcode != kOpSum || f->count == 0 || !CasIsNumber(f->u.links.first)) continue;
    *slots[i] = CasMultiplyExpand(*slots[0], f);
    *slots[0] = CasNewOne();
    // The coefficient is used up by the first match, so no later sum may receive it.
    return 1;
  }
  return 0;
}

int CasDistributeCoefficientPass(CasNode** slot) {
  CasNode* t = *slot;
  if (t == nullptr || CasIsLeaf(t) || t->count == 0) return 0;
  cas::RecursionGuard guard;
  int changed = 0;
  for (CasNode** operand : OperandSlots(t))
    if (CasDistributeCoefficientPass(operand)) changed = 1;
  // The node is dispatched again only if an operand changed. The result may be another node, so
  // both the slot and t are updated before the product test.
  if (changed) *slot = t = CasDispatch(t);
  // The shape tests come first because CasDistributeCoefficient raises an error on anything but a
  // product led by a number.
  if (t->opcode == kOpProduct && t->count >= 2 && CasIsNumber(t->u.links.first) && CasDistributeCoefficient(t)) {
    *slot = CasSimplifyProduct(t);
    return 1;
  }
  return changed;
}
