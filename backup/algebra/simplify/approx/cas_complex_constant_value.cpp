#include "backup/algebra/simplify/approx/cas_complex_constant_value.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "backup/algebra/functions/complex/cas_complex_decimal_value.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_pi_complex_angle.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/approx/cas_bounds_rounding.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"

namespace complex_constant {
namespace {

// An exact real tree of a part (radian angles), shared by the values
// built from it.
using Exact = std::shared_ptr<CasNode>;

// One part: its bounds, or 0 exactly. Its exact tree, where known, gives
// more digits where the bounds do not fix 13: the real part of
// 3*(5/2)^(1-12/7 i), 9.2E-5 beside 7.5 i, sits on a near-zero cosine.
struct Part {
  CasBounds bounds{0, 0};
  bool zero = true;
  Exact exact;
  int nodes = 0;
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
  Part modulus;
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

// Set while a value is read again for the exact trees of its parts: only
// where the bounds fix no 13 digits, so that the usual read costs no more
// time or memory than the bounds (a series method working within a budget
// of memory calls it thousands of times).
bool gKeepExact = false;

// Depth of the CasComplexDigitsRefineOff scopes alive.
int gRefineOff = 0;

// Set while a value that is shown is read (see CasComplexConstantValue's
// zeroByValue): whole powers keep binomial sums as their parts' exact
// trees, and a part may be told 0 by the exact engine.
bool gZeroByValue = false;

class ZeroByValueScope {
 public:
  explicit ZeroByValueScope(bool on) : saved_(gZeroByValue) { gZeroByValue = on; }
  ~ZeroByValueScope() { gZeroByValue = saved_; }
  ZeroByValueScope(const ZeroByValueScope&) = delete;
  ZeroByValueScope& operator=(const ZeroByValueScope&) = delete;

