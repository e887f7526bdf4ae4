#include "backup/algebra/kernel/numeric/num_solve.h"

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/numeric/num_break.h"
#include "backup/algebra/kernel/numeric/num_complex.h"
#include "backup/algebra/kernel/numeric/num_real_steps.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"

using namespace num;

namespace {

constexpr int kSolveBreak = 1;
constexpr int kSolveArgument = 8;
constexpr int kSolveOrder = 16;
constexpr int kSolveNotReal = 17;
constexpr int kSolveCantSolve = 27;
constexpr int kLimit = 29;
constexpr int kBoolean = 32;
constexpr int kSolveOverflow = 15;
constexpr int kSolveDomain = 16;
constexpr int kMaxRecoveries = 9;
constexpr int kMaxHalvings = 8;
constexpr int kMaxShrinks = 60;
constexpr int kMaxBracketSteps = 400;
constexpr int kMaxImprovingSteps = 40;
constexpr int kMaxDampings = 50;
constexpr int kMaxDampingMoves = 29;
constexpr int kMaxTrendDoublings = 60;

bool g_solveUsed = false;

// The value of one side at x: 0 and a finite value; kSolveNotReal for a point
// that cannot be used (not real, not finite, or outside a function's domain
// there: a Newton step from near a flat spot of x - cos(x) lands past the
// range of the trigonometric functions, and the search must come back
// from it rather than end); any other code ends the solve.
int EvaluateSide(NumPointFunction& f, const BcdReal& x, BcdReal& value) {
  if (const std::uint16_t brk = NumPollBreak()) return brk;
  BcdComplex v{};
  const CasErrorCode code = f.Evaluate(num::Complex(x), v);
  if (code == kSolveOverflow) {
    BcdMakePlusInfinity(value);
    return kSolveNotReal;
  }
  if (code == kSolveDomain) return kSolveNotReal;
  if (code != 0) return code;
  const BcdKind re = BcdKindOf(v.re);
  if (re == BcdKind::Error) return BcdErrorCode(v.re) == kSolveDomain ? kSolveNotReal : BcdErrorCode(v.re);
  if (re == BcdKind::True || re == BcdKind::False) return kBoolean;
  if (BcdComplexKind(v) != BcdComplexIsReal) return kSolveNotReal;
  value = v.re;
  return re == BcdKind::Finite ? 0 : kSolveNotReal;
}

enum class Outcome { Root, Limit, NextStart, Error };

class Solver {
  // D changes sign between a and b.
  struct SignChange {
    BcdReal a, da, b, db;
  };
  struct Point {
    BcdReal x, d;
  };

 public:
  Solver(NumPointFunction& lhs, NumPointFunction& rhs, const BcdReal& lower, const BcdReal& upper)
      : lhs_(lhs), rhs_(rhs), lower_(lower), upper_(upper) {}

  // L, R and D = L - R at x.
  int Both(const BcdReal& x, BcdReal& l, BcdReal& r, BcdReal& d) {
    std::memset(&r, 0, sizeof r);
    if (const int s = EvaluateSide(lhs_, x, l)) return s;
    if (const int s = EvaluateSide(rhs_, x, r)) return s;
    BcdStatus st = 0;
    d = Sub(l, r, st);
    if (st != 0 || !IsFinite(d)) return kSolveNotReal;
    return 0;
  }

  int D(const BcdReal& x, BcdReal& d) {
    BcdReal l{}, r{};
    return Both(x, l, r, d);
  }

  // The central difference of D at x: 0, kSolveNotReal (not usable), or a code
  // that ends the solve.
  int Derivative(const BcdReal& x, BcdReal& derivative) {
    BcdReal h{};
    BcdStatus st = 0;
    const BcdReal size = Abs(x);
    if (IsZero(x)) {
      h = Pow10(-7);
    } else if (Less(size, Pow10(-93))) {
      h = Pow10(-93);
    } else {
      h = Mul(size, Pow10(-7), st);
    }
    if (const int s = CentralDifference(x, h, derivative)) return s;
    // At x = 3E7 the step is 3, wider than the turns of cos(x): the
    // difference then reads 1 + sin(x) as about 1, and Newton crawls. A
    // step of 1E-3 (or 1E-10 of |x|, far above the last digit) is asked
    // too, and taken where the two disagree.
    const BcdReal fine = Less(Mul(size, Pow10(-10), st), Pow10(-3)) ? Pow10(-3) : Mul(size, Pow10(-10), st);
    if (st != 0 || !Less(fine, h)) return 0;
    BcdReal close{};
    if (CentralDifference(x, fine, close) != 0) return 0;
    const BcdReal apart = Abs(Sub(close, derivative, st));
    if (st == 0 && Less(Mul(Abs(close), Pow10(-2), st), apart) && st == 0) derivative = close;
    return 0;
  }

