#include "backup/algebra/simplify/approx/cas_radical_digits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_degree_trig_root.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_arctan_series.h"
#include "backup/algebra/simplify/approx/cas_big_value.h"
#include "backup/algebra/simplify/approx/cas_log_series.h"
#include "backup/algebra/simplify/approx/cas_trig_series.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

using cas::big::Add;
using cas::big::Big;
using cas::big::Bounds;
using cas::big::Compare;
using cas::big::Divide;
using cas::big::Int;
using cas::big::IsZero;
using cas::big::Mul;
using cas::big::Negated;
using cas::big::Negative;
using cas::big::Pow10;
using cas::big::Sub;

// guess^n, the null Big past the integers' size.
Big PowerOf(const Big& guess, int n) {
  Big power = Int(1);
  for (int i = 0; i < n && !power.Bad(); ++i) power = Mul(power, guess);
  return power;
}

// A start for the root of x > 0 read from x's leading bytes: x^(1/k) as
// a double, raised past its rounding and written with 16 digits. It may
// still lie below the root; the caller checks.
Big RootEstimate(const Big& x, int k) {
  const BigInt* v = x.get();
  const int length = BigLength(v);
  const std::uint8_t* magnitude = BigMagnitude(v);
  const int lead = std::min(length, 8);
  double top = 0;
  for (int i = length - 1; i >= length - lead; --i) top = top * 256 + magnitude[i];
  const double root = std::exp((std::log(top) + 8.0 * (length - lead) * std::log(2.0)) / k) * (1 + 1e-9);
  if (!std::isfinite(root) || !(root > 0)) return Big();
  const int zeros = std::max(0, static_cast<int>(std::floor(std::log10(root))) - 15);
  const double mantissa = std::ceil(root / std::pow(10.0, zeros)) + 1;
  if (!(mantissa >= 1 && mantissa < 1e18)) return Big();
  return Big(BigFromScaledDecimal(static_cast<std::uint64_t>(mantissa), zeros));
}

// ⌊x^(1/k)⌋ for x ≥ 0, by Newton's rule from above: from any start at or
// above it the whole iterates fall to it and stop there.
Big FloorRoot(const Big& x, int k) {
  if (x.Bad() || IsZero(x)) return x;
  const Big kBig = Int(k);
  const Big lower = Int(k - 1);
  // 10^⌈d/k⌉ is past the root of a number of d digits; a root whose
  // powers past it leave the integers' size is refused.
  Big guess = Pow10((BigDecimalLength(x.get()) + k - 1) / k);
  if (PowerOf(guess, k - 1).Bad()) return Big();
  // A start near the root, proven past it, saves the steps down from a
  // power of ten: the bounds of a radical take roots at every refinement.
  if (k > 1) {
    const Big near = RootEstimate(x, k);
    if (!near.Bad() && Compare(near, guess) == 2) {
      const Big power = PowerOf(near, k);
      if (!power.Bad() && Compare(power, x) != 2) guess = near;
    }
  }
  for (int step = 0; step < 4000 && !guess.Bad(); ++step) {
    Big power = Int(1);
    for (int i = 1; i < k; ++i) power = Mul(power, guess);
    if (power.Bad()) return Big();
    const Big next = Divide(Add(Mul(lower, guess), Divide(x, power, false)), kBig, false);
    if (next.Bad()) return Big();
    // The iterates fall until they reach ⌊x^(1/k)⌋.
    if (Compare(next, guess) != 2) return guess;
    guess = next;
  }
  return Big();
}

// ⌈x^(1/k)⌉ for x ≥ 0.
Big CeilingRoot(const Big& x, int k) {
  Big r = FloorRoot(x, k);
  if (r.Bad()) return r;
  Big power = Int(1);
  for (int i = 0; i < k; ++i) power = Mul(power, r);
  if (power.Bad()) return Big();
  return Compare(power, x) == 2 ? Add(r, Int(1)) : r;
}

enum class Outcome {
  kDone,
  kWider,    // the bounds leave a step undecided: more digits may settle it
  kRefused,  // a form not read, a value not real, or past the integers' size
};

// The highest root and power read: far past what a typed line holds.
constexpr int kLongestRoot = 64;
constexpr int kLongestPower = 64;

class Evaluator {
 public:
  // With trig set it reads typed reals (as the exact decimals they are)
  // and sin, cos and tan too.
  // With logs set it reads ln of a positive value too.
  explicit Evaluator(int digits, bool trig = false, bool logs = false, bool degreeArcTan = false)
      : scale_(Pow10(digits)), digits_(digits), trig_(trig), logs_(logs), degreeArcTan_(degreeArcTan) {}

  // Whole powers past the short ones taken by squaring, up to 32767.
  void ReadLongPowers() { longPowers_ = true; }