 private:
  bool saved_;
};

class KeepExactScope {
 public:
  KeepExactScope() { gKeepExact = true; }
  ~KeepExactScope() { gKeepExact = false; }
  KeepExactScope(const KeepExactScope&) = delete;
  KeepExactScope& operator=(const KeepExactScope&) = delete;
};

// Exact trees past this many nodes are dropped (whole powers multiply
// them out): such a part keeps its bounds alone.
constexpr int kMostExactNodes = 600;

// A part of these bounds with no exact tree.
Part Plain(const CasBounds& b, bool zero = false) {
  Part part;
  part.bounds = b;
  part.zero = zero;
  return part;
}

Value Rect(const Part& re, const Part& im) {
  Value v{};
  v.re = re;
  v.im = im;
  return v;
}

// part with the tree (made) as its exact tree, of about nodes nodes.
Part WithExact(Part part, CasNode* tree, int nodes) {
  if (tree == nullptr) return part;
  if (!gKeepExact || nodes > kMostExactNodes) {
    CasFreeTree(tree);
    return part;
  }
  part.exact = Exact(tree, CasFreeTree);
  part.nodes = nodes;
  return part;
}

CasNode* Copy(const Part& a) { return CasCopyTree(a.exact.get()); }

// A copy of x (borrowed) where it is small enough to keep, else null.
CasNode* CopyOfSmall(const CasNode* x, int* nodes) {
  *nodes = 0;
  std::vector<const CasNode*> pending{x};
  while (!pending.empty()) {
    const CasNode* n = pending.back();
    pending.pop_back();
    if (++*nodes > kMostExactNodes) return nullptr;
    if (!CasIsLeaf(n) && n->count > 0 && n->u.links.first != nullptr)
      for (const CasNode* operand : cas::OperandsOf(n)) pending.push_back(operand);
  }
  return CasCopyTree(x);
}

// A real constant (borrowed) with its bounds.
Part Bounded(const CasBounds& b, const CasNode* x = nullptr) {
  Part part = Plain(b, b.low == 0 && b.high == 0);
  if (x == nullptr || part.zero || !gKeepExact) return part;
  int nodes = 0;
  return WithExact(part, CopyOfSmall(x, &nodes), nodes);
}

// p/q as an exact tree, or null past 32-bit terms.
CasNode* RatioTree(std::int64_t p, std::int64_t q) {
  constexpr std::int64_t kMost = 0x7fffffff;
  if (p > kMost || p < -kMost || q > kMost || q < 1) return nullptr;
  CasNode* top = CasNewIntegerFromInt(static_cast<std::int32_t>(p));
  if (q == 1) return top;
  return CasNewBinary(kOpProduct, top,
                      CasNewBinary(kOpPower, CasNewIntegerFromInt(static_cast<std::int32_t>(q)), CasNewMinusOne()));
}

Part Negated(const Part& a) {
  if (a.zero) return a;
  const Part part = Plain({-a.bounds.high, -a.bounds.low});
  if (!a.exact) return part;
  return WithExact(part, CasNewBinary(kOpProduct, CasNewMinusOne(), Copy(a)), a.nodes + 2);
}

Part Added(const Part& a, const Part& b) {
  if (a.zero) return b;
  if (b.zero) return a;
  const Part part = Plain(CasBoundsSum(a.bounds, b.bounds));
  if (!a.exact || !b.exact) return part;
  return WithExact(part, CasNewBinary(kOpSum, Copy(a), Copy(b)), a.nodes + b.nodes + 1);
}

Part Multiplied(const Part& a, const Part& b) {
  if (a.zero || b.zero) return Part{};
  const Part part = Plain(CasBoundsProduct(a.bounds, b.bounds));
  if (!a.exact || !b.exact) return part;
  return WithExact(part, CasNewBinary(kOpProduct, Copy(a), Copy(b)), a.nodes + b.nodes + 1);
}

// A part given by bounds and an exact tree (made, may be null).
Part Known(const CasBounds& b, CasNode* tree) {
  const Part part = Plain(b);
  if (tree == nullptr) return part;
  if (!gKeepExact) {
    CasFreeTree(tree);
    return part;
  }
  int nodes = 0;
  CasNode* kept = CopyOfSmall(tree, &nodes);
  CasFreeTree(tree);
  return WithExact(part, kept, nodes);
}

// 1, exactly.
Part Unit() { return Known({1, 1}, CasNewOne()); }

// f (cos or sin) of an exact angle tree (made, may be null).
CasNode* TrigTree(std::uint8_t f, CasNode* angle) { return angle == nullptr ? nullptr : CasNewUnary(f, angle); }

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
Value Polar(const Part& m, const Turn& turn) {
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
    const auto turnAngle = [&turn]() -> CasNode* {
      CasNode* ratio = RatioTree(turn.num, turn.den);
      return ratio == nullptr ? nullptr : CasNewBinary(kOpProduct, ratio, CasNewPi());
    };
    v = Rect(Multiplied(m, Known({c - kTurnError, c + kTurnError}, TrigTree(kOpCos, turnAngle()))),
             Multiplied(m, Known({s - kTurnError, s + kTurnError}, TrigTree(kOpSin, turnAngle()))));
  }
  v.polar = true;
  v.modulus = m;
  v.turn = turn;
  return v;
}

// A real part of known sign as a polar value; any other value as it is.
Value WithTurn(const Value& a) {
  if (a.polar || !a.im.zero || a.re.zero) return a;
  const int sign = CasBoundsSign(a.re.bounds);
  if (sign == kCasSignPositive) return Polar(a.re, Turn{0, 1});
  if (sign == kCasSignNegative) return Polar(Negated(a.re), Turn{1, 1});
  return a;
}

Value Times(const Value& a, const Value& b) {
  const Value pa = WithTurn(a);
  const Value pb = WithTurn(b);
  Turn sum{};
  if (pa.polar && pb.polar && TurnSum(pa.turn, pb.turn, &sum)) return Polar(Multiplied(pa.modulus, pb.modulus), sum);
  return Rect(Added(Multiplied(a.re, b.re), Negated(Multiplied(a.im, b.im))),
               Added(Multiplied(a.re, b.im), Multiplied(a.im, b.re)));
}

// 1/(a + bi) = (a - bi)/(a^2 + b^2); a polar value turns back.
bool Reciprocal(const Value& z, Value* out) {
  const Value p = WithTurn(z);
  CasBounds inverse{};
  if (p.polar) {
    if (!(p.modulus.bounds.low > 0) || !CasBoundsReciprocal(p.modulus.bounds, &inverse)) return false;
    Turn back{};
    if (!MakeTurn(-p.turn.num, p.turn.den, &back)) return false;
    *out = Polar(Known(inverse, p.modulus.exact ? CasNewBinary(kOpPower, Copy(p.modulus), CasNewMinusOne()) : nullptr),
                 back);
    return true;
  }
  const Part norm = Added(Multiplied(z.re, z.re), Multiplied(z.im, z.im));
  if (norm.zero || !(norm.bounds.low > 0) || !CasBoundsReciprocal(norm.bounds, &inverse)) return false;
  const Part scale = Known(inverse, norm.exact ? CasNewBinary(kOpPower, Copy(norm), CasNewMinusOne()) : nullptr);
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
  Turn turn{};
  if (!CasValueBounds(magnitudeTree, &magnitude) || !MakeTurn(p, q, &turn)) {
    CasFreeTree(magnitudeTree);
    return false;
  }
  *out = Polar(Known(magnitude, magnitudeTree), turn);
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
  // ln a as a part: 1 for e.
  const Part one = Unit();
  const Part lnUnit = base->opcode == kOpE ? one : Known(lnBase, CasNewUnary(kOpLn, CasCopyTree(base)));
  CasBounds scale{1, 1};
  if (!w.re.zero && !CasBoundsExp(CasBoundsProduct(w.re.bounds, lnBase), &scale)) return false;
  // a^u = e^(u ln a).
  const Part exponentOfScale = Multiplied(w.re, lnUnit);
  const Part m = w.re.zero ? one
                           : Known(scale, exponentOfScale.exact
                                              ? CasNewBinary(kOpPower, CasNewE(), Copy(exponentOfScale))
                                              : nullptr);
  Turn turn{};
  if (ExactTurn(base, exponent, &turn)) {
    *out = Polar(m, turn);
    return true;
  }
  if (w.im.zero) {
    *out = Polar(m, Turn{0, 1});
    return true;
  }
  const Part angle = Multiplied(w.im, lnUnit);
  CasBounds c{};
  CasBounds s{};
  if (!CasBoundsCos(angle.bounds, &c) || !CasBoundsSin(angle.bounds, &s)) return false;
  *out = Rect(Multiplied(m, Known(c, angle.exact ? TrigTree(kOpCos, Copy(angle)) : nullptr)),
              Multiplied(m, Known(s, angle.exact ? TrigTree(kOpSin, Copy(angle)) : nullptr)));
  return Finite(out->re) && Finite(out->im);
}

// a^w for a real constant a < 0 and w = u + v i with u rational: |a|^w
// times e^(pi w i) = e^(-pi v) e^(pi u i), whose turn u is exact. In the
// 13-digit steps of e^(w ln a) (-3)^(-3-2i) was 8 units off in the 13th
// digit. False for any other power.
bool NegativeImaginaryPower(const CasNode* power, Value* out) {
  const CasNode* base = power->u.links.first;
  const CasNode* exponent = CasSecondOperand(power);
  if (exponent->opcode != kOpComplex || exponent->count != 2 || HoldsImaginary(base) || HoldsNegativeRoot(base))
    return false;
  std::int64_t p = 0;
  std::int64_t q = 1;
  const CasNode* u = exponent->u.links.first;
  if (!(u->opcode == kOpInteger && CasSmallIntegerValue(u, &p, 4)) && !FractionParts(u, &p, &q)) return false;
  CasBounds b{};
  Turn turn{};
  Value w{};
  if (!CasValueBounds(base, &b) || CasBoundsSign(b) != kCasSignNegative || !MakeTurn(p, q, &turn) ||
      !Read(exponent, &w))
    return false;
  CasNode* magnitudeTree =
      CasNewBinary(kOpPower, CasNewBinary(kOpProduct, CasNewMinusOne(), CasCopyTree(base)), CasCopyTree(exponent));
  Value magnitude{};
  const bool read = ImaginaryPower(magnitudeTree, &magnitude);
  CasFreeTree(magnitudeTree);
  if (!read) return false;
  CasBounds pi{};
  CasNode* piTree = CasNewPi();
  const bool bounded = CasValueBounds(piTree, &pi);
  CasFreeTree(piTree);
  CasBounds damping{1, 1};
  if (!bounded || (!w.im.zero && !CasBoundsExp(CasBoundsProduct(CasBoundsProduct(w.im.bounds, pi), {-1, -1}), &damping)))
    return false;
  CasNode* dampingTree =
      w.im.zero || !w.im.exact
          ? nullptr
          : CasNewBinary(kOpPower, CasNewE(),
                         CasNewBinary(kOpProduct, CasNewBinary(kOpProduct, CasNewMinusOne(), CasNewPi()), Copy(w.im)));
  *out = Times(magnitude, Polar(w.im.zero ? Unit() : Known(damping, dampingTree), turn));
  return Finite(out->re) && Finite(out->im);
}

// The principal value of z^(p/q) for a complex constant z: |z|^(p/q) at
// p/q of its angle in (-pi, pi]. Worked out in 13-digit steps, each root
// of a + b i was off by units in the last digits. A value of exact angle
// turns exactly (i^(1/3) has an exact 1/6 turn); any other needs the sign
// of its real part (and of its imaginary part where that is negative).
bool ComplexRoot(const CasNode* base, std::int64_t p, std::int64_t q, Value* out) {
  constexpr std::int64_t kMostRootTerm = std::int64_t{1} << 20;
  if (p > kMostRootTerm || p < -kMostRootTerm || q > kMostRootTerm) return false;
  Value z{};
  if (!Read(base, &z)) return false;
  if (z.re.zero && !z.im.zero) {
    // +-|b| i: a quarter turn either way.
    const int sign = CasBoundsSign(z.im.bounds);
    if (sign == kCasSignPositive) z = Polar(z.im, Turn{1, 2});
    if (sign == kCasSignNegative) z = Polar(Negated(z.im), Turn{3, 2});
  }
  z = WithTurn(z);
  const Part ratio = Known({static_cast<long double>(p), static_cast<long double>(p)}, RatioTree(p, 1));
  CasBounds inverse{};
  if (!CasBoundsReciprocal({static_cast<long double>(q), static_cast<long double>(q)}, &inverse)) return false;
  const Part power = Multiplied(ratio, Known(inverse, RatioTree(1, q)));
  if (z.polar) {
    if (z.turn.den > kMostAddedDenominator || !(z.modulus.bounds.low > 0)) return false;
    // The principal angle, in (-1, 1] turns of pi.
    const std::int64_t num = z.turn.num > z.turn.den ? z.turn.num - 2 * z.turn.den : z.turn.num;
    Turn turn{};
    CasBounds lnModulus{};
    CasBounds modulus{};
    if (!MakeTurn(num * p, z.turn.den * q, &turn) || !CasBoundsLn(z.modulus.bounds, &lnModulus) ||
        !CasBoundsExp(CasBoundsProduct(power.bounds, lnModulus), &modulus))
      return false;
    CasNode* tree = nullptr;
    if (z.modulus.exact && power.exact)
      tree = CasNewBinary(kOpPower, CasNewE(),
                          CasNewBinary(kOpProduct, Copy(power), CasNewUnary(kOpLn, Copy(z.modulus))));
    *out = Polar(Known(modulus, tree), turn);
    return Finite(out->re) && Finite(out->im);
  }
  const int reSign = z.re.zero ? kCasSignZero : CasBoundsSign(z.re.bounds);
  const int imSign = z.im.zero ? kCasSignZero : CasBoundsSign(z.im.bounds);
  if ((reSign != kCasSignPositive && reSign != kCasSignNegative) || z.im.zero ||
      (reSign == kCasSignNegative && imSign != kCasSignPositive && imSign != kCasSignNegative))
    return false;
  // |z|^(p/q) = e^((p/q) ln(a^2 + b^2)/2), the angle tan^-1(b/a), plus or
  // minus pi for a < 0.
  const Part norm = Added(Multiplied(z.re, z.re), Multiplied(z.im, z.im));
  CasBounds lnNorm{};
  CasBounds modulus{};
  CasBounds reInverse{};
  CasBounds slope{};
  if (!CasBoundsLn(norm.bounds, &lnNorm) ||
      !CasBoundsExp(CasBoundsProduct(CasBoundsProduct(power.bounds, lnNorm), {0.5L, 0.5L}), &modulus) ||
      !CasBoundsReciprocal(z.re.bounds, &reInverse) ||
      !CasBoundsArcTan(CasBoundsProduct(z.im.bounds, reInverse), &slope))
    return false;
  const bool exact = norm.exact && z.re.exact && z.im.exact && power.exact;
  CasNode* modulusTree =
      exact ? CasNewBinary(kOpPower, CasNewE(),
                           CasNewBinary(kOpProduct, CasNewBinary(kOpProduct, Copy(power), CasNewHalf()),
                                        CasNewUnary(kOpLn, Copy(norm))))
            : nullptr;
  Part angle = Known(slope, exact ? CasNewUnary(kOpAtan, CasNewBinary(kOpProduct, Copy(z.im),
                                                                      CasNewBinary(kOpPower, Copy(z.re),
                                                                                   CasNewMinusOne())))
                                  : nullptr);
  if (reSign == kCasSignNegative) {
    CasBounds pi{};
    CasNode* piTree = CasNewPi();
    const bool bounded = CasValueBounds(piTree, &pi);
    CasFreeTree(piTree);
    if (!bounded) return false;
    const Part halfTurn = Known(pi, CasNewPi());
    angle = Added(angle, imSign == kCasSignPositive ? halfTurn : Negated(halfTurn));
  }
  const Part scaled = Multiplied(angle, power);
  CasBounds c{};
  CasBounds s{};
  if (!CasBoundsCos(scaled.bounds, &c) || !CasBoundsSin(scaled.bounds, &s)) return false;
  const Part m = Known(modulus, modulusTree);
  *out = Rect(Multiplied(m, Known(c, scaled.exact ? TrigTree(kOpCos, Copy(scaled)) : nullptr)),
              Multiplied(m, Known(s, scaled.exact ? TrigTree(kOpSin, Copy(scaled)) : nullptr)));
  return Finite(out->re) && Finite(out->im);
}

// An exact real tree (taken over) as the exact engine works it out, so
// that a sum of binomial terms keeps few nodes; the tree as it was where
// that fails.
CasNode* Simplified(CasNode* tree) {
  CasNode* value = nullptr;
  cas::PoolMark mark;
  const CasErrorCode code = cas::RunGuarded([&] { value = cas::ExactValueOf(CasCopyTree(tree)); });
  if (code != kCasOk) {
    mark.ReleaseNewBlocks();
    return tree;
  }
  CasFreeTree(tree);
  return value;
}

// z^n for a whole n, 0 < |n| <= kMostPower. Where z = a + b i has exact
// parts, the parts of z^|n| keep as exact trees the sums of the binomial
// terms C(|n|,k) a^(|n|-k) (b i)^k: multiplied out factor by factor their
// trees doubled with each factor and were dropped past the size kept, so
// that a part 0 by value ((2/3+2/3 sqrt(3) i)^6 is real) was never told 0.
bool WholePower(const Value& z, std::int64_t n, Value* out) {
  const std::int64_t m = n < 0 ? -n : n;
  Value result = z;
  for (std::int64_t k = 1; k < m; ++k) result = Times(result, z);
  const Value turned = WithTurn(z);
  if (gKeepExact && gZeroByValue && m > 1 && !turned.polar && !z.re.zero && !z.im.zero && z.re.exact && z.im.exact &&
      !result.re.zero && !result.im.zero) {
    std::vector<CasNode*> re;
    std::vector<CasNode*> im;
    std::int64_t binomial = 1;
    for (std::int64_t k = 0; k <= m; ++k) {
      const auto power = [](const Part& part, std::int64_t e) {
        return CasNewBinary(kOpPower, Copy(part), CasNewIntegerFromInt(static_cast<std::int32_t>(e)));
      };
      CasNode* term =
          CasNewBinary(kOpProduct, CasNewIntegerFromInt(static_cast<std::int32_t>(binomial)),
                       CasNewBinary(kOpProduct, power(z.re, m - k), power(z.im, k)));
      // i^k: 1, i, -1, -i.
      if (k % 4 >= 2) term = CasNewBinary(kOpProduct, CasNewMinusOne(), term);
      (k % 2 == 0 ? re : im).push_back(term);
      binomial = binomial * (m - k) / (k + 1);
    }
    result.re = Known(result.re.bounds, Simplified(cas::SumOfTerms(re)));
    result.im = Known(result.im.bounds, Simplified(cas::SumOfTerms(im)));
  }
  if (n < 0 && !Reciprocal(result, &result)) return false;
  *out = result;
  return Finite(out->re) && Finite(out->im);
}

// (z^(p/q))^n for a complex constant z and a whole n: e^((p/q) ln z) to
// the n is e^((n p/q) ln z), z^(n p/q) on the same principal logarithm,
// which is a whole power of z where n p/q is whole. The root rounded
// first was rounded again by the power ((1/9-7/3 i)^(1/6))^18 was
// (1/9-7/3 i)^3 off in its last two digits). False for any other base.
bool WholePowerOfRoot(const CasNode* root, std::int64_t n, Value* out) {
  constexpr std::int64_t kMostTerm = std::int64_t{1} << 20;
  std::int64_t p = 0;
  std::int64_t q = 0;
  if (root->opcode != kOpPower || root->count != 2 || root->u.links.first == nullptr ||
      !HoldsImaginary(root->u.links.first) || !FractionParts(CasSecondOperand(root), &p, &q) || n == 0 ||
      n > kMostTerm || n < -kMostTerm || p > kMostTerm || p < -kMostTerm)
    return false;
  const std::int64_t g = std::gcd(n * p, q);
  const std::int64_t top = n * p / g;
  const std::int64_t bottom = q / g;
  if (bottom != 1) return ComplexRoot(root->u.links.first, top, bottom, out);
  if (top == 0 || top > kMostPower || top < -kMostPower) return false;
  Value z{};
  return Read(root->u.links.first, &z) && WholePower(z, top, out);
}

// The kernel's largest radian angle: sin, cos and tan refuse larger ones.
constexpr long double kRadianLimit = 1.57079632679489e8L;

// The real and imaginary parts of a complex constant, unworked (made), or
// false with nothing made: a complex form's two parts, a sum's parts added,
// a product's one factor with i split and scaled by the others, i itself.
bool SplitParts(const CasNode* z, CasNode** real, CasNode** imag) {
  cas::RecursionGuard guard;
  if (!HoldsImaginary(z)) {
    *real = CasCopyTree(z);
    *imag = CasNewZero();
    return true;
  }
  if (z->opcode == kOpImagUnit) {
    *real = CasNewZero();
    *imag = CasNewOne();
    return true;
  }
  if (CasIsLeaf(z) || z->count == 0 || z->u.links.first == nullptr) return false;
  if ((z->opcode == kOpComplex || z->opcode == kOpSymbolicComplex) && z->count == 2 &&
      !HoldsImaginary(z->u.links.first) && !HoldsImaginary(CasSecondOperand(z))) {
    *real = CasCopyTree(z->u.links.first);
    *imag = CasCopyTree(CasSecondOperand(z));
    return true;
  }
  std::vector<CasNode*> reals;
  std::vector<CasNode*> imags;
  const auto drop = [&]() {
    for (CasNode* made : reals) CasFreeTree(made);
    for (CasNode* made : imags) CasFreeTree(made);
    return false;
  };
  if (z->opcode == kOpSum) {
    for (const CasNode* term : cas::OperandsOf(z)) {
      CasNode* x = nullptr;
      CasNode* y = nullptr;
      if (!SplitParts(term, &x, &y)) return drop();
      reals.push_back(x);
      imags.push_back(y);
    }
    *real = cas::SumOfTerms(reals);
    *imag = cas::SumOfTerms(imags);
    return true;
  }
  if (z->opcode != kOpProduct) return false;
  const CasNode* withI = nullptr;
  std::vector<CasNode*> rest;
  for (const CasNode* factor : cas::OperandsOf(z)) {
    if (!HoldsImaginary(factor)) {
      rest.push_back(CasCopyTree(factor));
      continue;
    }
    if (withI != nullptr) {
      for (CasNode* made : rest) CasFreeTree(made);
      return false;
    }
    withI = factor;
  }
  CasNode* x = nullptr;
  CasNode* y = nullptr;
  if (withI == nullptr || !SplitParts(withI, &x, &y)) {
    for (CasNode* made : rest) CasFreeTree(made);
    return false;
  }
  if (rest.empty()) {
    *real = x;
    *imag = y;
    return true;
  }
  CasNode* scale = rest.size() == 1 ? rest[0] : CasNewNodeOver(kOpProduct, rest);
  *real = CasNewBinary(kOpProduct, CasCopyTree(scale), x);
  *imag = CasNewBinary(kOpProduct, scale, y);
  return true;
}

// The real and imaginary parts of an angle, worked out exactly, or false
// with nothing made.
bool SplitAngle(const CasNode* angle, CasNode** real, CasNode** imag) {
  CasNode* x = nullptr;
  CasNode* y = nullptr;
  if (!SplitParts(angle, &x, &y)) return false;
  x = cas::ExactValueOf(x);
  y = cas::ExactValueOf(y);
  if (HoldsImaginary(x) || HoldsImaginary(y) || CasTreeHasOpcodePair(x, kOpReal, kOpName) != 0 ||
      CasTreeHasOpcodePair(y, kOpReal, kOpName) != 0) {
    CasFreeTree(x);
    CasFreeTree(y);
    return false;
  }
  *real = x;
  *imag = y;
  return true;
}

// x/pi as an exact turn where it is rational (x = 0 or x holds pi).
bool TurnOf(const CasNode* x, Turn* out) {
  if (CasIsZero(x) != 0) {
    *out = Turn{0, 1};
    return true;
  }
  if (CasTreeHasOpcode(x, kOpPi) == 0) return false;
  CasNode* turns = cas::ExactValueOf(
      CasNewBinary(kOpProduct, CasCopyTree(x), CasNewBinary(kOpPower, CasNewPi(), CasNewMinusOne())));
  std::int64_t p = 0;
  std::int64_t q = 1;
  const bool rational = (turns->opcode == kOpInteger && CasSmallIntegerValue(turns, &p, 4)) ||
                        (turns->opcode == kOpFraction && FractionParts(turns, &p, &q));
  CasFreeTree(turns);
  return rational && MakeTurn(p, q, out);
}

// e^(s (y - x i)) for s = 1 or -1 (e^(-i z) or e^(i z) of z = x + y i),
// on an exact turn where x/pi is rational, so that a part the turn makes
// 0 is 0.
bool ExpOfTurnedAngle(int s, const Part& x, const Part& y, bool turned, const Turn& turn, Value* out) {
  const Part scaled = s > 0 ? y : Negated(y);
  CasBounds m{};
  if (!CasBoundsExp(scaled.zero ? CasBounds{0, 0} : scaled.bounds, &m)) return false;
  const Part modulus =
      scaled.zero ? Unit() : Known(m, scaled.exact ? CasNewBinary(kOpPower, CasNewE(), Copy(scaled)) : nullptr);
  if (turned) {
    Turn t{};
    if (!MakeTurn(s > 0 ? -turn.num : turn.num, turn.den, &t)) return false;
    *out = Polar(modulus, t);
    return Finite(out->re) && Finite(out->im);
  }
  CasBounds c{};
  CasBounds sn{};
  if (!CasBoundsCos(x.bounds, &c) || !CasBoundsSin(x.bounds, &sn)) return false;
  const Part sine = Known(sn, x.exact ? TrigTree(kOpSin, Copy(x)) : nullptr);
  *out = Rect(Multiplied(modulus, Known(c, x.exact ? TrigTree(kOpCos, Copy(x)) : nullptr)),
              Multiplied(modulus, s > 0 ? Negated(sine) : sine));
  return Finite(out->re) && Finite(out->im);
}

// e^(i z) and e^(-i z) of a complex constant z = x + y i (radians), or
// with hyperbolic e^z and e^(-z), which are e^(i w) and e^(-i w) for
// w = y - x i. Each on an exact turn where the part it turns by (x, or y)
// over pi is rational, so that a part the turn makes 0 is 0.
bool ExpPairOf(bool hyperbolic, const CasNode* angle, Value* up, Value* down) {
  if (!HoldsImaginary(angle)) return false;
  CasNode* xTree = nullptr;
  CasNode* yTree = nullptr;
  if (!SplitAngle(angle, &xTree, &yTree)) {
    // An angle that is itself a function of a complex value (sin(ln z)):
    // its parts as the reader reads them, on no exact turn.
    Value z{};
    if (!Read(angle, &z) || !Finite(z.re) || !Finite(z.im)) return false;
    const Part& turning = hyperbolic ? z.im : z.re;
    if (!turning.zero &&
        (std::fabs(turning.bounds.low) >= kRadianLimit || std::fabs(turning.bounds.high) >= kRadianLimit))
      return false;
    const Part wx = hyperbolic ? z.im : z.re;
    const Part wy = hyperbolic ? Negated(z.re) : z.im;
    return ExpOfTurnedAngle(-1, wx, wy, false, Turn{}, up) && ExpOfTurnedAngle(1, wx, wy, false, Turn{}, down);
  }
  CasBounds xb{};
  CasBounds yb{};
  Turn turn{};
  bool bounded = CasValueBounds(xTree, &xb) && CasValueBounds(yTree, &yb);
  const CasBounds& turning = hyperbolic ? yb : xb;
  bounded = bounded && std::fabs(turning.low) < kRadianLimit && std::fabs(turning.high) < kRadianLimit;
  const bool turned = bounded && TurnOf(hyperbolic ? yTree : xTree, &turn);
  const Part x = Bounded(xb, xTree);
  const Part y = Bounded(yb, yTree);
  CasFreeTree(xTree);
  CasFreeTree(yTree);
  const Part wx = hyperbolic ? y : x;
  const Part wy = hyperbolic ? Negated(x) : y;
  return bounded && ExpOfTurnedAngle(-1, wx, wy, turned, turn, up) && ExpOfTurnedAngle(1, wx, wy, turned, turn, down);
}

// sin, cos or tan (radians) of a complex constant z = x + y i, from
// e^(i z) = e^(-y) (cos x + i sin x) and e^(-i z): sin z = (e^(i z) -
// e^(-i z))/(2 i), cos z their half sum, tan z = sin z/cos z; sinh, cosh
// and tanh likewise from e^z and e^(-z). Worked out in 13-digit steps,
// sin x cosh y and cos x sinh y were rounded apiece and then again, and
// tan(pi + pi i) showed a real part of 1.5E-15 for 0 (sinh(-pi + pi i) an
// imaginary part of -2.4E-12).
bool TrigOfComplex(std::uint8_t f, const CasNode* angle, Value* out) {
  const bool hyperbolic = f == kOpSinh || f == kOpCosh || f == kOpTanh;
  if (!hyperbolic && CasGetAngleMode() != 1) return false;
  Value up{};
  Value down{};
  if (!ExpPairOf(hyperbolic, angle, &up, &down)) return false;
  const Value sum = Rect(Added(up.re, down.re), Added(up.im, down.im));
  const Value difference = Rect(Added(up.re, Negated(down.re)), Added(up.im, Negated(down.im)));
  const Part half = Known({0.5L, 0.5L}, CasNewHalf());
  const Value cosine = Times(sum, Polar(half, Turn{0, 1}));
  // 1/(2 i) is -i/2.
  const Value sine = Times(difference, Polar(half, hyperbolic ? Turn{0, 1} : Turn{3, 2}));
  if (f == kOpSin || f == kOpSinh) {
    *out = sine;
  } else if (f == kOpCos || f == kOpCosh) {
    *out = cosine;
  } else {
    Value inverse{};
    if (!Reciprocal(cosine, &inverse)) return false;
    *out = Times(sine, inverse);
  }
  return Finite(out->re) && Finite(out->im);
}

// |z|, the principal angle of z in (-pi, pi] (in degrees in Degree mode)
// or signum z = z/|z| for a complex constant z, the first two as a real
// value. A value of exact angle
// keeps it exact (arg(1+i) is pi/4). Worked out from z's 13-digit parts,
// both lost their last digit (abs(sqrt(4-3i)) 2.236067977499 for
// 2.2360679775).
bool ModulusOrAngle(std::uint8_t f, const CasNode* zNode, Value* out) {
  Value z{};
  if (!HoldsImaginary(zNode) || !Read(zNode, &z) || (z.re.zero && z.im.zero)) return false;
  if (z.re.zero) {
    const int sign = CasBoundsSign(z.im.bounds);
    if (sign == kCasSignPositive) z = Polar(z.im, Turn{1, 2});
    if (sign == kCasSignNegative) z = Polar(Negated(z.im), Turn{3, 2});
  }
  z = WithTurn(z);
  const bool degrees = CasGetAngleMode() == 0;
  CasBounds pi{};
  CasNode* piTree = CasNewPi();
  const bool bounded = CasValueBounds(piTree, &pi);
  CasFreeTree(piTree);
  if (!bounded) return false;
  if (f == kOpAbs || f == kOpSignum) {
    if (z.polar) {
      *out = f == kOpAbs ? Rect(z.modulus, Part{}) : Polar(Unit(), z.turn);
      return Finite(out->re) && Finite(out->im);
    }
    const Part norm = Added(Multiplied(z.re, z.re), Multiplied(z.im, z.im));
    CasBounds root{};
    if (norm.zero || !CasBoundsSqrt(norm.bounds, &root)) return false;
    const Part modulus = Known(root, norm.exact ? CasNewBinary(kOpPower, Copy(norm), CasNewHalf()) : nullptr);
    if (f == kOpAbs) {
      *out = Rect(modulus, Part{});
      return Finite(out->re);
    }
    Value inverse{};
    if (!Reciprocal(Rect(modulus, Part{}), &inverse)) return false;
    *out = Times(z, inverse);
    return Finite(out->re) && Finite(out->im);
  }
  if (z.polar) {
    // The principal turn, in (-1, 1], times pi (or 180 degrees).
    const std::int64_t num = z.turn.num > z.turn.den ? z.turn.num - 2 * z.turn.den : z.turn.num;
    if (num == 0) {
      *out = Rect(Part{}, Part{});
      return true;
    }
    CasBounds inverse{};
    const long double den = static_cast<long double>(z.turn.den);
    if (z.turn.den > kMostAddedDenominator || !CasBoundsReciprocal({den, den}, &inverse)) return false;
    const long double top = static_cast<long double>(num) * (degrees ? 180.0L : 1.0L);
    const Part ratio = Known(CasBoundsProduct({top, top}, inverse), RatioTree(degrees ? num * 180 : num, z.turn.den));
    *out = Rect(degrees ? ratio : Multiplied(ratio, Known(pi, CasNewPi())), Part{});
    return Finite(out->re);
  }
  const int reSign = z.re.zero ? kCasSignZero : CasBoundsSign(z.re.bounds);
  const int imSign = z.im.zero ? kCasSignZero : CasBoundsSign(z.im.bounds);
  if ((reSign != kCasSignPositive && reSign != kCasSignNegative) ||
      (imSign != kCasSignPositive && imSign != kCasSignNegative))
    return false;
  CasBounds reInverse{};
  CasBounds slope{};
  if (!CasBoundsReciprocal(z.re.bounds, &reInverse) ||
      !CasBoundsArcTan(CasBoundsProduct(z.im.bounds, reInverse), &slope))
    return false;
  CasNode* slopeTree = nullptr;
  if (z.re.exact && z.im.exact)
    slopeTree = CasNewUnary(
        kOpAtan, CasNewBinary(kOpProduct, Copy(z.im), CasNewBinary(kOpPower, Copy(z.re), CasNewMinusOne())));
  Part angle = Known(slope, slopeTree);
  if (reSign == kCasSignNegative) {
    const Part halfTurn = Known(pi, CasNewPi());
    angle = Added(angle, imSign == kCasSignPositive ? halfTurn : Negated(halfTurn));
  }
  if (degrees) {
    // 180/pi, outward.
    CasBounds perPi{};
    if (!CasBoundsReciprocal(pi, &perPi)) return false;
    angle = Multiplied(angle, Known(CasBoundsProduct({180, 180}, perPi),
                                    CasNewBinary(kOpProduct, CasNewIntegerFromInt(180),
                                                 CasNewBinary(kOpPower, CasNewPi(), CasNewMinusOne()))));
  }
  *out = Rect(angle, Part{});
  return Finite(out->re);
}

// The principal ln z = ln |z| + i arg z (arg in radians in either angle
// mode) of a complex constant z. Worked out in 13-digit steps from z's
// parts, ln((2+4i)^(1/5)) and ln((-9+i)/9) were off in the last digit.
bool LogOfComplex(const CasNode* zNode, Value* out) {
  Value modulus{};
  Value angle{};
  if (!ModulusOrAngle(kOpAbs, zNode, &modulus) || !(modulus.re.bounds.low > 0)) return false;
  {
    cas::ModeScope radians;
    radians.AngleMode(1);
    if (!ModulusOrAngle(kOpArg, zNode, &angle)) return false;
  }
  CasBounds ln{};
  if (!CasBoundsLn(modulus.re.bounds, &ln)) return false;
  const bool one = ln.low == 0 && ln.high == 0;
  const Part re = one ? Part{} : Known(ln, modulus.re.exact ? CasNewUnary(kOpLn, Copy(modulus.re)) : nullptr);
  *out = Rect(re, angle.re);
  return Finite(out->re) && Finite(out->im);
}

// e^v for a complex value v = a + b i: e^a (cos b + i sin b), b in
// radians.
bool ExpOfValue(const Value& v, Value* out) {
  CasBounds m{1, 1};
  if (!v.re.zero && !CasBoundsExp(v.re.bounds, &m)) return false;
  const Part modulus =
      v.re.zero ? Unit() : Known(m, v.re.exact ? CasNewBinary(kOpPower, CasNewE(), Copy(v.re)) : nullptr);
  if (v.im.zero) {
    *out = Rect(modulus, Part{});
    return Finite(out->re);
  }
  CasBounds c{};
  CasBounds s{};
  if (!CasBoundsCos(v.im.bounds, &c) || !CasBoundsSin(v.im.bounds, &s)) return false;
  *out = Rect(Multiplied(modulus, Known(c, v.im.exact ? TrigTree(kOpCos, Copy(v.im)) : nullptr)),
              Multiplied(modulus, Known(s, v.im.exact ? TrigTree(kOpSin, Copy(v.im)) : nullptr)));
  return Finite(out->re) && Finite(out->im);
}

// z^w for complex constants z and w, both with i: e^(w ln z) on the
// principal logarithm. In 13-digit steps (ln z, the product, then e^ of
// it) (4+4i)^(-7-2i) was off from the tenth digit.
bool ComplexPower(const CasNode* power, Value* out) {
  const CasNode* base = power->u.links.first;
  const CasNode* exponent = CasSecondOperand(power);
  Value log{};
  Value w{};
  if (!HoldsImaginary(base) || !HoldsImaginary(exponent) || !LogOfComplex(base, &log) || !Read(exponent, &w))
    return false;
  return ExpOfValue(Times(w, log), out);
}

// A complex form a + b i of rational parts with |a| = |b| (not 0): the
// polar value |a| sqrt(2) at an odd number of eighths of a turn, so that a
// product turning it onto an axis leaves the other part 0 exactly
// ((7/3-7/3 i) e^(-31/4 pi i) is real). False otherwise, nothing set.
bool EqualRationalParts(const CasNode* a, const CasNode* b, Value* out) {
  const auto rational = [](const CasNode* n) { return n->opcode == kOpInteger || n->opcode == kOpFraction; };
  if (!rational(a) || !rational(b) || CasIsZero(a) != 0) return false;
  CasNode* sum = CasNumberAdd(CasCopyTree(a), CasCopyTree(b));
  CasNode* difference = CasNumberAdd(CasCopyTree(a), CasNumberNegate(CasCopyTree(b)));
  const bool opposite = CasIsZero(sum) != 0;
  const bool equal = CasIsZero(difference) != 0;
  CasFreeTree(sum);
  CasFreeTree(difference);
  if (!opposite && !equal) return false;
  CasBounds ab{};
  CasBounds two{};
  CasNode* twoTree = CasNewTwo();
  const bool bounded = CasValueBounds(a, &ab) && CasValueBounds(twoTree, &two);
  CasFreeTree(twoTree);
  CasBounds root{};
  if (!bounded || !CasBoundsSqrt(two, &root)) return false;
  const bool aPositive = CasBoundsSign(ab) == kCasSignPositive;
  // a > 0: b = a at 1/4, b = -a at 7/4; a < 0: b = a at 5/4, b = -a at 3/4.
  const Turn turn = aPositive ? (equal ? Turn{1, 4} : Turn{7, 4}) : (equal ? Turn{5, 4} : Turn{3, 4});
  CasNode* size = aPositive ? CasCopyTree(a) : CasNewBinary(kOpProduct, CasNewMinusOne(), CasCopyTree(a));
  CasNode* modulus = CasNewBinary(kOpProduct, CasNewBinary(kOpPower, CasNewTwo(), CasNewHalf()), size);
  *out = Polar(Known(CasBoundsProduct(CasBoundsAbs(ab), root), modulus), turn);
  return true;
}

// Integers and fractions under i, sums, products and negations only.
bool RationalArithmetic(const CasNode* x) {
  switch (x->opcode) {
    case kOpInteger:
    case kOpFraction:
    case kOpImagUnit:
      return true;
    case kOpComplex:
    case kOpSum:
    case kOpProduct:
    case kOpNegate:
      if (CasIsLeaf(x) || x->count == 0 || x->u.links.first == nullptr) return false;
      for (const CasNode* operand : cas::OperandsOf(x))
        if (!RationalArithmetic(operand)) return false;
      return true;
    default:
      return false;
  }
}

// A sum of rationals and rational multiples of i whose two parts are equal
// or opposite (7/3 - 7/3 i), as EqualRationalParts reads it.
bool RationalSumOnAnEighth(const CasNode* sum, Value* out) {
  if (!RationalArithmetic(sum)) return false;
  CasNode* x = nullptr;
  CasNode* y = nullptr;
  if (!SplitParts(sum, &x, &y)) return false;
  x = cas::ExactValueOf(x);
  y = cas::ExactValueOf(y);
  const bool read = EqualRationalParts(x, y, out);
  CasFreeTree(x);
  CasFreeTree(y);
  return read;
}

bool ReadPower(const CasNode* power, Value* out) {
  if (NegativeRoot(power, out)) return true;
  if (power->count != 2 || power->u.links.first == nullptr) return false;
  std::int64_t p = 0;
  std::int64_t q = 0;
  if (HoldsImaginary(power->u.links.first) && FractionParts(CasSecondOperand(power), &p, &q))
    return ComplexRoot(power->u.links.first, p, q, out);
  std::int64_t n = 0;
  if (!CasSmallIntegerValue(CasSecondOperand(power), &n, 2))
    return ImaginaryPower(power, out) || NegativeImaginaryPower(power, out) || ComplexPower(power, out);
  if (WholePowerOfRoot(power->u.links.first, n, out)) return true;
  if (n == 0 || n > kMostPower || n < -kMostPower) return false;
  Value base{};
  return Read(power->u.links.first, &base) && WholePower(base, n, out);
}

bool Read(const CasNode* x, Value* out) {
  if (x == nullptr) return false;
  if (x->opcode == kOpImagUnit) {
    *out = Polar(Unit(), Turn{1, 2});
    return true;
  }
  if (!HoldsImaginary(x) && !HoldsNegativeRoot(x)) {
    CasBounds b{};
    if (!CasValueBounds(x, &b)) return false;
    *out = Rect(Bounded(b, x), Part{});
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
      if (EqualRationalParts(x->u.links.first, CasSecondOperand(x), out)) {
        // *out set: a turn of an odd number of eighths.
      } else if (im.re.zero && im.im.zero) {
        *out = re;
      } else if (re.re.zero && re.im.zero) {
        *out = Times(Polar(Unit(), Turn{1, 2}), im);
      } else {
        *out = Rect(Added(re.re, Negated(im.im)), Added(re.im, im.re));
      }
      return true;
    }
    case kOpSum: {
      if (RationalSumOnAnEighth(x, out)) return true;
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
      Value total = Rect(Unit(), Part{});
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
    case kOpSin:
    case kOpCos:
    case kOpTan:
    case kOpSinh:
    case kOpCosh:
    case kOpTanh:
      return x->count == 1 && TrigOfComplex(x->opcode, x->u.links.first, out);
    case kOpAbs:
    case kOpArg:
    case kOpSignum:
      return x->count == 1 && ModulusOrAngle(x->opcode, x->u.links.first, out);
    case kOpLn:
      return x->count == 1 && LogOfComplex(x->u.links.first, out);
    case kOpConjg:
    case kOpRe:
    case kOpIm: {
      Value z{};
      if (x->count != 1 || !Read(x->u.links.first, &z)) return false;
      *out = x->opcode == kOpConjg ? Rect(z.re, Negated(z.im)) : Rect(x->opcode == kOpRe ? z.re : z.im, Part{});
      return Finite(out->re) && Finite(out->im);
    }
    default:
      return false;
  }
}

// Whether a part whose bounds hold 0 and fix no digit is 0 exactly, as
// the exact engine works its tree out: the imaginary part of
// (-1+sqrt(3) i)^3 is 0 by value, not by form, and its bounds never leave
// 0 (8.000000000001 was shown from the 13-digit steps). Any failure there
// proves nothing.
bool ExactlyZero(const Part& part) {
  if (!gZeroByValue || !part.exact || part.bounds.low > 0 || part.bounds.high < 0) return false;
  bool zero = false;
  cas::PoolMark mark;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* value = cas::ExactValueOf(Copy(part));
    zero = value->opcode == kOpInteger && CasIsZero(value) != 0;
    CasFreeTree(value);
  });
  if (code != kCasOk) mark.ReleaseNewBlocks();
  return code == kCasOk && zero;
}

