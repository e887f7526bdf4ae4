// The conic analyses that draw lines (Directrix, Symmetry, Asymptotes with
// the box through the vertices) and those that let the engine solve the
// conic's relation (x-Intercept, y-Intercept, x-Cal, y-Cal).

#include <memory>
#include <vector>

#include "backup/apps/graph/conics/conic_items.h"
#include "backup/apps/graph/conics/conics_solve.h"
#include "backup/apps/graph/conics/conics_working.h"
#include "backup/apps/graph/view/graph_plot_item.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/gui_root.h"

namespace {

using namespace conics_ops;

constexpr int kLinesNotFound = 21;
constexpr int kLinesEndMode = 2;
constexpr std::uint32_t kLineYOfX = 0x108;
constexpr std::uint32_t kLineXOfY = 0x208;

// A missing message becomes an empty string, so the input dialog receives text in every case.
const char* LinesMessage(int number) {
  const char* text = SysMessageText(number);
  return text != nullptr ? text : "";
}

// The view in its drawing form (the whole picture) for the life of the
// scope; the pane's form, pixel bounds and screen copy come back after.
class ConicsDrawingForm {
 public:
  // saved_ is filled in the initialiser list, before the body can replace the view's window. If
  // the load fails the window stays as it was, and callers must test Loaded() before they map or
  // draw.
  explicit ConicsDrawingForm(GraphView& view) : view_(view), saved_(view.View()) {
    ViewWindowRecord drawing{};
    loaded_ = view_.LoadView(drawing, true) == 0;
    if (loaded_) view_.View() = drawing;
  }
  // Runs on early returns too. The saved window goes back first, so that it still stands if
  // reloading the pane's form fails; the pixel bounds and the picture on screen follow.
  ~ConicsDrawingForm() {
    view_.View() = saved_;
    ViewWindowRecord pane{};
    if (view_.LoadView(pane, false) == 0) view_.View() = pane;
    view_.SetPixelBounds(view_.Owner().TallPane());
    view_.Owner().ShowPicture();
  }
  // A copy would run the restoring destructor a second time.
  ConicsDrawingForm(const ConicsDrawingForm&) = delete;
  ConicsDrawingForm& operator=(const ConicsDrawingForm&) = delete;
  bool Loaded() const { return loaded_; }