  // (D(x + h) - D(x - h)) / 2h: 0, kSolveNotReal, or a code that ends the
  // solve.
  int CentralDifference(const BcdReal& x, const BcdReal& h, BcdReal& derivative) {
    BcdStatus st = 0;
    const BcdReal up = Add(x, h, st);
    const BcdReal down = Sub(x, h, st);
    if (st != 0) return kSolveNotReal;
    BcdReal dUp{}, dDown{};
    if (const int s = D(up, dUp)) return s;
    if (const int s = D(down, dDown)) return s;
    derivative = Div(Sub(dUp, dDown, st), Mul(h, Real(2), st), st);
    if (st != 0 || !IsFinite(derivative) || IsZero(derivative)) return kSolveNotReal;
    return 0;
  }

  bool InBounds(const BcdReal& x) {
    const BcdRelation lo = Compare(x, lower_);
    const BcdRelation hi = Compare(x, upper_);
    return lo != BcdRelationError && hi != BcdRelationError && lo != BcdLess && hi != BcdGreater;
  }

  bool SatisfiedExactly(const BcdReal& x) {
    BcdReal l{}, r{}, d{};
    if (Both(x, l, r, d) != 0) return false;
    return SameValue(l, r);
  }

  // An exact snap of x (0, 5 or 10 significant digits), when one exists.
  bool Snap(const BcdReal& x, BcdReal& root) {
    if (Less(Abs(x), Pow10(-13)) && SatisfiedExactly(BcdReal{})) {
      root = BcdReal{};
      return true;
    }
    for (std::uint16_t n : {6, 11}) {
      const BcdReal rounded = Round(x, n);
      if (SatisfiedExactly(rounded)) {
        root = rounded;
        return true;
      }
    }
    return false;
  }

  // Final answer at root with the given status.
  Outcome Answer(const BcdReal& root, int status) {
    BcdReal d{};
    if (Both(root, lhsValue_, rhsValue_, d) != 0) {
      error_ = kSolveCantSolve;
      return Outcome::Error;
    }
    result_ = root;
    status_ = status;
    return status == 0 ? Outcome::Root : Outcome::Limit;
  }

  Outcome Accept(const BcdReal& x) {
    BcdReal root{};
    if (!Snap(x, root)) root = x;
    if (!InBounds(root)) return Outcome::NextStart;
    return Answer(root, 0);
  }

  Outcome FinishAtLimit(const BcdReal& x) {
    BcdReal root{};
    if (Snap(x, root)) {
      if (!InBounds(root)) return Outcome::NextStart;
      return Answer(root, 0);
    }
    if (!InBounds(x)) return Outcome::NextStart;
    return Answer(x, kLimit);
  }

  static bool Opposite(const BcdReal& a, const BcdReal& b) {
    BcdReal sa = a, sb = b;
    const BcdRelation ra = BcdSign(sa), rb = BcdSign(sb);
    return (ra == BcdLess && rb == BcdGreater) || (ra == BcdGreater && rb == BcdLess);
  }

