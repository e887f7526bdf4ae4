#include "backup/algebra/kernel/eval/cas_index_term_bounds.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_degree_pi_trig_bounds.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/sets/cas_error_search.h"

// A named namespace: unity builds put this file beside others with helpers
// of the same names.
namespace index_term_bounds {
namespace {

// Every name in *slot for which valueOf gives a tree becomes that tree; the
// constant flags are recomputed on the way up, as the bounds read them.
template <class ValueOf>
void PutIn(CasNode** slot, const ValueOf& valueOf) {
  CasNode* tree = *slot;
  if (tree == nullptr) return;
  cas::RecursionGuard guard;
  if (tree->opcode == kOpName) {
    if (CasNode* value = valueOf(tree)) {
      CasFreeTree(tree);
      *slot = value;
    }
    return;
  }
  if (CasIsLeaf(tree)) return;
  PutIn(&tree->u.links.first, valueOf);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) PutIn(&cell->operand, valueOf);
  CasUpdateConstFlag(tree);
}

// A stored value the bounds may stand on: an exact constant with no
// function of an angle in it. Such a function stored would hold its angle
// in degrees, and the bounds read angles as radian measures.
bool PlainConstant(const CasNode* value) {
  if (value == nullptr || (value->flags & kCasFlagConstant) == 0 || CasFindRealError(value) != kCasOk) return false;
  for (const std::uint8_t opcode : {kOpName, kOpSin, kOpCos, kOpTan, kOpAsin, kOpAcos, kOpAtan, kOpList, kOpMatrix})
    if (CasTreeHasOpcode(value, opcode) != 0) return false;
  return true;
}

// The value a name holds, read exactly: in 13-digit steps a stored 1/3
// would be bounded as 0.3333333333333. Null when it is no plain constant.
CasNode* StoredValue(const CasNode* name) {
  CasNode* value = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::ModeScope exact;
    exact.DecimalCommand(0);
    value = CasEvaluate(CasCopyTree(name));
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code == kCasOk && PlainConstant(value)) return value;
  if (code == kCasOk) CasFreeTree(value);
  return nullptr;
}

constexpr long double kInf = std::numeric_limits<long double>::infinity();

// A term's value: sin, cos or tan of an angle that is exactly a multiple
// of pi beside a rational in degrees to some 30 digits; any other term
// from its bounds as a constant whose angles are radian measures (the
// degree pass made them so), their middle within their half width.
bool TermValue(const CasNode* term, BcdWideValue* out) {
  const std::uint8_t opcode = term->opcode;
  if ((opcode == kOpSin || opcode == kOpCos || opcode == kOpTan) && term->count == 1 &&
      CasDegreePiTrigValue(opcode, term->u.links.first, out))
    return true;
  CasBounds bounds{};
  {
    cas::ModeScope radians;
    radians.AngleMode(1);
    if (!CasValueBounds(term, &bounds)) return false;
  }
  const long double middle = bounds.low / 2 + bounds.high / 2;
  out->high = middle;
  out->low = 0;
  out->error = std::nextafter(std::fmax(bounds.high - middle, middle - bounds.low), kInf);
  return true;
}

// The value's bounds, every rounding outward.
CasBounds BoundsOf(const BcdWideValue& value) {
  const long double middle = value.high + value.low;
  const long double spread = std::nextafter(value.error + std::fabs(middle) * 0x1p-63L, kInf);
  return {std::nextafter(middle - spread, -kInf), std::nextafter(middle + spread, kInf)};
}

// A term added into a sum kept as an unevaluated pair of long doubles (the
// high parts added by Knuth's two-sum) and its error: added as intervals,
// each addition widened the whole by a unit of the running total, which
// for a total near 30 and a value near 0.006 cost the 13th digit.
void AddToSum(const BcdWideValue& term, BcdWideValue* sum) {
  const long double s = sum->high + term.high;
  const long double back = s - sum->high;
  const long double error = (sum->high - (s - back)) + (term.high - back);
  sum->high = s;
  sum->low += error + term.low;
  // The low part's own roundings, at most a unit of it.
  sum->error = std::nextafter(sum->error + term.error + std::fabs(sum->low) * 0x1p-62L, kInf);
}

// How far a value worked out in 13-digit steps may lie from the exact one:
// each term and each step rounds to within half a unit of its 13th digit,
// 5E-13 of itself; twice that, to spare.
constexpr long double kStepRounding = 1e-12L;

}  // namespace
}  // namespace index_term_bounds

namespace cas {

IndexTermBounds::IndexTermBounds(const CasNode* body, const CasNode* index, bool sum)
    : body_(CasCopyTree(body)), index_(index), sum_(sum) {
  using namespace index_term_bounds;
  // A protection's list of names is no value: the bounds would read it as
  // one once the names were put in.
  if (CasTreeHasOpcodePair(body_, kOpProtect, kOpUnprotect) != 0) {
    known_ = false;
    return;
  }
  PutIn(&body_, [index](const CasNode* name) -> CasNode* {
    return CasTreesEqual(name, index) != 0 ? nullptr : StoredValue(name);
  });
}

IndexTermBounds::~IndexTermBounds() { CasFreeTree(body_); }

void IndexTermBounds::Add(const CasNode* indexValue) {
  using namespace index_term_bounds;
  if (!known_) return;
  CasNode* term = CasCopyTree(body_);
  PutIn(&term, [this, indexValue](const CasNode* name) -> CasNode* {
    return CasTreesEqual(name, index_) != 0 ? CasCopyTree(indexValue) : nullptr;
  });
  BcdWideValue value{};
  bool valued = false;
  const CasErrorCode code = RunGuarded([&] { valued = TermValue(term, &value); });
  CasFreeTree(term);
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk || !valued) {
    known_ = false;
    return;
  }
  magnitude_ += std::fabs(value.high) + value.error;
  ++count_;
  if (sum_) {
    AddToSum(value, &sumValue_);
  } else {
    const CasBounds bounds = BoundsOf(value);
    total_ = count_ == 1 ? bounds : CasBoundsProduct(total_, bounds);
    if (!std::isfinite(total_.low) || !std::isfinite(total_.high)) known_ = false;
  }
}

CasNode* IndexTermBounds::Settle(const BcdReal& stepped) const {
  using namespace index_term_bounds;
  if (!known_ || count_ == 0 || BcdKindOf(stepped) != BcdKind::Finite) return nullptr;
  const CasBounds total = sum_ ? BoundsOf(sumValue_) : total_;
  if (!std::isfinite(total.low) || !std::isfinite(total.high)) return nullptr;
  const long double value = BcdToDouble(stepped);
  const long double reach = sum_ ? kStepRounding * (magnitude_ + std::fabs(value))
                                 : kStepRounding * 2 * count_ * std::fabs(value);
  if (value < total.low - reach || value > total.high + reach) return nullptr;
  return CasSureDigitsOfBounds(total, stepped);
}

}  // namespace cas