 private:
  GraphView& view_;
  ViewWindowRecord saved_;
  bool loaded_ = false;
};

// Draws the line whose right-hand side is the text: y = f(x), or x = f(y)
// for xOfY. The line goes into the pictures; the item stack keeps only the
// conic's items.
void DrawConicLine(GraphView& view, const std::string& rhs, bool xOfY) {
  // Text that gives no tokens leaves before the view is touched.
  CalcString tokens;
  TokStringToTokenForm(tokens, CalcString(rhs.c_str()));
  if (tokens.ByteLength() == 0) return;
  auto item = GraphPlotItem::FromText(xOfY ? kLineXOfY : kLineYOfX, tokens.Text(), 0, 0);
  const ConicsDrawingForm form(view);
  if (!form.Loaded()) return;
  // The count before the push is also the new item's index. An unchanged count afterwards means
  // the push was not taken, and then there is nothing to plot or pop.
  const int before = view.ItemCount();
  view.PushItem(std::move(item));
  if (view.ItemCount() == before) return;
  if (xOfY) {
    view.PlotX(before, 1);
  } else {
    view.PlotY(before, 1);
  }
  // Popping keeps the stack indices as they were, among them s.item, which the running analysis
  // uses to find its conic again. It happens while the drawing form is still loaded, since the
  // form is released at the end of the scope.
  view.PopItem();
}

// The text of an expression in x, evaluated with x and y kept symbolic.
std::string LineText(ExpressionHandle h) {
  // The protection covers just this evaluation and must be cleared again, or later evaluations
  // would run with it still set.
  AppProtectXY();
  h.Evaluate();
  AppClearProtectedNames();
  return ConicsText(h);
}

// Used for the divisors q1 and q2 of the turned asymptotes, so that the zero tests and the
// comparison of their sizes work on evaluated results.
ExpressionHandle ValueOf(ExpressionHandle h) {
  h.Evaluate();
  return h;
}

// For right-hand sides without x, such as x = constant; those that contain x go through LineText.
std::string ValueText(ExpressionHandle h) {
  h.Evaluate();
  return ConicsText(h);
}

ExpressionHandle VariableX() {
  int code = 0;
  return ConicsEvaluate("x", ConicsProtect::kXY, &code);
}

// Appends, so two asymptotes give a text of the shape "y=...,y=...". The equation is added even
// when DrawConicLine returns without drawing. The caller must have emptied s.text beforehand.
void AddLine(ConicsSolveState& s, GraphView& view, const std::string& rhs, bool xOfY) {
  if (!s.text.empty()) s.text += ",";
  s.text += xOfY ? "x=" : "y=";
  s.text += rhs;
  DrawConicLine(view, rhs, xOfY);
}

// Every non-finite result is turned into the one undefined value before it reaches the column and
// row conversions.
BcdReal LinesDecimal(ExpressionHandle h) {
  h.Evaluate();
  BcdReal v = h.ToReal();
  if (BcdKindOf(v) != BcdKind::Finite) BcdMakeUndefined(v);
  return v;
}

// Column and row of a point in the drawing form loaded by the caller;
// the off-screen bits.
int MapPoint(GraphView& view, const ConicsPoint& p, int* column, int* row) {
  // The bitwise | makes both conversions run, so column and row are both written even if the first
  // is out of view; || would skip the second.
  return view.XToColumn(LinesDecimal(p.x), column) | view.YToRow(LinesDecimal(p.y), row);
}

// The box of an axis-parallel hyperbola through its vertices, drawn when
// all four sides lie in view.
void AxisParallelBox(GraphView& view, const ConicsWork& w, ConicsSolveState& s) {
  const ConicsSet& c = w.c;
  const ConicsDerived d = ConicsDerive(c, w);
  // Squared semi-axes with their signs: the one across the opening direction comes out negative
  // and is negated before the root. For A=1/4, C=-1/9, D=E=0, F=-1 (kind 11), G=-1/9, so xSquare=4
  // and ySquare=-9, giving a=2 and b=3. Kind 12 has the signs the other way round.
  const ExpressionHandle xSquare = d.G / (w.four * (c.A * c.A) * c.C);
  const ExpressionHandle ySquare = d.G / (w.four * c.A * (c.C * c.C));
  const ExpressionHandle a = s.kind == 11 ? HSqrt(xSquare) : HSqrt(w.zero - xSquare);
  const ExpressionHandle b = s.kind == 11 ? HSqrt(w.zero - ySquare) : HSqrt(ySquare);
  // Opened before the conversions below, because columns and rows must belong to the view that the
  // lines are drawn in.
  const ConicsDrawingForm form(view);
  if (!form.Loaded()) return;
  int c1 = 0, c2 = 0, r1 = 0, r2 = 0;
  int bits = view.XToColumn(LinesDecimal(d.h + a), &c1);
  bits |= view.XToColumn(LinesDecimal(d.h - a), &c2);
  bits |= view.YToRow(LinesDecimal(d.k + b), &r1);
  bits |= view.YToRow(LinesDecimal(d.k - b), &r2);
  s.bits = bits;
  if (bits == 0) {
    view.DrawLine(c1, r1, c2, r1, 7);
    view.DrawLine(c2, r1, c2, r2, 6);
    view.DrawLine(c2, r2, c1, r2, 7);
    view.DrawLine(c1, r2, c1, r1, 6);
  }
}

// The box of a turned hyperbola: each side drawn when both its corners lie
// in view.
void TurnedBox(GraphView& view, const ConicsWork& w, ConicsSolveState& s) {
  const ConicsSet& t = w.t;
  const ConicsDerived d = ConicsDerive(t, w);
  // t.A and t.C of a hyperbola have opposite signs, so xSquare is positive exactly when t.A and G
  // differ in sign. That is p = 1, the hyperbola opening along the turned x axis, and it decides
  // which square is negated below.
  int p = -1;
  if (HSignum(t.A).IsEqual(w.one).value == 1) p = 1;
  if (HSignum(d.G).IsEqual(w.one).value == 1) p = -p;
  const ExpressionHandle xSquare = d.G / (w.four * (t.A * t.A) * t.C);
  const ExpressionHandle ySquare = d.G / (w.four * t.A * (t.C * t.C));
  const ExpressionHandle a = p == 1 ? HSqrt(xSquare) : HSqrt(w.zero - xSquare);
  const ExpressionHandle b = p == 1 ? HSqrt(w.zero - ySquare) : HSqrt(ySquare);
  // The corners go round the box, so neighbours in the array share a side. For xy=1 the turn is 45
  // degrees, t.A=1/2, t.C=-1/2 and G=-1, so a and b are both the root of 2 and the corners turn to
  // (0,2), (2,0), (0,-2) and (-2,0).
  const ConicsPoint corners[4] = {w.Turn({d.h + a, d.k + b}), w.Turn({d.h + a, d.k - b}),
                                  w.Turn({d.h - a, d.k - b}), w.Turn({d.h - a, d.k + b})};
  const ConicsDrawingForm form(view);
  if (!form.Loaded()) return;
  for (int side = 0; side < 4; ++side) {
    // The state's corner fields are overwritten for each side, so after the loop they and s.bits
    // describe the last side alone. The remainder by 4 closes the box.
    const int from = MapPoint(view, corners[side], &s.column, &s.row);
    const int to = MapPoint(view, corners[(side + 1) % 4], &s.column2, &s.row2);
    s.bits = from | to;
    if (s.bits == 0) view.DrawLine(s.column, s.row, s.column2, s.row2, 5);
  }
}

void Directrix(GraphView& view, const ConicsWork& w, ConicsSolveState& s) {
  const ConicsSet& c = w.c;
  const ConicsSet& t = w.t;
  if (s.kind == 2 || s.kind == 3) {
    // The vertex's x with the focal shift D/(4C) added, where the focus subtracts it. For C=1,
    // D=-4, E=F=0 this gives x=-1, with the focus at x=1.
    AddLine(s, view, ValueText(c.D / (w.four * c.C) + c.E * c.E / (w.four * c.C * c.D) - c.F / c.D), true);
  } else if (s.kind == 4 || s.kind == 5) {
    AddLine(s, view, ValueText(c.E / (w.four * c.A) + c.D * c.D / (w.four * c.A * c.E) - c.F / c.E), false);
  } else if (s.kind == 6) {
    const ExpressionHandle x = VariableX();
    // Relies on Load having set the vanishing squared coefficient to exact zero; a rounding
    // residue in t.A would choose the wrong branch and be divided by.
    if (t.A.IsNotEqual(w.zero).value != 0) {
      const ExpressionHandle d = t.E / (w.four * t.A) + t.D * t.D / (w.four * t.A * t.E) - t.F / t.E;
      // The directrix y'=d in turned coordinates reads -x sin + y cos = d, solved here for y. The
      // cosine is not zero, because the turn is at most 45 degrees either way.
      AddLine(s, view, LineText(w.sinT / w.cosT * x + w.one / w.cosT * d), false);
    } else {
      const ExpressionHandle d = t.D / (w.four * t.C) + t.E * t.E / (w.four * t.C * t.D) - t.F / t.D;
      // Here the directrix is x'=d, that is x cos + y sin = d, solved for y. The sine is zero only
      // for a turn of zero.
      AddLine(s, view, LineText((w.zero - w.cosT / w.sinT) * x + w.one / w.sinT * d), false);
    }
  }
}

void Symmetry(GraphView& view, const ConicsWork& w, ConicsSolveState& s) {
  const ConicsSet& c = w.c;
  const ConicsSet& t = w.t;
  if (s.kind == 2 || s.kind == 3) {
    AddLine(s, view, ValueText((w.zero - c.E) / (w.two * c.C)), false);
  } else if (s.kind == 4 || s.kind == 5) {
    AddLine(s, view, ValueText((w.zero - c.D) / (w.two * c.A)), true);
  } else if (s.kind == 6) {
    const ExpressionHandle x = VariableX();
    if (t.A.IsNotEqual(w.zero).value != 0) {
      // The axis x'=-D/(2A) turned forward. Its slope is that of the other branch's directrix,
      // since axis and directrix are perpendicular.
      AddLine(s, view, LineText((w.zero - w.cosT / w.sinT) * x - t.D / (w.two * t.A * w.sinT)), false);
    } else {
      AddLine(s, view, LineText(w.sinT / w.cosT * x - t.E / (w.two * t.C * w.cosT)), false);
    }
  }
}

// Which asymptote of a turned hyperbola is vertical: 1 or 2, or 0 when the
// turned values must decide. The quadratic part is C along (0, 1), so a
// vertical asymptote exists exactly when the typed C is zero; the turned
// q of that line is then a rounding residue beside the other's, so the
// smaller one is it.
int VerticalAsymptote(const ConicsWork& w, const ExpressionHandle& q1, const ExpressionHandle& q2) {
  // The comparison has three outcomes: 0 gives -1, neither line is vertical, and the caller
  // divides by q1 and q2 without testing them; 1 picks the line with the smaller q; anything else
  // is undecided and returns 0.
  const int zeroC = w.c.C.IsEqual(w.zero).value;
  if (zeroC == 0) return -1;
  if (zeroC != 1) return 0;
  return HAbs(q1).IsLess(HAbs(q2)).value == 1 ? 1 : 2;
}

// With C = 0, y (B x + E) = -(A x^2 + D x + F): the line x = -E/B, exact.
ExpressionHandle VerticalAsymptoteX(const ConicsWork& w) { return (w.zero - w.c.E) / w.B; }

void Asymptotes(GraphView& view, const ConicsWork& w, ConicsSolveState& s) {
  const ConicsSet& c = w.c;
  const ConicsSet& t = w.t;
  const ExpressionHandle x = VariableX();
  if (s.kind == 11 || s.kind == 12) {
    // The slopes are plus and minus (A/C) times this root, and both lines pass through the centre.
    // For A=1/4 and C=-1/9 the root is 2/3, so m1=-3/2 and m2=3/2.
    const ExpressionHandle root = HSqrt(w.zero - c.C / c.A);
    const ExpressionHandle m1 = c.A / c.C * root;
    const ExpressionHandle m2 = (w.zero - c.A / c.C) * root;
    AddLine(s, view, LineText(m1 * (x + c.D / (w.two * c.A)) - c.E / (w.two * c.C)), false);
    AddLine(s, view, LineText(m2 * (x + c.D / (w.two * c.A)) - c.E / (w.two * c.C)), false);
    AxisParallelBox(view, w, s);
    return;
  }
  if (s.kind != 13) return;
  // In turned coordinates the asymptotes are root(2Ax'+D) = ±(2Cy'+E). Turned forward, each
  // becomes q y = slope x + constant, with q1 and slope1 for the plus sign. For xy=1 the root is
  // 1, slope1 and q2 are 0, and the lines are y=0 and x=0.
  const ExpressionHandle root = HSqrt(w.zero - t.C / t.A);
  const ExpressionHandle as = w.two * t.A * root;
  const ExpressionHandle q1 = ValueOf(w.two * (t.A * root * w.sinT - t.C * w.cosT));
  const ExpressionHandle slope1 = w.zero - as * w.cosT - w.two * t.C * w.sinT;
  const ExpressionHandle q2 = ValueOf(w.two * (t.A * root * w.sinT + t.C * w.cosT));
  const ExpressionHandle slope2 = w.zero - as * w.cosT + w.two * t.C * w.sinT;
  const int vertical = VerticalAsymptote(w, q1, q2);
  if (vertical == 1) {
    AddLine(s, view, ValueText(VerticalAsymptoteX(w)), true);
  } else if (vertical == 0 && q1.IsNotEqual(w.zero).value == 0) {
    AddLine(s, view, ValueText((t.D * root - t.E) / slope1), true);
  } else {
    AddLine(s, view, LineText((slope1 * x - t.D * root + t.E) / q1), false);
  }
  if (vertical == 2) {
    AddLine(s, view, ValueText(VerticalAsymptoteX(w)), true);
  } else if (vertical == 0 && q2.IsNotEqual(w.zero).value == 0) {
    AddLine(s, view, ValueText((t.D * root + t.E) / slope2), true);
  } else {
    AddLine(s, view, LineText((slope2 * x - t.D * root - t.E) / q2), false);
  }
  TurnedBox(view, w, s);
}

}  // namespace