  // D changes sign between a and b: regula falsi with the Illinois halving
  // of the stale end, alternating with bisection.
  // Newton from the convex side of an exponential overshoots by orders of
  // magnitude each step; inside a bracket it cannot. Leaves the best point
  // in (a, da) for the Newton loop to accept.
  Outcome Bracketed(BcdReal a, BcdReal da, BcdReal b, BcdReal db) {
    BcdReal half{};
    BcdMakeHalf(half);
    bool keptA = false;
    narrowed_ = false;
    for (int i = 0; i < kMaxBracketSteps; ++i) {
      BcdStatus st = 0;
      BcdReal c = Sub(b, Div(Mul(db, Sub(b, a, st), st), Sub(db, da, st), st), st);
      const bool inside = st == 0 && IsFinite(c) && Compare(c, a) != Compare(c, b) && !SameValue(c, a) &&
                          !SameValue(c, b);
      st = 0;
      // Every other step bisects, so that a secant pinned to one end (the
      // exponential's far value dwarfs the near one) still halves the width.
      if (!inside || i % 2 == 1) c = Add(Mul(a, half, st), Mul(b, half, st), st);
      if (st != 0 || SameValue(c, a) || SameValue(c, b)) {
        narrowed_ = st == 0;
        break;
      }
      BcdReal dc{};
      const int s = D(c, dc);
      if (s != 0 && s != kSolveNotReal) {
        error_ = s;
        return Outcome::Error;
      }
      if (s != 0) break;
      if (Opposite(dc, db)) {
        a = b;
        da = db;
        keptA = false;
      } else {
        if (keptA) da = Mul(da, half, st);
        keptA = true;
      }
      b = c;
      db = dc;
      const BcdReal width = Abs(Sub(b, a, st));
      if (IsZero(dc) || (st == 0 && !Less(Mul(Abs(b), Pow10(-13), st), width))) {
        narrowed_ = true;
        break;
      }
    }
    BcdReal d{};
    if (D(b, d) != 0) return Outcome::NextStart;
    lastGood_ = b;
    lastGoodD_ = d;
    otherEnd_ = a;
    return Outcome::Root;
  }

  // a and b, a sign change of D narrowed as far as the digits go: a root
  // there rather than a pole or a jump when the step of D across it is no
  // steeper than D around it (its slope over ten such widths either side).
  // Null otherwise: the end of the two where |D| is least.
  std::optional<BcdReal> RootBetween(const BcdReal& a, const BcdReal& b) {
    BcdStatus st = 0;
    BcdReal da{}, db{}, dl{}, dr{};
    if (D(a, da) != 0 || D(b, db) != 0) return std::nullopt;
    if (!IsZero(da) && !IsZero(db) && !Opposite(da, db)) return std::nullopt;
    const BcdReal width = Sub(b, a, st);
    const BcdReal left = Sub(a, Mul(width, Real(10), st), st);
    const BcdReal right = Add(b, Mul(width, Real(10), st), st);
    if (st != 0 || D(left, dl) != 0 || D(right, dr) != 0) return std::nullopt;
    const BcdReal around = Abs(Sub(dr, dl, st));
    const BcdReal across = Add(Abs(da), Abs(db), st);
    // |da| + |db| is the slope times the width for a root; the slope over
    // 21 widths, times 4 widths, leaves room for its curve.
    const BcdReal allowed = Div(Mul(around, Real(4), st), Real(21), st);
    if (st != 0 || Less(allowed, across)) return std::nullopt;
    return Less(Abs(da), Abs(db)) ? a : b;
  }

  // Moves x toward the last good point until both sides evaluate and, when
  // the last good point's value is known, until |D| is below it: a Newton
  // step that overflowed (x·e^x = 1000 from 0 jumps to 1000) would
  // otherwise resume far out on the exponential's flank, from where each
  // step comes back by about one and the step limit ends the search.
  // Halving first, then shrinking tenfold, so that steps of any size come
  // back within a bounded number of tries.
  Outcome Recover(BcdReal& x, BcdReal& d, int& recoveries, bool& recovered) {
    if (++recoveries > kMaxRecoveries) return Outcome::NextStart;
    recovered = true;
    bool usable = false;
    BcdReal usableX{};
    BcdReal usableD{};
    for (int i = 0; i < kMaxHalvings + kMaxShrinks; ++i) {
      BcdStatus st = 0;
      BcdReal keep{};
      if (i < kMaxHalvings) {
        BcdMakeHalf(keep);
      } else {
        keep = Pow10(-1);
      }
      const BcdReal rest = Sub(Real(1), keep, st);
      const BcdReal moved = Round(Add(Mul(x, keep, st), Mul(lastGood_, rest, st), st), 4);
      if (st != 0 || SameValue(moved, x)) break;
      x = moved;
      const int s = D(x, d);
      if (s != 0 && s != kSolveNotReal) {
        error_ = s;
        return Outcome::Error;
      }
      if (s != 0) continue;
      if (!haveLastGoodD_ || Less(Abs(d), Abs(lastGoodD_))) return Outcome::Root;  // go on iterating
      if (Opposite(d, lastGoodD_)) {
        const Outcome o = Bracketed(lastGood_, lastGoodD_, x, d);
        x = lastGood_;
        d = lastGoodD_;
        return o;
      }
      if (!usable) {
        usable = true;
        usableX = x;
        usableD = d;
      }
    }
    if (!usable) return Outcome::NextStart;
    x = usableX;
    d = usableD;
    return Outcome::Root;
  }

