#include "backup/algebra/simplify/approx/cas_reading_estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"

namespace {

// Each step is widened by far more than its rounding: 4 units in the last
// place for an operation rounded once, 16 for the C library's functions
// (they hold to one or two), and the smallest normal double for results
// that underflow.
constexpr double kStep = 0x1p-50;
constexpr double kLibrary = 0x1p-48;
constexpr double kTiny = 0x1p-1022;
// Past this width a function's interval is not worth the care.
constexpr double kWidestAngle = 1e-6;
constexpr int kLongestPower = 64;

struct Interval {
  double low;
  double high;
};

using Maybe = std::optional<Interval>;

Interval Widened(double low, double high, double relative) {
  return {low - std::fabs(low) * relative - kTiny, high + std::fabs(high) * relative + kTiny};
}

bool Usable(const Interval& v) { return std::isfinite(v.low) && std::isfinite(v.high) && v.low <= v.high; }

// An integer of at most 64 bits.
Maybe Whole(const BigInt* n) {
  if (BigIsSpecial(n) || BigLength(n) > 8) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (int i = BigLength(n) - 1; i >= 0; --i) magnitude = (magnitude << 8) | BigMagnitude(n)[i];
  const double v = static_cast<double>(magnitude) * (BigIsNegative(n) ? -1.0 : 1.0);
  return Widened(v, v, kStep);
}

Interval Times(const Interval& a, const Interval& b) {
  const double ends[4] = {a.low * b.low, a.low * b.high, a.high * b.low, a.high * b.high};
  return Widened(*std::min_element(ends, ends + 4), *std::max_element(ends, ends + 4), kStep);
}

Maybe Reciprocal(const Interval& v) {
  if (v.low <= 0 && v.high >= 0) return std::nullopt;
  return Widened(1 / v.high, 1 / v.low, kStep);
}

// A function rising (or, with falling set, falling) over the interval.
Maybe Monotone(const Interval& v, double (*f)(double), bool falling = false) {
  const double a = f(v.low);
  const double b = f(v.high);
  const Interval out = falling ? Widened(b, a, kLibrary) : Widened(a, b, kLibrary);
  if (!Usable(out)) return std::nullopt;
  return out;
}

class Estimator {
 public:
  Maybe Value(const CasNode* node) {
    if (++depth_ > 64) return std::nullopt;
    Maybe out = Read(node);
    --depth_;
    if (out && !Usable(*out)) return std::nullopt;
    return out;
  }

 private:
  Maybe Read(const CasNode* node) {
    switch (node->opcode) {
      case kOpInteger:
        return Whole(node->u.integer);
      case kOpFraction:
        return Fraction(node);
      case kOpReal: {
        if (BcdKindOf(node->u.real) != BcdKind::Finite) return std::nullopt;
        const double v = BcdToDouble(node->u.real);
        return Widened(v, v, kStep);
      }
      case kOpPi:
        return Widened(std::numbers::pi, std::numbers::pi, kStep);
      case kOpE:
        return Widened(std::numbers::e, std::numbers::e, kStep);
      case kOpNegate: {
        Maybe v = Single(node);
        if (!v) return v;
        return Interval{-v->high, -v->low};
      }
      case kOpAbs: {
        Maybe v = Single(node);
        if (!v) return v;
        if (v->high < 0) return Interval{-v->high, -v->low};
        if (v->low < 0) return Interval{0, std::max(-v->low, v->high)};
        return v;
      }
      case kOpSum:
      case kOpSubtract:
        return Sum(node);
      case kOpProduct:
        return Product(node);
      case kOpSqrt: {
        Maybe v = Single(node);
        if (!v || v->low < 0) return std::nullopt;
        return Monotone(*v, [](double x) { return std::sqrt(x); });
      }
      case kOpPower:
        return Power(node);
      case kOpLn: {
        Maybe v = Single(node);
        if (!v || v->low <= 0) return std::nullopt;
        return Monotone(*v, [](double x) { return std::log(x); });
      }
      case kOpAtan: {
        // The bounds read tan^-1 in radians alone.
        Maybe v = CasGetAngleMode() == 1 ? Single(node) : std::nullopt;
        if (!v) return v;
        return Monotone(*v, [](double x) { return std::atan(x); });
      }
      case kOpSin:
      case kOpCos:
      case kOpTan:
        return Trig(node);
      default:
        return std::nullopt;
    }
  }

  Maybe Single(const CasNode* node) {
    if (node->count != 1 || node->u.links.first == nullptr) return std::nullopt;
    return Value(node->u.links.first);
  }

  Maybe Fraction(const CasNode* node) {
    if (node->count != 2) return std::nullopt;
    const CasNode* top = node->u.links.first;
    const CasNode* bottom = node->u.links.cells->operand;
    if (top->opcode != kOpInteger || bottom->opcode != kOpInteger) return std::nullopt;
    Maybe a = Whole(top->u.integer);
    Maybe b = Whole(bottom->u.integer);
    if (!a || !b) return std::nullopt;
    Maybe r = Reciprocal(*b);
    if (!r) return r;
    return Times(*a, *r);
  }

