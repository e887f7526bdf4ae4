// The drawing operations of the program's graph commands on the 2D graph
// window's picture and item stack.

#include "backup/apps/graph/program/graph_program_draw.h"

#include "backup/apps/graph/sketch/graph_sketch.h"

#include <cstring>
#include <memory>

#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/graph/conics/conic_items.h"
#include "backup/apps/graph/conics/conics_graph_window.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/view/graph_slopes.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_plot_item.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/apps/graph/window/graph_area.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/text_mixin.h"

namespace {

// Returned when no graph window could be opened or its picture could not be prepared.
// GraphDrawGraphCommand and GraphDrawConicsCommand also use it when the drawing itself fails.
constexpr int kPrepareFailed = 135;
// Returned for a pixel, point or text position outside the view, and for a tangent or normal asked
// for outside the view window's range.
constexpr int kOffScreen = 8;
constexpr int kProgramInvalidSyntax = 2;
constexpr int kProgramNoFunctions = 49;
constexpr int kProgramTextFont = 6;
// The clip of the program's text: the picture's drawing columns and every
// row.
constexpr int kClipRight = 155;
// Both limits are inclusive: column 155 and row 176 are still drawn.
constexpr int kClipBottom = 176;

// The picture row of a view row.
int PictureRow(GraphWindow& w, int row) { return w.TallPane() ? row : row + kGraphHalfPaneFirstRow; }

// One pixel set straight into the main picture (picture coordinates) and
// echoed to the screen; outside the clip nothing.
void SetPicturePixel(GraphWindow& w, int column, int row) {
  // Testing each pixel lets a glyph that crosses the edge be cut there instead of being dropped
  // whole.
  if (column < 0 || column > kClipRight || row < 0 || row > kClipBottom) return;
  GraphPicture& p = w.Picture();
  p.Set(p.main, column, row, true);
}

// Finds the font record whose code range holds the character. A one-byte code is tested against
// the head record alone, a two-byte code against the records chained behind it. Null means the
// font has no glyph for it.
const GuiFont* FontRecordFor(const GuiFont* font, unsigned code, bool twoBytes) {
  if (!twoBytes) return code >= font->firstCode && code <= font->lastCode ? font : nullptr;
  for (const GuiFont* r = font->next; r != nullptr; r = r->next) {
    if (code >= r->firstCode && code <= r->lastCode) return r;
  }
  return nullptr;
}

// Text into the main picture with the top-left corner at (column, row).
void PictureText(GraphWindow& w, int column, int row, const char* text) {
  const GuiFont* font = GuiGetFont(kProgramTextFont);
  if (font == nullptr || text == nullptr) return;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
  int x = column;
  for (std::size_t i = 0; bytes[i] != 0;) {
    unsigned code = bytes[i];
    // A lead byte directly before the terminator counts as a one-byte character. Taking it as a
    // pair would step over the terminator and read past the text.
    const bool twoBytes = GuiIsLeadByte(bytes[i]) && bytes[i + 1] != 0;
    if (twoBytes) code = (code << 8) | bytes[i + 1];
    i += twoBytes ? 2 : 1;
    const GuiFont* record = FontRecordFor(font, code, twoBytes);
    // A character without a glyph is skipped and takes no width, so the next one is drawn in its
    // place.
    if (record == nullptr || record->columns == nullptr || record->strip == nullptr) continue;
    const unsigned g = code - record->firstCode;
    // All glyphs of a record lie side by side in one bit strip, and columns holds the bit where
    // each starts. The next entry ends the glyph, so the table needs one entry more than there are
    // characters. Starts of 12 and 18 give a glyph 6 pixels wide.
    const int from = record->columns[g];
    const int width = record->columns[g + 1] - from;
    for (int r = 0; r < record->lineHeight && width > 0; ++r) {
      const std::uint8_t* bits = record->strip + static_cast<std::size_t>(r) * record->rowBytes;
      for (int c = 0; c < width; ++c) {
        const int bit = from + c;
        // The leftmost pixel is the highest bit of its byte. Strip bit 13 is in byte 1 (13 >> 3)
        // under mask 0x04 (0x80 >> 5).
        if ((bits[bit >> 3] & (0x80 >> (bit & 7))) != 0) SetPicturePixel(w, x + c, row + r);
      }
    }
    if (width > 0) x += width;
  }
}

// Column and row of a point: 0, or the view's out-of-view bits.
int PointPixel(GraphWindow& w, const BcdReal& x, const BcdReal& y, int* column, int* row) {
  // The bitwise or runs both conversions even when the first reports out of view, and the result
  // is 0 only if the point is inside in both directions.
  return w.View().XToColumn(x, column) | w.View().YToRow(y, row);
}

bool SettingAgrees(bool bit, bool wanted) { return bit == wanted; }

// The window and a prepared picture for one program command; null with
// *code 135 when the preparation failed.
GraphWindow* PreparedWindow(int* code) {
  GraphWindow* w = GraphWindowForProgram();
  if (w == nullptr || GraphPrepareForProgram(w) != 0) {
    *code = kPrepareFailed;
    return nullptr;
  }
  *code = 0;
  return w;
}

// Turns tokens into display text; null or tokens that do not convert give an empty string.
std::string DisplayText(const char* tokens) {
  std::string out(static_cast<std::size_t>(kTokLineBytes) + 1, '\0');
  if (tokens == nullptr || TokTokensToText(tokens, out.data(), nullptr) != 0) return {};
  // The buffer has a fixed size, so it is cut at the terminator. Otherwise the string would carry
  // the unused zero bytes, and text appended later would land behind them.
  out.resize(std::strlen(out.c_str()));
  return out;
}

// Token form of display text; 2 when it does not convert.
int TokenText(const std::string& text, std::string* tokens) {
  std::string out(static_cast<std::size_t>(kTokLineBytes) + 1, '\0');
  int length = 0;
  if (TokTextToTokens(text.c_str(), out.data(), &length, nullptr) != 0) return 2;
  // The converter reports the token length, which is used here instead of searching for a
  // terminator. The caller's string is written only after a successful conversion.
  out.resize(static_cast<std::size_t>(length));
  *tokens = out;
  return 0;
}

std::string NumberText(const BcdReal& v) {
  char text[48] = {};
  TxtFormatReal(v, text);
  return text;
}

// slope x + offset as the engine writes it, x kept a name; the plain
// text when the engine fails.
std::string LineText(const BcdReal& slope, const BcdReal& offset) {
  ExpressionHandle m;
  m.InitFromReal(slope);
  ExpressionHandle b;
  b.InitFromReal(offset);
  ExpressionHandle x;
  x.SetName(CalcString("x"));
  CasErrorCode code = kCasOk;
  const CalcString text = ExprAdd(ExprMultiply(m, x), b).ToText(&code);
  // An empty result counts as a failure too. The fallback puts both numbers in parentheses, so a
  // negative offset can follow the plus sign.
  if (code == kCasOk && text.Text() != nullptr && text.Text()[0] != '\0') return text.Text();
  return "(" + NumberText(slope) + ")*x+(" + NumberText(offset) + ")";
}

// The item of a graph function as a program draws it.
struct FoundFunction {
  // The two body pointers are filled in by GraphFindFunction and are not freed here. The second
  // one matters for kinds with two expressions.
  GraphFunctionAttr attr;
  const char* body1 = nullptr;
  const char* body2 = nullptr;
};

bool FindForDrawing(int n, FoundFunction* f) {
  // The number is checked first, so the lookup runs only for 1 to kGraphFunctionCount. Only a
  // result of 1 counts as found.
  return n >= 1 && n <= kGraphFunctionCount && GraphFindFunction(n, &f->body1, &f->body2, &f->attr) == 1;
}

// A line item: "y=" text (y=f(x)) or "x=" text; drawn by setup flag 26.
int DrawLineItem(GraphWindow* w, const std::string& display, bool xForm) {
  std::string tokens;
  // The text is converted before the view is touched, so a text that does not convert leaves the
  // display flags and the item stack as they were.
  if (const int code = TokenText(display, &tokens); code != 0) return code;
  const std::uint32_t flags = GraphKindFlags(xForm ? kPlotX : kPlotY);
  const int mode = SysGetSetupFlag(26);
  GraphView& v = w->View();
  const std::uint16_t saved = v.DisplayFlags();
  // With kShowFunction off, GraphPushAndDraw skips ShowItemText. In modes other than 1 the line is
  // therefore drawn without its equation.
  if (mode != 1) v.SetDisplayFlags(static_cast<std::uint16_t>(saved & ~kShowFunction));
  const int code = GraphPushAndDraw(tokens.c_str(), nullptr, flags, 0, w, 1);
  // Restored before the result is tested, so a failed drawing does not leave the function text
  // switched off.
  v.SetDisplayFlags(saved);
  if (code != 0) return code;
  // Has to follow the drawing, because GraphPushAndDraw empties the edit line when it succeeds. In
  // mode 1 a vertical line at 3 then reads "x=3".
  w->SetEditLine(mode == 1 ? std::string(xForm ? "x=" : "y=") + display : std::string());
  return 0;
}

}  // namespace

