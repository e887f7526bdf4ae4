#pragma once
// The numeric searches of G-Solve: the crossing search that finds the
// next x (or theta) where a graph meets a target or a second graph, the
// extremum search for maxima and minima, and the central-difference
// derivatives. They walk the screen grid first and refine afterwards, so
// they find what the user sees, one solution per call, left to right (key
// 609) or right to left (key 608).
//
// Where Newton cannot settle on a crossing whose sign change is bracketed
// (near the root the 13-digit values move in steps coarser than its stop
// test), the bracket is halved to the 13-digit limit and that root taken.
//
// Newton's limits (100 iterations, 9 failures, 50 damping passes of up to
// 30 shrinks) are totals per refinement, not reset by a restart; every
// walk polls the break (code 1) and a parameter walk of 32766 steps or
// more is refused with 28.

#include <cstdint>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/view/graph_slopes.h"
#include "backup/apps/graph/view/graph_view.h"

inline constexpr int kKeyLeft = 608;
inline constexpr int kKeyRight = 609;

// Commands of the G-Solve menu.
enum GraphSolveCommand : int {
  kSolveRoot = 3060,
  kSolveMax = 3061,
  kSolveMin = 3062,
  kSolveYIntercept = 3063,
  kSolveIntersect = 3064,
  kSolveYCal = 3066,
  kSolveXCal = 3067,
  kSolveInflection = 3072,
};

// |(previous - x) / previous| < 1E-6.
bool GraphRelativelyClose(const BcdReal& previous, const BcdReal& x);

// The no-value marker of a search that has no previous solution yet.
BcdReal GraphNoSolution();
bool GraphIsNoSolution(const BcdReal& v);

class GraphSolveSearch {
 public:
  // The analysed graph (item, list member) of the view, and for Intersect
  // the second one. Compiles the texts; Ready() tells whether that worked.
  GraphSolveSearch(GraphView& view, int item, int member, int secondItem = -1, int secondMember = 0);
  ~GraphSolveSearch();
  GraphSolveSearch(const GraphSolveSearch&) = delete;
  GraphSolveSearch& operator=(const GraphSolveSearch&) = delete;
  int CompileError() const { return compileError_; }
  // The x-Cal value as the user typed it: the exact signs compare with it,
  // not with the 15 digits the value keeps, and the values are those of
  // f - typed worked out by the engine first.
  void SetTypedTarget(const std::string& typed);

  // Sets the grid from the stored view window: x dot = (xmax - xmin) / 154
  // and half a y dot for a y=f(x) graph, the parameter step and half its
  // size for r=f(theta).
  void PrepareGrid();
  // The start of a search in the direction: xmin / xmax, or tmin / tmax.
  BcdReal Bound(int direction) const;
  // The walk's direction for a left or right key: reversed for a parameter
  // range that runs from a larger tmin down to tmax.
  int WalkDirection(int key) const;

  // Crossing of value - target (Root, x-Cal) or f - g (Intersect, when a
  // second graph was given). 0 with *previous the new solution; 21 none in
  // this direction; 27; 28; 1; or the graph's evaluation error.
  int FindCrossing(int direction, const BcdReal& target, BcdReal* position, BcdReal* previous);
  // Max (3061) or Min (3062) of a y=f(x) graph.
  int FindExtremum(int command, int direction, BcdReal* position, BcdReal* previous);

  // The value of the analysed graph at x (y for y=f(x), r for r=f(theta));
  // 0 or an evaluation error. Gaps come back undefined.
  int Value(const BcdReal& x, BcdReal* value);
  // The value at an x the user typed (y-Cal) as Main gives f|x=value, to
  // its 13 digits: the engine's exact work on the text where it has a real
  // answer (signum(x - 1/3) at 0.3333333333333 is -1, not undefined from a
  // 13-digit x - 1/3 of 0), else the compiled one.
  int TypedValue(const BcdReal& x, BcdReal* value);
  // dy/dx (or dr/dtheta) by the central difference at x; undefined when a
  // value is not finite.
  int Slope(const BcdReal& x, BcdReal* slope);

