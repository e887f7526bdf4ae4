#include "backup/algebra/kernel/eval/cas_index_term_bounds.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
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

// The value a part with names holds, read exactly: in 13-digit steps a
// stored 1/3 would be bounded as 0.3333333333333. Null when it is no plain
// constant.
CasNode* StoredValue(const CasNode* part) {
  CasNode* value = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::ModeScope exact;
    exact.DecimalCommand(0);
    value = CasEvaluate(CasCopyTree(part));
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code == kCasOk && PlainConstant(value)) return value;
  if (code == kCasOk) CasFreeTree(value);
  return nullptr;
}

// Each part of *slot without the index that holds a name (a stored a, or
// l[2] of a stored list) becomes its stored value where that is a plain
// constant; constant flags as PutIn.
void PutInStored(CasNode** slot, const CasNode* index) {
  CasNode* tree = *slot;
  if (tree == nullptr || CasTreeHasOpcode(tree, kOpName) == 0) return;
  cas::RecursionGuard guard;
  if (CasTreeContains(index, tree) == 0) {
    if (CasNode* value = StoredValue(tree)) {
      CasFreeTree(tree);
      *slot = value;
      return;
    }
  }
  if (CasIsLeaf(tree)) return;
  PutInStored(&tree->u.links.first, index);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) PutInStored(&cell->operand, index);
  CasUpdateConstFlag(tree);
}

constexpr long double kInf = std::numeric_limits<long double>::infinity();

// A value from its bounds: their middle within their half width.
BcdWideValue FromBounds(const CasBounds& bounds) {
  BcdWideValue value;
  value.high = bounds.low / 2 + bounds.high / 2;
  value.error = std::nextafter(std::fmax(bounds.high - value.high, value.high - bounds.low), kInf);
  return value;
}

// The value's bounds, every rounding outward.
CasBounds BoundsOf(const BcdWideValue& value) {
  const long double middle = value.high + value.low;
  const long double spread = std::nextafter(value.error + std::fabs(middle) * 0x1p-63L, kInf);
  return {std::nextafter(middle - spread, -kInf), std::nextafter(middle + spread, kInf)};
}

// a + b, the high parts added by Knuth's two-sum, the low parts within a
// unit of their sizes: added as intervals instead, each addition widened a
// sum by a unit of its running total, which for a total near 30 and a
// value near 0.006 cost the 13th digit.
BcdWideValue Sum(const BcdWideValue& a, const BcdWideValue& b) {
  const long double s = a.high + b.high;
  const long double back = s - a.high;
  const long double error = (a.high - (s - back)) + (b.high - back);
  BcdWideValue sum;
  sum.high = s;
  sum.low = a.low + b.low + error;
  const long double lows = std::fabs(a.low) + std::fabs(b.low) + std::fabs(error);
  sum.error = std::nextafter(a.error + b.error + lows * 0x1p-62L, kInf);
  return sum;
}

// a * b: the high parts' product exact through a fused multiply-add, the
// cross terms within a unit of their sum, and each factor's error carried
// by the other's size.
BcdWideValue Product(const BcdWideValue& a, const BcdWideValue& b) {
  BcdWideValue product;
  product.high = a.high * b.high;
  const long double exact = std::fmal(a.high, b.high, -product.high);
  const long double cross[3] = {a.high * b.low, a.low * b.high, a.low * b.low};
  product.low = exact + cross[0] + cross[1] + cross[2];
  const long double lows = std::fabs(exact) + std::fabs(cross[0]) + std::fabs(cross[1]) + std::fabs(cross[2]);
  const long double sizeA = std::fabs(a.high) + std::fabs(a.low) + a.error;
  const long double sizeB = std::fabs(b.high) + std::fabs(b.low) + b.error;
  product.error = std::nextafter(sizeA * b.error + sizeB * a.error + lows * 0x1p-60L, kInf);
  return product;
}

// a / b: the high parts' remainder exact through a fused multiply-add and
// carried into the low part; the error is the remainder's roundings and
// both errors over the smallest |b| may be. False where b may be 0.
bool Quotient(const BcdWideValue& a, const BcdWideValue& b, BcdWideValue* out) {
  const long double divisor = b.high + b.low;
  const long double least = std::fabs(divisor) * (1 - 0x1p-60L) - b.error;
  if (!(least > 0)) return false;
  BcdWideValue quotient;
  quotient.high = a.high / b.high;
  const long double exact = std::fmal(-quotient.high, b.high, a.high);
  const long double cross = quotient.high * b.low;
  const long double remainder = exact + a.low - cross;
  quotient.low = remainder / divisor;
  const long double roundings =
      (std::fabs(exact) + std::fabs(a.low) + std::fabs(cross) + std::fabs(remainder)) * 0x1p-60L;
  const long double size = std::fabs(quotient.high) + std::fabs(quotient.low);
  quotient.error = std::nextafter((roundings + a.error + size * b.error) / least * (1 + 0x1p-60L), kInf);
  if (!std::isfinite(quotient.high) || !std::isfinite(quotient.low) || !std::isfinite(quotient.error)) return false;
  *out = quotient;
  return true;
}