  Outcome Value(const CasNode* node, Bounds* out) {
    cas::RecursionGuard guard;
    switch (node->opcode) {
      case kOpInteger: {
        Big v = Mul(Big(BigCopy(node->u.integer)), scale_);
        if (v.Bad()) return Outcome::kRefused;
        *out = {v, v};
        return Outcome::kDone;
      }
      case kOpFraction:
        return Fraction(node, out);
      case kOpNegate:
        if (node->count != 1) return Outcome::kRefused;
        return Negate(node->u.links.first, out);
      case kOpAbs:
        if (node->count != 1) return Outcome::kRefused;
        return Abs(node->u.links.first, out);
      case kOpSum:
      case kOpSubtract:
        return Sum(node, out);
      case kOpProduct:
        return Product(node, out);
      case kOpSqrt:
        if (node->count != 1) return Outcome::kRefused;
        return Power(node->u.links.first, 1, 2, out);
      case kOpPower:
        return PowerNode(node, out);
      case kOpPi:
        return Pi(out);
      case kOpE:
        return E(out);
      case kOpReal:
        return trig_ ? Real(node, out) : Outcome::kRefused;
      case kOpSin:
      case kOpCos:
      case kOpTan:
        return trig_ && node->count == 1 ? Trig(node, out) : Outcome::kRefused;
      case kOpAtan:
        // In Degree mode the node does not say whether it is in degrees.
        return trig_ && node->count == 1 && (CasGetAngleMode() == 1 || degreeArcTan_) ? ArcTan(node, out)
                                                                                       : Outcome::kRefused;
      case kOpLn:
        return logs_ && node->count == 1 ? Ln(node, out) : Outcome::kRefused;
      case kOpLog:
        return logs_ && node->count == 1 ? Log10(node, out) : Outcome::kRefused;
      default:
        return Outcome::kRefused;
    }
  }

  // low·10^-K and high·10^-K of a sum of terms, each times factor.
  Outcome Terms(std::span<const CasNode* const> terms, const CasNode* factor, Bounds* out) {
    Bounds sum{Int(0), Int(0)};
    for (const CasNode* term : terms) {
      Bounds t;
      const Outcome o = Value(term, &t);
      if (o != Outcome::kDone) return o;
      sum = {Add(sum.low, t.low), Add(sum.high, t.high)};
    }
    if (factor != nullptr) {
      Bounds f;
      const Outcome o = Value(factor, &f);
      if (o != Outcome::kDone) return o;
      sum = Times(sum, f);
    }
    if (sum.low.Bad() || sum.high.Bad()) return Outcome::kRefused;
    *out = std::move(sum);
    return Outcome::kDone;
  }

 private:
  Outcome Fraction(const CasNode* node, Bounds* out) {
    if (node->count != 2) return Outcome::kRefused;
    const CasNode* top = node->u.links.first;
    const CasNode* bottom = node->u.links.cells->operand;
    if (top->opcode != kOpInteger || bottom->opcode != kOpInteger) return Outcome::kRefused;
    Big b(BigCopy(bottom->u.integer));
    Big a = Mul(Big(BigCopy(top->u.integer)), scale_);
    if (b.Bad() || IsZero(b)) return Outcome::kRefused;
    if (Negative(b)) {
      a = Negated(a);
      b = Negated(b);
    }
    *out = {Divide(a, b, false), Divide(a, b, true)};
    return out->low.Bad() || out->high.Bad() ? Outcome::kRefused : Outcome::kDone;
  }

  // pi·10^K by Machin's rule, 16·atan(1/5) - 4·atan(1/239), summed in
  // integers at 10^(K+G): each term is rounded down, so each sum is off by
  // less than two units a term plus the tail, and the bounds take that in
  // before the guard digits are dropped.
  Outcome Pi(Bounds* out) {
    if (pi_.low.Bad()) {
      const Big guard = Pow10(kGuardDigits);
      const Big scaled = Mul(scale_, guard);
      Big slack = Int(0);
      const Big a5 = ArcTanOfReciprocal(scaled, 5, &slack, 16);
      const Big a239 = ArcTanOfReciprocal(scaled, 239, &slack, 4);
      const Big pi = Sub(Mul(Int(16), a5), Mul(Int(4), a239));
      pi_ = {Divide(Sub(pi, slack), guard, false), Divide(Add(pi, slack), guard, true)};
      if (pi_.low.Bad() || pi_.high.Bad()) return Outcome::kRefused;
    }
    *out = pi_;
    return Outcome::kDone;
  }

  // e·10^K as the sum of 1/k!, each term the one before it divided by k
  // and rounded down (off by less than two units), at 10^(K+G).
  Outcome E(Bounds* out) {
    if (e_.low.Bad()) {
      const Big guard = Pow10(kGuardDigits);
      Big term = Mul(scale_, guard);
      Big sum = Int(0);
      int terms = 0;
      for (int k = 1; !term.Bad() && !IsZero(term); ++k, ++terms) {
        sum = Add(sum, term);
        term = Divide(term, Int(k), false);
      }
      // Below by two units a term, and by the tail past the last (each
      // term at most half the one before).
      const Big slack = Int(2 * terms + 4);
      e_ = {Divide(sum, guard, false), Divide(Add(sum, slack), guard, true)};
      if (term.Bad() || e_.low.Bad() || e_.high.Bad()) return Outcome::kRefused;
    }
    *out = e_;
    return Outcome::kDone;
  }

