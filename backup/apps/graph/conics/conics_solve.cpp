// GraphView::ConicsSolve: starting and stepping an analysis, the
// coefficients and the turning of the conic, and the analyses whose result
// is a point or a value (Focus, Vertex, Center, Radius, Eccentricity,
// Length of Latus Rectum). The lines and the solved points are in
// conics_solve_lines.cpp, on the same working values.

#include "backup/apps/graph/conics/conics_solve.h"

#include <cmath>
#include <memory>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/apps/graph/conics/conic_items.h"
#include "backup/apps/graph/conics/conics_working.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/view/graph_plot_item.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {

constexpr int kSolveInvalidSyntax = 2;
constexpr int kSolveEndMode = 2;
constexpr int kSolveKeyEscape = 27;
constexpr int kSolveKeyRefresh = 602;
constexpr int kSolveKeyLeft = 608;
constexpr int kSolveKeyRight = 609;

using namespace conics_ops;

bool ConicsIsOneValue(const ExpressionHandle& h, const ConicsWork& w) { return h.IsEqual(w.one).value == 1; }
bool ConicsIsZeroValue(const ExpressionHandle& h, const ConicsWork& w) { return h.IsEqual(w.zero).value == 1; }

// signum of the difference of the semi-axes; the engine's signum(0) is
// undefined, so an equal pair (a round ellipse) is found as zero first.
ExpressionHandle ConicsAxesSign(const ConicsDerived& d, const ConicsWork& w) {
  ExpressionHandle difference = d.ax - d.ay;
  difference.Evaluate();
  if (difference.IsEqual(w.zero).value == 1) return w.zero;
  return HSignum(difference);
}

// The axis rule of a turned hyperbola: true for the turned x axis.
bool TransverseOnX(const ConicsWork& w, const ConicsDerived& d) {
  int p = -1;
  if (ConicsIsOneValue(HSignum(w.t.A - w.t.C), w)) p = 1;
  if (ConicsIsOneValue(HSignum(d.G), w)) p = -p;
  return p == 1;
}

// Focus of the kinds 9 and 10 (turned by `turn`): s = signum(ax - ay).
void EllipseFocus(const ConicsWork& w, const ConicsDerived& d, bool turn, ConicsSolveState& s, ConicsPoint* out) {
  const ExpressionHandle sign = ConicsAxesSign(d, w);
  const bool plus = s.index == 0;
  ConicsPoint p;
  if (ConicsIsOneValue(sign, w)) {
    s.count = 2;
    p = {plus ? d.h + d.cx : d.h - d.cx, d.k};
  } else if (ConicsIsZeroValue(sign, w)) {
    s.count = 1;
    p = {d.h, d.k};
  } else {
    s.count = 2;
    p = {d.h, plus ? d.k + d.cy : d.k - d.cy};
  }
  *out = turn ? w.Turn(p) : p;
}

// The four vertices of an ellipse: right, top, left, bottom.
ConicsPoint EllipseVertex(const ConicsDerived& d, int number) {
  switch (number) {
    case 0: return {d.h + d.ax, d.k};
    case 1: return {d.h, d.k + d.ay};
    case 2: return {d.h - d.ax, d.k};
    default: return {d.h, d.k - d.ay};
  }
}

// Focus and vertex of a parabola along x (kinds 2, 3; `focus` adds the
// focal shift) and along y (4, 5).
ExpressionHandle ParabolaXAt(const ConicsSet& c, const ConicsWork& w, bool focus) {
  ExpressionHandle v = c.E * c.E / (w.four * c.C * c.D) - c.F / c.D;
  if (focus) v = w.zero - c.D / (w.four * c.C) + c.E * c.E / (w.four * c.C * c.D) - c.F / c.D;
  return v;
}
ExpressionHandle ParabolaYAt(const ConicsSet& c, const ConicsWork& w, bool focus) {
  ExpressionHandle v = c.D * c.D / (w.four * c.A * c.E) - c.F / c.E;
  if (focus) v = w.zero - c.E / (w.four * c.A) + c.D * c.D / (w.four * c.A * c.E) - c.F / c.E;
  return v;
}

