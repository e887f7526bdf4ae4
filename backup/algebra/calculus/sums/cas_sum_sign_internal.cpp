#include "backup/algebra/calculus/sums/cas_sum_sign_internal.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

namespace cas::sums {

bool IsByteRangeInt(const CasNode* node) {
  if (node == nullptr || node->opcode != kOpInteger) return false;
  CasNode* limit = CasNewIntegerFromShort(255);
  CasNode* low = CasNewIntegerFromShort(-255);
  const bool inside = CasCompareValues(node, limit) != kCasSignPositive && CasCompareValues(node, low) != kCasSignNegative;
  CasFreeTree(limit);
  CasFreeTree(low);
  return inside;
}

int SmallValue(const CasNode* node) { return CasIntegerToShort(node); }

bool ByteRangeWhole(const CasNode* node, int* value) {
  if (IsByteRangeInt(node)) {
    *value = SmallValue(node);
    return true;
  }
  if (node == nullptr || node->opcode != kOpReal || BcdKindOf(node->u.real) != BcdKind::Finite) return false;
  const double v = BcdToDouble(node->u.real);
  if (!(std::fabs(v) <= 255.0) || std::floor(v) != v) return false;
  *value = static_cast<int>(v);
  return true;
}

namespace {

// A decimal command decides a piecewise of the term on its reals as typed,
// as it decides a relation of numbers alone: stepped in 13 digits,
// 3.14285714285705+0*10^(-14)>=22/7 held and the term took its first value.
CasNode* ExactConditions(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  CasMapOperandsSkipInert(tree, ExactConditions);
  if (tree->opcode == kOpPiecewise && tree->count >= 3)
    tree->u.links.first = CasRealsToRationals(tree->u.links.first);
  return tree;
}

}  // namespace

CasNode* TermAt(const CasNode* term, const CasNode* variable, const CasNode* value) {
  CasNode* copy = CasCopyTree(term);
  // The Assistant decides such conditions on its own exact road.
  if (CasDecimalCommand() != 0 && CasIsAssistMode() == 0 && CasTreeHasOpcode(copy, kOpPiecewise) != 0)
    copy = ExactConditions(copy);
  CasReplaceAndEval(&copy, variable, value);
  return CasEvaluate(copy);
}

CasNode* Minus(const CasNode* a, const CasNode* b) { return CasMakeDifference(CasCopyTree(a), CasCopyTree(b)); }

CasNode* NewFailed() { return CasNewNode(kOpFailed, 0); }

bool IsFailed(const CasNode* node) { return node == nullptr || node->opcode == kOpFailed; }

bool KnownGreater(const CasNode* a, const CasNode* b) { return CasCompareValues(a, b) == kCasSignPositive; }

// Reach of a range whose bounds are linear in one name, by whole values.
namespace linear_range {

// The single name atom of the bound, null when it has none or several.
CasNode* SoleName(const CasNode* bound) {
  CasNode* atoms = CasCollectNameAtoms(bound);
  CasNode* name = nullptr;
  if (atoms->opcode == kOpList && atoms->count == 1 && atoms->u.links.first->opcode == kOpName)
    name = CasCopyTree(atoms->u.links.first);
  CasFreeTree(atoms);
  return name;
}

bool WholeAt(const CasNode* bound, const CasNode* name, int at, int* value) {
  CasNode* v = CasNewIntegerFromInt(at);
  CasNode* f = TermAt(bound, name, v);
  CasFreeTree(v);
  const bool whole = ByteRangeWhole(f, value);
  CasFreeTree(f);
  return whole;
}

// bound = slope * name + offset exactly, with byte-range slope and offset.
bool Linear(const CasNode* bound, const CasNode* name, long* slope, long* offset) {
  int f0 = 0;
  int f1 = 0;
  if (!WholeAt(bound, name, 0, &f0) || !WholeAt(bound, name, 1, &f1)) return false;
  *slope = f1 - f0;
  *offset = f0;
  CasNode* line = CasMakeSum(CasMakeProduct(CasNewIntegerFromInt(f1 - f0), CasCopyTree(name)),
                             CasNewIntegerFromInt(f0));
  CasNode* rest = CasEvaluate(CasMakeDifference(CasCopyTree(bound), line));
  const bool linear = CasIsZero(rest) != 0;
  CasFreeTree(rest);
  return linear;
}

namespace {

long FloorDiv(long a, long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
long CeilDiv(long a, long b) { return -FloorDiv(-a, b); }

}  // namespace

bool Narrow(long slope, long need, bool atLeast, long* low, long* high) {
  if (slope == 0) return atLeast ? need <= 0 : need >= 0;
  if (atLeast == (slope > 0))
    *low = std::max(*low, CeilDiv(need, slope));
  else
    *high = std::min(*high, FloorDiv(need, slope));
  return *low <= *high;
}

}  // namespace linear_range

using namespace linear_range;

int CasLinearRangeMayHold(const CasNode* r, const CasNode* lo, const CasNode* hi) {
  int value = 0;
  if (!ByteRangeWhole(r, &value) || r->opcode != kOpInteger) return -1;
  CasNode* name = SoleName(lo);
  if (name == nullptr) name = SoleName(hi);
  if (name == nullptr) return -1;
  CasNode* other = SoleName(CasTreeHasOpcode(lo, kOpName) != 0 ? hi : lo);
  const bool oneName = other == nullptr || CasTreesEqual(other, name) != 0;
  CasFreeTree(other);
  long p = 0;
  long q = 0;
  long s = 0;
  long t = 0;
  const bool linear = oneName && Linear(lo, name, &p, &q) && Linear(hi, name, &s, &t);
  CasFreeTree(name);
  if (!linear) return -1;
  // lo <= r <= hi for some whole value v of the name: p*v <= r - q and
  // s*v >= r - t (then hi >= lo - 1 holds too).
  long low = LONG_MIN / 4;
  long high = LONG_MAX / 4;
  return Narrow(p, value - q, false, &low, &high) && Narrow(s, value - t, true, &low, &high) ? 1 : 0;
}

}  // namespace cas::sums