BcdWideValue Negated(const BcdWideValue& a) {
  BcdWideValue negated = a;
  negated.high = -a.high;
  negated.low = -a.low;
  return negated;
}

constexpr long kLargestPower = 64;

// sin, cos or tan of an exact angle to some 30 digits: in degree mode the
// angle is the degree pass's radian measure of exact degrees, in radian
// mode a rational beside a rational multiple of pi.
bool TrigValue(std::uint8_t opcode, const CasNode* angle, BcdWideValue* out) {
  return CasGetAngleMode() == 1 ? CasRadianPiTrigValue(opcode, angle, out)
                                : CasDegreePiTrigValue(opcode, angle, out);
}

// size, where given, gathers the magnitudes of the term's summands.
bool TermValue(const CasNode* term, BcdWideValue* out, long double* size = nullptr);

// base^power, power a whole number other than 0. A negative power of tan
// is one of cos over sin, which holds at tan's poles: 1/tan(90 degrees) is 0.
bool WholePower(const CasNode* base, std::int64_t power, BcdWideValue* out) {
  BcdWideValue value;
  BcdWideValue sine;
  const bool cotangent = power < 0 && base->opcode == kOpTan && base->count == 1 &&
                         TrigValue(kOpSin, base->u.links.first, &sine) &&
                         TrigValue(kOpCos, base->u.links.first, &value) && Quotient(value, sine, &value);
  if (!cotangent && !TermValue(base, &value)) return false;
  const std::int64_t times = power < 0 ? -power : power;
  BcdWideValue whole = value;
  for (std::int64_t k = 1; k < times; ++k) whole = Product(whole, value);
  if (!std::isfinite(whole.high) || !std::isfinite(whole.error)) return false;
  if (power > 0 || cotangent) {
    *out = whole;
    return true;
  }
  BcdWideValue one;
  one.high = 1;
  return Quotient(one, whole, out);
}

// A term's value: sums, products, differences, quotients, abs and whole
// powers (negative ones too) of sin, cos and tan of angles that are exactly
// multiples of pi beside rationals in degrees, each to some 30 digits; any
// other part from its bounds as a constant whose angles are radian
// measures (the degree pass made them so): from those, a reciprocal's sum
// kept 13 digits where its 13-digit steps lost three. False where a part
// has no bounds.
bool TermValue(const CasNode* term, BcdWideValue* out, long double* size) {
  cas::RecursionGuard guard;
  const std::uint8_t opcode = term->opcode;
  const bool additive = opcode == kOpSum || opcode == kOpNegate || opcode == kOpSubtract;
  if (size != nullptr && !additive) {
    if (!TermValue(term, out, nullptr)) return false;
    *size += std::fabs(out->high) + std::fabs(out->low) + out->error;
    return true;
  }
  if ((opcode == kOpSin || opcode == kOpCos || opcode == kOpTan) && term->count == 1 &&
      TrigValue(opcode, term->u.links.first, out))
    return true;
  std::int64_t power = 0;
  if ((opcode == kOpSum || opcode == kOpProduct) && term->count >= 1) {
    bool first = true;
    for (const CasNode* operand : cas::OperandsOf(term)) {
      BcdWideValue part;
      if (!TermValue(operand, &part, opcode == kOpSum ? size : nullptr)) return false;
      *out = first ? part : opcode == kOpSum ? Sum(*out, part) : Product(*out, part);
      first = false;
    }
    return std::isfinite(out->high) && std::isfinite(out->error);
  }
  if ((opcode == kOpNegate && term->count == 1) || (opcode == kOpSubtract && term->count == 2)) {
    BcdWideValue part;
    if (!TermValue(term->u.links.first, &part, size)) return false;
    if (opcode == kOpNegate) {
      *out = Negated(part);
      return true;
    }
    BcdWideValue subtrahend;
    if (!TermValue(term->u.links.cells->operand, &subtrahend, size)) return false;
    *out = Sum(part, Negated(subtrahend));
    return true;
  }
  if (opcode == kOpPower && term->count == 2 && CasSmallIntegerValue(term->u.links.cells->operand, &power) &&
      power != 0 && power >= -kLargestPower && power <= kLargestPower) {
    if (WholePower(term->u.links.first, power, out)) return true;
  } else if (opcode == kOpDivide && term->count == 2) {
    BcdWideValue dividend;
    BcdWideValue divisor;
    if (TermValue(term->u.links.first, &dividend) && TermValue(term->u.links.cells->operand, &divisor) &&
        Quotient(dividend, divisor, out))
      return true;
  } else if (opcode == kOpAbs && term->count == 1 && TermValue(term->u.links.first, out)) {
    // |abs(x) - abs(v)| <= |x - v|: the error stands.
    if (out->high < 0 || (out->high == 0 && out->low < 0)) *out = Negated(*out);
    return true;
  }
  CasBounds bounds{};
  {
    cas::ModeScope radians;
    radians.AngleMode(1);
    if (!CasValueBounds(term, &bounds)) return false;
  }
  *out = FromBounds(bounds);
  return true;
}