// The turned parabola (kind 6): axis along the turned y axis when A' is
// not zero (or that cannot be decided).
ConicsPoint TurnedParabolaPoint(const ConicsWork& w, bool focus) {
  const ConicsSet& t = w.t;
  if (t.A.IsNotEqual(w.zero).value != 0) {
    const ExpressionHandle h = (w.zero - t.D) / (w.two * t.A);
    return w.Turn({h, ParabolaYAt(t, w, focus)});
  }
  const ExpressionHandle k = (w.zero - t.E) / (w.two * t.C);
  return w.Turn({ParabolaXAt(t, w, focus), k});
}

// Step 6 for the point and value analyses. false when the kind has no
// formula for the command.
bool PointOrValue(const ConicsWork& w, ConicsSolveState& s, ConicsPoint* p, ExpressionHandle* value) {
  const ConicsSet& c = w.c;
  const int kind = s.kind;
  const bool plus = s.index == 0;
  switch (s.command) {
    case kConicsFocus: {
      if (kind == 2 || kind == 3) {
        *p = {ParabolaXAt(c, w, true), (w.zero - c.E) / (w.two * c.C)};
      } else if (kind == 4 || kind == 5) {
        *p = {(w.zero - c.D) / (w.two * c.A), ParabolaYAt(c, w, true)};
      } else if (kind == 6) {
        *p = TurnedParabolaPoint(w, true);
      } else if (kind == 9 || kind == 10) {
        const ConicsDerived d = ConicsDerive(kind == 9 ? c : w.t, w);
        EllipseFocus(w, d, kind == 10, s, p);
        return true;
      } else if (kind == 11) {
        const ConicsDerived d = ConicsDerive(c, w);
        *p = {plus ? d.h + d.cx : d.h - d.cx, d.k};
      } else if (kind == 12) {
        const ConicsDerived d = ConicsDerive(c, w);
        *p = {d.h, plus ? d.k + d.cy : d.k - d.cy};
      } else if (kind == 13) {
        const ConicsDerived d = ConicsDerive(w.t, w);
        *p = TransverseOnX(w, d) ? w.Turn({plus ? d.h + d.cx : d.h - d.cx, d.k})
                                 : w.Turn({d.h, plus ? d.k + d.cy : d.k - d.cy});
      } else {
        return false;
      }
      s.count = kind >= 11 ? 2 : 1;
      return true;
    }
    case kConicsVertex: {
      if (kind == 2 || kind == 3) {
        *p = {ParabolaXAt(c, w, false), (w.zero - c.E) / (w.two * c.C)};
        s.count = 1;
      } else if (kind == 4 || kind == 5) {
        *p = {(w.zero - c.D) / (w.two * c.A), ParabolaYAt(c, w, false)};
        s.count = 1;
      } else if (kind == 6) {
        *p = TurnedParabolaPoint(w, false);
        s.count = 1;
      } else if (kind == 9 || kind == 10) {
        const ConicsDerived d = ConicsDerive(kind == 9 ? c : w.t, w);
        *p = EllipseVertex(d, s.index);
        if (kind == 10) *p = w.Turn(*p);
        s.count = 4;
      } else if (kind == 11) {
        const ConicsDerived d = ConicsDerive(c, w);
        *p = EllipseVertex(d, plus ? 0 : 2);
        s.count = 2;
      } else if (kind == 12) {
        const ConicsDerived d = ConicsDerive(c, w);
        *p = EllipseVertex(d, plus ? 1 : 3);
        s.count = 2;
      } else if (kind == 13) {
        const ConicsDerived d = ConicsDerive(w.t, w);
        *p = w.Turn(EllipseVertex(d, TransverseOnX(w, d) ? 2 * s.index : 2 * s.index + 1));
        s.count = 2;
      } else {
        return false;
      }
      return true;
    }
    case kConicsCenter: {
      if (kind == 7 || kind == 8 || kind == 9 || kind == 11 || kind == 12) {
        *p = {(w.zero - c.D) / (w.two * c.A), (w.zero - c.E) / (w.two * c.C)};
      } else if (kind == 10 || kind == 13) {
        *p = w.Turn({(w.zero - w.t.D) / (w.two * w.t.A), (w.zero - w.t.E) / (w.two * w.t.C)});
      } else {
        return false;
      }
      s.count = 1;
      return true;
    }
    case kConicsRadius:
      if (kind != 7 && kind != 8) return false;
      *value = HSqrt((c.D * c.D + c.E * c.E) / (w.four * c.A * c.A) - c.F / c.A);
      s.text = "r=";
      break;
    case kConicsEccentricity: {
      const ExpressionHandle xMajor = HSqrt(w.one - c.A / c.C);
      const ExpressionHandle yMajor = HSqrt(w.one - c.C / c.A);
      if (kind >= 2 && kind <= 6) {
        *value = w.one;
      } else if (kind == 9 || kind == 10) {
        const ConicsSet& e = kind == 9 ? c : w.t;
        const ConicsDerived d = ConicsDerive(e, w);
        const ExpressionHandle sign = ConicsAxesSign(d, w);
        *value = ConicsIsOneValue(sign, w)         ? HSqrt(w.one - e.A / e.C)
                 : ConicsIsZeroValue(sign, w) ? w.zero
                                        : HSqrt(w.one - e.C / e.A);
      } else if (kind == 11) {
        *value = xMajor;
      } else if (kind == 12) {
        *value = yMajor;
      } else if (kind == 13) {
        const ConicsDerived d = ConicsDerive(w.t, w);
        *value = TransverseOnX(w, d) ? HSqrt(w.one - w.t.A / w.t.C) : HSqrt(w.one - w.t.C / w.t.A);
      } else {
        return false;
      }
      s.text = "e=";
      break;
    }
    case kConicsLatusRectum:
      if (kind == 2 || kind == 3) {
        *value = HAbs(c.D / c.C);
      } else if (kind == 4 || kind == 5) {
        *value = HAbs(c.E / c.A);
      } else if (kind == 6) {
        *value = w.t.A.IsNotEqual(w.zero).value != 0 ? HAbs(w.t.E / w.t.A) : HAbs(w.t.D / w.t.C);
      } else {
        return false;
      }
      s.text = "L=";
      break;
    default:
      return false;
  }
  s.count = 0;
  s.result = ConicsResult::kValue;
  return true;
}

