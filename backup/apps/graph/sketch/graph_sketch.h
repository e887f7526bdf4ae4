#pragma once
// The sketches of the 2D graph window: the equations a finished sketch
// shows in the edit line (circle, line, distance, vertical, horizontal;
// by values or by pixel positions of the graph area), a function text
// drawn on top of the picture, and the derived graphs Tangent, Normal and
// Inverse. Setup flag 26 decides what a finished sketch does with its
// equation: 0 none, 1 at once, 2 a prompt first and the equation on Enter.
//
// The program's drawing commands use the same operations.

#include <cstdint>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/framework/bridge/expression_handle.h"

// The record a finished sketch leaves while it waits for Enter (setup
// flag 26 = 2): pixel positions relative to the graph area (values 0) or
// graph values (values 1).
struct GraphSketchRecord {
  int column = 0;
  int row = 0;
  int column2 = 0;
  int row2 = 0;
  BcdReal x{};
  BcdReal y{};
  BcdReal radius{};
  BcdReal x2{};
  BcdReal y2{};
  int values = 0;
  // Tangent, Normal and Inverse in step display: drawn, equation not yet
  // shown.
  int waiting = 0;
  // The traced point's dy/dx and dx/dy, taken on the press that draws the
  // Tangent or Normal, so that the press that shows its equation prints
  // the line that was drawn.
  BcdReal dydx{};
  BcdReal dxdy{};
  double dydxValue = 0;  // dy/dx unrounded, and its error bound
  double dydxError = 0;
};

// The setting of setup flag 26 (0, 1 or 2; anything else counts as 0).
int GraphSketchEquationSetting();

// ---- equation builders; each puts its text into the view owner's edit
// line and returns it. An engine error shows the error answer's text. ----
std::string GraphCircleEquation(GraphView& view, const BcdReal& a, const BcdReal& b, const BcdReal& r);
std::string GraphLineEquation(GraphView& view, const BcdReal& x1, const BcdReal& y1, const BcdReal& x2,
                              const BcdReal& y2);
std::string GraphDistanceEquation(GraphView& view, const BcdReal& x1, const BcdReal& y1, const BcdReal& x2,
                                  const BcdReal& y2);
std::string GraphVerticalEquation(GraphView& view, const BcdReal& x);
std::string GraphHorizontalEquation(GraphView& view, const BcdReal& y);
// Pixel forms: columns and rows relative to the graph area's top-left.
std::string GraphCircleEquationAt(GraphView& view, int column, int row, const BcdReal& r);
std::string GraphLineEquationAt(GraphView& view, int column1, int row1, int column2, int row2);
std::string GraphDistanceEquationAt(GraphView& view, int column1, int row1, int column2, int row2);
std::string GraphVerticalEquationAt(GraphView& view, int column);
std::string GraphHorizontalEquationAt(GraphView& view, int row);
// The equation of a waiting record: line (13), circle (22), vertical (25)
// or horizontal (28), by values or by pixels as the record says.
std::string GraphSketchRecordEquation(GraphView& view, const GraphSketchRecord& record, int state);

// A display text evaluated by the engine with x and y kept symbolic and
// the break held off; an engine error gives a handle holding the error.
ExpressionHandle GraphEvalDisplayText(const std::string& text);

// The real number in the standard display form.
std::string GraphFormatReal(const BcdReal& value);

// One y=f(x) (flags 0x100) or x=f(y) (0x200) function given as display
// text, drawn on top of the picture without redrawing the others. 0, or 1
// after the error was shown (the items are then cleared). A temporary
// item, or the 31st, is popped after drawing.
int GraphDrawFunctionText(GraphView& view, const std::string& text, std::uint32_t flags, bool temporary);

// The display text with the variables x and y exchanged where each stands
// alone (not inside a longer name); two-byte characters are copied as they
// are, so max(x,y) becomes max(y,x) and exp(x) exp(y).
std::string GraphSwapXY(const std::string& text);

// Tangent (3022) or Normal (3023) at (x0, y0) with slopes m = dy/dx and
// n = dx/dy as shown (mValue: dy/dx unrounded, mError its error bound; the
// line's numbers show only the digits these leave right), drawn and shown by setup flag 26 (record.waiting for the step
// display). When the equation is not shown, the traced item's formula comes
// back into the edit line under the formula display. 0 (the mode stays; 18
// "No Solution" already shown for a point or slopes that are not finite) or
// the drawing's error code.
int GraphSketchLine(GraphView& view, int command, const BcdReal& x0, const BcdReal& y0, const BcdReal& m,
                    const BcdReal& n, double mValue, double mError, GraphSketchRecord& record, int traced = -1);
// The text of the tangent or normal line; *vertical set for the form x=.
// Empty with 18 when the point or the slopes are not finite.
std::string GraphSketchLineText(int command, const BcdReal& x0, const BcdReal& y0, const BcdReal& m,
                                const BcdReal& n, double mValue, double mError, bool* vertical, int* code);
// Inverse of item: its formula with x and y exchanged, drawn in the
// exchanged form, shown by setup flag 26. The drawing's result.
int GraphSketchInverse(GraphView& view, int item, GraphSketchRecord& record);
