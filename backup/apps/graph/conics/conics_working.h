#pragma once
// The working values of one conic analysis: the six coefficients of
// A x^2 + B xy + C y^2 + D x + E y + F = 0 from conicsForm, the constants,
// the turning angle and the turned coefficients, and the quantities derived
// from a set of coefficients. Each arithmetic step is one engine operation
// on handles, so exact coefficients give exact results.

#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/framework/bridge/expression_handle.h"

class GraphView;
struct ConicsSolveState;

namespace conics_ops {
ExpressionHandle operator+(const ExpressionHandle& a, const ExpressionHandle& b);
ExpressionHandle operator-(const ExpressionHandle& a, const ExpressionHandle& b);
ExpressionHandle operator*(const ExpressionHandle& a, const ExpressionHandle& b);
ExpressionHandle operator/(const ExpressionHandle& a, const ExpressionHandle& b);
ExpressionHandle HSqrt(const ExpressionHandle& a);
ExpressionHandle HSin(const ExpressionHandle& a);
ExpressionHandle HCos(const ExpressionHandle& a);
ExpressionHandle HArcTan(const ExpressionHandle& a);
ExpressionHandle HAbs(const ExpressionHandle& a);
ExpressionHandle HSignum(const ExpressionHandle& a);
}  // namespace conics_ops

// A, C, D, E, F (B is turned away in the primed set).
struct ConicsSet {
  ExpressionHandle A, C, D, E, F;
};

struct ConicsPoint {
  ExpressionHandle x, y;
};

// Centre (h, k), G = A E^2 + C D^2 - 4 A C F, the semi-axes along x and y
// and the focal distances.
struct ConicsDerived {
  ExpressionHandle h, k, G, ax, ay, cx, cy;
};

struct ConicsWork {
  ConicsSet c;  // as given
  ExpressionHandle B;
  ConicsSet t;  // turned by theta
  ExpressionHandle one, two, four, zero;
  ExpressionHandle theta, cosT, sinT;

  // 0, or the code of the failed step (2 for a relation that is not one
  // expression or an answer without six coefficients).
  int Load(const std::string& relation);
  // A point given in turned coordinates, in the plane's.
  ConicsPoint Turn(const ConicsPoint& p) const;

 private:
  // The vanishing turned coefficient of a parabola set to an exact zero.
  void SettleParabolaTurn();
};

ConicsDerived ConicsDerive(const ConicsSet& s, const ConicsWork& w);
ExpressionHandle ConicsConstant(const char* text);

// The line analyses (Directrix, Symmetry, Asymptotes): lines drawn, their
// equations in state.text.
bool ConicsIsLineCommand(int command);
void ConicsLines(GraphView& view, const ConicsWork& w, ConicsSolveState& state);
// The solved points (x-Intercept, y-Intercept, x-Cal, y-Cal): 0 with the
// point of the state's index in *p, or 2 after "Not Found" or a cancelled
// value dialog.
bool ConicsIsSolvedPointCommand(int command);
int ConicsSolvedPoint(GraphView& view, const ConicsWork& w, ConicsSolveState& state, const BcdReal* given,
                      struct ConicsPoint* p);