 private:
  // value - target (or f - g); *size, when given, the larger of the two
  // magnitudes subtracted, whose rounding the difference carries.
  int Difference(const BcdReal& x, const BcdReal& target, BcdReal* v, BcdReal* size = nullptr);
  int DifferenceSlope(const BcdReal& x, const BcdReal& target, BcdReal* s);
  // The bracket is the grid step from p in the walk's direction, reaching
  // on to the walk's next grid point `to` where that lies past it: the
  // 13-digit sums drift from p + step (-9.1 + 154 steps of 9.1/154 is 0,
  // 9E-14 past the last step), a point is set to 0 (-1 + 154 steps of 1/154
  // reads -8.1E-14) or to the far edge (the steps end a hair short of it).
  int Refine(int direction, const BcdReal& p, const BcdReal& to, const BcdReal& target, const BcdReal& previous,
             BcdReal* solution);
  int Newton(const BcdReal& lower, const BcdReal& upper, BcdReal* x, const BcdReal& target);
  // Newton whose slope spans a jump beside the root (frac(x) - 1.4E-9 at 16)
  // stops some digits short of it: steps with the slope over x's last digit
  // bring x to the 13 digits nearest the root, while |value| falls.
  int Polish(const BcdReal& lower, const BcdReal& upper, BcdReal* x, const BcdReal& target);
  // The crossing inside [a, b] when the ends' values have opposite finite
  // signs, by halving down to the 13-digit limit: *found false when there
  // is no such change, or it is a pole or a jump (|value| does not fall).
  int Bisect(const BcdReal& a, const BcdReal& b, const BcdReal& target, BcdReal* x, bool* found);
  // The end of [lower, upper] (within half a pixel of the target) taken to
  // the 13 digits nearest the crossing, when the values are 0 there or
  // change sign beside it and run into it: *found false otherwise.
  int RootAtEnd(const BcdReal& lower, const BcdReal& upper, const BcdReal& end, const BcdReal& target, BcdReal* x,
                bool* found);
  // Two crossings inside one step whose ends share a sign ((x - 1/3)^3
  // (x - 1/3 - 10^-6) dips below 0 for a millionth): the value of the other
  // sign found by golden sections towards the value nearest 0, then the
  // first crossing beside it in the walk's order beyond previous; *seen
  // when one was given before. crawled: Newton ran out of steps there.
  int CrossingsInside(int direction, const BcdReal& lower, const BcdReal& upper, const BcdReal& target,
                      const BcdReal& previous, bool crawled, BcdReal* x, bool* found, bool* seen);
  // The lowest point of sign * the exact difference inside [lower, upper],
  // by golden sections, to 13 digits: *placed when the engine gave every
  // value and the difference there reads 0.
  int ExactTouch(const BcdReal& lower, const BcdReal& upper, const BcdReal& target, int sign, BcdReal* x,
                 bool* placed);
  // Whether at (difference v there) is the 13-digit value nearest the
  // crossing: 0 there; or nearer 0 than its neighbours, with a sign change
  // beside it that is no jump; or, beside a run of values that read 0, the
  // one nearest where the values off the run meet 0.
  int NearestToCrossing(const BcdReal& at, const BcdReal& v, const BcdReal& target, bool* nearest);
  // *at, a 13-digit neighbour of it, or one a few digits down the values,
  // that NearestToCrossing accepts, put in *at: *nearest false when none is.
  int NearestDigits(BcdReal* at, const BcdReal& target, bool* nearest);
  // Between two grid points of one sign whose values change far more than
  // over the step before (a jump), the crossing beside the jump that no
  // grid point brackets (mod(x, 7) - 1.9E-8 at 49): the jump found by
  // halving towards the larger change, then a value of the other sign
  // beside it. 0 with *solution, 21 when there is none.
  int BesideAJump(int direction, const BcdReal& from, const BcdReal& to, const BcdReal& target,
                  const BcdReal& previous, BcdReal* solution);
  // *x, a crossing whose value reads 0 over a run of 13-digit values (a
  // difference's rounding: x - (5^(1/2) - 2) reads 0 from 0.2360679774996
  // to ...5005), put where the exact values change sign across the run,
  // to 13 digits. Where the engine cannot tell their signs, or for an
  // x-Cal value of more than 10 digits (7/3 rounded), x is cut to the
  // digits the whole run shares. A run wider than half a grid step whose
  // exact value is 0 (or unknown, or beside such an x-Cal value) is the
  // graph's own, and one that leaves fewer than 10 digits a flat
  // function's: both leave *x.
  // *noRoot (when asked) for a run of the rounding that reaches the view's
  // edge with the exact values of one sign on both sides: run[] its edges.
  // In a run of the rounding (the exact value at x is not 0) the exact
  // signs across it give its crossings: the first beyond previous in the
  // direction, or *noRoot where there is none.
  int SettleZeroRun(const BcdReal& target, BcdReal* x, bool* noRoot = nullptr, BcdReal run[2] = nullptr,
                    int direction = kKeyRight, const BcdReal& previous = GraphNoSolution());
  // SettleZeroRun, then ExactDigits on a crossing it keeps; a jump over
  // the target that the exact signs show there is *noRoot, run[] x itself.
  int SettleCrossing(const BcdReal& target, BcdReal* x, bool* noRoot, BcdReal run[2], int direction,
                     const BcdReal& previous);
  // A crossing x taken to the 13 digits nearest where the exact sign of
  // the difference changes beside it; x stays where the engine cannot
  // tell the signs or the change is no root of the values.
  int ExactDigits(const BcdReal& target, BcdReal* x);
  // The exact signs read at points across [offs[0], offs[1]], widened by
  // RunSideEnd on each side: *decided
  // when the engine told every one, *found with *x the first crossing
  // beyond previous in the walk's order.
  int RunCrossing(int direction, const BcdReal& target, const BcdReal& previous, const BcdReal offs[2], BcdReal* x,
                  bool* decided, bool* found);
  // Where the exact signs across a run that ends at off (way -1 or 1)
  // stop: a digit of x beyond off, or further out to where the 13-digit
  // values take the exact sign, within half a grid step and the view.
  int RunSideEnd(const BcdReal& target, const std::string& text, const BcdReal& offset, const BcdReal& off, int way,
                 BcdReal* end);
  // Across a run whose exact signs are all `sign` (at points[0..count]):
  // the first touch beyond previous, where the exact slope turns and the
  // value stands off 0 by less than a digit of x moves it.
  int RunTouch(int direction, const BcdReal& target, const BcdReal& previous, const BcdReal* points, int count, int sign,
               BcdReal* x, bool* found);
  // The run of 13-digit values reading 0 around x (whose value reads 0):
  // its outermost points edges[] and the first points off it offs[];
  // *bounded false when it reaches past reachLimit on a side. clip: a run
  // that goes on past the view ends at the view's edge, which is then its
  // edge and its first point off it.
  int ZeroRun(const BcdReal& target, const BcdReal& x, const BcdReal& reachLimit, bool clip, BcdReal edges[2],
              BcdReal offs[2], bool* bounded);
  // How far a run of 0s around x may reach and still be the rounding's;
  // *rounding when the exact value at x is not 0.
  int RunReach(const BcdReal& x, const BcdReal& target, BcdReal* reach, bool* rounding);
  // Whether x, whose value reads 0, lies in the run of 0s that holds
  // previous: one crossing however wide its run, not one per grid step.
  int SameZeroRun(const BcdReal& target, const BcdReal& previous, const BcdReal& x, bool* same);
  // The engine text of the difference (f, or f - g for Intersect); empty
  // for a list or a parameter graph.
  std::string ExactText() const;
  // The difference whose exact sign places a crossing, with the offset
  // still to take from it (0 where the text holds the target).
  std::string ExactDifference(const BcdReal& target, BcdReal* offset) const;
  // The same with the offset taken off in the text.
  std::string FullDifference(const BcdReal& target) const;
  // The crossing between from and to, whose exact differences
  // (GraphExactSignAt) have opposite signs, by halving on those signs to
  // x's 13 digits; *found false where the engine cannot tell the signs.
  int ExactCrossing(const BcdReal& from, const BcdReal& to, const BcdReal& target, BcdReal* x, bool* found);
  bool Beyond(int direction, const BcdReal& x, const BcdReal& previous) const;
  // Whether the crossing at *x lies in view. Within a few 13-digit units
  // of an edge x's digits may fall on the other side of it (pi beside a
  // right edge of 3.1415926535898 is 3.14159265359): the values on the
  // edge and a little inside tell where the graph crosses, and a crossing
  // in view whose x lies past the edge is put on the edge.
  int KeepInView(const BcdReal& target, BcdReal* x, bool* inView);
  // KeepInView's side of an edge from the engine's exact signs on the edge
  // and at in; *settled false where the engine has none.
  int ExactEdgeSide(const BcdReal& target, const BcdReal& edge, const BcdReal& in, bool outside, BcdReal* x,
                    bool* inView, bool* settled);
  // Whether the values run into x without a jump: a crossing found where
  // the value is not exactly 0 (x - 1 beside int(x) + x - 1 at 1 comes as
  // close as 13 digits allow, yet never reaches 0). Each side is judged
  // by GraphJudgeSide from 14 derivative steps (of the view's scale beside
  // 0) in.
  int RunsInto(const BcdReal& x, const BcdReal& target, bool* continuous);
  // *jump where the value at x (`at`, or the exact one where at reads 0
  // only by the rounding of a part) stands far above what a digit of x
  // moves the values on its side: a jump's size, not a root's
  // (signum(x - 1/13) * (4E-7 + 250 abs(x - 1/13)) beside 1/13).
  int OnAJump(const BcdReal& x, const BcdReal& target, const BcdReal& at, bool* jump);
  // *jump where the exact values change sign between two neighbouring
  // digits of x by more than twice what they move over the digits beside:
  // a step between two 13-digit values of x, too small for the values.
  int StepBetweenDigits(const BcdReal& x, const BcdReal& target, bool* jump);
  // The zero of the extrapolated derivative inside [lo, hi], rounded to
  // the digits its error settles; false without a sign change there.
  // checked: the derivative checked against the engine's.
  int SettleExtremum(const BcdReal& lo, const BcdReal& hi, BcdReal* x, bool* settled, bool checked = false);
  // x (a point of [lo, hi] near best, shown to `claimed` significant
  // digits) where the values equal best's over a stretch wider than its
  // last digit: a large constant's rounding (sin x + 1E8 within 3E-3 of
  // -pi/2) leaves x's digits to the snap or the halving. The engine's
  // derivative settles it where it can; else the stretch's middle keeps
  // the digits its width fixes.
  int SettleFlatTop(const BcdReal& lo, const BcdReal& hi, const BcdReal& best, int claimed, BcdReal* x);
  // Whether the rounded x xr is the turning point itself: its value is as
  // high (low, for Min) as best's and the engine's exact slope there is 0
  // (a double root's differences, (x - 2)^2 (x + 3/2) at 2, are not).
  int ExactTurnAt(const BcdReal& xr, const BcdReal& best, bool wantMax, bool* turn);
  // The extrapolated derivative at x rounded to its right digits (0 when
  // it is lost in its error); undefined where there is none.
  int SettledSlope(const BcdReal& x, BcdReal* slope);
  // The extrapolated derivative of a y=f(x) graph checked against the
  // engine's, which no rounding of the values flattens.
  int CheckedDerivative(const BcdReal& x, GraphDerivative* d);
  // What Max and Min compare: the graph's value less the plain numbers
  // added to it (GraphVaryingPart), whose rounding would hide the top
  // beside a large constant; the value itself where there are none.
  int Level(const BcdReal& x, BcdReal* value);
  void PrepareLevel();
  // f - g (Intersect) or f - the typed target (x-Cal) as the engine works
  // it out exactly, compiled, so that a large part both sides share
  // cancels before any value is rounded (x^3/3 + (x + a)(x + b) against
  // x^3/3 leaves (x + a)(x + b); x + 1 against 1.0000000000001, x - 1E-13).
  void PrepareDifference();
  // Whether a term added to the graph (a stored name) is a constant: no x
  // in it, and one finite value across the view.
  bool ConstantTerm(const std::string& term);
  GraphComponentEval ValueEval();

  const GraphPlotItem& item_;
  int member_;
  const GraphPlotItem* second_ = nullptr;
  int secondMember_ = 0;
  std::uint8_t* compiled_ = nullptr;
  std::uint8_t* secondCompiled_ = nullptr;
  std::uint8_t* levelCompiled_ = nullptr;
  std::uint8_t* differenceCompiled_ = nullptr;
  std::string levelText_;
  std::string typedTarget_;
  bool levelPrepared_ = false;
  int compileError_ = 0;
  bool parameter_ = false;
  bool reversed_ = false;
  BcdReal step_{};
  BcdReal closeness_{};
  BcdReal lowBound_{};
  BcdReal highBound_{};
};