// Draws function n and then the same function with x and y exchanged. Only the y=f(x) and x=f(y)
// kinds are accepted; the others give 32, and a function that is not found gives 16.
int GraphDrawInverse(int n) {
  int code = 0;
  GraphWindow* w = PreparedWindow(&code);
  if (w == nullptr) return code;
  FoundFunction f;
  if (!FindForDrawing(n, &f)) return 16;
  if (f.attr.kind != kPlotY && f.attr.kind != kPlotX) return 32;
  const std::uint32_t flags = GraphKindFlags(f.attr.kind);
  if (const int drawn = GraphPushAndDraw(f.body1, nullptr, flags, n, w, 0); drawn != 0) return drawn;
  const std::string swapped = GraphSwapXY(DisplayText(f.body1));
  std::string tokens;
  if (const int converted = TokenText(swapped, &tokens); converted != 0) return converted;
  const int mode = SysGetSetupFlag(26);
  GraphView& v = w->View();
  const std::uint16_t saved = v.DisplayFlags();
  if (mode != 1) v.SetDisplayFlags(static_cast<std::uint16_t>(saved & ~kShowFunction));
  // Toggling both bits turns a y= item into an x= item and back, given that the kind's flags carry
  // just one of them. For y=x^2 the swapped body y^2 is drawn as x=y^2.
  code = GraphPushAndDraw(tokens.c_str(), nullptr, flags ^ (kItemX | kItemY), n, w, 1);
  v.SetDisplayFlags(saved);
  if (code != 0) return code;
  // The prefix is the opposite of the function's own kind, matching the toggled flags.
  w->SetEditLine(mode == 1 ? std::string(f.attr.kind == kPlotY ? "x=" : "y=") + swapped : std::string());
  return 0;
}

