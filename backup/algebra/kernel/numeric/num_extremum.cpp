// The minimum or maximum of an expression over an interval: a scan of a
// grid of about a hundred to a thousand points whose step is a power of
// ten, then refinement around the best point by tenths of the step.

#include <cstring>

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/numeric/num_break.h"
#include "backup/algebra/kernel/numeric/num_complex.h"
#include "backup/algebra/kernel/numeric/num_real_steps.h"
#include "backup/algebra/kernel/numeric/num_solve.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"

using namespace num;

namespace {

constexpr int kArgument = 8;
constexpr int kOrder = 16;
constexpr int kCantSolve = 27;
constexpr int kOverflow = 15;
constexpr int kDomain = 16;
constexpr int kNotReal = 17;
constexpr int kMaxGridPoints = 2000;

enum class Sample { Usable, Unusable, Ends };

class Search {
 public:
  Search(int mode, NumPointFunction& f) : maximum_(mode == 1), f_(f) {}

  // Evaluates f at x. Ends: the search is over with (x, value) as the
  // answer and status_ set.
  Sample At(const BcdReal& x, BcdReal& value) {
    if (const std::uint16_t brk = NumPollBreak()) return End(x, Error(brk), brk);
    BcdComplex v{};
    const CasErrorCode code = f_.Evaluate(num::Complex(x), v);
    if (code == kOverflow || code == kDomain || code == kNotReal) return Sample::Unusable;
    if (code != 0) return End(x, Error(code), code);
    const BcdKind k = BcdKindOf(v.re);
    if (k == BcdKind::Error) {
      const std::uint16_t c = BcdErrorCode(v.re);
      if (c == kOverflow || c == kDomain || c == kNotReal) return Sample::Unusable;
      return End(x, v.re, c);
    }
    if (k == BcdKind::Undefined) return End(x, v.re, 0);
    if (k == BcdKind::True || k == BcdKind::False) return End(x, Error(32), 32);
    if (BcdComplexKind(v) != BcdComplexIsReal) return Sample::Unusable;
    if ((k == BcdKind::MinusInfinity && !maximum_) || (k == BcdKind::PlusInfinity && maximum_)) {
      return End(x, v.re, 0);
    }
    if (k != BcdKind::Finite) return Sample::Unusable;
    value = v.re;
    return Sample::Usable;
  }

  // At an infinite bound only the infinity the search looks for ends it
  // (-infinity for a minimum, +infinity for a maximum); any other value,
  // undefined ones such as infinity minus infinity included, lets the
  // bound be replaced by a finite one. A break ends it too.
  bool EndsAtInfinity(const BcdReal& x) {
    if (const std::uint16_t brk = NumPollBreak()) {
      End(x, Error(brk), brk);
      return true;
    }
    BcdComplex v{};
    if (f_.Evaluate(num::Complex(x), v) != 0 || BcdComplexKind(v) != BcdComplexIsReal) return false;
    const BcdKind k = BcdKindOf(v.re);
    if ((k == BcdKind::MinusInfinity && !maximum_) || (k == BcdKind::PlusInfinity && maximum_)) {
      End(x, v.re, 0);
      return true;
    }
    return false;
  }

  // Whether a is better than b; with ties when later points win.
  bool Better(const BcdReal& a, const BcdReal& b, bool ties) const {
    const BcdRelation r = Compare(a, b);
    if (r == BcdRelationError) return false;
    if (ties && r == BcdEqual) return true;
    return maximum_ ? r == BcdGreater : r == BcdLess;
  }

  Sample End(const BcdReal& x, const BcdReal& value, int status) {
    x_ = x;
    value_ = value;
    status_ = status;
    return Sample::Ends;
  }

  bool maximum_;
  NumPointFunction& f_;
  BcdReal x_{};
  BcdReal value_{};
  int status_ = 0;
};

int Fail(BcdReal& x, BcdReal& value, const BcdReal& error) {
  x = error;
  value = error;
  return BcdErrorCode(error);
}

}  // namespace