  Outcome FromStart(const BcdReal& start) {
    BcdReal x = start;
    BcdReal d{};
    int recoveries = 0;
    bool recovered = false;
    int improving = 0;
    haveLastGoodD_ = false;
    int s = D(x, d);
    if (s != 0 && s != kSolveNotReal) {
      error_ = s;
      return Outcome::Error;
    }
    bool needRecovery = s != 0;
    for (;;) {
      if (needRecovery) {
        const Outcome o = Recover(x, d, recoveries, recovered);
        if (o != Outcome::Root) return o;
        needRecovery = false;
      }
      lastGood_ = x;
      lastGoodD_ = d;
      haveLastGoodD_ = true;
      if (noting_ && !first_) first_ = Point{x, d};
      if (IsZero(d)) return Accept(x);
      BcdReal derivative{};
      s = Derivative(x, derivative);
      if (s != 0) {
        if (s != kSolveNotReal) {
          error_ = s;
          return Outcome::Error;
        }
        needRecovery = true;
        continue;
      }
      BcdStatus st = 0;
      BcdReal next = Sub(x, Div(d, derivative, st), st);
      BcdReal dNext{};
      s = st != 0 ? kSolveNotReal : D(next, dNext);
      if (s != 0) {
        if (s != kSolveNotReal) {
          error_ = s;
          return Outcome::Error;
        }
        if (st == 0) x = next;
        needRecovery = true;
        continue;
      }
      NoteSignChange(x, d, next, dNext);
      if (IsZero(dNext)) return Accept(next);
      // The arithmetic carries 13 digits, so a step of one unit in the last
      // digit (a relative 1E-13 to 1E-12) is as small as a step can be: with
      // a bound of 1E-13 such a step would count as no progress and the
      // damping would throw away a converged root.
      const BcdReal scale = IsZero(x) ? Pow10(-15) : Abs(x);
      const BcdReal relative = Div(Abs(Sub(next, x, st)), scale, st);
      if (st == 0 && Less(relative, Pow10(-12))) return Accept(next);
      if (Less(Abs(dNext), Abs(d))) {
        x = next;
        d = dNext;
        if (++improving >= kMaxImprovingSteps) return recovered ? Outcome::NextStart : FinishAtLimit(x);
        continue;
      }
      BcdReal derivativeNext{};
      s = Derivative(next, derivativeNext);
      if (s != 0 && s != kSolveNotReal) {
        error_ = s;
        return Outcome::Error;
      }
      if (s != 0) return Outcome::NextStart;
      BcdReal a = derivative, b = derivativeNext;
      if (BcdSign(a) != BcdSign(b)) return Outcome::NextStart;
      if (++dampings_ > kMaxDampings) return FinishAtLimit(x);
      bool improved = false;
      for (int move = 0; move < kMaxDampingMoves && !improved; ++move) {
        // Two thirds of the way back toward x.
        next = Add(x, Div(Sub(next, x, st), Real(3), st), st);
        if (st != 0) return Outcome::NextStart;
        s = D(next, dNext);
        if (s != 0 && s != kSolveNotReal) {
          error_ = s;
          return Outcome::Error;
        }
        if (s == 0) NoteSignChange(x, d, next, dNext);
        improved = s == 0 && Less(Abs(dNext), Abs(d));
      }
      if (!improved) return Outcome::NextStart;
      x = next;
      d = dNext;
    }
  }

  // What a start's Newton steps saw: the latest sign change of D between
  // two points they reached (the narrowest), and the point of least |D|.
  void NoteSignChange(const BcdReal& x, const BcdReal& dx, const BcdReal& y, const BcdReal& dy) {
    if (!noting_) return;
    if (Opposite(dx, dy)) seen_ = SignChange{x, dx, y, dy};
    if (!best_ || Less(Abs(dy), Abs(best_->d))) best_ = Point{y, dy};
  }

