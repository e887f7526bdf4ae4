// G-Solve procedures: the first search of each command and the stepping.

#include "backup/apps/graph/analysis/graph_solve.h"

#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_trace_eval.h"
#include "backup/framework/numbers/bcd_val.h"
#include "backup/memstore/store/mcs_items.h"

using namespace graphbcd;

namespace {

constexpr int kSolveNotFound = 21;
constexpr int kIncorrectArgument = 8;
constexpr int kGraphSolveKeyRefresh = 602;

BcdReal Stored(int slot) {
  ViewWindowRecord r{};
  GraphLoadViewWindow(r);
  return r.v[slot];
}

bool IsPolar(const GraphPlotItem& item) { return (item.flags & kItemPolar) != 0 && (item.flags & kItemParam) == 0; }

// The point on the screen and in xc, yc.
void Show(GraphView& view, GraphSolveState& s) {
  s.bits = view.XToColumn(s.x, &s.column) | view.YToRow(s.y, &s.row);
  GraphWriteSystemReal(0xE430, s.x);
  GraphWriteSystemReal(0xE431, s.y);
}

// x and y of the point for the solution of the command's search.
int PointFromSolution(GraphView& view, GraphSolveState& s, GraphSolveSearch& search, const BcdReal& solution) {
  const GraphPlotItem& item = view.Item(s.item);
  if (IsPolar(item)) {
    s.t = solution;
    BcdReal r{};
    if (const int code = search.Value(solution, &r); code != 0) return code;
    BcdReal c{};
    BcdReal si{};
    graphbcd::CosSin(solution, view.AngleUnit(), &c, &si);
    s.x = Mul(r, c);
    s.y = Mul(r, si);
    GraphWriteSystemReal(0xE434, solution);
    return 0;
  }
  s.x = solution;
  if (s.command == kSolveIntersect) return search.Value(solution, &s.y);
  if (s.command == kSolveMax || s.command == kSolveMin) {
    if (const int code = search.Value(solution, &s.y); code != 0) return code;
    // A 0 the steps read at a double root stands.
    if (!Finite(s.y) || IsZero(s.y)) return 0;
    BcdReal exact{};
    if (const int code = search.TypedValue(solution, &exact); code != 0) return code;
    if (!Finite(exact)) return 0;
    // The engine's value at x, as Main gives f|x=value, where a unit of
    // x's 13th digit to either side leaves its 13 digits as they are: the
    // compiled value's last digit is its steps' noise there (256/27 read
    // 9.481481481482). Where x's own rounding moves the value (a narrow
    // top beside 10^5), the compiled value keeps the top's; beside a
    // double root, where both lie below the 13th digit of the view's y
    // range, the engine's stands (the steps' remainder 4.1E-25 for
    // 4.2E-29).
    const BcdReal unit = PowerOfTen((IsZero(solution) ? 0 : BcdExponent(solution)) - 12);
    bool flat = true;
    for (const BcdReal& beside : {Sub(solution, unit), Add(solution, unit)}) {
      BcdReal near{};
      if (const int code = search.TypedValue(beside, &near); code != 0) return code;
      flat = flat && Finite(near) && BcdValIsZero(Sub(near, exact)) != 0;
    }
    const BcdReal least = Mul(BcdValAbs(Sub(Stored(kViewYMax), Stored(kViewYMin))), PowerOfTen(-13));
    if (flat || (Less(BcdValAbs(s.y), least) && Less(BcdValAbs(exact), least))) s.y = exact;
    return 0;
  }
  s.y = s.target;
  return 0;
}

int Search(GraphView& view, GraphSolveState& s, int key) {
  GraphSolveSearch search(view, s.item, s.member, s.secondItem, s.secondMember);
  if (s.command == kSolveXCal) search.SetTypedTarget(s.targetText);
  const int direction = search.WalkDirection(key);
  int result = 0;
  {
    // The search's own evaluations leave xc and yc alone: a search that
    // finds nothing keeps them as they were.
    GraphQuietTraceScope quiet;
    if (s.command == kSolveMax || s.command == kSolveMin) {
      result = search.FindExtremum(s.command, direction, &s.position, &s.previous);
    } else {
      result = search.FindCrossing(direction, s.target, &s.position, &s.previous);
    }
  }
  if (result != 0) return result;
  if (const int code = PointFromSolution(view, s, search, s.previous); code != 0) return code;
  Show(view, s);
  return 0;
}

// The inflection search probes the graph beside each candidate; like the
// other searches it leaves xc and yc alone, so one that finds nothing
// keeps them as they were.
int QuietInflection(GraphView& view, GraphSolveState& s, int key, bool firstCall, BcdReal* x) {
  GraphQuietTraceScope quiet;
  return GraphFindInflection(view, s.item, s.inflection, key, firstCall, x);
}

}  // namespace

