#include "backup/algebra/simplify/approx/cas_value_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "backup/algebra/kernel/decimal/bcd_text.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_degree_pi_trig_bounds.h"
#include "backup/algebra/simplify/approx/cas_quarter_turn_bounds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"

namespace valuebounds {
namespace {

using Real = long double;
// The margins below assume the 64-bit mantissa of x86-64's long double; with
// a narrower one, libm's errors would exceed them.
static_assert(std::numeric_limits<Real>::digits >= 64);

constexpr Real kInf = std::numeric_limits<Real>::infinity();
// glibc's long double exp, log, log10 are within 1.25 units in the last
// place (measured against 40-digit values); 2^-60 is a margin of 8 to 16 of
// them. A wider one hid differences near 1E-17 between a logarithm and a
// 16-digit rational, leaving such relations undecided both ways.
constexpr Real kLibmRelative = 0x1p-60L;
// Margin of a value taken from the 13-digit approximation.
constexpr Real kApproxMargin = 1e-10L;

Real Down(Real v) { return std::nextafter(v, -kInf); }
Real Up(Real v) { return std::nextafter(v, kInf); }
Real LibDown(Real v) { return Down(v - std::fabs(v) * kLibmRelative); }
Real LibUp(Real v) { return Up(v + std::fabs(v) * kLibmRelative); }

bool Finite(const CasBounds& b) { return std::isfinite(b.low) && std::isfinite(b.high) && b.low <= b.high; }

// The value v, correctly rounded, widened by one unit each way.
CasBounds Around(Real v) { return {Down(v), Up(v)}; }

CasBounds Sum(const CasBounds& a, const CasBounds& b) { return {Down(a.low + b.low), Up(a.high + b.high)}; }

CasBounds Product(const CasBounds& a, const CasBounds& b) {
  // A factor of exactly 1 or -1 changes nothing but the sign, and that
  // exactly: widened, c-pi was a unit wider than pi-c and its sign unknown
  // where pi-c's was fixed.
  if (a.low == a.high && std::fabs(a.low) == 1) return a.low > 0 ? b : CasBounds{-b.high, -b.low};
  if (b.low == b.high && std::fabs(b.low) == 1) return b.low > 0 ? a : CasBounds{-a.high, -a.low};
  const Real p[4] = {a.low * b.low, a.low * b.high, a.high * b.low, a.high * b.high};
  CasBounds r{p[0], p[0]};
  for (Real v : p) {
    if (v < r.low) r.low = v;
    if (v > r.high) r.high = v;
  }
  return {Down(r.low), Up(r.high)};
}

bool Reciprocal(const CasBounds& a, CasBounds* out) {
  if (!(a.low > 0 || a.high < 0)) return false;
  *out = {Down(1 / a.high), Up(1 / a.low)};
  return true;
}

bool Quotient(const CasBounds& a, const CasBounds& b, CasBounds* out) {
  CasBounds inverse{};
  if (!Reciprocal(b, &inverse)) return false;
  *out = Product(a, inverse);
  return true;
}

bool Exp(const CasBounds& a, CasBounds* out) {
  *out = {std::fmax(Real{0}, LibDown(std::exp(a.low))), LibUp(std::exp(a.high))};
  return Finite(*out);
}

bool Ln(const CasBounds& a, CasBounds* out) {
  if (!(a.low > 0)) return false;
  *out = {LibDown(std::log(a.low)), LibUp(std::log(a.high))};
  return Finite(*out);
}

bool Log10(const CasBounds& a, CasBounds* out) {
  if (!(a.low > 0)) return false;
  *out = {LibDown(std::log10(a.low)), LibUp(std::log10(a.high))};
  return Finite(*out);
}

bool Sqrt(const CasBounds& a, CasBounds* out) {
  if (a.low < 0) return false;
  *out = {std::fmax(Real{0}, Down(std::sqrt(a.low))), Up(std::sqrt(a.high))};
  return true;
}

CasBounds Abs(const CasBounds& a) {
  if (a.low >= 0) return a;
  if (a.high <= 0) return {-a.high, -a.low};
  return {0, std::fmax(-a.low, a.high)};
}

// base^n by repeated squaring; every step rounds outward.
bool IntegerPower(const CasBounds& base, long n, CasBounds* out) {
  // 0^0 has no value: a base that may be 0 gives no bounds.
  if (n == 0 && base.low <= 0 && base.high >= 0) return false;
  const bool invert = n < 0;
  unsigned long k = invert ? static_cast<unsigned long>(-n) : static_cast<unsigned long>(n);
  CasBounds result{1, 1};
  CasBounds square = base;
  while (k != 0) {
    if ((k & 1) != 0) result = Product(result, square);
    k >>= 1;
    if (k != 0) square = Product(square, square);
    if (!Finite(result) || !Finite(square)) return false;
  }
  // An even power is never negative, whatever the rounding of the products.
  if (n % 2 == 0 && result.low < 0) result.low = 0;
  if (!invert) {
    *out = result;
    return true;
  }
  return Reciprocal(result, out);
}

bool IntegerBounds(const CasNode* leaf, CasBounds* out) {
  const BigInt* value = leaf->u.integer;
  if (value == nullptr || BigIsSpecial(value)) return false;
  const unsigned length = BigLength(value);
  const std::uint8_t* bytes = BigMagnitude(value);
  if (length <= 8) {
    std::uint64_t word = 0;
    for (unsigned i = length; i-- > 0;) word = (word << 8) | bytes[i];
    // 64 mantissa bits hold every 64-bit word exactly.
    const Real magnitude = static_cast<Real>(word);
    *out = {magnitude, magnitude};
  } else {
    // The top eight bytes exactly, times the weight of the rest: the value
    // lies from that to one unit of the eighth byte more, a width of at
    // most 2^-56 of it. Summed byte by byte with a margin for each
    // rounding, it was 2^-54 wide, and 1.6E29 log(7)^2 - 1.1427051155775016E29
    // (-9.7E12) had no sign.
    std::uint64_t top = 0;
    for (unsigned i = length; i-- > length - 8;) top = (top << 8) | bytes[i];
    const int shift = 8 * static_cast<int>(length - 8);
    const Real low = std::ldexp(static_cast<Real>(top), shift);
    const bool exact = std::all_of(bytes, bytes + (length - 8), [](std::uint8_t b) { return b == 0; });
    *out = {low, exact ? low : std::ldexp(static_cast<Real>(top) + 1, shift)};
  }
  if (BigIsNegative(value)) *out = {-out->high, -out->low};
  return true;
}

bool RealBounds(const BcdReal& real, CasBounds* out) {
  if (BcdKindOf(real) != BcdKind::Finite) return false;
  char text[kBcdTextBytes + 8];
  BcdToText(real, text);
  char* end = nullptr;
  const Real v = std::strtold(text, &end);
  if (end == text || !std::isfinite(v)) return false;
  *out = Around(v);
  return true;
}

// A constant the model does not carry: its decimal approximation, widened.
// sin and cos of a narrow interval (the argument of a constant, known to
// a few units of its last place) on which the function is monotone: its
// values at the two ends, each within libm's error. glibc's long double sin
// and cos reduce the argument exactly and are within a few units in the
// last place. A wide interval, or one that may hold a turning point, is
// left to the approximation.
constexpr Real kNarrowArgument = 1e-6L;
constexpr Real kLargestArgument = 1e6L;

bool MonotoneTrig(const CasBounds& a, Real (*f)(Real), Real (*slope)(Real), CasBounds* out) {
  if (!Finite(a) || a.high - a.low > kNarrowArgument || std::fabs(a.low) > kLargestArgument ||
      std::fabs(a.high) > kLargestArgument)
    return false;
  const Real slopeLow = slope(a.low);
  const Real slopeHigh = slope(a.high);
  const Real low = f(a.low);
  const Real high = f(a.high);
  if (!(slopeLow > kNarrowArgument && slopeHigh > kNarrowArgument) &&
      !(slopeLow < -kNarrowArgument && slopeHigh < -kNarrowArgument)) {
    // Where the slope may turn inside (a top of sin or cos, or cos near
    // 0), the values inside stray from the ends' by at most the interval's
    // width times the greatest slope over it, which the slope at an end
    // plus the width bounds (the curvature is at most 1).
    const Real width = Up(a.high - a.low);
    const Real reach = Up(Up(Up(std::fabs(slopeLow) + std::fabs(slopeLow) * kLibmRelative) + width) * width);
    *out = {Down(LibDown(std::fmin(low, high)) - reach), Up(LibUp(std::fmax(low, high)) + reach)};
    return Finite(*out);
  }
  *out = {LibDown(std::fmin(low, high)), LibUp(std::fmax(low, high))};
  return Finite(*out);
}

Real SinL(Real v) { return std::sin(v); }
Real CosL(Real v) { return std::cos(v); }
Real MinusSinL(Real v) { return -std::sin(v); }

bool Sin(const CasBounds& a, CasBounds* out) { return MonotoneTrig(a, SinL, CosL, out); }
// arctan rises everywhere: its values at the two ends, within libm's error.
bool Atan(const CasBounds& a, CasBounds* out) {
  if (!Finite(a)) return false;
  *out = {LibDown(std::atan(a.low)), LibUp(std::atan(a.high))};
  return Finite(*out);
}
bool Cos(const CasBounds& a, CasBounds* out) { return MonotoneTrig(a, CosL, MinusSinL, out); }

// ln cos u for |u| up to 1, as log1p(-2 sin^2(u/2)): near 0, cos u is 1 to
// within libm's margin, and ln of its bounds fixed no digit of ln cos 1E-9
// (about -5E-19). ln cos falls as |u| grows, so the ends of |u|'s range
// bound it; 2 sin^2 is rounded outward at each end.
constexpr Real kLnCosArgument = 1;

bool LnCos(const CasBounds& a, CasBounds* out) {
  if (!Finite(a)) return false;
  const CasBounds magnitude = Abs(a);
  if (magnitude.high > kLnCosArgument) return false;
  const Real sinLow = std::fmax(Real{0}, LibDown(std::sin(magnitude.low / 2)));
  const Real sinHigh = LibUp(std::sin(magnitude.high / 2));
  const Real chordLow = 2 * Down(sinLow * sinLow);
  const Real chordHigh = 2 * Up(sinHigh * sinHigh);
  *out = {LibDown(std::log1p(-chordHigh)), LibUp(std::log1p(-chordLow))};
  return Finite(*out);
}

// tan rises between its poles. A narrow interval whose ends have cosines of
// one sign, each larger than its width, holds no pole: the values at the
// ends bound it. Near a pole the cosine is about the distance to it, so
// an angle known to 1E-19 still bounds tan(89.99999999 degrees) closely.
bool Tan(const CasBounds& a, CasBounds* out) {
  if (!Finite(a) || a.high - a.low > kNarrowArgument || std::fabs(a.low) > kLargestArgument ||
      std::fabs(a.high) > kLargestArgument)
    return false;
  const Real width = a.high - a.low;
  const Real cosLow = std::cos(a.low);
  const Real cosHigh = std::cos(a.high);
  if (!(cosLow > width && cosHigh > width) && !(cosLow < -width && cosHigh < -width)) return false;
  *out = {LibDown(std::tan(a.low)), LibUp(std::tan(a.high))};
  return Finite(*out);
}

bool ApproximatedBounds(const CasNode* x, CasBounds* out) {
  if ((x->flags & kCasFlagConstant) == 0) return false;
  CasNode* value = CasApproximate(CasCopyTree(x));
  bool ok = value != nullptr && value->opcode == kOpReal;
  CasBounds v{};
  if (ok) ok = RealBounds(value->u.real, &v);
  CasFreeTree(value);
  if (!ok) return false;
  const Real margin = kApproxMargin * (1 + std::fabs(v.low));
  *out = {Down(v.low - margin), Up(v.high + margin)};
  return Finite(*out);
}

// pi/180, each end a unit outside.
const CasBounds kRadiansPerDegree{Down(3.14159265358979323846264338327950288L / 180),
                                  Up(3.14159265358979323846264338327950288L / 180)};

// In degree mode a sine, cosine or tangent holds its angle in degrees once
// the degree pass is undone (a result being shown or stored): no pi in it.
// The pass's own form, and an angle held for a decimal command, carry pi
// and are radian measures. Taken in radians, cos(10) was negative and
// ln(cos(10)) no real number.
bool InDegrees(const CasNode* x) {
  return CasGetAngleMode() == 0 && x->count == 1 && CasTreeHasOpcode(x->u.links.first, kOpPi) == 0;
}

// The approximation of such a function with its angle scaled to radians.
bool DegreeApproximatedBounds(const CasNode* x, CasBounds* out) {
  if ((x->flags & kCasFlagConstant) == 0) return false;
  CasNode* radians = CasNewUnary(x->opcode, CasHoldDegreeAngle(CasCopyTree(x->u.links.first)));
  CasUpdateConstFlag(radians);
  const bool ok = ApproximatedBounds(radians, out);
  CasFreeTree(radians);
  return ok;
}

bool Bounds(const CasNode* x, CasBounds* out);

enum class DegreePass { kBounded, kRefused, kNotBounded };

// How far the 13-digit value of the function may stray for an angle a: its
// relative error is the angle's times a·f'(a)/f(a), which for tan near a
// pole is about a·tan(a) (tan(89.999999 degrees) is off by 1E-7 of itself).
Real ApproximationMargin(std::uint8_t opcode, Real a, Real value) {
  Real condition = 1;
  if (opcode == kOpTan) condition += std::fabs(a) * (1 + value * value) / std::fmax(std::fabs(value), Real{1});
  return kApproxMargin * (1 + std::fabs(value)) * condition;
}

// In degree mode, a sine, cosine or tangent whose angle holds pi is the
// degree pass's radian form (cos(20/7) evaluated is cos(pi/63)): bounded
// as radians, so long as its own approximation agrees with that reading.
// Left to the 13-digit approximation, cos(20/7)<99875692121892235/10^17
// was decided on the noise of the sides' difference. A tangent whose angle
// is bounded but lies too near a pole for the ends to bound it is refused:
// its 13-digit value there is off by far more than any margin.
DegreePass DegreePassBounds(const CasNode* x, CasBounds* out) {
  CasBounds a{};
  CasBounds tight{};
  if (!Bounds(x->u.links.first, &a)) return DegreePass::kNotBounded;
  const bool bounded = x->opcode == kOpSin ? Sin(a, &tight) : x->opcode == kOpCos ? Cos(a, &tight) : Tan(a, &tight);
  if (!bounded) {
    const bool nearPole = x->opcode == kOpTan && Finite(a) && std::fabs(std::cos(a.low)) < kNarrowArgument;
    return nearPole ? DegreePass::kRefused : DegreePass::kNotBounded;
  }
  CasNode* value = CasApproximate(CasCopyTree(x));
  CasBounds approximated{};
  const bool ok = value != nullptr && value->opcode == kOpReal && RealBounds(value->u.real, &approximated);
  CasFreeTree(value);
  if (!ok) return DegreePass::kNotBounded;
  const Real margin = ApproximationMargin(x->opcode, a.low, approximated.low);
  if (tight.low < Down(approximated.low - margin) || tight.high > Up(approximated.high + margin))
    return DegreePass::kNotBounded;
  *out = tight;
  return DegreePass::kBounded;
}

// Whole numbers, fractions and pi under sums and products: an angle the
// wide radian functions read exactly.
bool PiRationalAngle(const CasNode* x) {
  switch (x->opcode) {
    case kOpInteger:
    case kOpFraction:
    case kOpPi:
      return true;
    case kOpSum:
    case kOpProduct:
      for (const CasNode* operand : cas::OperandsOf(x))
        if (!PiRationalAngle(operand)) return false;
      return true;
    default:
      return false;
  }
}

// sin, cos or tan in radians of such an angle, to some 30 digits: from a
// long double angle past a few thousand, known to some 1E-16 only, a sum of
// fifty reciprocals of cos(13j + 1/2) near j = 12200 fixed ten digits.
bool WideRadianBounds(const CasNode* x, CasBounds* out) {
  BcdWideValue value;
  if (!PiRationalAngle(x->u.links.first) || !CasRadianPiTrigValue(x->opcode, x->u.links.first, &value)) return false;
  const Real middle = value.high + value.low;
  *out = {Down(Down(middle) - value.error), Up(Up(middle) + value.error)};
  return Finite(*out);
}

bool SmallInteger(const CasNode* x, long* n) {
  if (x->opcode != kOpInteger || x->u.integer == nullptr || BigIsSpecial(x->u.integer)) return false;
  const unsigned length = BigLength(x->u.integer);
  if (length > 2) return false;
  const std::uint8_t* bytes = BigMagnitude(x->u.integer);
  long v = bytes[0] | (length > 1 ? bytes[1] << 8 : 0);
  *n = BigIsNegative(x->u.integer) ? -v : v;
  return true;
}

bool PowerBounds(const CasNode* power, CasBounds* out) {
  if (power->count != 2) return false;
  const CasNode* base = power->u.links.first;
  const CasNode* exponent = CasSecondOperand(power);
  CasBounds e{};
  if (!Bounds(exponent, &e)) return false;
  if (base->opcode == kOpE) return Exp(e, out);
  CasBounds b{};
  if (!Bounds(base, &b)) return false;
  long n = 0;
  if (SmallInteger(exponent, &n)) return IntegerPower(b, n, out);
  if (exponent->opcode == kOpFraction && SmallInteger(exponent->u.links.first, &n) &&
      CasIsSmallInt(CasSecondOperand(exponent), 2) && b.low >= 0) {
    // Square roots keep the correctly rounded sqrt.
    CasBounds root{};
    return Sqrt(b, &root) && IntegerPower(root, n, out);
  }
  long q = 0;
  if (b.high < 0 && exponent->opcode == kOpFraction && SmallInteger(exponent->u.links.first, &n) &&
      SmallInteger(CasSecondOperand(exponent), &q) && q % 2 != 0 && CasGetComplexMode() == 1) {
    // A Real-mode odd root of a negative base is the real root: -|b|^(n/q)
    // for odd n.
    CasBounds magnitude{};
    CasBounds lnBase{};
    if (!Ln({-b.high, -b.low}, &lnBase) || !Exp(Product(e, lnBase), &magnitude)) return false;
    *out = n % 2 != 0 ? CasBounds{-magnitude.high, -magnitude.low} : magnitude;
    return true;
  }
  // A positive base: exp(e ln b). A base that may be 0 or negative has a
  // value the interval cannot follow (or no real one).
  CasBounds lnBase{};
  return Ln(b, &lnBase) && Exp(Product(e, lnBase), out);
}

bool SumBounds(const CasNode* x, CasBounds* out) {
  CasBounds total{0, 0};
  for (const CasNode* term : cas::OperandsOf(x)) {
    CasBounds t{};
    if (!Bounds(term, &t)) return false;
    total = Sum(total, t);
  }
  *out = total;
  return Finite(total);
}

bool ProductBounds(const CasNode* x, CasBounds* out) {
  CasBounds total{1, 1};
  for (const CasNode* factor : cas::OperandsOf(x)) {
    CasBounds f{};
    if (!Bounds(factor, &f)) return false;
    total = Product(total, f);
    if (!Finite(total)) return false;
  }
  *out = total;
  return true;
}

bool UnaryBounds(const CasNode* x, bool (*f)(const CasBounds&, CasBounds*), CasBounds* out) {
  CasBounds a{};
  return x->count == 1 && Bounds(x->u.links.first, &a) && f(a, out);
}

// tan^-1 in degree mode is a radian measure in the degree pass's form
// (under its 180/pi) and degrees once that pass is undone; the node alone
// does not say which. Its operand's bounds give both readings, each of the
// operand's sign. The approximation, 1E-10 of itself off at most, picks the
// reading it falls in; where it falls in both or neither (near 0, or an
// operand whose 13-digit value is cancelling noise) the value lies in the
// two readings together. Taken from the approximation there,
// tan^-1(1.4422495703074-3^(1/3))<0 was decided on the noise's sign.
bool DegreeArcTanBounds(const CasNode* x, CasBounds* out) {
  CasBounds approximated{};
  const bool approximates = ApproximatedBounds(x, &approximated);
  CasBounds radians{};
  if (!UnaryBounds(x, Atan, &radians)) {
    if (approximates) *out = approximated;
    return approximates;
  }
  const CasBounds degrees = Product(radians, {Down(180 / 3.14159265358979323846264338327950288L),
                                              Up(180 / 3.14159265358979323846264338327950288L)});
  auto within = [&approximated](const CasBounds& b) { return approximated.low <= b.high && b.low <= approximated.high; };
  const bool inRadians = approximates && within(radians);
  const bool inDegrees = approximates && within(degrees);
  if (inRadians != inDegrees) {
    *out = inRadians ? radians : degrees;
  } else {
    *out = {std::fmin(radians.low, degrees.low), std::fmax(radians.high, degrees.high)};
  }
  return Finite(*out);
}

// ln cos u and ln |cos u| with the angle u bounded in radians: in radian
// mode, or held in degrees once the degree pass is undone.
bool LnCosBounds(const CasNode* operand, CasBounds* out) {
  if (operand->opcode == kOpAbs && operand->count == 1) operand = operand->u.links.first;
  if (operand->opcode != kOpCos || operand->count != 1) return false;
  const bool degrees = InDegrees(operand);
  if (!degrees && CasGetAngleMode() != 1) return false;
  CasBounds a{};
  if (!Bounds(operand->u.links.first, &a)) return false;
  if (degrees) a = Product(a, kRadiansPerDegree);
  return LnCos(a, out);
}

bool Bounds(const CasNode* x, CasBounds* out) {
  if (x == nullptr) return false;
  cas::RecursionGuard guard;
  switch (x->opcode) {
    case kOpInteger:
      return IntegerBounds(x, out);
    case kOpReal:
      return RealBounds(x->u.real, out);
    case kOpFraction: {
      CasBounds n{};
      CasBounds d{};
      return x->count == 2 && IntegerBounds(x->u.links.first, &n) && IntegerBounds(CasSecondOperand(x), &d) &&
             Quotient(n, d, out);
    }
    case kOpPi:
      *out = Around(3.14159265358979323846264338327950288L);
      return true;
    case kOpE:
      *out = Around(2.71828182845904523536028747135266250L);
      return true;
    case kOpSum:
      return SumBounds(x, out);
    case kOpProduct:
      return ProductBounds(x, out);
    case kOpPower:
      return PowerBounds(x, out);
    case kOpExp:
      return UnaryBounds(x, Exp, out);
    case kOpLn:
      if (x->count == 1 && LnCosBounds(x->u.links.first, out)) return true;
      return UnaryBounds(x, Ln, out);
    case kOpLog:
      // log with a base of its own is left to the approximation.
      if (x->count == 1) return UnaryBounds(x, Log10, out);
      return ApproximatedBounds(x, out);
    case kOpSqrt:
      return UnaryBounds(x, Sqrt, out);
    case kOpAtan:
      if (x->count == 1 && CasGetAngleMode() == 0) return DegreeArcTanBounds(x, out);
      if (x->count != 1 || CasGetAngleMode() != 1) return ApproximatedBounds(x, out);
      return UnaryBounds(x, Atan, out);
    case kOpSin:
    case kOpCos:
    case kOpTan: {
      if (x->count != 1) return ApproximatedBounds(x, out);
      if (InDegrees(x) || CasGetAngleMode() == 1) {
        switch (CasQuarterTurnBounds(x->opcode, x->u.links.first, InDegrees(x), out)) {
          case CasQuarterTurn::kBounded:
            return true;
          case CasQuarterTurn::kPole:
            return false;
          case CasQuarterTurn::kNotExact:
            break;
        }
      }
      // Beside a stored value or ans, a rounded decimal of its source, the
      // wide reading would refute what the 13-digit steps cannot tell.
      if (CasGetAngleMode() == 1 && CasReadingBack() == 0 && WideRadianBounds(x, out)) return true;
      CasBounds a{};
      if (InDegrees(x)) {
        if (!Bounds(x->u.links.first, &a)) return DegreeApproximatedBounds(x, out);
        a = Product(a, kRadiansPerDegree);
      } else if (CasGetAngleMode() != 1) {
        if (CasGetAngleMode() == 0 && (x->flags & kCasFlagConstant) != 0) {
          const DegreePass pass = DegreePassBounds(x, out);
          if (pass != DegreePass::kNotBounded) return pass == DegreePass::kBounded;
        }
        return ApproximatedBounds(x, out);
      } else if (!Bounds(x->u.links.first, &a)) {
        return false;
      }
      const bool bounded = x->opcode == kOpSin ? Sin(a, out) : x->opcode == kOpCos ? Cos(a, out) : Tan(a, out);
      if (bounded) return true;
      return InDegrees(x) ? DegreeApproximatedBounds(x, out) : ApproximatedBounds(x, out);
    }
    case kOpAbs: {
      CasBounds a{};
      if (x->count != 1 || !Bounds(x->u.links.first, &a)) return false;
      *out = Abs(a);
      return true;
    }
    case kOpName:
    case kOpString:
    case kOpComplex:
    case kOpSymbolicComplex:
    case kOpImagUnit:
    case kOpInfinity:
    case kOpError:
    case kOpList:
    case kOpMatrix:
      return false;
    default:
      return ApproximatedBounds(x, out);
  }
}

}  // namespace
}  // namespace valuebounds