  // Where every start failed (or one ended at the step limit), the sign
  // changes the starts passed over are narrowed instead: where 1 + sin(x)
  // nearly vanishes, Newton on x - cos(x) = c wanders off and back until
  // the step limit, though its first step from 0 already crossed the root.
  // Only then, so that every root the starts find is found as before.
  Outcome FromSignChanges() {
    Outcome o = Outcome::NextStart;
    for (auto it = signChanges_.rbegin(); it != signChanges_.rend() && o == Outcome::NextStart; ++it)
      o = FromSignChange(*it);
    return o;
  }

  // Then along the trend of each failed start, from its first point toward
  // its least |D|: 0.1x - cos(x) = c turns too often for Newton, while the
  // line through two far points shows where D changes sign. The step to
  // that line's zero doubles until D does.
  Outcome FromTrends() {
    Outcome o = Outcome::NextStart;
    for (auto it = trends_.rbegin(); it != trends_.rend() && o == Outcome::NextStart; ++it) {
      BcdStatus st = 0;
      const Point& from = it->first;
      const Point& to = it->second;
      BcdReal step = Div(Mul(Sub(to.x, from.x, st), to.d, st), Sub(from.d, to.d, st), st);
      for (int i = 0; i < kMaxTrendDoublings && st == 0 && IsFinite(step); ++i) {
        const BcdReal y = Add(to.x, step, st);
        BcdReal dy{};
        if (st != 0 || !InBounds(y)) break;
        const int s = D(y, dy);
        if (s == kSolveBreak) {
          error_ = s;
          return Outcome::Error;
        }
        if (s != 0) break;
        if (IsZero(dy) || Opposite(to.d, dy)) {
          o = FromSignChange(SignChange{to.x, to.d, y, dy});
          break;
        }
        step = Mul(step, Real(2), st);
      }
    }
    return o;
  }

  // One sign change narrowed, then polished by Newton from the point found:
  // Root, Error for a break, else NextStart with the search's state as it
  // was. The point must have come down from both ends, which a pole
  // between them does not.
  Outcome FromSignChange(const SignChange& change) {
    const bool noting = noting_;
    const int dampings = dampings_;
    const int error = error_;
    noting_ = false;
    dampings_ = 0;
    Outcome o = Bracketed(change.a, change.da, change.b, change.db);
    if (o == Outcome::Root) {
      const BcdReal a = otherEnd_, b = lastGood_;
      const bool narrowed = narrowed_;
      o = Less(Abs(lastGoodD_), Abs(change.da)) && Less(Abs(lastGoodD_), Abs(change.db)) ? FromStart(lastGood_)
                                                                                         : Outcome::NextStart;
      // Far out (x near 5E10, where a unit in the last digit is 0.01) the
      // sign change may lie between neighbouring values from the start, so
      // that |D| cannot come down from its ends, and Newton's differences
      // span turns of cos(x): the sign change narrowed to the last digit is
      // then the root as far as the digits tell.
      if (o == Outcome::NextStart && narrowed)
        if (const std::optional<BcdReal> root = RootBetween(a, b)) o = Accept(*root);
    }
    noting_ = noting;
    dampings_ = dampings;
    if (o == Outcome::Root || (o == Outcome::Error && error_ == kSolveBreak)) return o;
    // An error met here (a point of no value past an end, say) is not the
    // search's: it ends as the starts left it.
    error_ = error;
    return Outcome::NextStart;
  }