BcdReal ConicsDecimal(ExpressionHandle h) {
  h.Evaluate();
  BcdReal v = h.ToReal();
  if (BcdKindOf(v) != BcdKind::Finite) BcdMakeUndefined(v);
  return v;
}

}  // namespace

bool ConicsIsSolveCommand(int command) {
  for (int c : kConicsSolveCommands) {
    if (c == command) return true;
  }
  return false;
}

std::uint16_t ConicsSolveMask(int kind) {
  if (kind >= 2 && kind <= 6) return 0x1F1F;
  if (kind == 7 || kind == 8) return 0x1E60;
  if (kind == 9 || kind == 10) return 0x1F23;
  if (kind >= 11 && kind <= 13) return 0x1FA3;
  if (kind >= 14 && kind <= 17) return 0x1E00;
  return 0;
}

int ConicsCommandLabel(int command) {
  if (command == kConicsLatusRectum) return 847;
  for (int i = 0; i < kConicsSolveCount; ++i) {
    if (kConicsSolveCommands[i] == command) return kConicsSolveCaptions[i];
  }
  return 0;
}

void GraphView::EndConicsSolve() { conicsState_.reset(); }

int GraphView::ConicsSolve(int command, int key, const BcdReal* given) {
  if (command != 0) {
    // A start: the first conic item of the stack is analysed. Without one
    // there is nothing to analyse, and the mode ends.
    conicsState_.reset();
    const int item = ConicsFindItem(*this);
    if (item < 0 || !ConicsIsSolveCommand(command)) return kSolveEndMode;
    conicsState_ = std::make_unique<ConicsSolveState>();
    conicsState_->command = command;
    conicsState_->item = item;
    conicsState_->fromStart = true;
  } else {
    ConicsSolveState* s = conicsState_.get();
    if (s == nullptr) return kSolveEndMode;
    switch (key) {
      case kSolveKeyEscape:
        owner_.SetEditLine("");
        return kSolveEndMode;
      case kSolveKeyRefresh:
        if (s->count != 0) s->bits = XToColumn(s->x, &s->column) | YToRow(s->y, &s->row);
        return 0;
      case kSolveKeyLeft:
        if (s->count == 0) return 0;
        if (--s->index < 0) s->index = s->count - 1;
        break;
      case kSolveKeyRight:
        if (s->count == 0) return 0;
        if (++s->index >= s->count) s->index = 0;
        break;
      default:
        return 0;
    }
    s->fromStart = false;
  }
  ConicsSolveState& s = *conicsState_;
  if (s.item >= ItemCount()) return kSolveEndMode;
  const GraphPlotItem& item = Item(s.item);
  SysBusyClockStart();

  ConicsWork w;
  if (const int code = w.Load(item.caption); code != 0) {
    // An engine error on the conic itself ends the mode: no point was
    // computed that the window could show.
    owner_.ShowError(code);
    return kSolveEndMode;
  }
  s.itemFlags = item.flags;
  s.kindCode = item.kindWord >> 8;
  s.kind = item.number;
  s.readoutDerivative = 0;
  s.result = ConicsResult::kPoint;
  s.text.clear();

  ConicsPoint p{w.zero, w.zero};
  ExpressionHandle value;
  bool done = false;
  if (ConicsIsLineCommand(s.command)) {
    s.count = 0;
    s.result = ConicsResult::kLines;
    ConicsLines(*this, w, s);
    return 0;
  }
  if (ConicsIsSolvedPointCommand(s.command)) {
    const int code = ConicsSolvedPoint(*this, w, s, given, &p);
    if (code != 0) return code;
    done = true;
  }
  if (!done && !PointOrValue(w, s, &p, &value)) {
    s.count = 0;
    s.result = ConicsResult::kValue;
  }
  if (s.result == ConicsResult::kValue) {
    s.x = value.Tree() != nullptr ? ConicsDecimal(value) : BcdReal{};
    if (value.Tree() == nullptr) BcdMakeUndefined(s.x);
    return 0;
  }
  s.x = ConicsDecimal(p.x);
  s.y = ConicsDecimal(p.y);
  if (s.count != 0) {
    s.bits = XToColumn(s.x, &s.column) | YToRow(s.y, &s.row);
    GraphWriteSystemReal(0xE430, s.x);
    GraphWriteSystemReal(0xE431, s.y);
  }
  return 0;
}

