#pragma once
// Drawing for the program language's graph and sketch commands (and the
// value dialogs of the sketch tools): each operation finds or opens the 2D
// graph window, brings its picture in line with the settings and draws into
// the picture or onto the view's item stack.
//
// Results are program error numbers: 0, 135 when the picture could not be
// brought in line (the redraw showed its own error), 8 for a point off the
// screen when the caller asks for it (report set: a typed value; a program
// drawing off the screen is no error), or the view's drawing errors.
//
// Rows of the pixel operations are the view's rows (0 at the top of the
// drawing area); only GraphDrawProgramText takes a row counted from 1.

#include <cstdint>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"

class GraphWindow;

// The graph window to draw into: the one in view (a sequence or statistics
// graph in a pane is reused), else one opened by request 204; its queued
// messages purged, its mode ended and its area rebuilt. Null when no main
// window is there.
GraphWindow* GraphWindowForProgram();
// As GraphWindowForProgram for one request id (the conics graph 3001).
// Null when no main window is there or the request gives no graph window.
GraphWindow* GraphWindowForRequest(int request);
// 0 when the picture matches the angle unit, log axes, connect, axes and
// grid settings (the window gets the focus, pending messages run); else a
// Cls at once: 0, or 1 when that redraw failed.
int GraphPrepareForProgram(GraphWindow* window);

int GraphPlotPixel(int column, int row, GraphWindow* window, int report, int clear);
int GraphPlotPoint(const BcdReal& x, const BcdReal& y, GraphWindow* window, int report, int clear);
int GraphDrawVertical(const BcdReal& x, GraphWindow* window, int report);
int GraphDrawHorizontal(const BcdReal& y, GraphWindow* window, int report);
int GraphDrawLine(const BcdReal& x1, const BcdReal& y1, const BcdReal& x2, const BcdReal& y2, GraphWindow* window,
                  int report);
// Crosses at both points (8 when one is off the screen, whatever report).
int GraphDrawDistance(const BcdReal& x1, const BcdReal& y1, const BcdReal& x2, const BcdReal& y2,
                      GraphWindow* window);
// The circle as the ellipse of radius r in pixels of each axis; nothing
// (8 with report) when the centre is off the screen or r is not positive.
int GraphDrawCircle(const BcdReal& x, const BcdReal& y, const BcdReal& r, GraphWindow* window, int report);

// The item flags of a plot kind; any other code comes back unchanged.
std::uint32_t GraphKindFlags(int kind);
// Pushes an item made from the token text(s) and plots it alone; on an
// error the item is popped, the background redrawn and the code returned.
// With limit, more than 30 items drop the new one from the stack (its
// drawing stays).
int GraphPushAndDraw(const char* text, const char* secondText, std::uint32_t flags, int number, GraphWindow* window,
                     int limit);
// Inverse: graph function n (16 missing, 32 not y= or x=) and its inverse
// (x and y exchanged) drawn; by setup flag 26 the edit line shows the
// inverse ("x=" or "y=" and its text, flag 1) or is cleared.
int GraphDrawInverse(int n);
// TangentLine and NormalLine of function n at a value of its variable:
// 8 outside the view's range of that variable, 18 when the point or slope
// is not finite; the function and the line drawn; by setup flag 26 the
// edit line shows the line ("y=" or "x=" and its text, flag 1).
int GraphDrawTangentNormal(int n, const BcdReal& value, int tangent);

// The program's Text: the row counted from 1; 8 outside the pixel bounds.
int GraphDrawProgramText(int column, int row, const char* text);

// DrawGraph: the expression as a y= graph, or the selected functions.
int GraphDrawGraphCommand(const char* expression);

// DrawConics: the stored conic equation drawn in the conics graph window.
// 49 without the equation, 2 when its text does not expand, 135 when the
// picture could not be prepared or the conic not built (the error shown)
// or drawn.
int GraphDrawConicsCommand();

// StoVWin and RclVWin: the view window with the log and automatic-view
// switches as a named list.
int GraphStoreViewWindowItem(const char* name, const char* folder);
int GraphRecallViewWindowItem(const char* name, const char* folder);
