// Crossing and extremum searches over the screen grid, Newton refinement
// and central-difference derivatives.

#include "backup/apps/graph/analysis/graph_solve_search.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/apps/graph/analysis/graph_exact_jump.h"
#include "backup/apps/graph/analysis/graph_exact_text.h"
#include "backup/apps/graph/analysis/graph_solve_side.h"
#include "backup/apps/graph/analysis/graph_varying_part.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_engine_slope.h"
#include "backup/apps/graph/view/graph_slopes.h"
#include "backup/apps/graph/view/graph_trace_eval.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/shell/shell_break.h"

using namespace graphbcd;

namespace {

constexpr int kSearchNotFound = 21;
// Grid steps of a run whose exact signs are read (a view holds 155).
constexpr int kMaxRunSamples = 160;
// How far RunSideEnd looks for the exact sign's change, in x's last digits.
constexpr int kMaxExactDigits = 1 << 24;
// The fewest points at which a run's exact signs are read.
constexpr int kMinRunSamples = 32;
constexpr int kSearchCantSolve = 27;
constexpr int kRangeError = 28;
constexpr int kSearchBreak = 1;
constexpr int kMaxIterations = 100;
constexpr int kMaxFailures = 9;
constexpr int kMaxHalvings = 9;
constexpr int kMaxDampingPasses = 50;
constexpr int kMaxShrinks = 30;
constexpr int kMaxGridSteps = 32766;

// How many times the moves beside it a step between two neighbouring
// digits of x must change the exact values to be a jump, not a root.
constexpr int kStepAcrossDigits = 2;
// How far from a root StepBetweenDigits looks for the exact sign change,
// in x's last digits.
constexpr int kStepSearchDigits = 6;
// How many of a digit's moves a root's value may hold (see NearestToCrossing).
constexpr int kMovesAcrossADigit = 32;
// How many of the edge's 13-digit units a crossing may lie from an edge of
// the view and still be judged by the values there.
constexpr int kEdgeDigits = 4;
// The fewest digits a root read 0 over a run of values is cut to.
constexpr int kLeastRunDigits = 10;
// How far NearestDigits follows the values down, in x's last digits.
constexpr int kMaxDigitWalk = 4;

const BcdReal& OneE6() { static const BcdReal v = PowerOfTen(-6); return v; }
const BcdReal& OneE12() { static const BcdReal v = PowerOfTen(-12); return v; }
const BcdReal& OneE13() { static const BcdReal v = PowerOfTen(-13); return v; }
const BcdReal& OneE15() { static const BcdReal v = PowerOfTen(-15); return v; }

BcdReal Abs(const BcdReal& a) { return BcdValAbs(a); }

// Sign classes: -1, 0, 1 for finite values, 2 for anything else.
int SignClass(const BcdReal& v) { return Finite(v) ? BcdValSign(v) : 2; }

BcdReal Half(const BcdReal& a) { return Div(a, Int(2)); }

BcdReal Round(const BcdReal& a, int digits) { return BcdValRound(a, digits); }

BcdReal NearestInteger(const BcdReal& a) {
  BcdReal r = Add(a, Half(Int(1)));
  BcdFloor(r);
  return r;
}

// Whether finer rounds to shown at shown's own significant digits.
bool Keeps(const BcdReal& finer, const BcdReal& shown) {
  if (!Finite(finer) || !Finite(shown)) return false;
  for (int digits = 1; digits <= 15; ++digits) {
    if (BcdValIsZero(Sub(BcdValRound(shown, digits), shown)) == 0) continue;
    return BcdValIsZero(Sub(BcdValRound(finer, digits), shown)) != 0;
  }
  return false;
}

bool Exactly(const BcdReal& v, int n) { return Finite(v) && BcdValIsZero(Sub(v, Int(n))) != 0; }

BcdReal ReadStored(int slot) {
  ViewWindowRecord r{};
  GraphLoadViewWindow(r);
  return r.v[slot];
}

// Golden sections of [a, b] towards its lower value: c and d are the inner
// points, vc and vd their values, read by the caller's function.
struct GoldenSections {
  BcdReal a, b, c, d, vc{}, vd{};

  static BcdReal Ratio() { return Div(Int(381966), Int(1000000)); }

  template <class Read>
  int Start(const BcdReal& lower, const BcdReal& upper, Read read) {
    a = lower;
    b = upper;
    c = Add(a, Mul(Sub(b, a), Ratio()));
    d = Sub(b, Mul(Sub(b, a), Ratio()));
    if (const int code = read(c, &vc); code != 0) return code;
    return read(d, &vd);
  }

  // Keeps the side of the lower value and reads the one new point.
  template <class Read>
  int Narrow(bool leftLower, Read read) {
    if (leftLower) {
      b = d;
      d = c;
      vd = vc;
      c = Add(a, Mul(Sub(b, a), Ratio()));
      return read(c, &vc);
    }
    a = c;
    c = d;
    vc = vd;
    d = Sub(b, Mul(Sub(b, a), Ratio()));
    return read(d, &vd);
  }
};

}  // namespace

bool GraphRelativelyClose(const BcdReal& previous, const BcdReal& x) {
  if (!Finite(previous) || !Finite(x)) return false;
  if (IsZero(previous)) return IsZero(x);
  return Less(Abs(Div(Sub(previous, x), previous)), OneE6());
}

BcdReal GraphNoSolution() { return ErrorValue(3); }
bool GraphIsNoSolution(const BcdReal& v) { return IsErrorValue(v, 3); }

GraphSolveSearch::GraphSolveSearch(GraphView& view, int item, int member, int secondItem, int secondMember)
    : item_(view.Item(item)), member_(member) {
  parameter_ = (item_.flags & kItemPolar) != 0;
  CasErrorCode code = 0;
  compiled_ = AppCompileFunctionText(item_.text.c_str(), AppHeapAllocate, &code);
  if (compiled_ == nullptr) compileError_ = code != 0 ? code : 2;
  if (secondItem >= 0 && compileError_ == 0) {
    second_ = &view.Item(secondItem);
    secondMember_ = secondMember;
    secondCompiled_ = AppCompileFunctionText(second_->text.c_str(), AppHeapAllocate, &code);
    if (secondCompiled_ == nullptr) compileError_ = code != 0 ? code : 2;
  }
  PrepareGrid();
  if (second_ != nullptr && compileError_ == 0) PrepareDifference();
}

GraphSolveSearch::~GraphSolveSearch() {
  AppHeapRelease(compiled_);
  AppHeapRelease(secondCompiled_);
  AppHeapRelease(levelCompiled_);
  AppHeapRelease(differenceCompiled_);
}

void GraphSolveSearch::PrepareGrid() {
  if (parameter_) {
    const BcdReal tmin = ReadStored(kViewTMin);
    const BcdReal tmax = ReadStored(kViewTMax);
    step_ = Abs(ReadStored(kViewTStep));
    closeness_ = Half(step_);
    // The drawing steps from tmin towards tmax, so a range that runs down
    // (a negative step) turns left and right round.
    reversed_ = Less(tmax, tmin);
    lowBound_ = Less(tmax, tmin) ? tmax : tmin;
    highBound_ = Less(tmax, tmin) ? tmin : tmax;
    return;
  }
  lowBound_ = ReadStored(kViewXMin);
  highBound_ = ReadStored(kViewXMax);
  step_ = Div(Sub(highBound_, lowBound_), Int(154));
  closeness_ = Half(ReadStored(kViewYDot));
}

int GraphSolveSearch::WalkDirection(int key) const {
  if (!reversed_) return key;
  return key == kKeyRight ? kKeyLeft : key == kKeyLeft ? kKeyRight : key;
}

BcdReal GraphSolveSearch::Bound(int direction) const { return direction == kKeyRight ? highBound_ : lowBound_; }

int GraphSolveSearch::Value(const BcdReal& x, BcdReal* value) {
  const int member = (item_.flags & kItemList) != 0 ? member_ : 0;
  return GraphEvalCompiled(compiled_, parameter_ ? kGraphThetaName : "x", x, member, value);
}

int GraphSolveSearch::TypedValue(const BcdReal& x, BcdReal* value) {
  if (const int code = Value(x, value); code != 0) return code;
  if (Finite(*value)) *value = Round(*value, 13);
  const std::string text = second_ == nullptr ? ExactText() : std::string();
  if (text.empty()) return 0;
  // As Main works f|x=value: a rational answer is right to every digit;
  // another is approximated only at its end. The compiled value may have
  // lost its last digits to a cancellation ((x + 1/3) 3 - 3x at 2 reads
  // 0.999999999999). Shown to the 13 digits Main shows.
  BcdReal exact{};
  if (const int code = GraphExactValue(text, "x", x, &exact); code != 0) return code;
  // The engine's answer shows the digits the exact value's bounds fix,
  // where the compiled steps keep noise (sin 2x beside a quarter turn read
  // -2.07E-13 for -6.76E-15; 1 - sin x at 90.0000039 degrees read 0): the
  // value the number table shows for the same x.
  if (!Finite(exact)) {
    if (const int code = GraphEngineValue(text, "x", x, &exact); code != 0) return code;
  }
  if (Finite(exact)) *value = Round(exact, 13);
  return 0;
}

int GraphSolveSearch::Difference(const BcdReal& x, const BcdReal& target, BcdReal* v, BcdReal* size) {
  BcdReal f{};
  if (const int code = Value(x, &f); code != 0) return code;
  BcdReal g = target;
  if (second_ != nullptr) {
    const int member = (second_->flags & kItemList) != 0 ? secondMember_ : 0;
    if (const int code = GraphEvalCompiled(secondCompiled_, "x", x, member, &g); code != 0) return code;
    *v = Finite(f) && Finite(g) ? DecimalSub(f, g) : ErrorValue(3);
  } else {
    // On the decimal digits: a target typed to 14 digits or more keeps
    // them (x + 1 against 1.0000000000001 crosses at 1E-13).
    *v = Finite(f) ? (IsZero(target) ? f : DecimalSub(f, target)) : f;
  }
  // The exact difference only where the graphs have a value: its
  // cancelling may have lifted a gap of theirs (sqrt(x) + 1 against
  // sqrt(x) leaves 1). x-Cal's is of the typed target, not of 0 (the slope).
  BcdReal exact{};
  if (Finite(*v) && differenceCompiled_ != nullptr && (second_ != nullptr || !IsZero(target)) &&
      GraphEvalCompiled(differenceCompiled_, "x", x, 0, &exact) == 0 && Finite(exact)) {
    *v = exact;
  }
  if (size != nullptr && Finite(*v)) *size = Less(Abs(f), Abs(g)) ? Abs(g) : Abs(f);
  return 0;
}

int GraphSolveSearch::DifferenceSlope(const BcdReal& x, const BcdReal& target, BcdReal* s) {
  const BcdReal h = GraphDerivativeStep(x);
  BcdReal up{};
  BcdReal down{};
  if (const int code = Difference(Add(x, h), target, &up); code != 0) return code;
  if (const int code = Difference(Sub(x, h), target, &down); code != 0) return code;
  if (!Finite(up) || !Finite(down) || !Finite(h)) {
    BcdMakeUndefined(*s);
    return 0;
  }
  *s = Div(Sub(up, down), Mul(Int(2), h));
  return 0;
}

int GraphSolveSearch::Slope(const BcdReal& x, BcdReal* slope) { return DifferenceSlope(x, Int(0), slope); }

int GraphSolveSearch::CheckedDerivative(const BcdReal& x, GraphDerivative* d) {
  PrepareLevel();
  if (const int code = GraphExtrapolatedDerivative(x, 1, ValueEval(), d); code != 0) return code;
  if (parameter_ || (item_.flags & kItemList) != 0) return 0;
  return GraphEngineCheck(levelText_, "x", x, d);
}

int GraphSolveSearch::SettledSlope(const BcdReal& x, BcdReal* slope) {
  GraphDerivative d;
  if (const int code = GraphExtrapolatedDerivative(x, 1, ValueEval(), &d); code != 0) return code;
  if (d.ok) {
    *slope = GraphRoundToError(d.value, d.error);
  } else {
    BcdMakeUndefined(*slope);
  }
  return 0;
}

int GraphSolveSearch::Level(const BcdReal& x, BcdReal* value) {
  if (levelCompiled_ == nullptr) return Value(x, value);
  const int member = (item_.flags & kItemList) != 0 ? member_ : 0;
  return GraphEvalCompiled(levelCompiled_, "x", x, member, value);
}

