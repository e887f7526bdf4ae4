#pragma once
// The evaluation of one point of an item that compiles the text itself and
// writes the trace variables of folder "system": xc and yc for every kind,
// tc for parametric graphs, rc and theta-c for r=f(theta) graphs. Used by
// Simul Graph and by the trace.

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/view/graph_plot_item.h"

// While a scope lives, the texts these evaluations compile are kept and
// reused (a table evaluates the same few texts at thousands of points);
// the compiled forms are freed with the scope. Scopes do not nest: an
// inner one is inert.
class GraphCompileScope {
 public:
  GraphCompileScope();
  ~GraphCompileScope();
  GraphCompileScope(const GraphCompileScope&) = delete;
  GraphCompileScope& operator=(const GraphCompileScope&) = delete;

 private:
  bool active_ = false;
};

// While a scope lives, these evaluations leave the trace variables as they
// are: a display that works a value out again must not move the trace
// point, nor mark the store changed. Scopes nest.
class GraphQuietTraceScope {
 public:
  GraphQuietTraceScope();
  ~GraphQuietTraceScope();
  GraphQuietTraceScope(const GraphQuietTraceScope&) = delete;
  GraphQuietTraceScope& operator=(const GraphQuietTraceScope&) = delete;
};

// y for x (y=f(x) items) or x for y (x=f(y) items); 0 (a point that is
// not real or has no value comes back undefined) or the engine's code.
int GraphTraceFunction(const GraphPlotItem& item, const BcdReal& argument, int member, BcdReal* value);
// x and y at parameter t (angle unit for r=f(theta)); r too when asked.
int GraphTracePolarParam(const GraphPlotItem& item, const BcdReal& t, int member, int angleUnit, BcdReal* x,
                         BcdReal* y, BcdReal* r = nullptr);
// The same for a point the trace shows: where the compiled value may keep
// noise, the engine's (GraphSettleTrigValue: texts with sin, cos or tan;
// x and y of r=f(theta) always), so that the trace variables hold the
// shown point's full value. A list item's member settles as its own text
// does (GraphMemberText); r=f(theta) and parametric lists keep the
// compiled point.
int GraphTraceFunctionSettled(const GraphPlotItem& item, const BcdReal& argument, int member, BcdReal* value);
int GraphTracePolarParamSettled(const GraphPlotItem& item, const BcdReal& t, int member, int angleUnit, BcdReal* x,
                                BcdReal* y, BcdReal* r = nullptr);
// The engine's code classified: 0 for a point, also for 3, 14, 17 and 18
// (the value becomes undefined); any other code is kept.
int GraphEvalCompiled(const std::uint8_t* compiled, const char* variable, const BcdReal& argument, int member,
                      BcdReal* value);