  // atan(1/m)·s by its series, every term rounded down; *slack grows by
  // weight times the most the result can be off.
  static Big ArcTanOfReciprocal(const Big& s, int m, Big* slack, int weight) {
    const Big square = Int(m * m);
    Big power = Divide(s, Int(m), false);
    Big sum = Int(0);
    int terms = 0;
    for (int n = 0; !power.Bad() && !IsZero(power); ++n, ++terms) {
      const Big term = Divide(power, Int(2 * n + 1), false);
      sum = n % 2 == 0 ? Add(sum, term) : Sub(sum, term);
      power = Divide(power, square, false);
    }
    *slack = Add(*slack, Int(weight * (2 * terms + 1)));
    return power.Bad() ? Big() : sum;
  }

  Outcome Negate(const CasNode* operand, Bounds* out) {
    Bounds v;
    const Outcome o = Value(operand, &v);
    if (o != Outcome::kDone) return o;
    *out = {Negated(v.high), Negated(v.low)};
    return Outcome::kDone;
  }

  // |v|: bounds on one side of 0 keep their width; bounds about 0 run
  // from 0 to the farther end.
  Outcome Abs(const CasNode* operand, Bounds* out) {
    Bounds v;
    const Outcome o = Value(operand, &v);
    if (o != Outcome::kDone) return o;
    if (Negative(v.high)) {
      *out = {Negated(v.high), Negated(v.low)};
    } else if (Negative(v.low)) {
      const Big below = Negated(v.low);
      *out = {Int(0), Compare(below, v.high) == 1 ? below : v.high};
    } else {
      *out = std::move(v);
    }
    return Outcome::kDone;
  }

  Outcome Sum(const CasNode* node, Bounds* out) {
    if (node->count < 1) return Outcome::kRefused;
    const cas::OperandList operands = cas::OperandsOf(node);
    Bounds sum;
    bool first = true;
    for (const CasNode* term : operands) {
      Bounds t;
      const Outcome o = Value(term, &t);
      if (o != Outcome::kDone) return o;
      if (first) {
        sum = std::move(t);
      } else if (node->opcode == kOpSubtract) {
        sum = {Sub(sum.low, t.high), Sub(sum.high, t.low)};
      } else {
        sum = {Add(sum.low, t.low), Add(sum.high, t.high)};
      }
      first = false;
    }
    if (sum.low.Bad() || sum.high.Bad()) return Outcome::kRefused;
    *out = std::move(sum);
    return Outcome::kDone;
  }

  // Products of the ends, rescaled outward: the least and the greatest.
  Bounds Times(const Bounds& a, const Bounds& b) {
    const Big ends[4] = {Mul(a.low, b.low), Mul(a.low, b.high), Mul(a.high, b.low), Mul(a.high, b.high)};
    for (const Big& e : ends)
      if (e.Bad()) return {};
    const Big* least = &ends[0];
    const Big* greatest = &ends[0];
    for (const Big& e : ends) {
      if (Compare(e, *least) == 2) least = &e;
      if (Compare(e, *greatest) == 1) greatest = &e;
    }
    return {Divide(*least, scale_, false), Divide(*greatest, scale_, true)};
  }

  Outcome Product(const CasNode* node, Bounds* out) {
    if (node->count < 1) return Outcome::kRefused;
    Bounds product;
    bool first = true;
    for (const CasNode* factor : cas::OperandsOf(node)) {
      Bounds f;
      const Outcome o = Value(factor, &f);
      if (o != Outcome::kDone) return o;
      product = first ? std::move(f) : Times(product, f);
      if (product.low.Bad() || product.high.Bad()) return Outcome::kRefused;
      first = false;
    }
    *out = std::move(product);
    return Outcome::kDone;
  }

  // 1/v, for bounds that keep off 0: on one side of 0, 1/v falls as v
  // grows, so the high end gives the low one.
  Outcome Reciprocal(Bounds* v) {
    const bool positive = !Negative(v->low) && !IsZero(v->low);
    const bool negative = Negative(v->high);
    if (!positive && !negative) return Outcome::kWider;
    const Big square = Mul(scale_, scale_);
    Bounds r;
    if (positive)
      r = {Divide(square, v->high, false), Divide(square, v->low, true)};
    else
      r = {Negated(Divide(square, Negated(v->high), true)), Negated(Divide(square, Negated(v->low), false))};
    if (r.low.Bad() || r.high.Bad()) return Outcome::kRefused;
    *v = std::move(r);
    return Outcome::kDone;
  }