// ---- the working values ----

namespace conics_ops {

ExpressionHandle operator+(const ExpressionHandle& a, const ExpressionHandle& b) { return ExprAdd(a, b); }
ExpressionHandle operator-(const ExpressionHandle& a, const ExpressionHandle& b) { return ExprSubtract(a, b); }
ExpressionHandle operator*(const ExpressionHandle& a, const ExpressionHandle& b) { return ExprMultiply(a, b); }
ExpressionHandle operator/(const ExpressionHandle& a, const ExpressionHandle& b) { return ExprDivide(a, b); }
ExpressionHandle HSqrt(const ExpressionHandle& a) { return ExprSqrt(a); }
ExpressionHandle HSin(const ExpressionHandle& a) { return a.ApplyUnary(21); }
ExpressionHandle HCos(const ExpressionHandle& a) { return a.ApplyUnary(22); }
ExpressionHandle HArcTan(const ExpressionHandle& a) { return a.ApplyUnary(26); }
ExpressionHandle HAbs(const ExpressionHandle& a) { return a.ApplyUnary(16); }
ExpressionHandle HSignum(const ExpressionHandle& a) { return a.ApplyUnary(15); }

}  // namespace conics_ops

ExpressionHandle ConicsConstant(const char* text) {
  int code = 0;
  return ConicsEvaluate(text, ConicsProtect::kNone, &code);
}

namespace {

// The decimal value of a tree the engine built in radians (cos and sin of
// the turn): the handle reads exact answers in the angle unit of the
// setting, so the unit is radians for the one reading.
BcdReal TurnRadianValue(const ExpressionHandle& h) {
  const std::uint8_t unit = SysGetSetupFlag(2);
  SysSetSetupFlag(2, 1);
  const BcdReal value = h.ToReal();
  SysSetSetupFlag(2, unit);
  return value;
}

}  // namespace