GraphSelectionMask GraphSolveMask(int command) {
  switch (command) {
    case 3060: case 3061: case 3062: case 3063: case 3064: case 3065: return {0x100, 0x800};
    case 3066: return {0x500, 0x800};
    case 3067: return {0x500, 0x801};
    case 3069: case 3074: return {0x100, 0x22880};
    case 3072: return {0x100, 0x66800};
    case 3009: case 3010: return {0x800, 0};
    case 3011: return {0x100, 0x800};
    case 3022: case 3023: return {0xFFFFFFFFu, 0x10000};
    case 3024: return {0x300, 0x2880};
    case 3007: return {0x100, 0x6880};
    default: return {0xFFFFFFFFu, 0};
  }
}

int GraphSolveLabelMessage(int command) {
  switch (command) {
    case 3060: return 711;
    case 3061: return 708;
    case 3062: return 710;
    case 3063: return 714;
    case 3064: case 3065: return 707;
    case 3066: return 713;
    case 3067: return 712;
    case 3069: case 3070: case 3071: return 667;
    case 3072: return 696;
    case 3073: return 705;
    case 3074: case 3075: case 3076: return 668;
    case 3024: return 697;
    default: return 0;
  }
}

int GraphSolveStart(GraphView& view, GraphSolveState& s, const BcdReal* value) {
  const GraphPlotItem& item = view.Item(s.item);
  s.previous = GraphNoSolution();
  switch (s.command) {
    case kSolveRoot:
    case kSolveIntersect:
    case kSolveXCal:
    case kSolveMax:
    case kSolveMin: {
      s.target = s.command == kSolveXCal && value != nullptr ? *value : Int(0);
      GraphSolveSearch search(view, s.item, s.member, s.secondItem, s.secondMember);
      if (search.CompileError() != 0) return search.CompileError();
      s.position = search.Bound(search.WalkDirection(kKeyLeft));
      return Search(view, s, kKeyRight);
    }
    case kSolveInflection: {
      BcdReal x{};
      if (const int code = QuietInflection(view, s, kKeyRight, true, &x); code != 0) return code;
      GraphSolveSearch search(view, s.item, s.member);
      s.x = x;
      if (const int code = search.Value(x, &s.y); code != 0) return code;
      Show(view, s);
      return 0;
    }
    case kSolveYIntercept: {
      s.x = Int(0);
      if (Less(Int(0), Stored(kViewXMin)) || Less(Stored(kViewXMax), Int(0))) return kSolveNotFound;
      GraphSolveSearch search(view, s.item, s.member);
      if (search.CompileError() != 0) return search.CompileError();
      if (const int code = search.Value(s.x, &s.y); code != 0) return code;
      if (!Finite(s.y)) return kSolveNotFound;
      Show(view, s);
      return 0;
    }
    case kSolveYCal: {
      if (value == nullptr) return kIncorrectArgument;
      const bool parameter = (item.flags & kItemPolar) != 0;
      const BcdReal low = Stored(parameter ? kViewTMin : kViewXMin);
      const BcdReal high = Stored(parameter ? kViewTMax : kViewXMax);
      const BcdReal lo = Less(high, low) ? high : low;
      const BcdReal hi = Less(high, low) ? low : high;
      if (Less(*value, lo) || Less(hi, *value)) return kIncorrectArgument;
      if (!parameter) {
        GraphSolveSearch search(view, s.item, s.member);
        if (search.CompileError() != 0) return search.CompileError();
        s.x = *value;
        if (const int code = search.TypedValue(s.x, &s.y); code != 0) return code;
        Show(view, s);
        return 0;
      }
      if (IsPolar(item)) {
        GraphSolveSearch search(view, s.item, s.member);
        if (search.CompileError() != 0) return search.CompileError();
        s.command = kSolveXCal;  // the point from theta, as x-Cal writes it
        const int code = PointFromSolution(view, s, search, *value);
        s.command = kSolveYCal;
        if (code != 0) return code;
        Show(view, s);
        return 0;
      }
      // Parametric: x(t) and y(t), with tc written.
      s.t = *value;
      const int member = (item.flags & kItemList) != 0 ? s.member : 0;
      if (const int code = GraphTracePolarParam(item, *value, member, view.AngleUnit(), &s.x, &s.y); code != 0) {
        return code;
      }
      Show(view, s);
      return 0;
    }
    default:
      return kSolveNotFound;
  }
}

int GraphSolveKey(GraphView& view, GraphSolveState& s, int key) {
  if (key == kGraphSolveKeyRefresh) {
    // The pixel position again, from the point's coordinates.
    s.bits = view.XToColumn(s.x, &s.column) | view.YToRow(s.y, &s.row);
    return 0;
  }
  if (key != kKeyLeft && key != kKeyRight) return 0;
  switch (s.command) {
    case kSolveInflection: {
      BcdReal x = s.x;
      const int code = QuietInflection(view, s, key, false, &x);
      if (code == kSolveNotFound) return 0;
      if (code != 0) return code;
      GraphSolveSearch search(view, s.item, s.member);
      s.x = x;
      if (const int c = search.Value(x, &s.y); c != 0) return c;
      Show(view, s);
      return 0;
    }
    case kSolveRoot:
    case kSolveIntersect:
    case kSolveXCal:
    case kSolveMax:
    case kSolveMin: {
      const int result = Search(view, s, key);
      if (result == kSolveNotFound) {
        Show(view, s);
        return 0;
      }
      return result;
    }
    default:
      return 0;
  }
}