// Draws function n and then its tangent (tangent not 0) or normal (tangent 0) at the given value.
// The value is x for y= functions, y for x= functions and the parameter for polar and parametric
// ones.
int GraphDrawTangentNormal(int n, const BcdReal& value, int tangent) {
  int code = 0;
  GraphWindow* w = PreparedWindow(&code);
  if (w == nullptr) return code;
  FoundFunction f;
  if (!FindForDrawing(n, &f)) return 16;
  const std::uint32_t flags = GraphKindFlags(f.attr.kind);
  ViewWindowRecord view{};
  GraphLoadViewWindow(view);
  // Picks the range of the independent variable. The record must keep each maximum directly after
  // its minimum, because the next line reads low + 1 as the upper limit. A value equal to either
  // limit is accepted.
  const int low = (flags & kItemY) != 0 ? kViewXMin : (flags & kItemX) != 0 ? kViewYMin : kViewTMin;
  if (graphbcd::Less(value, view.v[low]) || graphbcd::Less(view.v[low + 1], value)) return kOffScreen;
  const bool parametric = f.attr.kind == kPlotParam;
  // The limit argument is 0 so that the item stays on the stack even when there are more than 30.
  // The slope code below reads the last item and would otherwise get a different function.
  if (const int drawn = GraphPushAndDraw(f.body1 != nullptr ? f.body1 : "", f.body2, flags, n, w, 0); drawn != 0) {
    return drawn;
  }
  const GraphPlotItem& item = w->View().Item(w->View().ItemCount() - 1);
  GraphSlopes s;
  int slopeCode = 0;
  BcdReal x0{}, y0{};
  if ((flags & (kItemY | kItemX)) != 0) {
    slopeCode = GraphSlopeFromPoint(item, value, 1, &s);
    // The given value is the independent coordinate and s.value the computed one, so the two
    // change places between the y= and x= kinds.
    x0 = (flags & kItemY) != 0 ? value : s.value;
    y0 = (flags & kItemY) != 0 ? s.value : value;
  } else {
    slopeCode = parametric ? GraphSlopeParametric(item, value, 1, w->View().AngleUnit(), &s)
                           : GraphSlopePolar(item, value, 1, w->View().AngleUnit(), &s);
    x0 = s.x;
    y0 = s.y;
  }
  if (slopeCode != 0) return slopeCode;
  const BcdReal& m = s.dydx;
  const BcdReal& dxdy = s.dxdy;
  const bool mZero = graphbcd::IsZero(m);
  const bool dxdyZero = graphbcd::IsZero(dxdy);
  if (!graphbcd::Finite(x0) || !graphbcd::Finite(y0)) return 18;
  // Vertical results come first: a normal where the slope is 0, or a tangent where dx/dy is 0.
  // They must be settled before the slope is required to be finite, since a vertical tangent has
  // no finite slope. For y=x^2 at 0 the normal is x=0.
  if ((tangent == 0 && mZero) || (tangent != 0 && dxdyZero)) return DrawLineItem(w, NumberText(x0), true);
  // The horizontal counterparts: for y=x^2 at 0 the tangent is y=0.
  if ((tangent == 0 && dxdyZero) || (tangent != 0 && mZero)) return DrawLineItem(w, NumberText(y0), false);
  if (!graphbcd::Finite(m)) return 18;
  // Tangent y = m x + (y0 - m x0); normal with the slope -1/m; each number
  // with the digits the derivative leaves right.
  BcdReal slope{};
  BcdReal offset{};
  // For y=x^2 at 1 the point is (1, 1) and the slope 2, so the tangent is 2x-1 and the normal
  // -0.5x+1.5.
  if (!GraphLineThrough(tangent != 0, x0, y0, s.dydxValue, s.dydxError, &slope, &offset)) return 18;
  return DrawLineItem(w, LineText(slope, offset), false);
}