ConicsPoint ConicsWork::Turn(const ConicsPoint& p) const {
  return {p.x * cosT - p.y * sinT, p.x * sinT + p.y * cosT};
}

int ConicsWork::Load(const std::string& relation) {
  if (!ConicsIsOneExpression(relation)) return kSolveInvalidSyntax;
  int code = 0;
  const std::string list = ConicsText(ConicsEvaluate("conicsForm(" + relation + ",0)", ConicsProtect::kNone, &code));
  if (code != 0) return code;
  if (list.empty()) return kSolveInvalidSyntax;
  ExpressionHandle* parts[6] = {&c.A, &B, &c.C, &c.D, &c.E, &c.F};
  for (int i = 0; i < 6; ++i) {
    const std::string element = GraphListElementText(list, i);
    if (element.empty()) return kSolveInvalidSyntax;
    *parts[i] = ConicsEvaluate(element, ConicsProtect::kNone, &code);
    if (code != 0) return code;
  }
  one = ConicsConstant("1");
  two = ConicsConstant("2");
  four = ConicsConstant("4");
  zero = ConicsConstant("0");
  const bool unequal = c.A.IsNotEqual(c.C).value != 0;
  if (unequal) {
    theta = one / two * HArcTan(B / (c.A - c.C));
  } else {
    // sin and cos below are the engine's own, which take radians whatever
    // the angle unit; "180/4" would be turned as 45 radians in Degree mode.
    theta = ConicsConstant("\xEE\x04/4");
  }
  cosT = HCos(theta);
  sinT = HSin(theta);
  if (unequal && SysGetSetupFlag(2) != 1) {
    // In Degree mode as decimals: the lines' equations print them, and cos
    // and sin of an angle in radians would be read there in degrees. Radian
    // mode keeps the exact forms.
    for (ExpressionHandle* h : {&cosT, &sinT}) {
      h->Evaluate();
      h->InitFromReal(TurnRadianValue(*h));
    }
  }
  t.A = c.A * (cosT * cosT) + B * cosT * sinT + c.C * (sinT * sinT);
  t.C = c.A * (sinT * sinT) - B * sinT * cosT + c.C * (cosT * cosT);
  t.D = c.D * cosT + c.E * sinT;
  t.E = zero - c.D * sinT + c.E * cosT;
  t.F = c.F;
  for (ExpressionHandle* h : {&t.A, &t.C, &t.D, &t.E}) {
    h->Evaluate();
    // A turn by an angle that is not a quarter leaves decimals.
    if (unequal) h->InitFromReal(h->ToReal());
  }
  if (unequal) SettleParabolaTurn();
  return 0;
}

void ConicsWork::SettleParabolaTurn() {
  // B^2 = 4AC: one squared coefficient of the turned parabola is zero, and
  // its decimal is a rounding residue the analyses would divide by. With
  // tan 2t = B/(A - C), A' = (A + C + sgn(A - C)|A + C|)/2, so A' is the
  // zero one exactly when A^2 < C^2: decided on the exact coefficients.
  if ((B * B - four * c.A * c.C).IsEqual(zero).value != 1) return;
  const int aVanishes = (c.A * c.A).IsLess(c.C * c.C).value;
  if (aVanishes == 1) {
    t.A = zero;
  } else if (aVanishes == 0) {
    t.C = zero;
  }
}

ConicsDerived ConicsDerive(const ConicsSet& s, const ConicsWork& w) {
  ConicsDerived d;
  d.h = (w.zero - s.D) / (w.two * s.A);
  d.k = (w.zero - s.E) / (w.two * s.C);
  d.G = s.A * (s.E * s.E) + s.C * (s.D * s.D) - w.four * s.A * s.C * s.F;
  d.ax = HSqrt(d.G / (w.four * (s.A * s.A) * s.C));
  d.ay = HSqrt(d.G / (w.four * s.A * (s.C * s.C)));
  d.cx = HSqrt((s.C - s.A) * d.G) / (w.two * s.A * s.C);
  d.cy = HSqrt((s.A - s.C) * d.G) / (w.two * s.A * s.C);
  return d;
}
