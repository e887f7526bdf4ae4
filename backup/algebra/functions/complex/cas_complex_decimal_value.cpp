#include "backup/algebra/functions/complex/cas_complex_decimal_value.h"

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <optional>

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_complex_util.h"
#include "backup/algebra/functions/matrix/cas_eigen_shifted_poly.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_long_read.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"

namespace {

using Complex = std::complex<long double>;

// Relative error of a part read into long double (one rounding), with
// room to spare.
constexpr long double kReadError = 0x1p-62L;
// Relative error of each part of the library's complex functions.
constexpr long double kEvaluationError = 0x1p-56L;
// Each part is shown when its error stays this far below its 13th digit.
constexpr long double kMostPartError = 1e-16L;

// A decimal part is read in one rounding where its 15 digits end at 1E-18
// or above (from 1E-4 on) and below 1E15 (a whole number a double holds);
// beyond them it is read as a double, too coarse for the bound below.
constexpr long double kLeastDecimalPart = 1e-4L;
constexpr long double kMostDecimalPart = 1e15L;

std::optional<long double> PartValue(const CasNode* part) {
  if (part->opcode == kOpReal) {
    long double value = 0;
    if (!BcdToLongDouble(part->u.real, &value)) return std::nullopt;
    const long double size = std::fabs(value);
    if (size != 0 && (size < kLeastDecimalPart || size >= kMostDecimalPart)) return std::nullopt;
    return value;
  }
  return CasRationalLeafValue(part);
}

// f(z) and f'(z).
void Evaluate(CasComplexFunction function, Complex z, Complex* value, Complex* slope) {
  switch (function) {
    case CasComplexFunction::kSin:
      *value = std::sin(z);
      *slope = std::cos(z);
      return;
    case CasComplexFunction::kCos:
      *value = std::cos(z);
      *slope = -std::sin(z);
      return;
    case CasComplexFunction::kTan:
      *value = std::tan(z);
      *slope = 1.0L + *value * *value;
      return;
    case CasComplexFunction::kSinh:
      *value = std::sinh(z);
      *slope = std::cosh(z);
      return;
    case CasComplexFunction::kCosh:
      *value = std::cosh(z);
      *slope = std::sinh(z);
      return;
    case CasComplexFunction::kTanh:
      *value = std::tanh(z);
      *slope = 1.0L - *value * *value;
      return;
    case CasComplexFunction::kExp:
      *value = std::exp(z);
      *slope = *value;
      return;
  }
}

// A function of the angle w in radians and its slope there, with the whole
// quarter turns that were taken off put back: sin(w + 90) = cos w,
// cos(w + 90) = -sin w, tan(w + 90) = -1/tan w.
void EvaluateTurned(CasComplexFunction function, int quarter, Complex w, Complex* value, Complex* slope) {
  if (function == CasComplexFunction::kTan) {
    // -1/t as -conj(t)/|t|^2, so that each part keeps its own precision.
    const Complex t = std::tan(w);
    *value = quarter % 2 == 0 ? t : Complex(-t.real(), t.imag()) / std::norm(t);
    *slope = 1.0L + *value * *value;
    return;
  }
  const Complex s = std::sin(w);
  const Complex c = std::cos(w);
  // sin and cos by quarter turns: the functions of w and their signs.
  const int shift = function == CasComplexFunction::kCos ? quarter + 1 : quarter;
  const Complex cycle[4] = {s, c, -s, -c};
  *value = cycle[shift % 4];
  *slope = cycle[(shift + 1) % 4];
}

// The part rounded once, when its error bound (moved by the argument's
// read error, plus its own evaluation error) keeps it clear of its 13th
// digit and it lies inside the double range.
bool SureEnough(long double part, long double moved, BcdReal* out) {
  const long double size = std::fabs(part);
  if (!std::isfinite(part) || size < std::numeric_limits<double>::min() ||
      size > std::numeric_limits<double>::max() || moved + size * kEvaluationError > kMostPartError * size)
    return false;
  BcdFromDouble(static_cast<double>(part), *out);
  return true;
}

// Both parts of f(z) rounded once. A read error dx = |x|·error, dy =
// |y|·error moves f by f'·(dx + i dy): the real part by up to
// |Re f'| dx + |Im f'| dy, the imaginary part by |Im f'| dx + |Re f'| dy.
// Taken apart, a small part beside a large one (tan(-45° + 0.01°i)) keeps
// its own bound. A part whose value is 0 exactly (zero) is 0. own is a
// relative error each part carries besides (a factor read in).
bool RoundParts(Complex value, Complex slope, Complex z, long double error, bool zeroRe, bool zeroIm,
                BcdComplex* out, long double own = 0) {
  const long double dx = std::fabs(z.real()) * error;
  const long double dy = std::fabs(z.imag()) * error;
  const long double re = std::fabs(slope.real());
  const long double im = std::fabs(slope.imag());
  const auto part = [](long double v, long double moved, bool zero, BcdReal* shown) {
    if (zero) {
      *shown = CasRealZero();
      return true;
    }
    return SureEnough(v, moved, shown);
  };
  BcdComplex result{};
  if (!part(value.real(), re * dx + im * dy + std::fabs(value.real()) * own, zeroRe, &result.re) ||
      !part(value.imag(), im * dx + re * dy + std::fabs(value.imag()) * own, zeroIm, &result.im))
    return false;
  *out = result;
  return true;
}

// sin, cos or tan of w + quarter·90° in radians; with no real part left
// (rest 0) the angle is iy: sin and tan are imaginary and cos real, and
// the part that is 0 is 0 exactly.
bool TurnedTrig(CasComplexFunction function, int quarter, Complex w, bool restZero, long double error,
                BcdComplex* out) {
  Complex value;
  Complex slope;
  EvaluateTurned(function, quarter, w, &value, &slope);
  return RoundParts(value, slope, w, error, restZero && value.real() == 0, restZero && value.imag() == 0, out);
}

bool IsTrigonometric(CasComplexFunction function) {
  return function == CasComplexFunction::kSin || function == CasComplexFunction::kCos ||
         function == CasComplexFunction::kTan;
}

}  // namespace

