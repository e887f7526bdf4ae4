// Central-difference derivatives at a point.

#include "backup/apps/graph/view/graph_slopes.h"

#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_trace_eval.h"

using namespace graphbcd;

namespace {

BcdReal Ratio(const BcdReal& a, const BcdReal& b) {
  if (!Finite(a) || !Finite(b)) return ErrorValue(3);
  BcdReal r = Div(a, b);
  if (!Finite(r)) BcdMakeUndefined(r);
  return r;
}

}  // namespace

BcdReal GraphDerivativeStep(const BcdReal& c) {
  if (!Finite(c)) return ErrorValue(3);
  const int e = IsZero(c) ? 0 : BcdExponent(c);
  if (e - 8 < -999 || e - 8 > 999) return ErrorValue(3);
  // 10^(e - 8) in the stored layout: digit 1 and the exponent word.
  BcdReal v{};
  v.bytes[0] = 0x01;
  int bcd = 0;
  for (int shift = 0, k = 1000 + e - 8; k > 0; shift += 4, k /= 10) bcd |= (k % 10) << shift;
  BcdSetExponentWord(v, static_cast<std::uint16_t>(bcd));
  return v;
}

int GraphSlopeFromPoint(const GraphPlotItem& item, const BcdReal& s, int member, GraphSlopes* out) {
  const BcdReal h = GraphDerivativeStep(s);
  BcdReal up{};
  BcdReal down{};
  if (Finite(h)) {
    if (const int code = GraphTraceFunction(item, Add(s, h), member, &up); code != 0) return code;
    if (const int code = GraphTraceFunction(item, Sub(s, h), member, &down); code != 0) return code;
  }
  // The point itself last, so the trace variables hold it.
  if (const int code = GraphTraceFunction(item, s, member, &out->value); code != 0) return code;
  const bool xFunction = (item.flags & kItemX) != 0;
  out->x = xFunction ? out->value : s;
  out->y = xFunction ? s : out->value;
  const BcdReal d = Finite(up) && Finite(down) && Finite(h) ? Sub(up, down) : ErrorValue(3);
  const BcdReal twoH = Mul(Int(2), h);
  if (!Finite(d)) {
    BcdMakeUndefined(out->dydx);
    BcdMakeUndefined(out->dxdy);
    return 0;
  }
  out->dydx = xFunction ? Ratio(twoH, d) : Ratio(d, twoH);
  out->dxdy = xFunction ? Ratio(d, twoH) : Ratio(twoH, d);
  return 0;
}

static int PointsAround(const GraphPlotItem& item, const BcdReal& t, int member, int angleUnit, GraphSlopes* out,
                        BcdReal* xp, BcdReal* yp, BcdReal* xm, BcdReal* ym, BcdReal* rp, BcdReal* rm, BcdReal* h) {
  *h = GraphDerivativeStep(t);
  if (Finite(*h)) {
    if (const int code = GraphTracePolarParam(item, Add(t, *h), member, angleUnit, xp, yp, rp); code != 0) return code;
    if (const int code = GraphTracePolarParam(item, Sub(t, *h), member, angleUnit, xm, ym, rm); code != 0) return code;
  }
  return GraphTracePolarParam(item, t, member, angleUnit, &out->x, &out->y, &out->r);
}

int GraphSlopePolar(const GraphPlotItem& item, const BcdReal& theta, int member, int angleUnit, GraphSlopes* out) {
  BcdReal h{}, xp{}, yp{}, xm{}, ym{}, rp{}, rm{};
  if (const int code = PointsAround(item, theta, member, angleUnit, out, &xp, &yp, &xm, &ym, &rp, &rm, &h);
      code != 0) {
    return code;
  }
  out->value = out->r;
  out->drdt = Ratio(Sub(rp, rm), Mul(Int(2), h));
  out->dydx = Ratio(Sub(yp, ym), Sub(xp, xm));
  out->dxdy = Ratio(Sub(xp, xm), Sub(yp, ym));
  return 0;
}

int GraphSlopeParametric(const GraphPlotItem& item, const BcdReal& t, int member, int angleUnit, GraphSlopes* out) {
  BcdReal h{}, xp{}, yp{}, xm{}, ym{};
  if (const int code = PointsAround(item, t, member, angleUnit, out, &xp, &yp, &xm, &ym, nullptr, nullptr, &h);
      code != 0) {
    return code;
  }
  const BcdReal twoH = Mul(Int(2), h);
  out->dxdt = Ratio(Sub(xp, xm), twoH);
  out->dydt = Ratio(Sub(yp, ym), twoH);
  out->dydx = Ratio(Sub(yp, ym), Sub(xp, xm));
  out->dxdy = Ratio(Sub(xp, xm), Sub(yp, ym));
  return 0;
}