GraphWindow* GraphWindowForProgram() {
  McsTestChangedFor(GraphWindow::kType);
  AppMainWindow* main = AppFindMainWindow();
  if (main == nullptr) return nullptr;
  int request = GraphWindow::kType;
  if (AppWorkWindow* shown = main->FindPaneByType(GraphWindow::kType)) {
    // A graph window already in place is requested again by its own variant, so a program draws
    // into that variant and not into the default one.
    request = static_cast<GraphWindow*>(shown)->Variant();
  }
  return GraphWindowForRequest(request);
}

GraphWindow* GraphWindowForRequest(int request) {
  if (AppFindMainWindow() == nullptr) return nullptr;
  AppWorkWindow* opened = AppOpenWindow(request, nullptr, 1);
  // The cast below is valid only for a graph window, so any other type is refused first.
  if (opened == nullptr || opened->typeCode != GraphWindow::kType) return nullptr;
  auto* w = static_cast<GraphWindow*>(opened);
  w->PurgeMessages();
  w->EndMode(false);
  w->Area().Rebuild();
  return w;
}

// Brings the picture in line with the current setup before a command draws. If angle unit, log
// axes, connect, axes and grid all match the view, the existing drawing is kept and pending
// messages are handled; if one differs, the screen is cleared. Returns 0 on success.
int GraphPrepareForProgram(GraphWindow* window) {
  GraphView& v = window->View();
  const std::uint16_t f = v.DisplayFlags();
  const bool agrees = v.AngleUnit() == SysGetSetupFlag(2) &&
                      SettingAgrees((f & kShowXLog) != 0, GraphGetXLog() == 1) &&
                      SettingAgrees((f & kShowYLog) != 0, GraphGetYLog() == 1) &&
                      SettingAgrees((f & kShowConnect) != 0, SysGetSetupFlag(25) == 0) &&
                      SettingAgrees((f & kShowAxes) != 0, SysGetSetupFlag(16) == 1) &&
                      SettingAgrees((f & kShowGrid) != 0, SysGetSetupFlag(15) == 1);
  McsTestChangedFor(GraphWindow::kType);
  if (GuiRoot* root = GuiGetRoot()) root->SetFocus(window);
  if (agrees) {
    GuiGetMessageQueue()->DispatchPending();
    return 0;
  }
  return window->ClearScreen() != 0 ? 1 : 0;
}

