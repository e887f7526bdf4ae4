#include "backup/algebra/simplify/approx/cas_complex_constant_value.h"

#include <cmath>
#include <cstdint>

#include "backup/algebra/functions/complex/cas_complex_decimal_value.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/approx/cas_bounds_rounding.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"

namespace complex_constant {
namespace {

// One part: its bounds, or 0 exactly.
struct Part {
  CasBounds bounds{0, 0};
  bool zero = true;
};

struct Value {
  Part re;
  Part im;
};

// The largest whole power multiplied out.
constexpr std::int64_t kMostPower = 16;
// Absolute error of cos and sin of p pi/q taken in long double: the angle
// read with a relative error near 2^-63 (at most 2 pi), then the function
// within a unit of its last place; 2^-58 leaves room to spare.
constexpr long double kTurnError = 0x1p-58L;
constexpr long double kPi = 3.14159265358979323846264338327950288L;

Part Bounded(const CasBounds& b) { return Part{b, b.low == 0 && b.high == 0}; }

Part Negated(const Part& a) { return a.zero ? a : Part{{-a.bounds.high, -a.bounds.low}, false}; }

Part Added(const Part& a, const Part& b) {
  if (a.zero) return b;
  if (b.zero) return a;
  return Part{CasBoundsSum(a.bounds, b.bounds), false};
}

Part Multiplied(const Part& a, const Part& b) {
  if (a.zero || b.zero) return Part{};
  return Part{CasBoundsProduct(a.bounds, b.bounds), false};
}

bool Finite(const Part& a) { return a.zero || (std::isfinite(a.bounds.low) && std::isfinite(a.bounds.high)); }

Value Times(const Value& a, const Value& b) {
  return Value{Added(Multiplied(a.re, b.re), Negated(Multiplied(a.im, b.im))),
               Added(Multiplied(a.re, b.im), Multiplied(a.im, b.re))};
}

// 1/(a + bi) = (a - bi)/(a^2 + b^2).
bool Reciprocal(const Value& z, Value* out) {
  const Part norm = Added(Multiplied(z.re, z.re), Multiplied(z.im, z.im));
  CasBounds inverse{};
  if (norm.zero || !(norm.bounds.low > 0) || !CasBoundsReciprocal(norm.bounds, &inverse)) return false;
  const Part scale{inverse, false};
  *out = Value{Multiplied(z.re, scale), Negated(Multiplied(z.im, scale))};
  return true;
}

bool HoldsImaginary(const CasNode* x) {
  return CasTreeHasOpcodeTriple(x, kOpImagUnit, kOpComplex, kOpSymbolicComplex) != 0;
}

bool Read(const CasNode* x, Value* out);

// p and q of a fraction p/q, small enough to reduce p modulo 2q.
bool FractionParts(const CasNode* fraction, std::int64_t* p, std::int64_t* q) {
  if (fraction->opcode != kOpFraction || fraction->count != 2) return false;
  return CasSmallIntegerValue(fraction->u.links.first, p, 4) &&
         CasSmallIntegerValue(CasSecondOperand(fraction), q, 4) && *q > 0;
}

// A fraction power of a real base whose bounds are negative: *out its
// principal value, true. False for any other node (a positive base is a
// real constant read as one).
bool NegativeRoot(const CasNode* power, Value* out) {
  if (power->opcode != kOpPower || power->count != 2 || power->u.links.first == nullptr) return false;
  const CasNode* base = power->u.links.first;
  const CasNode* exponent = CasSecondOperand(power);
  std::int64_t p = 0;
  std::int64_t q = 0;
  if (!FractionParts(exponent, &p, &q) || HoldsImaginary(base)) return false;
  CasBounds b{};
  if (!CasValueBounds(base, &b) || CasBoundsSign(b) != kCasSignNegative) return false;
  // |b|^(p/q), from the raw power of -b.
  CasNode* magnitudeTree =
      CasNewBinary(kOpPower, CasNewBinary(kOpProduct, CasNewMinusOne(), CasCopyTree(base)), CasCopyTree(exponent));
  CasBounds magnitude{};
  const bool bounded = CasValueBounds(magnitudeTree, &magnitude);
  CasFreeTree(magnitudeTree);
  if (!bounded) return false;
  // The angle p pi/q, taken modulo 2 pi as r pi/q with 0 <= r < 2q.
  const std::int64_t r = ((p % (2 * q)) + 2 * q) % (2 * q);
  const Part m{magnitude, false};
  if ((2 * r) % q == 0) {
    // A whole number of quarter turns: i^k |b|^(p/q), the other part 0.
    switch ((2 * r) / q) {
      case 0: *out = Value{m, Part{}}; break;
      case 1: *out = Value{Part{}, m}; break;
      case 2: *out = Value{Negated(m), Part{}}; break;
      default: *out = Value{Part{}, Negated(m)}; break;
    }
    return true;
  }
  const long double angle = kPi * static_cast<long double>(r) / static_cast<long double>(q);
  const long double c = std::cos(angle);
  const long double s = std::sin(angle);
  const Part cosine{{c - kTurnError, c + kTurnError}, false};
  const Part sine{{s - kTurnError, s + kTurnError}, false};
  *out = Value{Multiplied(m, cosine), Multiplied(m, sine)};
  return true;
}

bool HoldsNegativeRoot(const CasNode* x) {
  if (x == nullptr || CasIsLeaf(x) || x->opcode == kOpPi || x->opcode == kOpE || x->count == 0 ||
      x->u.links.first == nullptr)
    return false;
  Value ignored{};
  if (NegativeRoot(x, &ignored)) return true;
  for (const CasNode* operand : cas::OperandsOf(x))
    if (HoldsNegativeRoot(operand)) return true;
  return false;
}

bool ReadPower(const CasNode* power, Value* out) {
  if (NegativeRoot(power, out)) return true;
  if (power->count != 2 || power->u.links.first == nullptr) return false;
  std::int64_t n = 0;
  if (!CasSmallIntegerValue(CasSecondOperand(power), &n, 2) || n == 0 || n > kMostPower || n < -kMostPower)
    return false;
  Value base{};
  if (!Read(power->u.links.first, &base)) return false;
  Value result = base;
  for (std::int64_t k = 1; k < (n < 0 ? -n : n); ++k) result = Times(result, base);
  if (n < 0 && !Reciprocal(result, &result)) return false;
  *out = result;
  return Finite(out->re) && Finite(out->im);
}

bool Read(const CasNode* x, Value* out) {
  if (x == nullptr) return false;
  if (x->opcode == kOpImagUnit) {
    *out = Value{Part{}, Part{{1, 1}, false}};
    return true;
  }
  if (!HoldsImaginary(x) && !HoldsNegativeRoot(x)) {
    CasBounds b{};
    if (!CasValueBounds(x, &b)) return false;
    *out = Value{Bounded(b), Part{}};
    return true;
  }
  if (CasIsLeaf(x) || x->count == 0 || x->u.links.first == nullptr) return false;
  switch (x->opcode) {
    case kOpComplex:
    case kOpSymbolicComplex: {
      Value re{};
      Value im{};
      if (x->count != 2 || !Read(x->u.links.first, &re) || !Read(CasSecondOperand(x), &im)) return false;
      // re + i im, each part possibly complex itself.
      *out = Value{Added(re.re, Negated(im.im)), Added(re.im, im.re)};
      return true;
    }
    case kOpSum: {
      Value total{};
      for (const CasNode* term : cas::OperandsOf(x)) {
        Value t{};
        if (!Read(term, &t)) return false;
        total = Value{Added(total.re, t.re), Added(total.im, t.im)};
      }
      *out = total;
      return Finite(out->re) && Finite(out->im);
    }
    case kOpProduct: {
      Value total{Part{{1, 1}, false}, Part{}};
      for (const CasNode* factor : cas::OperandsOf(x)) {
        Value f{};
        if (!Read(factor, &f)) return false;
        total = Times(total, f);
        if (!Finite(total.re) || !Finite(total.im)) return false;
      }
      *out = total;
      return true;
    }
    case kOpPower:
      return ReadPower(x, out);
    default:
      return false;
  }
}

bool Rounded(const Part& part, BcdReal* out) {
  if (part.zero) {
    *out = CasRealZero();
    return true;
  }
  return CasBoundsRounded(part.bounds, out);
}

}  // namespace
}  // namespace complex_constant

CasNode* CasComplexConstantValue(const CasNode* tree) {
  using namespace complex_constant;
  if (tree == nullptr || CasComplexAllowed() == 0 || CasTreeHasOpcodePair(tree, kOpName, kOpReal) != 0 ||
      CasTreeHasOpcodePair(tree, kOpList, kOpMatrix) != 0 || CasBoundsPastRadianLimit(tree))
    return nullptr;
  // In degree mode an angle without pi reads as degrees in the bounds, yet
  // a tree worked on inside the engine holds radian angles: no reading
  // decides which, so the usual approximation stands.
  if (CasGetAngleMode() != 1 && (CasTreeHasOpcodeTriple(tree, kOpSin, kOpCos, kOpTan) != 0 ||
                                 CasTreeHasOpcode(tree, kOpAtan) != 0))
    return nullptr;
  if (!HoldsImaginary(tree) && !HoldsNegativeRoot(tree)) return nullptr;
  Value value{};
  BcdComplex w{};
  if (!Read(tree, &value) || !Rounded(value.re, &w.re) || !Rounded(value.im, &w.im)) return nullptr;
  return CasDecimalComplexForm(w);
}