  Outcome PowerNode(const CasNode* node, Bounds* out) {
    if (node->count != 2) return Outcome::kRefused;
    const CasNode* base = node->u.links.first;
    const CasNode* exponent = CasSecondOperand(node);
    const bool rational = exponent->opcode == kOpInteger || exponent->opcode == kOpFraction;
    const bool baseE = base->opcode == kOpE;
    if (logs_ && baseE && !rational) return Exp(exponent, out);
    // e to a fraction by its series, as any exponent: its roots pass the
    // integers' size from e^(1/50) on at the digits carried, and roots of
    // order past 64 are not taken at all, so terms beside it that cancel
    // (e^(1/100) - 20201/20000, the integral of e^x - 1 - x beside 0) were
    // left to 13-digit steps.
    if (baseE && exponent->opcode == kOpFraction) return Exp(exponent, out);
    long top = 0;
    long bottom = 1;
    if (longPowers_ && exponent->opcode == kOpInteger && BigCompareAbsUShort(exponent->u.integer, kLongestPower) == 1 &&
        BigCompareAbsUShort(exponent->u.integer, 32767) != 1)
      return PowerBySquaring(base, BigToShort(exponent->u.integer), out);
    bool small = false;
    if (exponent->opcode == kOpInteger) {
      small = SmallInteger(exponent, &top);
    } else if (exponent->opcode == kOpFraction && exponent->count == 2) {
      small = SmallInteger(exponent->u.links.first, &top) && SmallInteger(exponent->u.links.cells->operand, &bottom);
    }
    if (small && bottom >= 1 && bottom <= kLongestRoot && top <= kLongestPower && top >= -kLongestPower)
      return Power(base, static_cast<int>(top), static_cast<int>(bottom), out);
    // Larger exponents, and exponents worked out from whole numbers and
    // fractions (365*30), through the logarithm.
    if (logs_ && (rational || CasIsExactArithmetic(exponent, false))) return PowerByLogarithm(base, exponent, out);
    return Outcome::kRefused;
  }

  // base^y = e^(y ln base) for an exponent too large to multiply out: a
  // value near 1 to a large power (1.0000001^10000000) keeps the digits
  // of its distance from 1 that ln carries. A negative base takes a whole
  // exponent only, its sign by the exponent's parity.
  Outcome PowerByLogarithm(const CasNode* base, const CasNode* exponent, Bounds* out) {
    Bounds y;
    Outcome o = Value(exponent, &y);
    if (o != Outcome::kDone) return o;
    Bounds v;
    o = Value(base, &v);
    if (o != Outcome::kDone) return o;
    bool negate = false;
    if (Negative(v.high)) {
      const Big whole = Divide(y.low, scale_, false);
      if (whole.Bad() || Compare(y.low, y.high) != 0 || Compare(Mul(whole, scale_), y.low) != 0)
        return Outcome::kRefused;
      negate = BigTestBit(whole.get(), 0) != 0;
      v = {Negated(v.high), Negated(v.low)};
    } else if (Negative(v.low) || IsZero(v.low)) {
      return Outcome::kWider;
    }
    Bounds logarithm;
    if (!cas::big::LnBounds(v, digits_, &logarithm)) return Outcome::kRefused;
    Bounds power;
    if (!ExpBounds(Times(y, logarithm), &power)) return Outcome::kRefused;
    *out = negate ? Bounds{Negated(power.high), Negated(power.low)} : std::move(power);
    return Outcome::kDone;
  }

  static bool SmallInteger(const CasNode* node, long* out) {
    if (node->opcode != kOpInteger || BigCompareAbsUShort(node->u.integer, 1000) == 1) return false;
    *out = BigToShort(node->u.integer);
    return true;
  }

  // base^(m/k).
  Outcome Power(const CasNode* base, int m, int k, Bounds* out) {
    Bounds v;
    Outcome o = Value(base, &v);
    if (o != Outcome::kDone) return o;
    if (k > 1) {
      o = Root(&v, k);
      if (o != Outcome::kDone) return o;
    }
    Bounds power{scale_, scale_};
    for (int i = 0; i < (m < 0 ? -m : m); ++i) {
      power = i == 0 ? v : Times(power, v);
      if (power.low.Bad() || power.high.Bad()) return Outcome::kRefused;
    }
    if (m < 0) {
      o = Reciprocal(&power);
      if (o != Outcome::kDone) return o;
    }
    *out = std::move(power);
    return Outcome::kDone;
  }

  // base^m for a whole m, by squaring: m steps outward would widen the
  // bounds m times over.
  Outcome PowerBySquaring(const CasNode* base, int m, Bounds* out) {
    Bounds square;
    Outcome o = Value(base, &square);
    if (o != Outcome::kDone) return o;
    Bounds power;
    bool first = true;
    for (int e = m < 0 ? -m : m; e > 0; e >>= 1) {
      if ((e & 1) != 0) {
        power = first ? square : Times(power, square);
        first = false;
        if (power.low.Bad() || power.high.Bad()) return Outcome::kRefused;
      }
      if (e > 1) {
        square = Times(square, square);
        if (square.low.Bad() || square.high.Bad()) return Outcome::kRefused;
      }
    }
    if (m < 0) {
      o = Reciprocal(&power);
      if (o != Outcome::kDone) return o;
    }
    *out = std::move(power);
    return Outcome::kDone;
  }