int NumFindExtremum(int mode, NumPointFunction& f, const BcdReal& lower, const BcdReal& upper, const BcdReal& digits,
                    int unit, int complexMode, BcdReal& x, BcdReal& value) {
  num::BusyPeriod busy;
  for (const BcdReal* bound : {&lower, &upper}) {
    if (BcdKindOf(*bound) == BcdKind::Error) return Fail(x, value, *bound);
  }
  for (const BcdReal* bound : {&lower, &upper}) {
    const BcdKind k = BcdKindOf(*bound);
    if (k == BcdKind::True || k == BcdKind::False || k == BcdKind::Undefined) return Fail(x, value, Error(kArgument));
  }
  if (Compare(lower, upper) != BcdLess) return Fail(x, value, Error(kOrder));
  std::int32_t depth = 0;
  {
    BcdReal d = digits;
    std::int16_t n = 0;
    if (!IsFinite(d) || BcdIsNonInteger(d) || BcdToInt16(d, n) != 0 || n < 1 || n > 9) {
      return Fail(x, value, Error(kArgument));
    }
    depth = n;
  }
  cas::ModeScope modeScope(unit, complexMode);
  Search search(mode, f);

  BcdStatus st = 0;
  const BcdReal limit = Mul(Real(9), Pow10(299), st);
  BcdReal a = lower;
  BcdReal b = upper;
  for (BcdReal* bound : {&a, &b}) {
    const BcdKind k = BcdKindOf(*bound);
    if (k != BcdKind::PlusInfinity && k != BcdKind::MinusInfinity) continue;
    if (search.EndsAtInfinity(*bound)) {
      x = search.x_;
      value = search.value_;
      return search.status_;
    }
    *bound = limit;
    if (k == BcdKind::MinusInfinity) BcdNegate(*bound);
  }

  // The grid step: the power of ten not above (b - a) / 100.
  const BcdReal span = Sub(Div(b, Real(100), st), Div(a, Real(100), st), st);
  if (st != 0 || !IsFinite(span)) return Fail(x, value, Error(kCantSolve));
  BcdReal step = Pow10(BcdExponent(span));
  BcdReal widthSteps = Div(Sub(b, a, st), step, st);
  BcdIntPart(widthSteps);
  std::int32_t count = 0;
  if (st != 0 || BcdToInt32(widthSteps, count) != 0 || count > kMaxGridPoints) {
    return Fail(x, value, Error(kCantSolve));
  }

  bool found = false;
  BcdReal bestX{}, bestValue{};
  // Samples one point; false when the search ends there.
  auto consider = [&](const BcdReal& point) {
    BcdReal v{};
    const Sample s = search.At(point, v);
    if (s == Sample::Ends) return false;
    if (s == Sample::Usable && (!found || search.Better(v, bestValue, false))) {
      found = true;
      bestX = point;
      bestValue = v;
    }
    return true;
  };
  auto ended = [&] {
    x = search.x_;
    value = search.value_;
    return search.status_;
  };
  for (std::int32_t i = 0; i <= count; ++i) {
    const BcdReal point = Add(a, Mul(Real(i), step, st), st);
    if (st != 0) return Fail(x, value, Error(kCantSolve));
    if (!consider(point)) return ended();
  }
  // The upper end is a candidate too, though the grid falls short of it
  // when the width is not a whole number of steps.
  if (Less(Add(a, Mul(Real(count), step, st), st), b) && st == 0 && !consider(b)) return ended();
  if (!found) return Fail(x, value, Error(kCantSolve));

  // Refinement by tenths of the step around the best point.
  for (;;) {
    step = Div(step, Real(10), st);
    if (st != 0) break;
    if (BcdExponent(step) < -depth) break;
    if (Less(step, Mul(Abs(bestX), Pow10(-16), st))) break;
    const BcdReal centre = bestX;
    for (std::int32_t j = -10; j <= 10; ++j) {
      if (j == 0) continue;
      const BcdReal point = Add(centre, Mul(Real(j), step, st), st);
      if (st != 0) break;
      if (Less(point, a) || Less(b, point)) continue;
      BcdReal v{};
      const Sample s = search.At(point, v);
      if (s == Sample::Ends) {
        x = search.x_;
        value = search.value_;
        return search.status_;
      }
      if (s == Sample::Usable && search.Better(v, bestValue, true)) {
        bestX = point;
        bestValue = v;
      }
    }
    if (st != 0) break;
  }
  x = bestX;
  value = bestValue;
  return 0;
}