bool ConicsIsLineCommand(int command) {
  return command == kConicsDirectrix || command == kConicsSymmetry || command == kConicsAsymptotes;
}

bool ConicsIsSolvedPointCommand(int command) {
  return command == kConicsXIntercept || command == kConicsYIntercept || command == kConicsXCal ||
         command == kConicsYCal;
}

void ConicsLines(GraphView& view, const ConicsWork& w, ConicsSolveState& s) {
  // AddLine puts a comma before its equation when text is present. A kind without lines for the
  // command draws nothing and leaves the text empty.
  s.text.clear();
  switch (s.command) {
    case kConicsDirectrix: Directrix(view, w, s); break;
    case kConicsSymmetry: Symmetry(view, w, s); break;
    // Stands for Asymptotes, since ConicsSolve comes here only for commands that
    // ConicsIsLineCommand accepts.
    default: Asymptotes(view, w, s); break;
  }
}

// Lets the engine solve the relation with one coordinate fixed and takes root number s.index. Each
// step solves afresh. Returns 0 with *p and s.count set, or the end-mode code, which ConicsSolve
// passes on at once.
int ConicsSolvedPoint(GraphView& view, const ConicsWork& w, ConicsSolveState& s, const BcdReal* given,
                      ConicsPoint* p) {
  const bool solveForX = s.command == kConicsXIntercept || s.command == kConicsXCal;
  const bool valueGiven = s.command == kConicsXCal || s.command == kConicsYCal;
  const GraphPlotItem& item = view.Item(s.item);
  BcdReal v{};
  if (valueGiven) {
    // On a step the fixed coordinate is read back from the last result, so the user is not asked
    // again: y for x-Cal, x for y-Cal.
    if (!s.fromStart) {
      v = s.command == kConicsXCal ? s.y : s.x;
    } else if (given != nullptr) {
      v = *given;
    } else {
      auto* dialog = new SeqTableInputDialog(LinesMessage(86), LinesMessage(s.command == kConicsXCal ? 158 : 157),
                                             &v, 0);
      GuiGetRoot()->Add(dialog, 1);
      // Leaving the dialog without OK ends the mode before anything is solved.
      if (dialog->RunModalAndDestroy() != gui_id::kOk) return kLinesEndMode;
    }
  }
  std::string condition = solveForX ? "|y=" : "|x=";
  if (valueGiven) {
    ExpressionHandle h;
    h.InitFromReal(v);
    condition += ConicsText(h);
  } else {
    condition += "0";
  }
  // The relation is pasted into the command text below, so it has to be a single expression for
  // the solve call to keep its form.
  if (!ConicsIsOneExpression(item.caption)) {
    view.Owner().ShowError(2);
    return kLinesEndMode;
  }
  int code = 0;
  // For the relation x^2+y^2=25 and x-Cal at 3 the command has the shape
  // approx(solve(x^2+y^2=25|y=3,x)), with the roots -4 and 4. x and y are protected so that values
  // stored in them do not replace the unknowns.
  const std::string answer = ConicsText(ConicsEvaluate(
      "approx(solve(" + item.caption + condition + "," + (solveForX ? "x" : "y") + "))", ConicsProtect::kXY, &code));
  auto solution = [&](int index) {
    const std::string element = GraphListElementText(answer, index);
    // "x=" or "y=" dropped.
    return element.size() > 2 ? element.substr(2) : std::string();
  };
  // A second element means two points to step through; a line that is not part of the conic meets
  // it in at most two. The first root must evaluate to a finite number, whichever of the two is
  // wanted.
  if (code == 0 && !GraphListElementText(answer, 1).empty()) {
    s.count = 2;
    int evalCode = 0;
    const BcdReal first = LinesDecimal(ConicsEvaluate(solution(0), ConicsProtect::kNone, &evalCode));
    if (evalCode != 0 || BcdKindOf(first) != BcdKind::Finite) {
      view.Owner().ShowError(kLinesNotFound);
      return kLinesEndMode;
    }
  } else if (code != 0 || GraphListElementText(answer, 0).empty()) {
    view.Owner().ShowError(kLinesNotFound);
    return kLinesEndMode;
  } else {
    s.count = 1;
  }
  // The index was stepped against the previous count, so it is checked again against the count
  // just found.
  if (s.index >= s.count) s.index = 0;
  const std::string chosen = solution(s.index);
  ExpressionHandle found = chosen.empty() ? ExpressionHandle{} : ConicsEvaluate(chosen, ConicsProtect::kNone, &code);
  ExpressionHandle known;
  known.InitFromReal(valueGiven ? v : BcdReal{});
  // For an intercept the fixed coordinate is the engine's own 0 that Load prepared, in place of
  // the decimal one.
  if (!valueGiven) known = w.zero;
  *p = solveForX ? ConicsPoint{found, known} : ConicsPoint{known, found};
  return 0;
}