// Sets or clears one pixel given in view coordinates, with the view's edges included. Outside the
// view nothing is drawn, and the result is 8 if report is set, else 0.
int GraphPlotPixel(int column, int row, GraphWindow* window, int report, int clear) {
  GraphView& v = window->View();
  if (column < v.Left() || column > v.Right() || row < v.Top() || row > v.Bottom()) return report != 0 ? kOffScreen : 0;
  if (clear != 0) {
    // Clearing wipes the pixel from both pictures, while setting touches only picture 0. Picture 0
    // comes last so that it stays selected for later drawing.
    v.SetPen(0);
    v.SelectPicture(1);
    v.PlotPixel(column, row);
    v.SelectPicture(0);
    v.PlotPixel(column, row);
  } else {
    v.SetPen(1);
    v.SelectPicture(0);
    v.PlotPixel(column, row);
  }
  // Clearing leaves the pen at 0, so it is set back to 1; otherwise later drawing would erase.
  v.SetPen(1);
  return 0;
}

int GraphPlotPoint(const BcdReal& x, const BcdReal& y, GraphWindow* window, int report, int clear) {
  int column = 0;
  int row = 0;
  if (PointPixel(*window, x, y, &column, &row) != 0) return report != 0 ? kOffScreen : 0;
  return GraphPlotPixel(column, row, window, report, clear);
}

// The sketch elements are the window's own by-value sketches, so a program
// drawing obeys setup flag 26 (equation, or the prompt and the wait for
// Enter) exactly as a value typed into the sketch tool's dialog does.
int GraphDrawVertical(const BcdReal& x, GraphWindow* window, int report) {
  return window->SketchVerticalByValues(x, report != 0);
}

int GraphDrawHorizontal(const BcdReal& y, GraphWindow* window, int report) {
  return window->SketchHorizontalByValues(y, report != 0);
}

int GraphDrawLine(const BcdReal& x1, const BcdReal& y1, const BcdReal& x2, const BcdReal& y2, GraphWindow* window,
                  int report) {
  return window->SketchLineByValues(x1, y1, x2, y2, report != 0);
}

int GraphDrawDistance(const BcdReal& x1, const BcdReal& y1, const BcdReal& x2, const BcdReal& y2,
                      GraphWindow* window) {
  return window->SketchDistanceByValues(x1, y1, x2, y2);
}

int GraphDrawCircle(const BcdReal& x, const BcdReal& y, const BcdReal& r, GraphWindow* window, int report) {
  return window->SketchCircleByValues(x, y, r, report != 0);
}

std::uint32_t GraphKindFlags(int kind) {
  const std::uint32_t flags = GraphFlagsForKind(kind);
  // A kind for which GraphFlagsForKind gives 0 is passed on as the flags themselves.
  return flags != 0 ? flags : static_cast<std::uint32_t>(kind);
}

// Pushes an item, draws it and shows the picture. A nonzero limit keeps the stack at 30 items for
// drawings the caller need not read back. On failure the item is removed and the background
// redrawn.
int GraphPushAndDraw(const char* text, const char* secondText, std::uint32_t flags, int number, GraphWindow* window,
                     int limit) {
  GraphView& v = window->View();
  // Both bits together mark a parametric item. One bit alone does not, hence the comparison with
  // the full mask.
  const bool parametric = (flags & (kItemPolar | kItemParam)) == (kItemPolar | kItemParam);
  v.PushItem(parametric ? GraphPlotItem::FromTexts(flags, text != nullptr ? text : "",
                                                   secondText != nullptr ? secondText : "", number, 0)
                        : GraphPlotItem::FromText(flags, text, number, 0));
  const int index = v.ItemCount() - 1;
  if ((v.DisplayFlags() & kShowFunction) != 0) v.ShowItemText(index);
  int code = 0;
  ViewWindowRecord drawing{};
  code = v.LoadView(drawing, true);
  if (code == 0) {
    // The drawing window is in force only while the items are prepared and plotted; the pane's own
    // window is loaded again below, whether or not the plotting worked.
    v.View() = drawing;
    code = v.PrepareItems(nullptr);
  }
  // A list-valued function ({1,2,3}*x) is one graph per element, as when
  // the same text is drawn from the function list.
  if (code == 0) code = v.PlotItemMembers(index);
  ViewWindowRecord pane{};
  if (v.LoadView(pane, false) == 0) v.View() = pane;
  v.SetPixelBounds(window->TallPane());
  if (code != 0) {
    v.PopItem();
    window->SetProgramDrawId(0);
    v.RedrawBackground();
    return code;
  }
  window->SetEditLine("");
  window->ShowPicture();
  // The limit is applied after plotting: the 31st item is drawn and then popped, so its curve is
  // on the picture but the item is no longer on the stack.
  if (limit != 0 && v.ItemCount() > 30) v.PopItem();
  return 0;
}