bool CasDecimalComplexFunction(CasComplexFunction function, const CasNode* z, BcdComplex* out) {
  using cas::complexutil::FirstOf;
  using cas::complexutil::SecondOf;
  if (CasDecimalCommand() == 0 || z == nullptr || z->opcode != kOpComplex || z->count != 2) return false;
  if (IsTrigonometric(function) && CasGetAngleMode() != 1) return false;
  const std::optional<long double> x = PartValue(FirstOf(z));
  const std::optional<long double> y = PartValue(SecondOf(z));
  if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return false;
  const Complex argument(*x, *y);
  Complex value;
  Complex slope;
  Evaluate(function, argument, &value, &slope);
  return RoundParts(value, slope, argument, kReadError, false, false, out);
}

bool CasDecimalDegreeComplexTrig(CasComplexFunction function, int quarter, const CasNode* rest, const CasNode* y,
                                 BcdComplex* out) {
  // Reading rest (three roundings for a fraction), pi/180 and the product.
  constexpr long double kDegreeReadError = 2 * kReadError;
  constexpr long double kRadiansPerDegree = std::numbers::pi_v<long double> / 180;
  if (CasDecimalCommand() == 0 || !IsTrigonometric(function) || quarter < 0 || quarter > 3 || rest == nullptr ||
      y == nullptr)
    return false;
  const std::optional<long double> x = PartValue(rest);
  const std::optional<long double> b = PartValue(y);
  if (!x || !b || !std::isfinite(*x) || !std::isfinite(*b) || std::fabs(*x) > 45) return false;
  return TurnedTrig(function, quarter, Complex(*x * kRadiansPerDegree, *b * kRadiansPerDegree), *x == 0,
                    kDegreeReadError, out);
}