  // v^(1/k): x·10^K with x = v is ⌊(low·10^(K(k-1)))^(1/k)⌋ up to the
  // ceiling at the high end.
  Outcome Root(Bounds* v, int k) {
    const bool odd = k % 2 == 1;
    if (Negative(v->low)) {
      // The principal odd root of a negative value is not real in Complex
      // mode, and an even one never is.
      if (!odd || CasGetComplexMode() != 1) return Negative(v->high) ? Outcome::kRefused : Outcome::kWider;
    }
    Big shift = Int(1);
    for (int i = 1; i < k; ++i) shift = Mul(shift, scale_);
    auto rootOf = [&](const Big& x, bool ceiling) {
      // Odd roots of negative values mirror those of positive ones.
      if (Negative(x)) {
        const Big magnitude = Mul(Negated(x), shift);
        return Negated(ceiling ? FloorRoot(magnitude, k) : CeilingRoot(magnitude, k));
      }
      const Big scaled = Mul(x, shift);
      return ceiling ? CeilingRoot(scaled, k) : FloorRoot(scaled, k);
    };
    Bounds r{rootOf(v->low, false), rootOf(v->high, true)};
    if (r.low.Bad() || r.high.Bad()) return Outcome::kRefused;
    *v = std::move(r);
    return Outcome::kDone;
  }

  // A real leaf read as the decimal it holds.
  Outcome Real(const CasNode* node, Bounds* out) {
    CasNode* exact = CasBcdToRational(node->u.real);
    struct Owned {
      CasNode* node;
      ~Owned() { CasFreeTree(node); }
    } owned{exact};
    if (exact->opcode == kOpReal) return Outcome::kRefused;
    return Value(exact, out);
  }

  // sin, cos or tan of the angle in radians; in Degree mode an angle
  // without pi is in degrees (the degree pass's radian form holds pi), as
  // the long double bounds read it.
  Outcome Trig(const CasNode* node, Bounds* out) {
    const CasNode* argument = node->u.links.first;
    Bounds angle;
    const Outcome o = Value(argument, &angle);
    if (o != Outcome::kDone) return o;
    if (CasGetAngleMode() == 0 && CasTreeHasOpcode(argument, kOpPi) == 0) {
      Bounds pi;
      if (Pi(&pi) != Outcome::kDone) return Outcome::kRefused;
      angle = Times(angle, {Divide(pi.low, Int(180), false), Divide(pi.high, Int(180), true)});
    }
    // Beside a stored value or ans, a rounded decimal of its source, an
    // angle past 1E6 radians is left to the 13-digit steps: bounded here,
    // sin(96966975)->r, then r=sin(96966975), was refuted on r's rounding.
    if (CasReadingBack() != 0 && !InsideReadBackAngle(angle)) return Outcome::kRefused;
    Bounds sine;
    Bounds cosine;
    if (node->opcode != kOpCos && !cas::big::SinCosBounds(true, angle, digits_, scale_, &sine))
      return Outcome::kRefused;
    if (node->opcode != kOpSin && !cas::big::SinCosBounds(false, angle, digits_, scale_, &cosine))
      return Outcome::kRefused;
    if (node->opcode == kOpSin) {
      *out = std::move(sine);
      return Outcome::kDone;
    }
    if (node->opcode == kOpCos) {
      *out = std::move(cosine);
      return Outcome::kDone;
    }
    const Outcome r = Reciprocal(&cosine);
    if (r != Outcome::kDone) return r;
    *out = Times(sine, cosine);
    return cas::big::Bad(*out) ? Outcome::kRefused : Outcome::kDone;
  }

  bool InsideReadBackAngle(const Bounds& angle) const {
    const Big limit = Mul(Int(kReadBackAngle), scale_);
    return Compare(angle.low, Negated(limit)) != 2 && Compare(angle.high, limit) != 1;
  }

  Outcome ArcTan(const CasNode* node, Bounds* out) {
    Bounds operand;
    const Outcome o = Value(node->u.links.first, &operand);
    if (o != Outcome::kDone) return o;
    if (!cas::big::ArcTanBounds(operand, digits_, out)) return Outcome::kRefused;
    if (CasGetAngleMode() == 1) return Outcome::kDone;
    // In degrees: the radians times 180/pi.
    Bounds pi;
    if (Pi(&pi) != Outcome::kDone) return Outcome::kRefused;
    const Big half = Mul(Int(180), Mul(scale_, scale_));
    *out = Times(*out, {Divide(half, pi.high, false), Divide(half, pi.low, true)});
    return out->low.Bad() || out->high.Bad() ? Outcome::kRefused : Outcome::kDone;
  }

  Outcome Ln(const CasNode* node, Bounds* out) {
    Bounds operand;
    const Outcome o = Value(node->u.links.first, &operand);
    if (o != Outcome::kDone) return o;
    if (Negative(operand.low) || IsZero(operand.low)) return Outcome::kRefused;
    return cas::big::LnBounds(operand, digits_, out) ? Outcome::kDone : Outcome::kRefused;
  }