  // A subtraction is its first term less the rest.
  Maybe Sum(const CasNode* node) {
    if (node->count < 1 || node->u.links.first == nullptr) return std::nullopt;
    Maybe sum;
    for (const CasNode* term : cas::OperandsOf(node)) {
      Maybe t = Value(term);
      if (!t) return t;
      if (!sum) {
        sum = t;
      } else if (node->opcode == kOpSubtract) {
        sum = Widened(sum->low - t->high, sum->high - t->low, kStep);
      } else {
        sum = Widened(sum->low + t->low, sum->high + t->high, kStep);
      }
    }
    return sum;
  }

  Maybe Product(const CasNode* node) {
    if (node->count < 1 || node->u.links.first == nullptr) return std::nullopt;
    Maybe product;
    for (const CasNode* factor : cas::OperandsOf(node)) {
      Maybe f = Value(factor);
      if (!f) return f;
      product = product ? Times(*product, *f) : *f;
    }
    return product;
  }

  static bool SmallInteger(const CasNode* node, int* out) {
    if (node->opcode != kOpInteger || BigCompareAbsUShort(node->u.integer, kLongestPower) == 1) return false;
    *out = BigToShort(node->u.integer);
    return true;
  }

  // A whole power by repeated products; a root m/k of a positive base
  // through pow, which rises or falls with the base.
  Maybe Power(const CasNode* node) {
    if (node->count != 2) return std::nullopt;
    const CasNode* exponent = node->u.links.cells->operand;
    Maybe base = Value(node->u.links.first);
    if (!base) return base;
    int top = 0;
    if (SmallInteger(exponent, &top)) {
      Interval power = *base;
      for (int i = 1; i < std::abs(top); ++i) power = Times(power, *base);
      if (top == 0) return Interval{1, 1};
      return top > 0 ? Maybe(power) : Reciprocal(power);
    }
    int bottom = 1;
    if (exponent->opcode != kOpFraction || exponent->count != 2 ||
        !SmallInteger(exponent->u.links.first, &top) || !SmallInteger(exponent->u.links.cells->operand, &bottom) ||
        bottom < 2 || base->low <= 0)
      return std::nullopt;
    const double a = std::pow(base->low, static_cast<double>(top) / bottom);
    const double b = std::pow(base->high, static_cast<double>(top) / bottom);
    // The exponent is itself rounded: its share is |ln x| times its
    // rounding, far under the library's widening for the powers read.
    const Interval out = top > 0 ? Widened(a, b, kLibrary) : Widened(b, a, kLibrary);
    if (!Usable(out)) return std::nullopt;
    return out;
  }

  // sin, cos and tan of a narrow angle in radians: the value at its middle
  // and the slope's most over half its width. In Degree mode the bounds
  // read the angle otherwise, so it is left to them.
  Maybe Trig(const CasNode* node) {
    if (CasGetAngleMode() != 1) return std::nullopt;
    Maybe angle = Single(node);
    if (!angle || angle->high - angle->low > kWidestAngle || std::fabs(angle->low) > 1e6 ||
        std::fabs(angle->high) > 1e6)
      return std::nullopt;
    const double middle = angle->low / 2 + angle->high / 2;
    const double half = (angle->high - angle->low) / 2 + std::fabs(middle) * kStep;
    const double sine = std::sin(middle);
    const double cosine = std::cos(middle);
    double value = node->opcode == kOpSin ? sine : cosine;
    double slope = 1;
    if (node->opcode == kOpTan) {
      const double least = std::fabs(cosine) - half - 1e-12;
      if (least < 1e-3) return std::nullopt;
      value = sine / cosine;
      slope = 1 / (least * least);
    }
    const double reach = half * slope * (1 + kStep);
    return Widened(value - reach, value + reach, kLibrary);
  }

  int depth_ = 0;
};

}  // namespace

bool CasReadingWithinAStep(const CasNode* reading, const BcdReal& stepped) {
  if (reading == nullptr || BcdKindOf(stepped) != BcdKind::Finite || BcdSignificantDigits(stepped) == 0 ||
      BcdSignificantDigits(stepped) > 13)
    return false;
  Estimator estimator;
  const Maybe value = estimator.Value(reading);
  if (!value) return false;
  const double s = BcdToDouble(stepped);
  const double step = std::pow(10.0, BcdExponent(stepped) - 12);
  // Below a power of ten the 13 digits step a decade finer.
  const bool powerOfTen = BcdSignificantDigits(stepped) == 1 && (stepped.bytes[0] & 0x0F) == 1;
  const double stepBelow = powerOfTen && s > 0 ? step / 10 : step;
  const double stepAbove = powerOfTen && s < 0 ? step / 10 : step;
  return value->low > s - 1.25 * stepBelow && value->high < s + 1.25 * stepAbove;
}