  int Run(const BcdReal& start, BcdReal& result, BcdReal& lhsValue, BcdReal& rhsValue) {
    std::vector<BcdReal> starts;
    if (IsFinite(start)) starts.push_back(start);
    starts.push_back(BcdReal{});
    for (std::int16_t e : {-5, -50}) {
      starts.push_back(Pow10(e));
      BcdReal negative = Pow10(e);
      BcdNegate(negative);
      starts.push_back(negative);
    }
    starts.push_back(Pow10(7));
    BcdReal minus7 = Pow10(7);
    BcdNegate(minus7);
    starts.push_back(minus7);
    BcdStatus st = 0;
    BcdReal half{};
    BcdMakeHalf(half);
    const BcdReal midpoint = Add(Mul(lower_, half, st), Mul(upper_, half, st), st);
    const BcdReal limit = Mul(Real(9), Pow10(299), st);
    for (const BcdReal& b : {upper_, lower_, midpoint}) {
      if (IsFinite(b) && Less(Abs(b), limit)) starts.push_back(b);
    }
    for (const BcdReal& s : starts) {
      lastGood_ = BcdReal{};
      seen_.reset();
      first_.reset();
      best_.reset();
      Outcome o = FromStart(s);
      if (seen_) signChanges_.push_back(*seen_);
      if (first_ && best_ && !Opposite(first_->d, best_->d) && Less(Abs(best_->d), Abs(first_->d)))
        trends_.push_back({*first_, *best_});
      if (o == Outcome::Limit) {
        const BcdReal limitResult = result_, limitLhs = lhsValue_, limitRhs = rhsValue_;
        const int limitStatus = status_;
        const Outcome retried = FromSignChanges();
        if (retried == Outcome::Root || retried == Outcome::Error) {
          o = retried;
        } else {
          result_ = limitResult;
          lhsValue_ = limitLhs;
          rhsValue_ = limitRhs;
          status_ = limitStatus;
        }
      }
      if (o == Outcome::Root || o == Outcome::Limit) {
        result = result_;
        lhsValue = lhsValue_;
        rhsValue = rhsValue_;
        return status_;
      }
      if (o == Outcome::Error) {
        result = Error(static_cast<std::uint16_t>(error_));
        return error_;
      }
    }
    Outcome retried = FromSignChanges();
    if (retried == Outcome::NextStart) retried = FromTrends();
    if (retried == Outcome::Root) {
      result = result_;
      lhsValue = lhsValue_;
      rhsValue = rhsValue_;
      return status_;
    }
    if (retried == Outcome::Error) {
      result = Error(static_cast<std::uint16_t>(error_));
      return error_;
    }
    result = Error(kSolveCantSolve);
    lhsValue = BcdReal{};
    rhsValue = BcdReal{};
    return kSolveCantSolve;
  }

 private:
  NumPointFunction& lhs_;
  NumPointFunction& rhs_;
  BcdReal lower_;
  BcdReal upper_;
  BcdReal lastGood_{};
  BcdReal lastGoodD_{};
  bool haveLastGoodD_ = false;
  std::optional<SignChange> seen_;
  std::optional<Point> first_;
  std::optional<Point> best_;
  std::vector<SignChange> signChanges_;
  std::vector<std::pair<Point, Point>> trends_;
  bool noting_ = true;
  // The last bracket: its end opposite lastGood_, and whether it ended
  // narrowed as far as the digits go (or on a zero), not at its step limit.
  BcdReal otherEnd_{};
  bool narrowed_ = false;
  int dampings_ = 0;
  int error_ = 0;
  int status_ = 0;
  BcdReal result_{};
  BcdReal lhsValue_{};
  BcdReal rhsValue_{};
};

// Infinite bounds become +-9E299.
BcdReal Clamp(const BcdReal& bound) {
  const BcdKind k = BcdKindOf(bound);
  if (k != BcdKind::PlusInfinity && k != BcdKind::MinusInfinity) return bound;
  BcdStatus st = 0;
  BcdReal limit = Mul(Real(9), Pow10(299), st);
  if (k == BcdKind::MinusInfinity) BcdNegate(limit);
  return limit;
}

}  // namespace

void NumClearSolveUsed() { g_solveUsed = false; }
bool NumSolveUsed() { return g_solveUsed; }

int NumSolveEquation(NumPointFunction& lhs, NumPointFunction& rhs, const BcdReal& lower, const BcdReal& upper,
                     int unit, int complexMode, const BcdReal& start, BcdReal& result, BcdReal& lhsValue,
                     BcdReal& rhsValue) {
  num::BusyPeriod busy;
  g_solveUsed = true;
  for (const BcdReal* bound : {&lower, &upper}) {
    const BcdKind k = BcdKindOf(*bound);
    if (k == BcdKind::True || k == BcdKind::False) {
      result = Error(kSolveArgument);
      return kSolveArgument;
    }
    if (k == BcdKind::Error) {
      result = *bound;
      return BcdErrorCode(*bound);
    }
    if (k == BcdKind::Undefined) {
      result = Error(kSolveOrder);
      return kSolveOrder;
    }
  }
  const BcdRelation order = Compare(lower, upper);
  if (order != BcdLess) {
    result = Error(kSolveOrder);
    return kSolveOrder;
  }
  cas::ModeScope mode(unit, complexMode);
  // a*x - cos(x) = c has its root past 5E7 pi for c past about 1.6E8.
  cas::WideRadiansScope wide;
  Solver solver(lhs, rhs, Clamp(lower), Clamp(upper));
  return solver.Run(start, result, lhsValue, rhsValue);
}