// How far a value worked out in 13-digit steps may lie from the exact one
// before the bounds are taken to read a term otherwise than the evaluation
// did: far more than its roundings, 5E-13 of each term and step, take it,
// even in a factor whose parts cancel (sin(x)+cos(j*pi) near 0), and far
// less than a term read in the wrong unit moves it.
constexpr long double kStepReach = 1e-6L;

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
  PutInStored(&body_, index);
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
  long double size = 0;
  const CasErrorCode code = RunGuarded([&] { valued = TermValue(term, &value, &size); });
  CasFreeTree(term);
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk || !valued) {
    known_ = false;
    return;
  }
  magnitude_ += std::fmax(size, std::fabs(value.high) + value.error);
  ++count_;
  last_ = value;
  if (sum_) {
    sumValue_ = count_ == 1 ? value : Sum(sumValue_, value);
  } else {
    const CasBounds bounds = BoundsOf(value);
    total_ = count_ == 1 ? bounds : CasBoundsProduct(total_, bounds);
    if (!std::isfinite(total_.low) || !std::isfinite(total_.high)) known_ = false;
  }
}

void IndexTermBounds::Reverse() {
  using namespace index_term_bounds;
  if (!known_ || count_ == 0) return;
  if (sum_) {
    sumValue_ = Negated(sumValue_);
  } else if (total_.low > 0 || total_.high < 0) {
    total_ = {std::nextafter(1 / total_.high, -kInf), std::nextafter(1 / total_.low, kInf)};
  } else {
    known_ = false;
  }
}

bool IndexTermBounds::LastTerm(BcdReal* out) const {
  const long double value = last_.high + last_.low;
  if (!known_ || count_ == 0 || !std::isfinite(value) || !(std::fabs(value) < 1e300L)) return false;
  BcdFromDouble(static_cast<double>(value), *out);
  return true;
}

bool IndexTermBounds::Total(CasBounds* total) const {
  using namespace index_term_bounds;
  if (!known_ || count_ == 0) return false;
  *total = sum_ ? BoundsOf(sumValue_) : total_;
  return std::isfinite(total->low) && std::isfinite(total->high);
}

bool IndexTermBounds::Beyond(const CasBounds& total, long double value) const {
  using namespace index_term_bounds;
  const long double reach = kStepReach * ((sum_ ? magnitude_ : 0) + std::fabs(value));
  return value < total.low - reach || value > total.high + reach;
}

bool IndexTermBounds::Known() const {
  CasBounds total{};
  return Total(&total);
}

bool IndexTermBounds::Contradicts(const BcdReal& stepped) const {
  CasBounds total{};
  return BcdKindOf(stepped) == BcdKind::Finite && Total(&total) && Beyond(total, BcdToDouble(stepped));
}

CasNode* IndexTermBounds::Settle(const BcdReal& stepped) const {
  CasBounds total{};
  if (BcdKindOf(stepped) != BcdKind::Finite || !Total(&total)) return nullptr;
  const long double value = BcdToDouble(stepped);
  if (Beyond(total, value)) return nullptr;
  // A value within its error bound of 0 has no sure digit, and a residue
  // that far below the terms' size is their roundings' noise: the sum of
  // sin(j) from -5 to 5 showed -2.9E-70 for 0.
  if (value != 0 && total.low <= 0 && total.high >= 0 && value >= total.low && value <= total.high)
    return CasNewZero();
  return CasSureDigitsOfBounds(total, stepped);
}

}  // namespace cas