// The part rounded once: from its bounds, else from more digits of its
// exact tree. The tree's angles are radians whatever the angle mode (in
// Degree mode the reader takes no sin, cos or tan of the command's own
// angles), so it is read in Radian mode.
bool Rounded(const Part& part, BcdReal* out) {
  if (part.zero) {
    *out = CasRealZero();
    return true;
  }
  if (CasBoundsRounded(part.bounds, out)) return true;
  if (!part.exact) return false;
  cas::ModeScope radians;
  radians.AngleMode(1);
  CasNode* value = CasConstantByDigits(part.exact.get());
  if (value == nullptr) {
    if (!ExactlyZero(part)) return false;
    *out = CasRealZero();
    return true;
  }
  *out = value->u.real;
  CasFreeTree(value);
  return true;
}

// Both parts rounded once: the decimal form, or null.
CasNode* RoundedForm(const Value& value) {
  BcdComplex w{};
  if (!Rounded(value.re, &w.re) || !Rounded(value.im, &w.im)) return nullptr;
  return CasDecimalComplexForm(w);
}

}  // namespace
}  // namespace complex_constant

CasNode* CasComplexConstantValue(const CasNode* tree, bool zeroByValue) {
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
  if (CasNode* rounded = RoundedForm(value)) return rounded;
  if (gRefineOff > 0) return nullptr;
  // More digits, from the parts' exact trees. Where they do not fit in the
  // memory left, the usual approximation stands.
  KeepExactScope keep;
  const ZeroByValueScope zeros(zeroByValue);
  cas::PoolMark mark;
  CasNode* refined = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    Value exact{};
    if (Read(tree, &exact)) refined = RoundedForm(exact);
  });
  if (code == kCasErrMemory) {
    mark.ReleaseNewBlocks();
    return nullptr;
  }
  if (code != kCasOk) CasRaiseError(code);
  return refined;
}

CasComplexDigitsRefineOff::CasComplexDigitsRefineOff() { ++complex_constant::gRefineOff; }

CasComplexDigitsRefineOff::~CasComplexDigitsRefineOff() { --complex_constant::gRefineOff; }

CasNode* CasTurnedBoundedValue(const CasBounds& modulus, std::int64_t p, std::int64_t q) {
  using namespace complex_constant;
  Turn turn{};
  if (!(modulus.low > 0) || !MakeTurn(p, q, &turn)) return nullptr;
  return RoundedForm(Polar(Plain(modulus), turn));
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
