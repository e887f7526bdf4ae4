#include "backup/algebra/simplify/approx/cas_complex_constant_value.h"

#include <cmath>
#include <cstdint>
#include <numeric>

#include "backup/algebra/functions/complex/cas_complex_decimal_value.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_pi_complex_angle.h"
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

// An angle that is an exact rational multiple of pi: num/den turns of pi,
// den > 0, num taken modulo 2 den.
struct Turn {
  std::int64_t num = 0;
  std::int64_t den = 1;
};

struct Value {
  Part re;
  Part im;
  // Where the value is known as modulus * e^(turn pi i) with an exact turn:
  // products and whole powers add turns exactly, so that a part they make
  // 0 (((-2)^(1/3))^3, (-2)^(1/3)*(-2)^(2/3)) is 0, where bounds taken part
  // by part hold 0 and fix no digit.
  bool polar = false;
  CasBounds modulus{0, 0};
  Turn turn;
};

// The largest whole power multiplied out.
constexpr std::int64_t kMostPower = 16;
// The largest denominator a turn keeps (any 4-byte one), and the largest
// of two turns added exactly; past it the parts' bounds serve.
constexpr std::int64_t kMostTurnDenominator = std::int64_t{1} << 32;
constexpr std::int64_t kMostAddedDenominator = std::int64_t{1} << 20;
// Absolute error of cos and sin of p pi/q taken in long double: the angle
// read with a relative error near 2^-63 (at most 2 pi), then the function
// within a unit of its last place; 2^-58 leaves room to spare.
constexpr long double kTurnError = 0x1p-58L;
constexpr long double kPi = 3.14159265358979323846264338327950288L;

Value Rect(const Part& re, const Part& im) {
  Value v{};
  v.re = re;
  v.im = im;
  return v;
}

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

// num/den reduced and taken modulo 2; false past the denominator kept.
bool MakeTurn(std::int64_t num, std::int64_t den, Turn* out) {
  if (den <= 0) return false;
  const std::int64_t g = std::gcd(num, den);
  num /= g;
  den /= g;
  if (den > kMostTurnDenominator) return false;
  *out = Turn{((num % (2 * den)) + 2 * den) % (2 * den), den};
  return true;
}

bool TurnSum(const Turn& a, const Turn& b, Turn* out) {
  if (a.den > kMostAddedDenominator || b.den > kMostAddedDenominator) return false;
  return MakeTurn(a.num * b.den + b.num * a.den, a.den * b.den, out);
}

// modulus * e^(turn pi i): a whole number of quarter turns puts the
// modulus on one part and leaves the other 0 exactly.
Value Polar(const CasBounds& modulus, const Turn& turn) {
  const Part m{modulus, false};
  Value v{};
  if ((2 * turn.num) % turn.den == 0) {
    switch ((2 * turn.num) / turn.den) {
      case 0: v = Rect(m, Part{}); break;
      case 1: v = Rect(Part{}, m); break;
      case 2: v = Rect(Negated(m), Part{}); break;
      default: v = Rect(Part{}, Negated(m)); break;
    }
  } else {
    const long double angle = kPi * static_cast<long double>(turn.num) / static_cast<long double>(turn.den);
    const long double c = std::cos(angle);
    const long double s = std::sin(angle);
    v = Rect(Multiplied(m, Part{{c - kTurnError, c + kTurnError}, false}),
              Multiplied(m, Part{{s - kTurnError, s + kTurnError}, false}));
  }
  v.polar = true;
  v.modulus = modulus;
  v.turn = turn;
  return v;
}

// A real part of known sign as a polar value; any other value as it is.
Value WithTurn(const Value& a) {
  if (a.polar || !a.im.zero || a.re.zero) return a;
  const int sign = CasBoundsSign(a.re.bounds);
  if (sign == kCasSignPositive) return Polar(a.re.bounds, Turn{0, 1});
  if (sign == kCasSignNegative) return Polar(CasBoundsAbs(a.re.bounds), Turn{1, 1});
  return a;
}