int GraphDrawProgramText(int column, int row, const char* text) {
  int code = 0;
  GraphWindow* w = PreparedWindow(&code);
  if (w == nullptr) return code;
  GraphView& v = w->View();
  // Program rows count from 1, so row 1 is view row 0. Only the starting corner is checked here;
  // text running past the edge is cut pixel by pixel in PictureText.
  if (column < v.Left() || column > v.Right() || row - 1 < v.Top() || row - 1 > v.Bottom()) return kOffScreen;
  PictureText(*w, column, PictureRow(*w, row - 1), text);
  w->ShowPicture();
  return 0;
}

// Draws one expression, or the whole function list when the expression is null. It requests the
// plain graph type, whatever variant is showing.
int GraphDrawGraphCommand(const char* expression) {
  McsTestChangedFor(GraphWindow::kType);
  AppWorkWindow* opened = AppOpenWindow(GraphWindow::kType, nullptr, 1);
  if (opened == nullptr || opened->typeCode != GraphWindow::kType) return kPrepareFailed;
  auto* w = static_cast<GraphWindow*>(opened);
  w->PurgeMessages();
  w->EndMode(false);
  w->Area().Rebuild();
  if (GraphPrepareForProgram(w) != 0) return kPrepareFailed;
  if (expression != nullptr) return GraphPushAndDraw(expression, nullptr, GraphKindFlags(3123), 0, w, 1);
  if (w->View().DrawGraphFunctions() != 0) {
    w->SetProgramDrawId(0);
    w->View().RedrawBackground();
    return kPrepareFailed;
  }
  w->SetProgramDrawId(3097);
  return 0;
}

int GraphStoreViewWindowItem(const char* name, const char* folder) {
  ViewWindowRecord record{};
  GraphLoadViewWindow(record);
  return ViewWindowStoreList(folder, name, record, GraphGetXLog(), GraphGetYLog(), GraphGetAutoView());
}

int GraphRecallViewWindowItem(const char* name, const char* folder) {
  ViewWindowRecord record{};
  GraphLoadViewWindow(record);
  int xLog = 0, yLog = 0, autoView = 0;
  // Returns before any setting is changed, so a failed recall leaves the window, log axes and
  // automatic view as they were.
  if (const int code = ViewWindowRecallList(folder, name, record, &xLog, &yLog, &autoView); code != 0) return code;
  GraphSetYLog(yLog);
  GraphSetXLog(xLog);
  GraphSetAutoView(autoView);
  GraphStoreViewWindow(record);
  return 0;
}


int GraphDrawConicsCommand() {
  GraphWindow* w = GraphWindowForRequest(kConicsGraphVariant);
  if (w == nullptr || GraphPrepareForProgram(w) != 0) return kPrepareFailed;
  std::string stored;
  const ConicsEqStatus status = ConicsReadEquation(&stored);
  if (status == ConicsEqStatus::kMissing) return kProgramNoFunctions;
  // A stored text that does not expand is refused before anything is
  // built from a partly expanded buffer.
  std::string shown(static_cast<std::size_t>(kTokLineBytes) + 1, '\0');
  // The checks run left to right, so only a text that was found and fits in a token line reaches
  // the conversion.
  if (status != ConicsEqStatus::kFound || stored.size() >= static_cast<std::size_t>(kTokLineBytes) ||
      TokTokensToText(stored.c_str(), shown.data(), nullptr) != 0) {
    return kProgramInvalidSyntax;
  }
  shown.resize(std::strlen(shown.c_str()));
  GraphView& v = w->View();
  // The conic replaces whatever was on the item stack. If building its items fails, the stack is
  // cleared again so no partial conic remains.
  v.ClearItems();
  if (const int code = GraphConicItemsFromText(v, shown); code != 0) {
    v.ClearItems();
    // The specific error is shown in the window, while the program receives only the general
    // failure code.
    w->ShowError(code);
    v.RedrawBackground();
    return kPrepareFailed;
  }
  return v.Redraw(true) != 0 ? kPrepareFailed : 0;
}