  // e^v of any bounded v: e^v rises with v, so its ends are the values at
  // v's ends. Left to 13-digit steps, a difference of a stored value and
  // its source with e^(1/7) in it kept the double sum's noise.
  Outcome Exp(const CasNode* exponent, Bounds* out) {
    Bounds v;
    const Outcome o = Value(exponent, &v);
    if (o != Outcome::kDone) return o;
    return ExpBounds(v, out) ? Outcome::kDone : Outcome::kRefused;
  }

  bool ExpBounds(const Bounds& v, Bounds* out) {
    Bounds low;
    Bounds high;
    if (cas::big::Bad(v) || !ExpPoint(v.low, &low) || !ExpPoint(v.high, &high)) return false;
    *out = {low.low, high.high};
    return true;
  }

  // e at x·10^-K as e^n of the whole part n (powers of e's bounds) times
  // e^f of the rest f in [0, 1) by its series, each term the one before
  // times f/k rounded down (off by less than two units) at 10^(K+G), the
  // tail past the last below two units.
  bool ExpPoint(const Big& x, Bounds* out) {
    const Big n = Divide(x, scale_, false);
    if (n.Bad() || BigCompareAbsUShort(n.get(), kMostExpWhole) == 1) return false;
    const long whole = BigToShort(n.get());
    const Big guard = Pow10(kGuardDigits);
    const Big s = Mul(scale_, guard);
    const Big f = Mul(Sub(x, Mul(n, scale_)), guard);
    Big term = s;
    Big sum = Int(0);
    int terms = 0;
    for (int k = 1; k < 4000 && !term.Bad() && !IsZero(term); ++k, ++terms) {
      sum = Add(sum, term);
      term = Divide(Mul(term, f), Mul(Int(k), s), false);
    }
    if (term.Bad()) return false;
    Bounds power{scale_, scale_};
    Bounds e;
    if (whole != 0 && E(&e) != Outcome::kDone) return false;
    for (long i = 0; i < (whole < 0 ? -whole : whole); ++i) {
      power = Times(power, e);
      if (cas::big::Bad(power)) return false;
    }
    if (whole < 0 && Reciprocal(&power) != Outcome::kDone) return false;
    const Bounds rest{Divide(sum, guard, false), Divide(Add(sum, Int(2 * terms + 4)), guard, true)};
    *out = Times(power, rest);
    return !cas::big::Bad(*out);
  }

  // log(x) = ln(x)/ln(10): ln(10) keeps well off 0.
  Outcome Log10(const CasNode* node, Bounds* out) {
    Bounds numerator;
    const Outcome o = Ln(node, &numerator);
    if (o != Outcome::kDone) return o;
    const Big ten = Mul(Int(10), scale_);
    if (ten.Bad()) return Outcome::kRefused;
    Bounds denominator;
    if (!cas::big::LnBounds({ten, ten}, digits_, &denominator)) return Outcome::kRefused;
    const Outcome r = Reciprocal(&denominator);
    if (r != Outcome::kDone) return r;
    *out = Times(numerator, denominator);
    return out->low.Bad() || out->high.Bad() ? Outcome::kRefused : Outcome::kDone;
  }

  static constexpr int kGuardDigits = 8;
  // The most whole part of an exponent of e: e^300 is some 1E130, the
  // most the integers multiply at the digits carried.
  static constexpr unsigned kMostExpWhole = 300;
  static constexpr std::int32_t kReadBackAngle = 1000000;
  Big scale_;
  int digits_;
  bool trig_;
  bool logs_;
  bool degreeArcTan_;
  bool longPowers_ = false;
  Bounds pi_;
  Bounds e_;
};

// Significant digits shown, and digits tried at most: the integers hold
// some 600, and products of two bounds double what a bound holds.
constexpr int kShownDigits = 13;
constexpr int kFirstDigits = 32;
constexpr int kMostDigits = 232;
// Digits of a comparison with a sine, cosine or tangent: a first try, and
// the most tried (within the decimals of pi carried). Two values still
// together at 10^-120 are left undecided.
constexpr int kFirstTrigDigits = 40;
constexpr int kMostTrigDigits = 120;
// A value's 13 digits are sought as far as the decimals of pi carried: at
// 120, a value below about 1E-107 (sin(5E-34)*180/pi-5E-34, -6.35E-106)
// settled no digit and the steps' 0 stood.
constexpr int kMostValueDigits = cas::big::kPiDecimals;

// |x| rounded half up to 13 significant digits: the digits, and the
// exponent of the value 0.d1d2...d13 × 10^point with x read at 10^-K.
struct Rounded {
  std::uint64_t digits = 0;
  int point = 0;
  bool operator==(const Rounded&) const = default;
};