namespace {

// The compiled form of an engine text; null where it does not compile.
std::uint8_t* CompileEngineText(const std::string& text) {
  CalcString tokens;
  int status = 0;
  TokStringToTokenForm(tokens, CalcString(text.c_str()), &status);
  if (status != 0 || tokens.Text()[0] == '\0') return nullptr;
  CasErrorCode code = 0;
  return AppCompileFunctionText(tokens.Text(), AppHeapAllocate, &code);
}

// Whether the text names the variable x (as a whole name, not inside xc).
bool NamesX(const std::string& t) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto b = static_cast<unsigned char>(t[i]);
    if (b >= 0x80) {
      ++i;
      continue;
    }
    if (std::isalpha(b) == 0) continue;
    std::size_t end = i;
    while (end < t.size() && static_cast<unsigned char>(t[end]) < 0x80 &&
           (std::isalnum(static_cast<unsigned char>(t[end])) != 0 || t[end] == '_')) {
      ++end;
    }
    if (t.compare(i, end - i, "x") == 0) return true;
    i = end - 1;
  }
  return false;
}

// Whether the text calls a function the engine may simplify with x left
// free as if it had no break (mod(x, 3) - 1/2 comes back as x - 1/2).
bool HoldsBreak(const std::string& t) {
  for (const char* name : {"mod(", "frac(", "int(", "intg(", "signum(", "abs(", "max(", "min(", "floor(", "ceil(",
                           "round(", "piecewise(", "rand", "{", "|"}) {
    if (t.find(name) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

bool GraphSolveSearch::ConstantTerm(const std::string& term) {
  if (NamesX(term)) return false;
  std::uint8_t* compiled = CompileEngineText(term);
  if (compiled == nullptr) return false;
  // A stored name holds a number when it reads the same across the view.
  bool constant = true;
  BcdReal first{};
  const BcdReal points[3] = {lowBound_, Half(Add(lowBound_, highBound_)), highBound_};
  for (int i = 0; i < 3 && constant; ++i) {
    BcdReal v{};
    const int code = GraphEvalCompiled(compiled, "x", points[i], 0, &v);
    constant = code == 0 && Finite(v) && (i == 0 || BcdValIsZero(Sub(v, first)) != 0);
    if (i == 0) first = v;
  }
  AppHeapRelease(compiled);
  return constant;
}

void GraphSolveSearch::PrepareLevel() {
  if (levelPrepared_) return;
  levelPrepared_ = true;
  levelText_ = GraphEngineText(item_.text);
  if (parameter_) return;
  const std::string varying =
      GraphVaryingPart(levelText_, [this](const std::string& term) { return ConstantTerm(term); });
  if (varying.empty()) return;
  levelCompiled_ = CompileEngineText(varying);
  if (levelCompiled_ != nullptr) levelText_ = varying;
}

void GraphSolveSearch::SetTypedTarget(const std::string& typed) {
  typedTarget_ = typed;
  if (second_ == nullptr && !typed.empty() && compileError_ == 0) PrepareDifference();
}

void GraphSolveSearch::PrepareDifference() {
  const std::string text = ExactText();
  if (text.empty() || differenceCompiled_ != nullptr) return;
  // The decimals as fractions, so the engine cancels them exactly.
  const std::string f = GraphExactDecimals(GraphEngineText(item_.text));
  const std::string g = GraphExactDecimals(second_ != nullptr ? GraphEngineText(second_->text) : typedTarget_);
  if (HoldsBreak(f) || HoldsBreak(g)) return;
  std::string difference;
  if (GraphEngineAnswerText("(" + f + ")-(" + g + ")", &difference) != 0 || !NamesX(difference) ||
      HoldsBreak(difference)) {
    return;
  }
  differenceCompiled_ = CompileEngineText(difference);
}

GraphComponentEval GraphSolveSearch::ValueEval() {
  return [this](const BcdReal& at, double* values) {
    BcdReal f{};
    const int code = Level(at, &f);
    values[0] = Finite(f) ? BcdToDouble(f) : std::numeric_limits<double>::quiet_NaN();
    return code;
  };
}

int GraphSolveSearch::SettleExtremum(const BcdReal& lo, const BcdReal& hi, BcdReal* x, bool* settled,
                                     bool checked) {
  *settled = false;
  const GraphComponentEval eval = ValueEval();
  const auto derivative = [&](double at, GraphDerivative* d) {
    BcdReal t{};
    BcdFromDouble(at, t);
    return checked ? CheckedDerivative(t, d) : GraphExtrapolatedDerivative(t, 1, eval, d);
  };
  double a = BcdToDouble(lo);
  double b = BcdToDouble(hi);
  GraphDerivative da, db;
  if (const int code = derivative(a, &da); code != 0) return code;
  if (const int code = derivative(b, &db); code != 0) return code;
  if (!da.ok || !db.ok || !((da.value < 0 && db.value > 0) || (da.value > 0 && db.value < 0))) return 0;
  const double curvature = std::fabs(db.value - da.value) / (b - a);
  // Regula falsi, the Illinois way: the end that stays has its value halved.
  double c = a;
  GraphDerivative dc = da;
  double fa = da.value;
  double fb = db.value;
  int kept = 0;
  for (int i = 0; i < 80 && b - a > 1e-13 * std::max(std::fabs(a), std::fabs(b)); ++i) {
    if (ShellPollBreak() != 0) return kSearchBreak;
    c = b - fb * (b - a) / (fb - fa);
    if (!(c > a && c < b)) c = (a + b) / 2;
    if (const int code = derivative(c, &dc); code != 0) return code;
    if (!dc.ok) {
      // Between slopes of opposite signs the engine finds none only at a
      // cusp (abs(x - 1/3) + 1E8), within the rounding of c: the extremum.
      if (!checked) return 0;
      const BcdReal rounded = GraphRoundToError(c, 1e-11 * std::max(1.0, std::fabs(c)));
      if (!Finite(rounded) || Less(rounded, lo) || Less(hi, rounded)) return 0;
      *x = rounded;
      *settled = true;
      return 0;
    }
    if (std::fabs(dc.value) <= dc.error) break;
    if ((dc.value < 0) == (fa < 0)) {
      a = c;
      fa = dc.value;
      if (kept == -1) fb /= 2;
      kept = -1;
    } else {
      b = c;
      fb = dc.value;
      if (kept == 1) fa /= 2;
      kept = 1;
    }
  }
  if (!(curvature > 0)) return 0;
  // Where the derivative is lost in its error, x is known to error / f'',
  // up to its own 13 digits: far out a top narrower than the readout's 10
  // digits would drop x off it (-(x - (10^7 + 1/3))^2 * 10^6 + 5).
  double error = std::max(dc.error, std::fabs(dc.value)) / curvature;
  // Nor may the rounding move y off the top: f'' d^2 / 2 stays below y's
  // last digit (-(x - (10^6 + 1/3))^2 * 10^6 + 5 settles x to 1E-7).
  BcdReal at{};
  BcdFromDouble(c, at);
  // The graph's own y, whose last digit the readout shows: not the part
  // that Max and Min compare.
  BcdReal y{};
  if (const int code = Value(at, &y); code != 0) return code;
  const double top = Finite(y) ? BcdToDouble(y) : std::numeric_limits<double>::quiet_NaN();
  if (std::isfinite(top) && top != 0) error = std::min(error, std::sqrt(2e-13 * std::fabs(top) / curvature) / 20);
  const BcdReal rounded = GraphRoundToError(c, error, nullptr, nullptr, 13);
  if (!Finite(rounded) || Less(rounded, lo) || Less(hi, rounded)) return 0;
  *x = rounded;
  *settled = true;
  return 0;
}

int GraphSolveSearch::SettleFlatTop(const BcdReal& lo, const BcdReal& hi, const BcdReal& best, int claimed,
                                    BcdReal* x) {
  if (IsZero(best)) return 0;
  BcdReal top{};
  if (const int code = Level(best, &top); code != 0) return code;
  if (!Finite(top)) return 0;
  // The edges of the stretch around best whose values equal top, by
  // halving between a point on it and one off it.
  BcdReal edges[2] = {best, best};
  const BcdReal ends[2] = {lo, hi};
  for (int side = 0; side < 2; ++side) {
    BcdReal off = ends[side];
    BcdReal f{};
    if (const int code = Level(off, &f); code != 0) return code;
    if (Finite(f) && BcdValIsZero(Sub(f, top)) != 0) {
      edges[side] = off;
      continue;
    }
    for (int i = 0; i < 60; ++i) {
      const BcdReal middle = Half(Add(edges[side], off));
      if (BcdValIsZero(Sub(middle, edges[side])) != 0 || BcdValIsZero(Sub(middle, off)) != 0) break;
      if (const int code = Level(middle, &f); code != 0) return code;
      if (Finite(f) && BcdValIsZero(Sub(f, top)) != 0) {
        edges[side] = middle;
      } else {
        off = middle;
      }
    }
  }
  const double left = BcdToDouble(edges[0]);
  const double right = BcdToDouble(edges[1]);
  const double width = (right - left) / 2;
  const double unit = std::pow(10.0, (IsZero(*x) ? BcdExponent(best) : BcdExponent(*x)) - claimed + 1);
  if (!(width > unit)) return 0;
  // The top is wider than the digits x shows: the engine's derivative,
  // which no rounding of the values flattens, settles x where it changes
  // sign around the top; else x keeps the digits the top's width fixes.
  BcdReal from{};
  BcdReal to{};
  BcdFromDouble(std::max(BcdToDouble(lo), left - width), from);
  BcdFromDouble(std::min(BcdToDouble(hi), right + width), to);
  BcdReal settledX = best;
  bool settled = false;
  if (const int code = SettleExtremum(from, to, &settledX, &settled, true); code != 0) return code;
  if (settled) {
    *x = settledX;
    return 0;
  }
  // The shortest number on the stretch nearest its middle: its value is
  // still the top's.
  const BcdReal middle = Half(Add(edges[0], edges[1]));
  for (int digits = 1; digits <= 13; ++digits) {
    const BcdReal cut = Round(middle, digits);
    if (!Less(cut, edges[0]) && !Less(edges[1], cut)) {
      *x = cut;
      return 0;
    }
  }
  return 0;
}

int GraphSolveSearch::ZeroRun(const BcdReal& target, const BcdReal& x, const BcdReal& reachLimit, bool clip,
                              BcdReal edges[2], BcdReal offs[2], bool* bounded) {
  *bounded = false;
  const BcdReal digit = PowerOfTen(BcdExponent(x) - 12);
  edges[0] = edges[1] = x;
  for (int side = 0; side < 2; ++side) {
    // Out by doubling to a value off the run, then halving to its edge.
    BcdReal off{};
    bool ended = false;
    bool clipped = false;
    for (BcdReal reach = digit; !ended; reach = Mul(reach, Int(2))) {
      BcdReal point = side == 0 ? Sub(x, reach) : Add(x, reach);
      const BcdReal& bound = side == 0 ? lowBound_ : highBound_;
      if (clip && (side == 0 ? !Less(bound, point) : !Less(point, bound))) {
        point = bound;
        clipped = true;
      } else if (Less(reachLimit, reach)) {
        return 0;
      }
      BcdReal f{};
      if (const int code = Difference(point, target, &f); code != 0) return code;
      if (Finite(f) && IsZero(f)) {
        edges[side] = point;
        if (clipped) {
          // The run goes on past the view: what the view shows of it.
          off = point;
          ended = true;
        }
      } else {
        off = point;
        ended = true;
      }
    }
    for (int i = 0; i < 60 && BcdValIsZero(Sub(off, edges[side])) == 0; ++i) {
      // Half the distance from the edge, not half the sum: the sum of two
      // neighbouring 13-digit values rounds, and its half may fall outside
      // them (0.5235987755983 and ...982 gave ...985), which put the run's
      // first point off it on the wrong side of x.
      const BcdReal middle = Add(edges[side], Half(Sub(off, edges[side])));
      if (BcdValIsZero(Sub(middle, edges[side])) != 0 || BcdValIsZero(Sub(middle, off)) != 0) break;
      if (Less(middle, edges[side]) == Less(middle, off)) break;
      BcdReal f{};
      if (const int code = Difference(middle, target, &f); code != 0) return code;
      if (Finite(f) && IsZero(f)) {
        edges[side] = middle;
      } else {
        off = middle;
      }
    }
    offs[side] = off;
  }
  *bounded = true;
  return 0;
}

std::string GraphSolveSearch::ExactText() const {
  if (parameter_ || (item_.flags & kItemList) != 0) return {};
  const std::string text = GraphEngineText(item_.text);
  if (second_ == nullptr) return text;
  if ((second_->flags & kItemList) != 0) return {};
  return "(" + text + ")-(" + GraphEngineText(second_->text) + ")";
}

std::string GraphSolveSearch::ExactDifference(const BcdReal& target, BcdReal* offset) const {
  const std::string text = ExactText();
  *offset = second_ != nullptr ? Int(0) : target;
  if (text.empty() || second_ != nullptr || typedTarget_.empty()) return text;
  *offset = Int(0);
  return "(" + text + ")-(" + typedTarget_ + ")";
}

std::string GraphSolveSearch::FullDifference(const BcdReal& target) const {
  BcdReal offset{};
  const std::string text = ExactDifference(target, &offset);
  if (text.empty() || IsZero(offset)) return text;
  return "(" + text + ")-" + GraphExactFraction(offset);
}

int GraphSolveSearch::ExactCrossing(const BcdReal& from, const BcdReal& to, const BcdReal& target, BcdReal* x,
                                    bool* found) {
  *found = false;
  BcdReal offset{};
  const std::string text = ExactDifference(target, &offset);
  if (text.empty()) return 0;
  const auto sign = [&](const std::string& point, int* s) { return GraphExactSignAt(text, "x", point, offset, s); };
  BcdReal lo = Less(from, to) ? from : to;
  BcdReal hi = Less(from, to) ? to : from;
  int signs[2] = {};
  if (const int code = sign(GraphExactFraction(lo), &signs[0]); code != 0) return code;
  if (const int code = sign(GraphExactFraction(hi), &signs[1]); code != 0) return code;
  if (signs[0] == 2 || signs[1] == 2 || signs[0] * signs[1] >= 0) return 0;
  // Halving down to neighbouring decimal reals...
  for (int i = 0; i < 200; ++i) {
    if (ShellPollBreak() != 0) return kSearchBreak;
    const BcdReal middle = Add(lo, Half(Sub(hi, lo)));
    if (BcdValIsZero(Sub(middle, lo)) != 0 || BcdValIsZero(Sub(middle, hi)) != 0) break;
    int s = 2;
    if (const int code = sign(GraphExactFraction(middle), &s); code != 0) return code;
    if (s == 2) return 0;
    if (s == 0) {
      *x = Round(middle, 13);
      *found = true;
      return 0;
    }
    (s == signs[0] ? lo : hi) = middle;
  }
  // ...then the one nearer the crossing, by the sign halfway between.
  int s = 2;
  const std::string between = "(" + GraphExactFraction(lo) + "+" + GraphExactFraction(hi) + ")/2";
  if (const int code = sign(between, &s); code != 0) return code;
  if (s == 2) return 0;
  *x = Round(s == signs[0] ? hi : lo, 13);
  *found = true;
  return 0;
}

int GraphSolveSearch::RunReach(const BcdReal& x, const BcdReal& target, BcdReal* reach, bool* rounding) {
  // 0 over a stretch the view shows is the graph's own, unless the exact
  // value there is not 0: then the run is the values' rounding, however
  // wide ((x + 1) - (1 + 10^-7 / 3) reads 0 over 1E-12 about 3.3E-8).
  *reach = Half(step_);
  *rounding = false;
  BcdReal offset{};
  const std::string text = ExactDifference(target, &offset);
  if (text.empty()) return 0;
  int sign = 2;
  if (const int code = GraphExactSign(text, "x", x, offset, &sign); code != 0) return code;
  if (sign == 1 || sign == -1) {
    *reach = Sub(highBound_, lowBound_);
    *rounding = true;
  }
  return 0;
}

int GraphSolveSearch::RunCrossing(int direction, const BcdReal& target, const BcdReal& previous,
                                   const BcdReal offs[2], BcdReal* x, bool* decided, bool* found) {
  *decided = false;
  *found = false;
  BcdReal offset{};
  const std::string text = ExactDifference(target, &offset);
  if (text.empty()) return 0;
  BcdReal ends[2] = {};
  for (int side = 0; side < 2; ++side) {
    if (const int code = RunSideEnd(target, text, offset, offs[side], side == 0 ? -1 : 1, &ends[side]); code != 0) {
      return code;
    }
  }
  const BcdReal width = Sub(ends[1], ends[0]);
  if (!Finite(width) || !Less(Int(0), width)) return 0;
  // Samples finer than the grid: two crossings a pixel apart still part.
  const BcdReal pixels = Div(width, step_);
  int count = kMinRunSamples;
  if (Finite(pixels) && Less(Int(kMinRunSamples / 4), pixels)) {
    std::int32_t whole = kMaxRunSamples;
    BcdReal floor = pixels;
    BcdFloor(floor);
    if (Less(pixels, Int(kMaxRunSamples / 4))) BcdToInt32(floor, whole);
    count = std::min(kMaxRunSamples, static_cast<int>(whole) * 4 + 4);
  }
  BcdReal points[kMaxRunSamples + 1] = {};
  int signs[kMaxRunSamples + 1] = {};
  for (int i = 0; i <= count; ++i) {
    if (ShellPollBreak() != 0) return kSearchBreak;
    // The ends as they are: a sum rounds an edge typed to 14 digits to 13.
    points[i] = i == 0 ? ends[0] : i == count ? ends[1] : Add(ends[0], Div(Mul(width, Int(i)), Int(count)));
    if (const int code = GraphExactSign(text, "x", points[i], offset, &signs[i]); code != 0) return code;
    if (signs[i] == 2) return 0;  // the engine cannot tell: the run is left as it was
  }
  *decided = true;
  // The sign changes in the walk's order; the first beyond previous.
  for (int j = 0; j < count; ++j) {
    const int i = direction == kKeyRight ? j : count - 1 - j;
    if (signs[i] * signs[i + 1] > 0) continue;
    BcdReal crossing = signs[i] == 0 ? points[i] : points[i + 1];
    if (signs[i] != 0 && signs[i + 1] != 0) {
      bool exact = false;
      if (const int code = ExactCrossing(points[i], points[i + 1], target, &crossing, &exact); code != 0) return code;
      if (!exact) {
        *decided = false;
        return 0;
      }
    }
    if (!GraphIsNoSolution(previous) &&
        (!Beyond(direction, crossing, previous) || GraphRelativelyClose(previous, crossing))) {
      continue;
    }
    *x = crossing;
    *found = true;
    return 0;
  }
  // No change of sign: a touch, where the exact difference's slope turns
  // towards 0 and its value there is no more than a digit of x moves it.
  for (int i = 1; i <= count; ++i) {
    if (signs[i] != signs[0]) return 0;
  }
  return RunTouch(direction, target, previous, points, count, signs[0], x, found);
}

int GraphSolveSearch::RunSideEnd(const BcdReal& target, const std::string& text, const BcdReal& offset,
                                  const BcdReal& off, int way, BcdReal* end) {
  *end = off;
  // Beside a root the 13-digit values of a sum of large terms may step by
  // more than a digit of x moves it (0.5x^2 - 3x + 3.9 near 4.095): a run
  // of 0s there may end on a value of the wrong sign, with the root a
  // digit or more beyond. The span goes on, a digit at least, out to where
  // the values agree with the exact sign.
  const BcdReal digit = PowerOfTen(BcdExponent(IsZero(off) ? step_ : off) - 12);
  const BcdReal& bound = way < 0 ? lowBound_ : highBound_;
  for (int d = 1; d <= kMaxExactDigits; d *= 2) {
    if (ShellPollBreak() != 0) return kSearchBreak;
    const BcdReal reach = Mul(digit, Int(d));
    if (Less(Half(step_), reach)) return 0;
    const BcdReal point = way < 0 ? Sub(off, reach) : Add(off, reach);
    if (way < 0 ? Less(point, bound) : Less(bound, point)) return 0;
    *end = point;
    BcdReal v{};
    if (const int code = Difference(point, target, &v); code != 0) return code;
    int sign = 2;
    if (const int code = GraphExactSign(text, "x", point, offset, &sign); code != 0) return code;
    if (!Finite(v) || sign == 2 || SignClass(v) == sign) return 0;
  }
  return 0;
}

int GraphSolveSearch::RunTouch(int direction, const BcdReal& target, const BcdReal& previous, const BcdReal* points,
                               int count, int sign, BcdReal* x, bool* found) {
  *found = false;
  const std::string difference = FullDifference(target);
  // The slope's sign class at a point: 1 or -1, 0 for none there.
  const auto slopeSign = [&](const BcdReal& at, int* s) {
    GraphDerivative d;
    double approximate = 0;
    if (const int code = GraphEngineDerivative(difference, "x", at, &d, &approximate); code != 0) return code;
    *s = d.ok && d.value != 0 ? (d.value > 0 ? 1 : -1) : 0;
    return 0;
  };
  int slopes[kMaxRunSamples + 1] = {};
  for (int i = 0; i <= count; ++i) {
    if (ShellPollBreak() != 0) return kSearchBreak;
    if (const int code = slopeSign(points[i], &slopes[i]); code != 0) return code;
    if (slopes[i] == 0) return 0;
  }
  for (int j = 0; j < count; ++j) {
    const int i = direction == kKeyRight ? j : count - 1 - j;
    // Towards 0 and away again: a value of the sign `sign` falls, then rises.
    if (!(slopes[i] == -sign && slopes[i + 1] == sign)) continue;
    BcdReal lo = points[i];
    BcdReal hi = points[i + 1];
    for (int k = 0; k < 200; ++k) {
      if (ShellPollBreak() != 0) return kSearchBreak;
      const BcdReal middle = Add(lo, Half(Sub(hi, lo)));
      if (BcdValIsZero(Sub(middle, lo)) != 0 || BcdValIsZero(Sub(middle, hi)) != 0) break;
      int s = 0;
      if (const int code = slopeSign(middle, &s); code != 0) return code;
      if (s == 0) return 0;
      (s == slopes[i] ? lo : hi) = middle;
    }
    BcdReal values[2] = {};
    for (int k = 0; k < 2; ++k) {
      if (const int code = GraphExactValue(difference, "x", k == 0 ? lo : hi, &values[k]); code != 0) return code;
      if (!Finite(values[k])) return 0;
    }
    const BcdReal& at = Less(Abs(values[1]), Abs(values[0])) ? hi : lo;
    const BcdReal& low = Less(Abs(values[1]), Abs(values[0])) ? values[1] : values[0];
    // A digit of x on either side moves the value by more than it stands
    // off 0: as near a touch as 13 digits come.
    const BcdReal digit = PowerOfTen(BcdExponent(at) - 12);
    for (const BcdReal& beside : {Sub(at, digit), Add(at, digit)}) {
      BcdReal v{};
      if (const int code = GraphExactValue(difference, "x", beside, &v); code != 0) return code;
      if (!Finite(v) || Less(Abs(Sub(v, low)), Abs(low))) return 0;
    }
    const BcdReal touch = Round(at, 13);
    if (!GraphIsNoSolution(previous) && (!Beyond(direction, touch, previous) || GraphRelativelyClose(previous, touch))) {
      continue;
    }
    *x = touch;
    *found = true;
    return 0;
  }
  return 0;
}

int GraphSolveSearch::SettleZeroRun(const BcdReal& target, BcdReal* x, bool* noRoot, BcdReal run[2], int direction,
                                    const BcdReal& previous) {
  if (noRoot != nullptr) *noRoot = false;
  BcdReal v{};
  if (const int code = Difference(*x, target, &v); code != 0) return code;
  if (!Finite(v) || !IsZero(v)) return 0;
  if (IsZero(*x)) {
    // 0 itself may lie in a run of the rounding beside a large constant
    // ((x - 2/7)(x - 3/7) + 10^13 reads 10^13 there): its digits are the
    // view's, and the run's exact signs decide as anywhere else.
    BcdReal reach{};
    bool rounding = false;
    if (const int code = RunReach(*x, target, &reach, &rounding); code != 0 || !rounding || noRoot == nullptr) {
      return code;
    }
    BcdReal edges[2] = {};
    BcdReal offs[2] = {};
    bool bounded = false;
    if (const int code = ZeroRun(target, *x, reach, true, edges, offs, &bounded); code != 0 || !bounded) return code;
    bool decided = false;
    bool found = false;
    if (const int code = RunCrossing(direction, target, previous, offs, x, &decided, &found); code != 0) return code;
    if (!found && decided) {
      *noRoot = true;
      run[0] = edges[0];
      run[1] = edges[1];
    }
    return 0;
  }
  const BcdReal digit = PowerOfTen(BcdExponent(*x) - 12);
  BcdReal edges[2] = {};
  BcdReal offs[2] = {};
  bool bounded = false;
  // An x-Cal value that fills the 13 digits the dialog kept (7/3) may
  // differ from what the user typed beyond them, so the exact values do
  // not place x there, and the run keeps the reach of the values' own
  // rounding. A shorter one (1000, 0.5) is the value typed.
  const bool typedTarget = second_ == nullptr && typedTarget_.empty() && !IsZero(target) &&
                           BcdValIsZero(Sub(Round(target, 10), target)) == 0;
  BcdReal reach = Half(step_);
  bool rounding = false;
  if (!typedTarget) {
    if (const int code = RunReach(*x, target, &reach, &rounding); code != 0) return code;
  }
  if (const int code = ZeroRun(target, *x, reach, rounding, edges, offs, &bounded); code != 0 || !bounded) {
    return code;
  }
  if (BcdValIsZero(Sub(edges[0], edges[1])) != 0) return 0;
  // A run of the rounding: the exact values' sign changes across it are
  // its crossings ((x - 2/7)(x - 3/7) + 10^12 against 10^12 has two), and
  // a run without one holds none.
  if (rounding && noRoot != nullptr) {
    bool decided = false;
    bool found = false;
    if (const int code = RunCrossing(direction, target, previous, offs, x, &decided, &found); code != 0) return code;
    if (found) return 0;
    if (decided) {
      *noRoot = true;
      run[0] = edges[0];
      run[1] = edges[1];
      return 0;
    }
  }
  // The exact values part the run's two sides: the crossing between them
  // to x's own 13 digits, however wide the run.
  if (!typedTarget) {
    bool exact = false;
    BcdReal crossing{};
    if (const int code = ExactCrossing(offs[0], offs[1], target, &crossing, &exact); code != 0) return code;
    if (exact) {
      *x = crossing;
      return 0;
    }
  }
  if (rounding && noRoot != nullptr && (!Less(lowBound_, edges[0]) || !Less(edges[1], highBound_))) {
    // A run the view cuts off whose exact values keep one sign on both
    // sides and at every grid step between: the view shows no crossing
    // there, only the rounding.
    BcdReal offset{};
    const std::string text = ExactDifference(target, &offset);
    int first = 2;
    if (const int code = GraphExactSign(text, "x", offs[0], offset, &first); code != 0) return code;
    bool oneSign = first == 1 || first == -1;
    BcdReal at = offs[0];
    for (int i = 0; oneSign && i <= kMaxRunSamples; ++i) {
      at = Less(at, offs[1]) ? Add(at, step_) : offs[1];
      if (Less(offs[1], at)) at = offs[1];
      int s = 2;
      if (const int code = GraphExactSign(text, "x", at, offset, &s); code != 0) return code;
      oneSign = s == first;
      if (BcdValIsZero(Sub(at, offs[1])) != 0) break;
      if (i == kMaxRunSamples) oneSign = false;
    }
    if (oneSign) {
      *noRoot = true;
      run[0] = edges[0];
      run[1] = edges[1];
      return 0;
    }
  }
  // The crossing lies within a digit of the run: x keeps the digits that
  // every point there rounds to.
  const BcdReal low = Sub(edges[0], digit);
  const BcdReal high = Add(edges[1], digit);
  for (int digits = 13; digits >= kLeastRunDigits; --digits) {
    const BcdReal cut = Round(low, digits);
    if (BcdValIsZero(Sub(cut, Round(high, digits))) != 0) {
      *x = cut;
      return 0;
    }
  }
  // A run too wide to leave kLeastRunDigits is a flat function's, whose x
  // the refinement's own roundings give.
  return 0;
}

int GraphSolveSearch::SettleCrossing(const BcdReal& target, BcdReal* x, bool* noRoot, BcdReal run[2], int direction,
                                     const BcdReal& previous) {
  if (const int code = SettleZeroRun(target, x, noRoot, run, direction, previous); code != 0 || *noRoot) return code;
  if (const int code = ExactDigits(target, x); code != 0) return code;
  // A jump over the target is no root, however small beside a digit's move.
  BcdReal offset{};
  const std::string text = ExactDifference(target, &offset);
  const GraphJumpProbe probe = [&](const BcdReal& at, BcdReal* v) { return Difference(at, target, v); };
  bool jump = false;
  if (const int code = GraphExactJumpAt(text, offset, *x, probe, &jump); code != 0 || !jump) return code;
  *noRoot = true;
  run[0] = *x;
  run[1] = *x;
  return 0;
}

int GraphSolveSearch::ExactDigits(const BcdReal& target, BcdReal* x) {
  if (IsZero(*x) || !Finite(*x)) return 0;
  BcdReal offset{};
  const std::string text = ExactDifference(target, &offset);
  if (text.empty()) return 0;
  int at = 2;
  if (const int code = GraphExactSign(text, "x", *x, offset, &at); code != 0) return code;
  if (at != 1 && at != -1) return 0;
  // The nearest change of the exact sign, out to half a grid step: the
  // values' 13 digits leave the root that far off where the graph moves
  // less than a digit of y per digit of x (e^x at 0.052, hundreds of
  // digits; 0.001x^3 + 1, a thousandfold more).
  const BcdReal digit = PowerOfTen(BcdExponent(*x) - 12);
  // 13-digit values beside a large constant (x^3 + 10^10 against
  // 10000000002.004) change sign thousands of digits of x off the root:
  // the reach doubles out to half a grid step whatever x's digits.
  for (BcdReal reach = digit;; reach = Mul(reach, Int(2))) {
    if (ShellPollBreak() != 0) return kSearchBreak;
    if (Less(Half(step_), reach)) return 0;
    const BcdReal ends[2] = {Sub(*x, reach), Add(*x, reach)};
    int signs[2] = {2, 2};
    for (int i = 0; i < 2; ++i) {
      if (Less(ends[i], lowBound_) || Less(highBound_, ends[i])) return 0;
      if (const int code = GraphExactSign(text, "x", ends[i], offset, &signs[i]); code != 0) return code;
      if (signs[i] == 2) return 0;
    }
    if (signs[0] == at && signs[1] == at) continue;
    if (signs[0] != at && signs[1] != at) return 0;  // a change on both sides: no single crossing to take
    const BcdReal& other = signs[0] != at ? ends[0] : ends[1];
    BcdReal crossing = other;
    bool found = signs[0] == 0 || signs[1] == 0;
    if (!found) {
      if (const int code = ExactCrossing(*x, other, target, &crossing, &found); code != 0) return code;
    }
    if (!found) return 0;
    // Only where the values agree: a jump beside the root changes the
    // exact sign as well, far from 0.
    BcdReal before{};
    BcdReal after{};
    if (const int code = Difference(*x, target, &before); code != 0) return code;
    if (const int code = Difference(crossing, target, &after); code != 0) return code;
    if (!Finite(after) || !Finite(before)) return 0;
    const BcdReal allowed = Less(Abs(before), closeness_) ? closeness_ : Abs(before);
    if (Less(allowed, Abs(after))) return 0;
    *x = crossing;
    return 0;
  }
  return 0;
}

int GraphSolveSearch::SameZeroRun(const BcdReal& target, const BcdReal& previous, const BcdReal& x, bool* same) {
  *same = false;
  if (GraphIsNoSolution(previous) || !Finite(previous) || IsZero(x)) return 0;
  BcdReal at{};
  if (const int code = Difference(x, target, &at); code != 0) return code;
  if (!Finite(at) || !IsZero(at)) return 0;
  BcdReal edges[2] = {};
  BcdReal offs[2] = {};
  bool bounded = false;
  BcdReal reach{};
  bool rounding = false;
  if (const int code = RunReach(x, target, &reach, &rounding); code != 0) return code;
  // A run of the rounding may hold several crossings: SettleZeroRun picks
  // the one beyond previous.
  if (rounding) return 0;
  if (const int code = ZeroRun(target, x, reach, rounding, edges, offs, &bounded); code != 0 || !bounded) return code;
  const BcdReal digit = PowerOfTen(BcdExponent(x) - 12);
  *same = !Less(previous, Sub(edges[0], digit)) && !Less(Add(edges[1], digit), previous);
  return 0;
}

bool GraphSolveSearch::Beyond(int direction, const BcdReal& x, const BcdReal& previous) const {
  if (GraphIsNoSolution(previous)) return true;
  return direction == kKeyRight ? Less(previous, x) : Less(x, previous);
}

int GraphSolveSearch::KeepInView(const BcdReal& target, BcdReal* x, bool* inView) {
  *inView = true;
  for (int side = 0; side < 2; ++side) {
    const BcdReal& edge = side == 0 ? lowBound_ : highBound_;
    const bool outside = side == 0 ? Less(*x, edge) : Less(edge, *x);
    // An edge at 0 holds every digit a crossing beside it has.
    const BcdReal digit = IsZero(edge) ? Int(0) : PowerOfTen(BcdExponent(edge) - 12);
    if (Less(Mul(Int(kEdgeDigits), digit), Abs(Sub(*x, edge)))) {
      if (!outside) continue;
      *inView = false;
      return 0;
    }
    const BcdReal reach = Mul(Int(4 * kEdgeDigits), digit);
    const BcdReal in = side == 0 ? Add(edge, reach) : Sub(edge, reach);
    // The engine's exact signs, where it has them, settle the side: the
    // 13-digit values of a part (x - 1/3 at 0.33333333333333) may read the
    // other sign right beside the root.
    bool settled = false;
    if (const int code = ExactEdgeSide(target, edge, in, outside, x, inView, &settled); code != 0 || settled) {
      return code;
    }
    BcdReal atEdge{};
    if (const int code = Difference(edge, target, &atEdge); code != 0) return code;
    if (!Finite(atEdge)) continue;
    // A 0 at the edge is a crossing there, unless only the rounding reads
    // 0 (x^2 - 2 at 1.4142135623731): then the exact sign stands for it.
    int edgeSign = SignClass(atEdge);
    if (edgeSign == 0) {
      BcdReal offset{};
      const std::string text = ExactDifference(target, &offset);
      if (!text.empty()) {
        if (const int code = GraphExactSign(text, "x", edge, offset, &edgeSign); code != 0) return code;
      }
      if (edgeSign != 1 && edgeSign != -1) {
        if (outside) *x = edge;
        return 0;
      }
    }
    BcdReal inside{};
    if (const int code = Difference(in, target, &inside); code != 0) return code;
    if (Finite(inside) && SignClass(inside) * edgeSign < 0) {
      // The graph crosses between the edge and the point inside.
      if (outside) *x = edge;
      return 0;
    }
    if (outside) {
      *inView = false;
      return 0;
    }
    // x in view (or on the edge) with no sign change beside the edge: a
    // touch stays; the digits of a crossing past the edge hold no value
    // nearer 0 than the edge's.
    BcdReal atX{};
    if (const int code = Difference(*x, target, &atX); code != 0) return code;
    if (Finite(atX) && !IsZero(atX) && SignClass(atX) == edgeSign && !Less(Abs(atX), Abs(atEdge))) {
      *inView = false;
    }
    return 0;
  }
  return 0;
}

int GraphSolveSearch::ExactEdgeSide(const BcdReal& target, const BcdReal& edge, const BcdReal& in, bool outside,
                                     BcdReal* x, bool* inView, bool* settled) {
  *settled = false;
  BcdReal offset{};
  const std::string text = ExactDifference(target, &offset);
  if (text.empty()) return 0;
  int signs[2] = {2, 2};
  const BcdReal* points[2] = {&edge, &in};
  for (int i = 0; i < 2; ++i) {
    if (const int code = GraphExactSign(text, "x", *points[i], offset, &signs[i]); code != 0) return code;
    if (signs[i] == 2) return 0;
  }
  *settled = true;
  if (signs[0] == 0 || signs[0] * signs[1] < 0) {
    // A root on the edge or between it and the point inside: in view.
    if (outside) *x = edge;
    return 0;
  }
  if (outside) {
    *inView = false;
    return 0;
  }
  // x inside with one sign on the edge and further in: x is a crossing
  // only where its own sign parts from them (a touch), else its digits
  // stand for a root past the edge.
  int atX = 2;
  if (const int code = GraphExactSign(text, "x", *x, offset, &atX); code != 0) return code;
  if (atX == signs[0]) *inView = false;
  return 0;
}

int GraphSolveSearch::OnAJump(const BcdReal& x, const BcdReal& target, const BcdReal& at, bool* jump) {
  *jump = false;
  BcdReal value = at;
  const std::string difference = FullDifference(target);
  if (IsZero(at)) {
    // A 0 of the rounding of a part: the exact value tells how far off 0
    // the graph stands there.
    if (difference.empty()) return 0;
    if (const int code = GraphExactValue(difference, "x", x, &value); code != 0) return code;
    if (!Finite(value) || IsZero(value)) return 0;
  }
  // The side where the value's sign goes on: a root's values there move,
  // digit by digit, by more than the value at x.
  const BcdReal digit = PowerOfTen(BcdExponent(x) - 12);
  const BcdReal way = BcdValSign(value) > 0 ? digit : Sub(Int(0), digit);
  BcdReal ahead{};
  if (const int code = Difference(Add(x, way), target, &ahead); code != 0) return code;
  if (!Finite(ahead) || SignClass(ahead) != SignClass(value)) return 0;
  BcdReal move = Abs(Sub(ahead, at));
  if (IsZero(at)) {
    BcdReal further{};
    if (const int code = Difference(Add(x, Mul(way, Int(2))), target, &further); code != 0) return code;
    if (!Finite(further) || IsZero(ahead)) return 0;
    move = Abs(Sub(further, ahead));
  }
  if (IsZero(move) || !Less(Mul(move, Int(kMovesAcrossADigit)), Abs(value))) return 0;
  // The 13-digit values of a sum of large terms step by more than a digit
  // of x moves it (x^2 against 2.6x + 2.4 near 3.32), so two neighbours
  // may read alike beside a root: a jump only where the exact values move
  // as little.
  if (!difference.empty()) {
    BcdReal exact[2] = {};
    for (int i = 0; i < 2; ++i) {
      if (const int code = GraphExactValue(difference, "x", Add(x, Mul(way, Int(i + 1))), &exact[i]); code != 0) {
        return code;
      }
    }
    if (Finite(exact[0]) && Finite(exact[1]) &&
        !Less(Mul(Abs(Sub(exact[1], exact[0])), Int(kMovesAcrossADigit)), Abs(value))) {
      return 0;
    }
  }
  *jump = true;
  return 0;
}

int GraphSolveSearch::StepBetweenDigits(const BcdReal& x, const BcdReal& target, bool* jump) {
  *jump = false;
  const std::string difference = FullDifference(target);
  if (difference.empty()) return 0;
  // The exact values a few digits either side of x, out from x until
  // their sign changes; only rational ones are sure.
  constexpr int kReach = kStepSearchDigits;
  const BcdReal digit = PowerOfTen(BcdExponent(x) - 12);
  BcdReal e[2 * kReach + 1] = {};
  bool have[2 * kReach + 1] = {};
  const auto at = [&](int i, BcdReal* v) {
    if (!have[i + kReach]) {
      if (const int code = GraphExactValue(difference, "x", Add(x, Mul(digit, Int(i))), &e[i + kReach]); code != 0) {
        return code;
      }
      have[i + kReach] = true;
    }
    *v = e[i + kReach];
    return 0;
  };
  BcdReal here{};
  if (const int code = at(0, &here); code != 0) return code;
  if (!Finite(here) || IsZero(here)) return 0;
  // Every pair of neighbouring digits there whose values change sign:
  // across a root's pair the values move like over the digits beside it,
  // across a jump's by far more ((x - a) + 10^-12 signum(x - a) at 3.2:
  // three times). x is on a jump only when no pair is a root's.
  bool jumps = false;
  for (int p = 1 - kReach; p + 2 <= kReach; ++p) {
    BcdReal v[4] = {};
    for (int i = 0; i < 4; ++i) {
      if (const int code = at(p - 1 + i, &v[i]); code != 0) return code;
      if (!Finite(v[i])) return 0;
    }
    if (IsZero(v[1]) || IsZero(v[2])) return 0;  // a root on a digit
    if (SignClass(v[1]) == SignClass(v[2])) continue;
    const BcdReal across = Abs(Sub(v[2], v[1]));
    const BcdReal moveBefore = Abs(Sub(v[1], v[0]));
    const BcdReal moveAfter = Abs(Sub(v[3], v[2]));
    const BcdReal beside = Less(moveBefore, moveAfter) ? moveAfter : moveBefore;
    if (IsZero(beside) || !Less(Mul(beside, Int(kStepAcrossDigits)), across)) return 0;
    jumps = true;
  }
  *jump = jumps;
  return 0;
}

int GraphSolveSearch::RunsInto(const BcdReal& x, const BcdReal& target, bool* continuous) {
  *continuous = false;
  BcdReal at{};
  if (const int code = Difference(x, target, &at); code != 0) return code;
  if (!Finite(at)) return 0;
  // Beside 0 the view's scale, not x's own, sets the steps: a jump at 0
  // lies far outside steps made from a tiny x.
  const BcdReal scale = Less(Abs(x), Abs(step_)) ? Abs(step_) : Abs(x);
  if (!IsZero(x)) {
    bool jump = false;
    if (const int code = OnAJump(x, target, at, &jump); code != 0 || jump) return code;
    if (const int code = StepBetweenDigits(x, target, &jump); code != 0 || jump) return code;
  }
  if (IsZero(at)) {
    // A 0 that stays at x cut to 11 digits of the view's scale is the
    // value there (mod(x, 3) at 3); one that goes is the 13-digit rounding
    // of a side whose limit is 0 (int(x) + x - 1 just below 1 reads 0).
    const int digits = IsZero(x) ? 1 : 11 - (BcdExponent(scale) - BcdExponent(x));
    const BcdReal cut = digits > 0 ? Round(x, digits) : Int(0);
    BcdReal atCut{};
    if (const int code = Difference(cut, target, &atCut); code != 0) return code;
    if (Finite(atCut) && IsZero(atCut)) {
      *continuous = true;
      return 0;
    }
  }
  const GraphSideProbe probe = [&](const BcdReal& point, BcdReal* difference, BcdReal* size) {
    return Difference(point, target, difference, size);
  };
  if (!IsZero(at) && !IsZero(x)) {
    BcdReal size{};
    if (const int code = Difference(x, target, &at, &size); code != 0) return code;
    bool jumps = false;
    const BcdReal digit = PowerOfTen(BcdExponent(x) - 12);
    if (const int code = GraphJumpsWithinADigit(x, at, size, digit, probe, &jumps); code != 0 || jumps) return code;
  }
  const BcdReal h = GraphDerivativeStep(scale);
  if (!Finite(h)) return 0;
  // Steps that are no round number of the view's scale: a whole number
  // of periods of frac or mod would bring the far value back. The first
  // two reach past a jump beside which Newton stopped (0.78 h below
  // int(x) + x - 1's jump at 1); the far one stays inside a period of
  // frac(x) out to 10^7. A root closer to a jump than they are is judged
  // by the probes further in.
  const BcdReal root2 = Div(Int(14142), Int(10000));
  const BcdReal far = Mul(Mul(h, root2), PowerOfTen(1));
  GraphSideShape shapes[2] = {};
  for (int side = 0; side < 2; ++side) {
    if (const int code = GraphJudgeSide(x, at, far, side == 0 ? -1 : 1, probe, &shapes[side]); code != 0) return code;
    if (shapes[side] == GraphSideShape::kJumps) return 0;
  }
  for (int side = 0; side < 2; ++side) {
    if (shapes[side] != GraphSideShape::kJumpsWithinADigit) continue;
    // The jump lies within x's last digit: x is the root's own 13 digits
    // only when the values change sign between x and its neighbour on the
    // other side (x - 1 beside int(x) + x - 1 just below 1 keeps its sign;
    // frac(x) - 0.99999999857 at 1000.999999999 does not).
    if (shapes[1 - side] != GraphSideShape::kRuns) return 0;
    const BcdReal digit = PowerOfTen(BcdExponent(x) - 12);
    BcdReal neighbour{};
    if (const int code = Difference(side == 0 ? Add(x, digit) : Sub(x, digit), target, &neighbour); code != 0) return code;
    if (!Finite(neighbour) || SignClass(neighbour) * SignClass(at) >= 0) return 0;
  }
  *continuous = true;
  return 0;
}

int GraphSolveSearch::Newton(const BcdReal& lower, const BcdReal& upper, BcdReal* xio, const BcdReal& target) {
  BcdReal x = *xio;
  int c = 0;
  int iterations = 0;
  int failures = 0;
  int dampingPasses = 0;
  const BcdReal gridH = GraphDerivativeStep(step_);
  bool restart = true;
  BcdReal v{};
  BcdReal s{};
  while (restart) {
    restart = false;
    if (const int code = Difference(x, target, &v); code != 0) return code;
    if (const int code = DifferenceSlope(x, target, &s); code != 0) return code;
    // A start on an exact 0 (a grid point on the root's 13 digits) is as
    // found as a step onto one; as undecided it would go to the nearest
    // integer and end the stepping with Can't Solve!.
    if (Finite(v) && IsZero(v)) {
      c = 1;
      break;
    }
    while (iterations < kMaxIterations) {
      ++iterations;
      if (ShellPollBreak() != 0) return kSearchBreak;
      BcdReal x1 = Sub(x, Div(v, s));
      BcdReal v1{};
      if (const int code = Difference(x1, target, &v1); code != 0) return code;
      if (!Finite(v1) && Finite(x1)) {
        if (++failures > kMaxFailures) {
          c = -2;
          break;
        }
        bool recovered = false;
        for (int i = 0; i < kMaxHalvings && !recovered; ++i) {
          x1 = Round(Half(Add(x1, x)), 5);
          if (const int code = Difference(x1, target, &v1); code != 0) return code;
          recovered = Finite(v1);
        }
        if (!recovered) {
          c = -2;
          break;
        }
        x = x1;
        c = 0;
        restart = true;
        break;
      }
      if (!Finite(x1) || Less(x1, lower) || Less(upper, x1)) {
        if (!Finite(x1)) {
          c = -1;
          break;
        }
        return kSearchNotFound;
      }
      if (Finite(v1) && IsZero(v1)) {
        x = x1;
        c = 1;
        break;
      }
      const BcdReal divisor = IsZero(x) ? OneE15() : x;
      if (Less(Abs(Div(Sub(x1, x), divisor)), OneE12())) {
        x = x1;
        c = 2;
        break;
      }
      BcdReal s1{};
      if (const int code = DifferenceSlope(x1, target, &s1); code != 0) return code;
      if (Less(Abs(v1), Abs(v))) {
        if (Finite(gridH) && Less(Abs(x1), gridH)) {
          BcdReal atZero{};
          if (const int code = Difference(Int(0), target, &atZero); code != 0) return code;
          if (Finite(atZero) && IsZero(atZero)) {
            x = Int(0);
            c = 3;
            break;
          }
        }
        x = x1;
        v = v1;
        s = s1;
        continue;
      }
      if (Finite(s1) && SignClass(s1) == SignClass(s) && dampingPasses < kMaxDampingPasses) {
        ++dampingPasses;
        BcdReal d = Sub(x1, x);
        bool better = false;
        for (int j = 0; j < kMaxShrinks && !better; ++j) {
          d = Div(d, Int(3));
          const BcdReal xx = Add(x, d);
          BcdReal vv{};
          if (const int code = Difference(xx, target, &vv); code != 0) return code;
          if (Finite(vv) && Less(Abs(vv), Abs(v))) {
            x = xx;
            better = true;
          }
        }
        if (better) {
          restart = true;
          break;
        }
      }
      c = -2;
      break;
    }
  }

  // Checks: a crossing at zero, then the roundings, then the integer.
  bool toInteger = false;
  if (Finite(gridH) && Finite(x) && Less(Abs(x), gridH)) {
    BcdReal atZero{};
    if (const int code = Difference(Int(0), target, &atZero); code != 0) return code;
    if (!Finite(atZero)) {
      toInteger = true;
    } else if (IsZero(atZero)) {
      x = Int(0);
      c += 3;
    }
  }
  if (!toInteger && Finite(x)) {
    bool rounded = false;
    for (int digits : {6, 11}) {
      const BcdReal xr = Round(x, digits);
      BcdReal vr{};
      if (const int code = Difference(xr, target, &vr); code != 0) return code;
      if (!Finite(vr)) {
        toInteger = true;
        break;
      }
      if (IsZero(vr)) {
        x = xr;
        c += 6;
        rounded = true;
        break;
      }
    }
    if (!rounded && !toInteger && c <= 0) toInteger = true;
  }
  if (toInteger || !Finite(x)) {
    if (!Finite(x)) return kSearchNotFound;
    x = NearestInteger(x);
    BcdReal vi{};
    if (const int code = Difference(x, target, &vi); code != 0) return code;
    if (!Finite(vi) || !IsZero(vi)) return c != 0 ? kSearchNotFound : kSearchCantSolve;
  }
  if (!Finite(x) || Less(x, lower) || Less(upper, x)) return kSearchNotFound;
  if (const int code = Polish(lower, upper, &x, target); code != 0) return code;
  bool continuous = false;
  if (const int code = RunsInto(x, target, &continuous); code != 0) return code;
  if (!continuous) return kSearchNotFound;
  *xio = x;
  return 0;
}

int GraphSolveSearch::Polish(const BcdReal& lower, const BcdReal& upper, BcdReal* xio, const BcdReal& target) {
  BcdReal x = *xio;
  if (IsZero(x)) return 0;
  BcdReal v{};
  if (const int code = Difference(x, target, &v); code != 0) return code;
  for (int i = 0; i < 8 && Finite(v) && !IsZero(v); ++i) {
    const BcdReal digit = PowerOfTen(BcdExponent(x) - 12);
    BcdReal up{};
    BcdReal down{};
    if (const int code = Difference(Add(x, digit), target, &up); code != 0) return code;
    if (const int code = Difference(Sub(x, digit), target, &down); code != 0) return code;
    if (!Finite(up) || !Finite(down)) break;
    if (!Less(Abs(up), Abs(v)) && !Less(Abs(down), Abs(v))) break;  // x is the nearest 13 digits
    const BcdReal slope = Div(Sub(up, down), Mul(Int(2), digit));
    BcdReal next = Finite(slope) && !IsZero(slope) ? Sub(x, Div(v, slope)) : x;
    if (!Finite(next) || BcdValIsZero(Sub(next, x)) != 0) next = Less(Abs(up), Abs(down)) ? Add(x, digit) : Sub(x, digit);
    if (Less(next, lower) || Less(upper, next)) break;
    BcdReal atNext{};
    if (const int code = Difference(next, target, &atNext); code != 0) return code;
    if (!Finite(atNext) || !Less(Abs(atNext), Abs(v))) break;  // a step across a jump
    x = next;
    v = atNext;
  }
  *xio = x;
  return 0;
}

int GraphSolveSearch::Refine(int direction, const BcdReal& p, const BcdReal& to, const BcdReal& target,
                             const BcdReal& previous, BcdReal* solution) {
  BcdReal lower = direction == kKeyRight ? p : Sub(p, step_);
  BcdReal upper = direction == kKeyRight ? Add(p, step_) : p;
  if (direction == kKeyRight ? Less(upper, to) : Less(to, lower)) (direction == kKeyRight ? upper : lower) = to;
  const BcdReal halfStep = Half(step_);
  const BcdReal guesses[3] = {p, direction == kKeyRight ? Add(p, halfStep) : Sub(p, halfStep),
                              direction == kKeyRight ? Add(p, step_) : Sub(p, step_)};
  const auto acceptable = [&](const BcdReal& x) {
    return GraphIsNoSolution(previous) || (Beyond(direction, x, previous) && !GraphRelativelyClose(previous, x));
  };
  int failure = kSearchNotFound;
  // A crossing found here that was given before: Newton failing from
  // another guess crawls towards the same one (a root of odd order).
  bool given = false;
  for (const BcdReal& guess : guesses) {
    BcdReal x = guess;
    const int result = Newton(lower, upper, &x, target);
    if (result == 0) {
      if (acceptable(x)) {
        *solution = x;
        return 0;
      }
      given = true;
      continue;
    }
    if (result == kSearchCantSolve) {
      failure = result;
      break;
    }
    if (result != kSearchNotFound) return result;
  }
  BcdReal x{};
  bool found = false;
  if (const int code = Bisect(lower, upper, target, &x, &found); code != 0) return code;
  if (found) {
    if (!acceptable(x)) return kSearchNotFound;  // the crossing already given
    *solution = x;
    return 0;
  }
  // A grid point on the root's 13 digits ((x - 1/3)^3 at 0.3333333333333):
  // Newton crawls towards it from afar and no halving is needed.
  for (const BcdReal& end : {direction == kKeyRight ? lower : upper, direction == kKeyRight ? upper : lower}) {
    if (const int code = RootAtEnd(lower, upper, end, target, &x, &found); code != 0) return code;
    if (!found) continue;
    if (acceptable(x)) {
      *solution = x;
      return 0;
    }
    given = true;
  }
  bool seen = false;
  const bool crawled = failure == kSearchCantSolve;
  if (const int code = CrossingsInside(direction, lower, upper, target, previous, crawled, &x, &found, &seen);
      code != 0) {
    return code;
  }
  if (found) {
    *solution = x;
    return 0;
  }
  return given || seen ? kSearchNotFound : failure;
}

int GraphSolveSearch::CrossingsInside(int direction, const BcdReal& lower, const BcdReal& upper, const BcdReal& target,
                                      const BcdReal& previous, bool crawled, BcdReal* x, bool* found,
                                      bool* seen) {
  *found = false;
  *seen = false;
  BcdReal ends[2] = {};
  if (const int code = Difference(lower, target, &ends[0]); code != 0) return code;
  if (const int code = Difference(upper, target, &ends[1]); code != 0) return code;
  const int sign = SignClass(ends[0]);
  if ((sign != 1 && sign != -1) || SignClass(ends[1]) != sign) return 0;
  // The value nearest 0 between the ends, by golden sections of sign * v,
  // until one of the other sign turns up.
  const auto difference = [&](const BcdReal& at, BcdReal* v) { return Difference(at, target, v); };
  GoldenSections g;
  if (const int code = g.Start(lower, upper, difference); code != 0) return code;
  const BcdReal& c = g.c;
  const BcdReal& d = g.d;
  const BcdReal& vc = g.vc;
  const BcdReal& vd = g.vd;
  // Only a dip towards 0 between the ends can hold a value of the other
  // sign: a step along which the values run one way holds none. Newton
  // crawling to its limit shows a dip beside a root of high order that
  // the first two points may miss.
  const auto below = [&](const BcdReal& v, const BcdReal& end) {
    return Finite(v) && (sign > 0 ? Less(v, end) : Less(end, v));
  };
  // An end within half a pixel of 0 may stand beside a touch the first
  // two points miss ((x - 1.101)^2 + 100 against 100 from 1.1).
  const bool dips = (below(vc, ends[0]) && below(vc, ends[1])) || (below(vd, ends[0]) && below(vd, ends[1])) ||
                    SignClass(vc) == -sign || SignClass(vd) == -sign || crawled ||
                    Less(Abs(ends[0]), closeness_) || Less(Abs(ends[1]), closeness_);
  if (!dips) return 0;
  BcdReal other{};
  bool crossed = false;
  for (int i = 0; i < 70 && !crossed; ++i) {
    if (ShellPollBreak() != 0) return kSearchBreak;
    const int sc = SignClass(vc);
    const int sd = SignClass(vd);
    if (sc == 2 || sd == 2) return 0;  // a gap
    if (sc == 0 || sd == 0) {
      // The dip reads 0 between grid points: a touch where Newton's slope
      // was lost to the rounding ((x - 2.37)^2 + 1 against 1), placed by
      // the exact values, which the rounding leaves their digits, over the
      // whole step (the rounded values may have led the section astray).
      BcdReal touch{};
      bool placed = false;
      if (const int code = ExactTouch(lower, upper, target, sign, &touch, &placed); code != 0 || !placed) return code;
      if (!GraphIsNoSolution(previous) && (!Beyond(direction, touch, previous) || GraphRelativelyClose(previous, touch))) {
        *seen = true;
        return 0;
      }
      *x = touch;
      *found = true;
      return 0;
    }
    if (sc != sign || sd != sign) {
      other = sc != sign ? c : d;
      crossed = true;
      break;
    }
    if (BcdValIsZero(Sub(c, d)) != 0) return 0;  // down to x's own digits
    const bool leftLower = sign > 0 ? Less(vc, vd) : Less(vd, vc);
    if (const int code = g.Narrow(leftLower, difference); code != 0) return code;
  }
  if (!crossed) return 0;
  // Two crossings around the value of the other sign, in the walk's order.
  const BcdReal halves[2][2] = {{lower, other}, {other, upper}};
  for (int side = 0; side < 2; ++side) {
    const auto& half = halves[direction == kKeyRight ? side : 1 - side];
    BcdReal root{};
    bool ok = false;
    if (const int code = Bisect(half[0], half[1], target, &root, &ok); code != 0) return code;
    if (!ok) continue;
    if (!GraphIsNoSolution(previous) && (!Beyond(direction, root, previous) || GraphRelativelyClose(previous, root))) {
      *seen = true;  // given before
      continue;
    }
    *x = root;
    *found = true;
    return 0;
  }
  return 0;
}

int GraphSolveSearch::ExactTouch(const BcdReal& lower, const BcdReal& upper, const BcdReal& target, int sign,
                                  BcdReal* x, bool* placed) {
  *placed = false;
  const std::string difference = FullDifference(target);
  if (difference.empty()) return 0;
  const auto level = [&](const BcdReal& at, BcdReal* v) {
    if (const int code = GraphExactValue(difference, "x", at, v); code != 0) return code;
    if (Finite(*v) && sign < 0) *v = Sub(Int(0), *v);
    return 0;
  };
  GoldenSections g;
  if (const int code = g.Start(lower, upper, level); code != 0) return code;
  const BcdReal& c = g.c;
  const BcdReal& d = g.d;
  const BcdReal& vc = g.vc;
  const BcdReal& vd = g.vd;
  for (int i = 0; i < 120 && BcdValIsZero(Sub(c, d)) == 0; ++i) {
    if (ShellPollBreak() != 0) return kSearchBreak;
    if (!Finite(vc) || !Finite(vd)) return 0;  // no exact value: no sure place
    if (const int code = g.Narrow(Less(vc, vd), level); code != 0) return code;
  }
  if (!Finite(vc) || !Finite(vd)) return 0;
  const BcdReal best = Round(Less(vc, vd) ? c : d, 13);
  // Still a point whose value reads 0: the caller settles its run.
  BcdReal v{};
  if (const int code = Difference(best, target, &v); code != 0) return code;
  if (!Finite(v) || !IsZero(v)) return 0;
  *x = best;
  *placed = true;
  return 0;
}

int GraphSolveSearch::RootAtEnd(const BcdReal& lower, const BcdReal& upper, const BcdReal& end, const BcdReal& target,
                                BcdReal* x, bool* found) {
  *found = false;
  BcdReal v{};
  if (const int code = Difference(end, target, &v); code != 0) return code;
  if (!Finite(v) || !Less(Abs(v), closeness_)) return 0;
  BcdReal at = end;
  if (const int code = Polish(lower, upper, &at, target); code != 0) return code;
  if (const int code = Difference(at, target, &v); code != 0) return code;
  if (!Finite(v)) return 0;
  if (IsZero(at) && !IsZero(v)) return 0;
  if (!IsZero(at)) {
    // Half a pixel still holds a few 13-digit values (x - 1/3 reads -1E-13
    // at 0.3333333333332 and 0 at ...333).
    bool nearest = false;
    if (const int code = NearestDigits(&at, target, &nearest); code != 0) return code;
    if (!nearest) return 0;
  }
  bool continuous = false;
  if (const int code = RunsInto(at, target, &continuous); code != 0) return code;
  if (!continuous) return 0;
  *x = at;
  *found = true;
  return 0;
}

int GraphSolveSearch::NearestDigits(BcdReal* at, const BcdReal& target, bool* nearest) {
  *nearest = false;
  const BcdReal digit = PowerOfTen(BcdExponent(*at) - 12);
  // *at or a neighbour, else one digit down the values and again: a
  // halving beside a jump, or values with fewer digits than x (mod(x, 2.5)
  // at -7.5), stop a few digits short.
  for (int walk = 0; walk <= kMaxDigitWalk; ++walk) {
    BcdReal values[3] = {};
    const BcdReal candidates[3] = {*at, Sub(*at, digit), Add(*at, digit)};
    for (int i = 0; i < 3; ++i) {
      if (const int code = Difference(candidates[i], target, &values[i]); code != 0) return code;
      if (!Finite(values[i])) continue;
      if (const int code = NearestToCrossing(candidates[i], values[i], target, nearest); code != 0) return code;
      if (*nearest) {
        *at = candidates[i];
        return 0;
      }
    }
    int lower = 0;
    for (int i = 1; i < 3; ++i) {
      if (Finite(values[i]) && (!Finite(values[lower]) || Less(Abs(values[i]), Abs(values[lower])))) lower = i;
    }
    if (lower == 0) return 0;
    *at = candidates[lower];
  }
  return 0;
}

int GraphSolveSearch::NearestToCrossing(const BcdReal& at, const BcdReal& v, const BcdReal& target, bool* nearest) {
  *nearest = false;
  const BcdReal digit = PowerOfTen(BcdExponent(at) - 12);
  BcdReal beside[2] = {};
  if (const int code = Difference(Sub(at, digit), target, &beside[0]); code != 0) return code;
  if (const int code = Difference(Add(at, digit), target, &beside[1]); code != 0) return code;
  const bool zero[2] = {Finite(beside[0]) && IsZero(beside[0]), Finite(beside[1]) && IsZero(beside[1])};
  if (!IsZero(v) && !zero[0] && !zero[1]) {
    // Nearer 0 than either neighbour, and of the other sign than one.
    int across = -1;
    for (int side = 0; side < 2; ++side) {
      if (!Finite(beside[side])) continue;
      if (Less(Abs(beside[side]), Abs(v))) return 0;
      if (SignClass(beside[side]) * SignClass(v) < 0) across = side;
    }
    if (across < 0) return 0;
    // The values run in across that digit: v is within a few of the
    // digit's moves on the other side (an odd root of order n leaves about
    // n of them), not a jump's size over 0 ((x - a) + 10^-9 signum(x - a)
    // leaves 10^4 of them).
    const BcdReal& away = beside[1 - across];
    *nearest = !Finite(away) || !Less(Mul(Abs(Sub(away, v)), Int(kMovesAcrossADigit)), Abs(v));
    return 0;
  }
  // A value of 0 is the root as the engine's arithmetic has it.
  if (IsZero(v)) {
    *nearest = true;
    return 0;
  }
  // A neighbour in a run of values that read 0 (a difference below the
  // digits kept, on one side only: 3x - 1 reads 0 at 0.3333333333334, not
  // at ...333): the crossing lies where the line through the first values
  // off the run meets 0, or in its middle when they keep one sign.
  constexpr int kMaxRun = 8;
  BcdReal ends[2] = {at, at};
  BcdReal values[2] = {v, v};
  for (int side = 0; side < 2; ++side) {
    if (!zero[side]) continue;  // at itself ends the run here
    const BcdReal move = side == 0 ? Sub(Int(0), digit) : digit;
    values[side] = Int(0);
    for (int i = 0; i < kMaxRun && Finite(values[side]) && IsZero(values[side]); ++i) {
      ends[side] = Add(ends[side], move);
      if (const int code = Difference(ends[side], target, &values[side]); code != 0) return code;
    }
  }
  BcdReal crossing = Half(Add(ends[0], ends[1]));
  if (Finite(values[0]) && Finite(values[1]) && SignClass(values[0]) * SignClass(values[1]) < 0) {
    const BcdReal part = Div(values[0], Sub(values[0], values[1]));
    if (Finite(part)) crossing = Add(ends[0], Mul(Sub(ends[1], ends[0]), part));
  }
  *nearest = !Less(Half(digit), Abs(Sub(crossing, at)));
  return 0;
}

int GraphSolveSearch::Bisect(const BcdReal& a0, const BcdReal& b0, const BcdReal& target, BcdReal* x, bool* found) {
  *found = false;
  BcdReal a = a0;
  BcdReal b = b0;
  BcdReal va{};
  BcdReal vb{};
  if (const int code = Difference(a, target, &va); code != 0) return code;
  if (const int code = Difference(b, target, &vb); code != 0) return code;
  const int sa = SignClass(va);
  const int sb = SignClass(vb);
  if (sa == 2 || sb == 2 || sa * sb >= 0) return 0;
  const BcdReal outer = Less(Abs(va), Abs(vb)) ? Abs(va) : Abs(vb);
  for (int i = 0; i < 200; ++i) {
    if (ShellPollBreak() != 0) return kSearchBreak;
    const BcdReal m = Half(Add(a, b));
    if (BcdValIsZero(Sub(m, a)) != 0 || BcdValIsZero(Sub(m, b)) != 0) break;  // 13-digit neighbours
    BcdReal vm{};
    if (const int code = Difference(m, target, &vm); code != 0) return code;
    const int sm = SignClass(vm);
    if (sm == 2) return 0;  // no value inside: a gap, not a crossing
    if (sm == 0) {
      a = m;
      va = vm;
      b = m;
      vb = vm;
      break;
    }
    if (sm == sa) {
      a = m;
      va = vm;
    } else {
      b = m;
      vb = vm;
    }
  }
  const bool aCloser = !Less(Abs(vb), Abs(va));
  const BcdReal& best = aCloser ? va : vb;
  // A root brings the values far below the bracket's ends; across a pole
  // they grow and across a jump they stay.
  if (Less(Half(outer), Abs(best))) return 0;
  BcdReal root = aCloser ? a : b;
  // A root with few digits is given exactly, as Newton's checks do: 0 when
  // it is within the derivative step of the grid and 0 is a root.
  const BcdReal gridH = GraphDerivativeStep(step_);
  if (Finite(gridH) && Less(Abs(root), gridH)) {
    BcdReal atZero{};
    if (const int code = Difference(Int(0), target, &atZero); code != 0) return code;
    if (Finite(atZero) && IsZero(atZero)) {
      *x = Int(0);
      *found = true;
      return 0;
    }
  }
  for (int digits : {6, 11}) {
    const BcdReal r = Round(root, digits);
    BcdReal vr{};
    if (const int code = Difference(r, target, &vr); code != 0) return code;
    if (Finite(vr) && IsZero(vr)) {
      root = r;
      break;
    }
  }
  bool continuous = false;
  if (const int code = RunsInto(root, target, &continuous); code != 0) return code;
  if (!continuous) return 0;
  *x = root;
  *found = true;
  return 0;
}

int GraphSolveSearch::FindCrossing(int direction, const BcdReal& target, BcdReal* position, BcdReal* previous) {
  if (compileError_ != 0) return compileError_;
  SysBusyClockStart();
  const BcdReal bound = Bound(direction);
  if (second_ != nullptr && (direction == kKeyRight ? Less(bound, *position) : Less(*position, bound))) {
    return kSearchNotFound;
  }
  const BcdReal span = Div(Abs(Sub(bound, *position)), step_);
  if (!Finite(span) || !Less(span, Int(kMaxGridSteps))) return kRangeError;
  const int delta = direction == kKeyRight ? 1 : -1;
  int k = direction == kKeyRight ? 0 : 1;
  BcdReal lastX{};
  BcdReal lastV{};
  bool haveLast = false;
  // The change over the step before the last: a jump changes far more.
  BcdReal lastChange{};
  bool haveChange = false;
  // A run of 0s found to hold no crossing: the walk passes over it.
  bool skipping = false;
  BcdReal run[2] = {};
  const auto skipRun = [&] {
    skipping = true;
    return direction == kKeyRight ? run[1] : run[0];
  };
  BcdReal skipEnd{};
  const BcdReal start = *position;
  // A crossing settled and in view is the answer: 0 with *taken. One that
  // holds no root skips its run; one outside the view lets the walk go on.
  const auto take = [&](BcdReal solution, const BcdReal& at, bool* taken) {
    *taken = false;
    bool noRoot = false;
    if (const int code = SettleCrossing(target, &solution, &noRoot, run, direction, *previous); code != 0) return code;
    if (noRoot) {
      skipEnd = skipRun();
      return 0;
    }
    bool inView = false;
    if (const int code = KeepInView(target, &solution, &inView); code != 0 || !inView) return code;
    *previous = solution;
    *position = at;
    *taken = true;
    return 0;
  };
  for (int walked = 0;; ++walked, k += delta) {
    if (ShellPollBreak() != 0) return kSearchBreak;
    // The start itself as it is: a sum rounds an edge typed to 15 digits
    // to 13, which may lie outside the view or past a crossing just inside.
    BcdReal x = k == 0 ? start : GraphSnapToZero(Add(start, Mul(Int(k), step_)), step_);
    if (direction == kKeyRight ? Less(bound, x) : Less(x, bound)) {
      // The grid's 13-digit steps may fall a hair short of the far edge
      // (xmax 360 from -360 ends on 359.99999999999): the edge itself is
      // the walk's last point, as the near one was its first.
      const BcdReal inside = haveLast ? lastX : start;
      if (BcdValIsZero(Sub(inside, bound)) != 0 || (direction == kKeyRight ? Less(bound, inside) : Less(inside, bound))) {
        if (haveLast) *position = lastX;
        return kSearchNotFound;
      }
      x = bound;
    }
    if (walked > kMaxGridSteps + 2) return kRangeError;
    BcdReal v{};
    if (const int code = Difference(x, target, &v); code != 0) return code;
    if (skipping && !Beyond(direction, x, skipEnd)) {
      lastX = x;
      lastV = v;
      haveLast = true;
      haveChange = false;
      continue;
    }
    skipping = false;
    const bool sameAsPrevious = !GraphIsNoSolution(*previous) && BcdValIsZero(Sub(x, *previous)) != 0;
    bool inPreviousRun = false;
    if (Finite(v) && IsZero(v) && !sameAsPrevious && !GraphIsNoSolution(*previous) &&
        Beyond(direction, x, *previous) && !GraphRelativelyClose(*previous, x)) {
      if (const int code = SameZeroRun(target, *previous, x, &inPreviousRun); code != 0) return code;
    }
    if (Finite(v) && IsZero(v) && !sameAsPrevious && !inPreviousRun && !GraphIsNoSolution(*previous) &&
        Beyond(direction, x, *previous) && !GraphRelativelyClose(*previous, x)) {
      bool taken = false;
      if (const int code = take(x, x, &taken); code != 0 || taken) return code;
    }
    if (haveLast) {
      const bool signChange = SignClass(v) != SignClass(lastV) && SignClass(v) != 0 && SignClass(lastV) != 0;
      const bool close = (Finite(v) && Less(Abs(v), closeness_)) || (Finite(lastV) && Less(Abs(lastV), closeness_));
      if (signChange || close) {
        BcdReal solution{};
        const int result = Refine(direction, lastX, x, target, *previous, &solution);
        bool again = false;
        if (result == 0) {
          if (const int code = SameZeroRun(target, *previous, solution, &again); code != 0) return code;
        }
        if (result != kSearchNotFound && !again) {
          if (result != 0) return result;
          bool taken = false;
          const BcdReal& at = direction == kKeyRight ? lastX : x;
          if (const int code = take(solution, at, &taken); code != 0 || taken) return code;
        }
      }
      const bool finite = Finite(v) && Finite(lastV);
      const BcdReal change = finite ? Abs(Sub(v, lastV)) : BcdReal{};
      if (finite && !signChange && !close && haveChange && Less(Mul(lastChange, Int(4)), change)) {
        BcdReal solution{};
        const int result = BesideAJump(direction, lastX, x, target, *previous, &solution);
        bool again = false;
        if (result == 0) {
          if (const int code = SameZeroRun(target, *previous, solution, &again); code != 0) return code;
        }
        if (result != kSearchNotFound && !again) {
          if (result != 0) return result;
          bool taken = false;
          const BcdReal& at = direction == kKeyRight ? lastX : x;
          if (const int code = take(solution, at, &taken); code != 0 || taken) return code;
        }
      }
      haveChange = finite;
      lastChange = change;
    }
    lastX = x;
    lastV = v;
    haveLast = true;
  }
}

int GraphSolveSearch::BesideAJump(int direction, const BcdReal& from, const BcdReal& to, const BcdReal& target,
                                  const BcdReal& previous, BcdReal* solution) {
  BcdReal lo = Less(from, to) ? from : to;
  BcdReal hi = Less(from, to) ? to : from;
  BcdReal vlo{};
  BcdReal vhi{};
  if (const int code = Difference(lo, target, &vlo); code != 0) return code;
  if (const int code = Difference(hi, target, &vhi); code != 0) return code;
  const int sign = SignClass(vlo);
  if (sign == 2 || sign == 0 || SignClass(vhi) != sign) return kSearchNotFound;
  const BcdReal a = lo;
  const BcdReal b = hi;
  for (int i = 0; i < 200; ++i) {
    if (ShellPollBreak() != 0) return kSearchBreak;
    const BcdReal m = Half(Add(lo, hi));
    if (BcdValIsZero(Sub(m, lo)) != 0 || BcdValIsZero(Sub(m, hi)) != 0) return kSearchNotFound;
    BcdReal vm{};
    if (const int code = Difference(m, target, &vm); code != 0) return code;
    const int sm = SignClass(vm);
    if (sm == 2) return kSearchNotFound;  // a gap, not a jump
    if (sm != sign) {
      // Values of the other sign beside the jump: a crossing on either
      // side of m, taken in the walk's order; Bisect refuses the jump.
      const BcdReal sides[2][2] = {{a, m}, {m, b}};
      for (int side = 0; side < 2; ++side) {
        const auto& bracket = sides[direction == kKeyRight ? side : 1 - side];
        BcdReal x{};
        bool found = false;
        if (sm == 0) {
          x = m;
          bool continuous = false;
          if (const int code = RunsInto(m, target, &continuous); code != 0) return code;
          found = continuous;
        } else if (const int code = Bisect(bracket[0], bracket[1], target, &x, &found); code != 0) {
          return code;
        }
        // Beside a jump the halving's crossing may be the jump itself.
        if (found && !IsZero(x)) {
          if (const int code = NearestDigits(&x, target, &found); code != 0) return code;
        }
        if (found && (GraphIsNoSolution(previous) ||
                      (Beyond(direction, x, previous) && !GraphRelativelyClose(previous, x)))) {
          *solution = x;
          return 0;
        }
        if (sm == 0) break;
      }
      return kSearchNotFound;
    }
    // The jump lies in the half that changes more.
    if (Less(Abs(Sub(vhi, vm)), Abs(Sub(vm, vlo)))) {
      hi = m;
      vhi = vm;
    } else {
      lo = m;
      vlo = vm;
    }
  }
  return kSearchNotFound;
}

int GraphSolveSearch::ExactTurnAt(const BcdReal& xr, const BcdReal& best, bool wantMax, bool* turn) {
  *turn = false;
  // Only a rounding that keeps the top's value is worth the engine's time.
  BcdReal fr{};
  BcdReal fBest{};
  if (const int code = Level(xr, &fr); code != 0) return code;
  if (const int code = Level(best, &fBest); code != 0) return code;
  if (!Finite(fr) || !Finite(fBest) || (wantMax ? Less(fr, fBest) : Less(fBest, fr))) return 0;
  int sign = 2;
  if (const int code = GraphExactSlopeSign(ExactText(), "x", xr, &sign); code != 0) return code;
  *turn = sign == 0;
  return 0;
}

int GraphSolveSearch::FindExtremum(int command, int direction, BcdReal* position, BcdReal* previous) {
  if (compileError_ != 0) return compileError_;
  SysBusyClockStart();
  const bool wantMax = command == kSolveMax;
  PrepareLevel();
  const BcdReal bound = Bound(direction);
  const BcdReal halfStep = Half(step_);
  const BcdReal span = Div(Abs(Sub(bound, *position)), halfStep);
  if (!Finite(span) || !Less(span, Int(kMaxGridSteps))) return kRangeError;
  const int delta = direction == kKeyRight ? 1 : -1;
  const BcdReal start = *position;
  // A turning point on an edge of the view is told from a slope only by a
  // value beyond that edge: the walk reads one point outside each edge
  // (the far edge itself being its last point inside, as for a crossing),
  // and offers no extremum outside the view.
  const auto outside = [&](const BcdReal& x) { return Less(x, lowBound_) || Less(highBound_, x); };
  const BcdReal& nearEdge = direction == kKeyRight ? lowBound_ : highBound_;
  int k = BcdValIsZero(Sub(start, nearEdge)) != 0 ? -delta : 0;
  // The last three grid points and their values, in walk order.
  BcdReal xs[3]{};
  BcdReal fs[3]{};
  int have = 0;
  bool armed = false;
  bool pastBound = false;
  BcdReal lastInside = start;
  for (;; k += delta) {
    if (ShellPollBreak() != 0) return kSearchBreak;
    // The start itself as it is: a sum rounds an edge (or a position left
    // on one) typed to 15 digits to 13, which may fall outside the view or
    // a hair beside the edge, where the edge's own value reads as flat.
    BcdReal x = k == 0 ? start : GraphSnapToZero(Add(start, Mul(Int(k), halfStep)), halfStep);
    const bool passes = direction == kKeyRight ? Less(bound, x) : Less(x, bound);
    if (pastBound || (passes && outside(lastInside))) {
      *position = lastInside;
      return kSearchNotFound;
    }
    if (passes) {
      // The grid's 13-digit steps may end a hair short of the bound.
      if (BcdValIsZero(Sub(lastInside, bound)) == 0) {
        x = bound;
        // A grid point a hair short of the bound takes its place: a
        // bracket that narrow on one side would read as flat.
        if (have > 1 && Less(Abs(Sub(bound, xs[have - 1])), Half(Half(halfStep)))) --have;
      } else {
        pastBound = true;
      }
    }
    if (!outside(x)) lastInside = x;
    BcdReal f{};
    if (const int code = Level(x, &f); code != 0) return code;
    if (have == 3) {
      xs[0] = xs[1];
      fs[0] = fs[1];
      xs[1] = xs[2];
      fs[1] = fs[2];
      have = 2;
    }
    xs[have] = x;
    fs[have] = f;
    ++have;
    if (have < 2) continue;
    // The step from the previous point to this one: 1 right, 0 equal,
    // -1 wrong, 2 not comparable.
    const BcdReal& a = fs[have - 2];
    int step = 2;
    if (Finite(a) && Finite(f)) {
      if (BcdValIsZero(Sub(f, a)) != 0) {
        step = 0;
      } else {
        const bool rising = Less(a, f);
        step = rising == wantMax ? 1 : -1;
      }
    }
    if (!armed) {
      armed = step == 1 || step == 0;
      continue;
    }
    if (step == 1 || step == 2 || have < 3) continue;
    armed = false;
    // Bracket xs[0], xs[1], xs[2] in walk order; ascending for refinement.
    BcdReal lo = xs[0];
    BcdReal hi = xs[2];
    if (Less(hi, lo)) std::swap(lo, hi);
    const BcdReal bracketStart = direction == kKeyRight ? lo : hi;
    BcdReal fLo{}, fHi{}, fq1{}, fq3{};
    if (const int code = Level(lo, &fLo); code != 0) return code;
    if (const int code = Level(hi, &fHi); code != 0) return code;
    if (const int code = Level(Half(Add(lo, xs[1])), &fq1); code != 0) return code;
    if (const int code = Level(Half(Add(xs[1], hi)), &fq3); code != 0) return code;
    const bool flat = (Finite(fq1) && Finite(fLo) && BcdValIsZero(Sub(fq1, fLo)) != 0) ||
                      (Finite(fq3) && Finite(fHi) && BcdValIsZero(Sub(fq3, fHi)) != 0);
    const bool behind = !GraphIsNoSolution(*previous) &&
                        (direction == kKeyRight ? Less(bracketStart, *previous) : Less(*previous, bracketStart));
    if (flat || behind || outside(xs[1])) continue;
    // 32 halvings keeping the best of five points in the middle.
    BcdReal left = lo;
    BcdReal right = hi;
    BcdReal best = xs[1];
    for (int i = 0; i < 32; ++i) {
      const BcdReal points[5] = {left, Half(Add(left, best)), best, Half(Add(best, right)), right};
      int bestIndex = 2;
      BcdReal bestValue{};
      if (const int code = Level(best, &bestValue); code != 0) return code;
      for (int j = 0; j < 5; ++j) {
        BcdReal fj{};
        if (const int code = Level(points[j], &fj); code != 0) return code;
        if (!Finite(fj)) continue;
        if (!Finite(bestValue) || (wantMax ? Less(bestValue, fj) : Less(fj, bestValue))) {
          bestValue = fj;
          bestIndex = j;
        }
      }
      best = points[bestIndex];
      const BcdReal quarter = Half(Half(Sub(right, left)));
      left = Sub(best, quarter);
      right = Add(best, quarter);
    }
    // Snapping, with the derivative rounded to its right digits: a single
    // difference of 13-digit values is 0 over a wide flat top.
    BcdReal accepted{};
    bool ok = false;
    // The significant digits accepted shows (0: none to check).
    int claimed = 0;
    bool exact = false;
    BcdReal d{};
    if (Less(Abs(best), OneE13())) {
      if (const int code = SettledSlope(Int(0), &d); code != 0) return code;
      bool zero = Exactly(d, 0);
      if (!zero) {
        if (const int code = ExactTurnAt(Int(0), best, wantMax, &zero); code != 0) return code;
      }
      if (zero) {
        accepted = Int(0);
        ok = exact = true;
      }
    } else if (IsZero(GraphSnapToZero(best, halfStep))) {
      // A halving beside a turning point at 0 stops where the grid would
      // read 0 (x^2 (x + 3/2) at 1E-11): no rounding of its digits gives 0.
      if (const int code = ExactTurnAt(Int(0), best, wantMax, &exact); code != 0) return code;
      if (exact) {
        accepted = Int(0);
        ok = true;
      }
    }
    for (int digits : {6, 11}) {
      if (ok) break;
      const BcdReal xr = Round(best, digits);
      // A top inside the view by less than the rounding's last digit would
      // be rounded out of it: the refined x stands instead.
      if (outside(xr)) continue;
      if (const int code = SettledSlope(xr, &d); code != 0) return code;
      bool zero = Exactly(d, 0);
      if (!zero) {
        // The engine's exact slope 0 puts the turning point on xr itself.
        if (const int code = ExactTurnAt(xr, best, wantMax, &exact); code != 0) return code;
        zero = exact;
      }
      if (zero) {
        accepted = xr;
        claimed = digits;
        ok = true;
      }
    }
    if (!ok) {
      if (const int code = SettledSlope(best, &d); code != 0) return code;
      if (Finite(d) && (IsZero(d) || BcdExponent(d) <= 5)) {
        // Values this flat near the top settle x to half the digits only:
        // the derivative's zero settles the rest.
        accepted = best;
        bool settled = false;
        if (const int code = SettleExtremum(lo, hi, &accepted, &settled); code != 0) return code;
        // With the constants taken off, the flat top's check of the whole
        // graph no longer runs: the engine's derivative adds the digits it
        // would have, where it keeps those the values settled.
        if (settled && levelCompiled_ != nullptr) {
          BcdReal finer = accepted;
          bool sure = false;
          if (const int code = SettleExtremum(lo, hi, &finer, &sure, true); code != 0) return code;
          if (sure && Keeps(finer, accepted)) accepted = finer;
        }
        if (!settled) {
          accepted = best;
          claimed = 13;
        }
        // On a narrow top the derivative's zero, noisy with the values'
        // rounding, may fall beside the top the halving found: a value
        // clearly off the top's gives the halving's x back.
        BcdReal fBest{};
        BcdReal fAccepted{};
        if (const int code = Level(best, &fBest); code != 0) return code;
        if (const int code = Level(accepted, &fAccepted); code != 0) return code;
        if (Finite(fBest) && Finite(fAccepted)) {
          const BcdReal gain = wantMax ? Sub(fBest, fAccepted) : Sub(fAccepted, fBest);
          if (Less(Mul(Abs(fBest), PowerOfTen(-11)), gain)) {
            accepted = best;
            claimed = 13;
          }
        }
        ok = true;
      }
    }
    if (!ok) continue;  // a cusp or a discontinuity: the walk goes on
    if (!exact && claimed > 0) {
      if (const int code = SettleFlatTop(lo, hi, best, claimed, &accepted); code != 0) return code;
    }
    // A bracket reaching past an edge may settle a turning point that lies
    // just outside on the edge's digits (Min of (x - 1/3)^2 with xmax
    // 0.333333333333233): where the exact slope there still falls outward
    // (rises, for Max) the extremum is outside, and not offered. One just
    // inside may be settled (or rounded) to digits that lie outside
    // (Min of cos x with xmax 3.14159265359079): where the exact slope
    // says the turning point is in view, the nearest x in view stands.
    const BcdReal& edge = outside(lo) ? lowBound_ : highBound_;
    const bool nearEdge = Less(Abs(Sub(accepted, edge)), Div(halfStep, Int(100)));
    if (outside(accepted) && !nearEdge) continue;
    if ((outside(lo) || outside(hi)) && nearEdge) {
      const bool low = outside(lo);
      int sign = 2;
      if (const int code = GraphExactSlopeSign(ExactText(), "x", edge, &sign); code != 0) return code;
      const int outward = low ? -sign : sign;
      const bool decided = sign == 1 || sign == -1 || sign == 0;
      if (decided && sign != 0 && (wantMax ? outward > 0 : outward < 0)) continue;
      if (outside(accepted)) {
        if (!decided) continue;
        // The edge itself: the halving's x may lie off the top by more
        // than its digits show (-0.8888887154902 for -8/9 beside the edge
        // -0.888888888888889).
        accepted = edge;
      }
    } else if (outside(accepted)) {
      continue;
    }
    if (!GraphIsNoSolution(*previous) && (!Beyond(direction, accepted, *previous) ||
                                          GraphRelativelyClose(*previous, accepted))) {
      continue;
    }
    *previous = accepted;
    *position = outside(xs[2]) ? bound : xs[2];
    return 0;
  }
}