bool CasDecimalPiComplexTrig(CasComplexFunction function, int quarter, const CasNode* rest, const CasNode* y,
                             BcdComplex* out) {
  // Reading rest (a fraction of pi), pi and the product; y read once.
  constexpr long double kPiReadError = 2 * kReadError;
  if (CasDecimalCommand() == 0 || !IsTrigonometric(function) || quarter < 0 || quarter > 3 || rest == nullptr ||
      y == nullptr)
    return false;
  const std::optional<long double> r = PartValue(rest);
  const std::optional<long double> b = PartValue(y);
  if (!r || !b || !std::isfinite(*r) || !std::isfinite(*b) || std::fabs(*r) > 0.25L) return false;
  return TurnedTrig(function, quarter, Complex(*r * std::numbers::pi_v<long double>, *b), *r == 0, kPiReadError, out);
}

bool CasDecimalPiComplexExp(int quarter, const CasNode* x, const CasNode* rest, BcdComplex* out, const CasNode* base,
                            const CasNode* scale) {
  // Reading x and rest, pi and the product; x ln a a few roundings more.
  const long double readError = (base == nullptr ? 2 : 4) * kReadError;
  if (CasDecimalCommand() == 0 || quarter < 0 || quarter > 3 || x == nullptr || rest == nullptr) return false;
  std::optional<long double> a = PartValue(x);
  const std::optional<long double> r = PartValue(rest);
  if (!a || !r || !std::isfinite(*a) || !std::isfinite(*r) || std::fabs(*r) > 0.25L) return false;
  if (base != nullptr) {
    const std::optional<long double> b = CasRationalLeafValue(base);
    if (!b || !(*b > 0)) return false;
    a = *a * std::log(*b);
  }
  const Complex z(*a, *r * std::numbers::pi_v<long double>);
  // e^z turned by i^quarter: exact swaps and signs.
  const Complex e = std::exp(z);
  const Complex turned[4] = {e, Complex(-e.imag(), e.real()), -e, Complex(e.imag(), -e.real())};
  Complex value = turned[quarter];
  // A rational factor read in once: each part moves by its read error.
  long double own = 0;
  if (scale != nullptr) {
    const std::optional<long double> k = CasRationalLeafValue(scale);
    if (!k || !std::isfinite(*k) || *k == 0) return false;
    value *= *k;
    own = kReadError;
  }
  const bool flat = *r == 0;
  return RoundParts(value, value, z, readError, flat && value.real() == 0, flat && value.imag() == 0, out, own);
}

CasNode* CasDecimalComplexForm(BcdComplex w) {
  const CasErrorCode error = CasRealStatusToError(w.re);
  if (error != kCasOk) return CasNewErrorNode(error);
  CasNode* result =
      CasMakeComplexForm(CasNewRealLeaf(CasRealFlushUnderflow(w.re)), CasNewRealLeaf(CasRealFlushUnderflow(w.im)));
  result->flags |= kCasFlagConstant;
  return result;
}

CasNode* CasApproximateComplexFunction(const CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->u.links.first == nullptr) return nullptr;
  const CasNode* z = tree->u.links.first;
  CasComplexFunction function{};
  switch (tree->opcode) {
    case kOpSin: function = CasComplexFunction::kSin; break;
    case kOpCos: function = CasComplexFunction::kCos; break;
    case kOpTan: function = CasComplexFunction::kTan; break;
    case kOpSinh: function = CasComplexFunction::kSinh; break;
    case kOpCosh: function = CasComplexFunction::kCosh; break;
    case kOpTanh: function = CasComplexFunction::kTanh; break;
    case kOpPower:
      if (tree->count != 2 || z->opcode != kOpE) return nullptr;
      function = CasComplexFunction::kExp;
      z = CasSecondOperand(tree);
      break;
    default:
      return nullptr;
  }
  if (tree->opcode != kOpPower && tree->count != 1) return nullptr;
  BcdComplex w{};
  if (!CasDecimalComplexFunction(function, z, &w)) return nullptr;
  return CasDecimalComplexForm(w);
}