bool RoundHalfUp(const Big& x, int k, Rounded* out, int shown = kShownDigits) {
  const Big magnitude = Negative(x) ? Negated(x) : x;
  if (magnitude.Bad() || IsZero(magnitude)) return false;
  const int length = BigDecimalLength(magnitude.get());
  const int dropped = length - shown;
  Big kept = magnitude;
  if (dropped > 0) {
    const Big unit = Pow10(dropped);
    kept = Divide(magnitude, unit, false);
    const Big rest = Sub(magnitude, Mul(kept, unit));
    if (rest.Bad() || kept.Bad()) return false;
    if (Compare(Mul(rest, Int(2)), unit) != 2) kept = Add(kept, Int(1));
  }
  if (kept.Bad()) return false;
  std::uint64_t digits = 0;
  const std::uint8_t* bytes = BigMagnitude(kept.get());
  for (int i = BigLength(kept.get()) - 1; i >= 0; --i) digits = digits * 256 + bytes[i];
  int point = length - k;
  // 9999999999999.5 rounds up to 10^13: one more digit in front.
  std::uint64_t past = 1;
  for (int i = 0; i < shown; ++i) past *= 10;
  if (digits >= past) {
    digits /= 10;
    ++point;
  }
  // Fewer digits than shown: written out to 13 with zeros.
  for (int i = length; i < shown; ++i) digits *= 10;
  *out = {digits, point};
  return true;
}

// The real of bounds that round to one 13-digit value of one sign; false
// while they do not.
bool Settled(const Bounds& b, int k, BcdReal* out, int shown = kShownDigits) {
  if (Negative(b.low) != Negative(b.high)) return false;
  Rounded low;
  Rounded high;
  if (!RoundHalfUp(b.low, k, &low, shown) || !RoundHalfUp(b.high, k, &high, shown) || !(low == high)) return false;
  if (low.point < -998 || low.point > 999) return false;
  char text[24];
  std::snprintf(text, sizeof text, "%0*llu", shown, static_cast<unsigned long long>(low.digits));
  BcdReal value{};
  if (BcdFromDigits(text, static_cast<std::int16_t>(low.point), Negative(b.low), value) != 0 ||
      BcdKindOf(value) != BcdKind::Finite)
    return false;
  *out = value;
  return true;
}

// Digits to add when the bounds have not settled: enough to reach past
// the 13th digit of a value whose leading digit the bounds already show,
// else a wide step (the value may lie far below 10^-K).
int MoreDigits(const Bounds& b) {
  const Big width = Sub(b.high, b.low);
  if (width.Bad()) return 0;
  const bool oneSide = Negative(b.low) == Negative(b.high) && !IsZero(b.low) && !IsZero(b.high);
  if (!oneSide) return 40;
  const Big& small = Negative(b.low) ? b.high : b.low;
  const int lead = BigDecimalLength(small.get()) - (Negative(small) ? 1 : 0);
  const int spread = BigDecimalLength(width.get());
  const int wanted = spread - (lead - kShownDigits - 2);
  return wanted < 8 ? 8 : wanted;
}

bool HasRoot(const CasNode* node) {
  if (CasIsLeaf(node)) return false;
  if (node->opcode == kOpSqrt) return true;
  if (node->opcode == kOpPower && node->count == 2 && CasSecondOperand(node)->opcode == kOpFraction) return true;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (HasRoot(operand)) return true;
  return false;
}

// Whether the terms (ln and log read) add up to less than a thousandth of
// the largest of them: a sum whose terms cancel. False where a term is not
// read.
bool CancelsByThousands(std::span<const CasNode* const> terms) {
  Evaluator evaluator(kFirstDigits, false, true);
  Bounds sum{Int(0), Int(0)};
  Big largest = Int(0);
  for (const CasNode* term : terms) {
    Bounds t;
    if (evaluator.Value(term, &t) != Outcome::kDone) return false;
    for (const Big& end : {t.low, t.high}) {
      const Big size = Negative(end) ? Negated(end) : end;
      if (Compare(size, largest) == 1) largest = size;
    }
    sum = {Add(sum.low, t.low), Add(sum.high, t.high)};
  }
  if (sum.low.Bad() || sum.high.Bad() || largest.Bad()) return false;
  const Big low = Negative(sum.low) ? Negated(sum.low) : sum.low;
  const Big high = Negative(sum.high) ? Negated(sum.high) : sum.high;
  const Big most = Compare(low, high) == 1 ? low : high;
  return Compare(Mul(most, Int(1000)), largest) == 2;
}

}  // namespace