Value Times(const Value& a, const Value& b) {
  const Value pa = WithTurn(a);
  const Value pb = WithTurn(b);
  Turn sum{};
  if (pa.polar && pb.polar && TurnSum(pa.turn, pb.turn, &sum)) return Polar(CasBoundsProduct(pa.modulus, pb.modulus), sum);
  return Rect(Added(Multiplied(a.re, b.re), Negated(Multiplied(a.im, b.im))),
               Added(Multiplied(a.re, b.im), Multiplied(a.im, b.re)));
}

// 1/(a + bi) = (a - bi)/(a^2 + b^2); a polar value turns back.
bool Reciprocal(const Value& z, Value* out) {
  const Value p = WithTurn(z);
  CasBounds inverse{};
  if (p.polar) {
    if (!(p.modulus.low > 0) || !CasBoundsReciprocal(p.modulus, &inverse)) return false;
    Turn back{};
    if (!MakeTurn(-p.turn.num, p.turn.den, &back)) return false;
    *out = Polar(inverse, back);
    return true;
  }
  const Part norm = Added(Multiplied(z.re, z.re), Multiplied(z.im, z.im));
  if (norm.zero || !(norm.bounds.low > 0) || !CasBoundsReciprocal(norm.bounds, &inverse)) return false;
  const Part scale{inverse, false};
  *out = Rect(Multiplied(z.re, scale), Negated(Multiplied(z.im, scale)));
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
  Turn turn{};
  if (!MakeTurn(p, q, &turn)) return false;
  *out = Polar(magnitude, turn);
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

// The exact turn of a^w, (im w) ln a / pi, where it is rational: the terms
// of w that hold i, times ln a/(pi i), worked out exactly, and their real
// part taken (2^(pi i/ln 2) and sqrt(2)^(1 + pi i/ln sqrt(2)) turn by pi).
// The other terms are real: a root of a negative constant among them is
// not split off this way. False where the turn is not rational.
bool ExactTurn(const CasNode* base, const CasNode* exponent, Turn* out) {
  if (HoldsNegativeRoot(exponent)) return false;
  CasNode* imaginary = nullptr;
  if (exponent->opcode == kOpSum) {
    for (const CasNode* term : cas::OperandsOf(exponent)) {
      if (!HoldsImaginary(term)) continue;
      imaginary = imaginary == nullptr ? CasCopyTree(term) : CasNewBinary(kOpSum, imaginary, CasCopyTree(term));
    }
  }
  if (imaginary == nullptr) imaginary = CasCopyTree(exponent);
  CasNode* turns = cas::ExactValueOf(CasNewBinary(
      kOpProduct, CasNewBinary(kOpProduct, imaginary, CasNewUnary(kOpLn, CasCopyTree(base))),
      CasNewBinary(kOpProduct, CasNewBinary(kOpPower, CasNewPi(), CasNewMinusOne()),
                   CasNewBinary(kOpComplex, CasNewZero(), CasNewMinusOne()))));
  const CasNode* real = turns;
  if ((turns->opcode == kOpComplex || turns->opcode == kOpSymbolicComplex) && turns->count == 2)
    real = turns->u.links.first;
  std::int64_t p = 0;
  std::int64_t q = 1;
  const bool rational = (real->opcode == kOpInteger && CasSmallIntegerValue(real, &p, 4)) ||
                        (real->opcode == kOpFraction && FractionParts(real, &p, &q));
  CasFreeTree(turns);
  return rational && MakeTurn(p, q, out);
}

// a^w for a real constant a > 0 and a complex constant w = u + v i:
// a^u e^(v ln a i), each part from bounds (in the 13-digit steps of
// e^(w ln a), 2^(2i) was a unit off). The angle v ln a is a radian measure
// in either angle mode. False for any other power.
bool ImaginaryPower(const CasNode* power, Value* out) {
  const CasNode* base = power->u.links.first;
  const CasNode* exponent = CasSecondOperand(power);
  if (!HoldsImaginary(exponent) || HoldsImaginary(base) || HoldsNegativeRoot(base)) return false;
  CasBounds b{};
  Value w{};
  if (!CasValueBounds(base, &b) || !(b.low > 0) || !Read(exponent, &w)) return false;
  CasBounds lnBase{1, 1};
  if (base->opcode != kOpE && !CasBoundsLn(b, &lnBase)) return false;
  CasBounds scale{1, 1};
  if (!w.re.zero && !CasBoundsExp(CasBoundsProduct(w.re.bounds, lnBase), &scale)) return false;
  Turn turn{};
  if (ExactTurn(base, exponent, &turn)) {
    *out = Polar(scale, turn);
    return true;
  }
  if (w.im.zero) {
    *out = Polar(scale, Turn{0, 1});
    return true;
  }
  const CasBounds angle = CasBoundsProduct(w.im.bounds, lnBase);
  CasBounds c{};
  CasBounds s{};
  if (!CasBoundsCos(angle, &c) || !CasBoundsSin(angle, &s)) return false;
  const Part m{scale, false};
  *out = Rect(Multiplied(m, Bounded(c)), Multiplied(m, Bounded(s)));
  return Finite(out->re) && Finite(out->im);
}

bool ReadPower(const CasNode* power, Value* out) {
  if (NegativeRoot(power, out)) return true;
  if (power->count != 2 || power->u.links.first == nullptr) return false;
  std::int64_t n = 0;
  if (!CasSmallIntegerValue(CasSecondOperand(power), &n, 2)) return ImaginaryPower(power, out);
  if (n == 0 || n > kMostPower || n < -kMostPower) return false;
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
    *out = Polar({1, 1}, Turn{1, 2});
    return true;
  }
  if (!HoldsImaginary(x) && !HoldsNegativeRoot(x)) {
    CasBounds b{};
    if (!CasValueBounds(x, &b)) return false;
    *out = Rect(Bounded(b), Part{});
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
      if (im.re.zero && im.im.zero) {
        *out = re;
      } else if (re.re.zero && re.im.zero) {
        *out = Times(Polar({1, 1}, Turn{1, 2}), im);
      } else {
        *out = Rect(Added(re.re, Negated(im.im)), Added(re.im, im.re));
      }
      return true;
    }
    case kOpSum: {
      Value total{};
      for (const CasNode* term : cas::OperandsOf(x)) {
        Value t{};
        if (!Read(term, &t)) return false;
        total = Rect(Added(total.re, t.re), Added(total.im, t.im));
      }
      *out = total;
      return Finite(out->re) && Finite(out->im);
    }
    case kOpProduct: {
      Value total = Rect(Part{{1, 1}, false}, Part{});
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

// Both parts rounded once: the decimal form, or null.
CasNode* RoundedForm(const Value& value) {
  BcdComplex w{};
  if (!Rounded(value.re, &w.re) || !Rounded(value.im, &w.im)) return nullptr;
  return CasDecimalComplexForm(w);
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
  if (!Read(tree, &value)) return nullptr;
  return RoundedForm(value);
}

CasNode* CasTurnedBoundedValue(const CasBounds& modulus, std::int64_t p, std::int64_t q) {
  using namespace complex_constant;
  Turn turn{};
  if (!(modulus.low > 0) || !MakeTurn(p, q, &turn)) return nullptr;
  return RoundedForm(Polar(modulus, turn));
}

CasNode* CasRootOfBoundedReal(const CasBounds& b, std::int64_t p, std::int64_t q) {
  using namespace complex_constant;
  const int sign = CasBoundsSign(b);
  if (q <= 0 || (sign != kCasSignPositive && sign != kCasSignNegative)) return nullptr;
  // Real mode takes a negative base's real root: -|b|^(p/q) for odd p.
  const bool realRoot = sign == kCasSignNegative && CasGetComplexMode() == 1;
  if (realRoot && q % 2 == 0) return nullptr;
  // |b|^(p/q) = e^((p/q) ln |b|), p/q rounded outward.
  CasBounds inverse{};
  CasBounds lnBase{};
  CasBounds magnitude{};
  const long double top = static_cast<long double>(p);
  const long double bottom = static_cast<long double>(q);
  if (!CasBoundsReciprocal({bottom, bottom}, &inverse) || !CasBoundsLn(CasBoundsAbs(b), &lnBase) ||
      !CasBoundsExp(CasBoundsProduct(CasBoundsProduct({top, top}, inverse), lnBase), &magnitude))
    return nullptr;
  if (sign == kCasSignPositive) return CasTurnedBoundedValue(magnitude, 0, 1);
  if (realRoot) return CasTurnedBoundedValue(magnitude, p % 2 != 0 ? 1 : 0, 1);
  return CasTurnedBoundedValue(magnitude, p, q);
}