bool CasValueBounds(const CasNode* x, CasBounds* out) {
  CasBounds b{};
  if (!valuebounds::Bounds(x, &b) || !valuebounds::Finite(b)) return false;
  *out = b;
  return true;
}

int CasBoundsSign(const CasBounds& b) {
  if (b.low > 0) return kCasSignPositive;
  if (b.high < 0) return kCasSignNegative;
  if (b.low == 0 && b.high == 0) return kCasSignZero;
  return kCasSignUnknown;
}

CasBounds CasBoundsAbs(const CasBounds& a) { return valuebounds::Abs(a); }

CasBounds CasBoundsDifference(const CasBounds& a, const CasBounds& b) { return {valuebounds::Down(a.low - b.high), valuebounds::Up(a.high - b.low)}; }

CasBounds CasBoundsProduct(const CasBounds& a, const CasBounds& b) { return valuebounds::Product(a, b); }

CasBounds CasBoundsSum(const CasBounds& a, const CasBounds& b) { return valuebounds::Sum(a, b); }

bool CasBoundsReciprocal(const CasBounds& a, CasBounds* out) { return valuebounds::Reciprocal(a, out); }

bool CasBoundsExp(const CasBounds& a, CasBounds* out) { return valuebounds::Exp(a, out); }

bool CasBoundsLn(const CasBounds& a, CasBounds* out) { return valuebounds::Ln(a, out); }

bool CasBoundsCos(const CasBounds& a, CasBounds* out) { return valuebounds::Cos(a, out); }

bool CasBoundsSin(const CasBounds& a, CasBounds* out) { return valuebounds::Sin(a, out); }

bool CasBoundsSqrt(const CasBounds& a, CasBounds* out) { return valuebounds::Sqrt(a, out); }

bool CasBoundsArcTan(const CasBounds& a, CasBounds* out) { return valuebounds::Atan(a, out); }