CasNode* CasRadicalTermsValue(std::span<const CasNode* const> terms, const CasNode* factor) {
  if (terms.empty()) return nullptr;
  // Rationals alone are divided exactly elsewhere, and pi beside rationals
  // alone is the pi-rational sums' to take; e, ln and log rounded to 13
  // digits first lose digits to the cancelling as a root does (ln(3) less
  // 807268/734807 was 12 % off).
  bool worth = false;
  bool logs = false;
  for (const CasNode* term : terms) {
    worth = worth || HasRoot(term) || CasTreeHasOpcode(term, kOpE) != 0;
    logs = logs || CasTreeHasOpcode(term, kOpLn) != 0 || CasTreeHasOpcode(term, kOpLog) != 0;
  }
  if (!worth && !logs) return nullptr;
  // Logarithms alone are read only where their sum cancels: the 13-digit
  // steps keep the digits of one that does not, and a part read on its
  // own and rounded before further steps (ln 11 + ln 2 inside
  // ln((22/23)^(6/5))) would be rounded twice.
  if (!worth && !CancelsByThousands(terms)) return nullptr;
  for (int k = kFirstDigits; k <= kMostDigits;) {
    cas::PollForBreak();
    Evaluator evaluator(k, false, logs);
    Bounds bounds;
    const Outcome o = evaluator.Terms(terms, factor, &bounds);
    if (o == Outcome::kRefused) return nullptr;
    int more = 40;
    if (o == Outcome::kDone) {
      BcdReal value{};
      if (Settled(bounds, k, &value)) return CasNewRealLeaf(CasRealFlushUnderflow(value));
      more = MoreDigits(bounds);
      if (more <= 0) return nullptr;
    }
    k += more;
  }
  return nullptr;
}

CasNode* CasRadicalSumValue(const CasNode* tree) {
  if ((tree->flags & kCasFlagConstant) == 0 || CasIsLeaf(tree) || tree->count < 2) return nullptr;
  if (tree->opcode == kOpSum) {
    const cas::OperandList operands = cas::OperandsOf(tree);
    return CasRadicalTermsValue(std::span<const CasNode* const>(operands.begin(), operands.size()));
  }
  if (tree->opcode != kOpProduct) return nullptr;
  // Rational factors and one sum: the sum's terms, times the rest.
  const CasNode* sum = nullptr;
  for (const CasNode* f : cas::OperandsOf(tree)) {
    if (f->opcode == kOpSum && sum == nullptr) {
      sum = f;
      continue;
    }
    if (f->opcode != kOpInteger && f->opcode != kOpFraction) return nullptr;
  }
  if (sum == nullptr) return nullptr;
  const cas::OperandList operands = cas::OperandsOf(sum);
  std::vector<const CasNode*> terms(operands.begin(), operands.end());
  // The product itself, less its sum, is the factor: its rationals.
  std::vector<const CasNode*> factors;
  for (const CasNode* f : cas::OperandsOf(tree))
    if (f != sum) factors.push_back(f);
  if (factors.size() != 1) return nullptr;
  return CasRadicalTermsValue(terms, factors[0]);
}

namespace {

CasNode* ConstantByDigits(const CasNode* tree, int digits, bool degreeArcTan, bool longPowers) {
  for (int k = kFirstTrigDigits; k <= kMostValueDigits;) {
    cas::PollForBreak();
    Evaluator evaluator(k, true, true, degreeArcTan);
    if (longPowers) evaluator.ReadLongPowers();
    Bounds bounds;
    const Outcome o = evaluator.Value(tree, &bounds);
    if (o == Outcome::kRefused) return nullptr;
    int more = kFirstTrigDigits;
    if (o == Outcome::kDone) {
      BcdReal value{};
      if (Settled(bounds, k, &value, digits)) return CasNewRealLeaf(CasRealFlushUnderflow(value));
      more = MoreDigits(bounds);
      if (more <= 0) return nullptr;
    }
    // The most digits are tried before giving up.
    k = k < kMostValueDigits && k + more > kMostValueDigits ? kMostValueDigits : k + more;
  }
  return nullptr;
}

}  // namespace

CasNode* CasConstantByDigits(const CasNode* tree, int digits, bool degreeArcTan) {
  return ConstantByDigits(tree, digits, degreeArcTan, false);
}

CasNode* CasConstantOfLongPowersByDigits(const CasNode* tree, int digits) {
  return ConstantByDigits(tree, digits, false, true);
}

int CasCompareByDigits(const CasNode* a, const CasNode* b, bool logs) {
  // Together only when the most digits bounded both: a step left
  // undecided there shows nothing of how close they are.
  bool together = false;
  for (int k = kFirstTrigDigits; k <= kMostTrigDigits; k += kFirstTrigDigits) {
    together = false;
    cas::PollForBreak();
    Evaluator evaluator(k, true, logs);
    Bounds x;
    Bounds y;
    const Outcome first = evaluator.Value(a, &x);
    if (first == Outcome::kRefused) return kCasSignUnknown;
    const Outcome second = first == Outcome::kDone ? evaluator.Value(b, &y) : first;
    if (second == Outcome::kRefused) return kCasSignUnknown;
    if (second != Outcome::kDone) continue;
    const Big least = Sub(x.low, y.high);
    const Big most = Sub(x.high, y.low);
    if (least.Bad() || most.Bad()) return kCasSignUnknown;
    if (!Negative(least) && !IsZero(least)) return kCasSignPositive;
    if (Negative(most)) return kCasSignNegative;
    together = true;
  }
  return together ? kCasSignZero : kCasSignUnknown;
}
