// Sketch equations, function texts drawn on top of the picture, and the
// Tangent, Normal and Inverse sketches.

#include "backup/apps/graph/sketch/graph_sketch.h"

#include <memory>

#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/graph/analysis/graph_exact_text.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_fixed_digits.h"
#include "backup/apps/graph/view/graph_slopes.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_guarded.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/framework/bridge/expression_handle.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/text/calc_string.h"

using namespace graphbcd;

namespace {

// The engine's answer to a handle built here, evaluated with x and y
// protected and the break held off, as linear text.
std::string SketchEvaluated(ExpressionHandle& handle) {
  // The hold and the protection are paired around the evaluation. x must stay a free name, or a
  // value stored in x would replace it and the line would lose its variable.
  SysHoldBreak(1);
  AppProtectXY();
  handle.Evaluate();
  AppUnprotectXY();
  SysHoldBreak(0);
  return handle.ToText().Text();
}

std::string SketchEvaluatedText(const std::string& command) { return GraphEvalDisplayText(command).ToText().Text(); }

ExpressionHandle SketchReal(const BcdReal& v) {
  ExpressionHandle h;
  h.InitFromReal(v);
  return h;
}

ExpressionHandle SketchName(const char* text) {
  ExpressionHandle h;
  h.InitFromText(text, 0);
  return h;
}

std::string SketchLineTextRounded(int command, const BcdReal& x0, const BcdReal& y0, const BcdReal& m,
                                  const BcdReal& n, double mValue, double mError, bool* vertical, int* code);

// Shows the equation in the edit line and also returns it, so callers need no second step to
// display it.
std::string SketchShow(GraphView& view, const std::string& text) {
  view.Owner().SetEditLine(text);
  return text;
}

}  // namespace

ExpressionHandle GraphEvalDisplayText(const std::string& text) {
  // The same guard as for handles, for input that arrives as text; the hold is released before the
  // result is wrapped.
  SysHoldBreak(1);
  AppProtectXY();
  CasErrorCode code = 0;
  CasNode* tree = AppEvalTextToTree(text.c_str(), AppHeapAllocate, AppHeapRelease, &code);
  AppClearProtectedNames();
  SysHoldBreak(0);
  ExpressionHandle handle;
  // The handle gets a tree even on failure: an error node with the reported code, or code 2 when
  // evaluation gave neither tree nor code. Callers can turn it into text without a null check.
  handle.SetTree(tree != nullptr ? tree : AppGuardedErrorNode(code != 0 ? code : 2));
  return handle;
}

int GraphSketchEquationSetting() {
  const int flag = SysGetSetupFlag(26);
  // Flag values other than 1 and 2 count as 0, so callers only have three cases to handle.
  return flag == 1 || flag == 2 ? flag : 0;
}

std::string GraphFormatReal(const BcdReal& value) {
  char text[kTxtNumberBytes] = {};
  TxtFormatReal(value, text);
  return text;
}

std::string GraphCircleEquation(GraphView& view, const BcdReal& a, const BcdReal& b, const BcdReal& r) {
  // The numbers are bracketed because they may be negative: centre (-3, 0) with radius 2 gives
  // (x-(-3))^2+(y-(0))^2=(2)^2, where bare signs would run together.
  const std::string command = "(x-(" + GraphFormatReal(a) + "))^2+(y-(" + GraphFormatReal(b) + "))^2=(" +
                              GraphFormatReal(r) + ")^2";
  return SketchShow(view, SketchEvaluatedText(command));
}

std::string GraphLineEquation(GraphView& view, const BcdReal& x1, const BcdReal& y1, const BcdReal& x2,
                              const BcdReal& y2) {
  // Equal x values mean a vertical line. Leaving here also keeps the slope below from dividing by
  // zero.
  if (!Less(x1, x2) && !Less(x2, x1)) return SketchShow(view, "x=" + GraphFormatReal(x1));
  const ExpressionHandle m = ExprDivide(ExprSubtract(SketchReal(y2), SketchReal(y1)),
                                        ExprSubtract(SketchReal(x2), SketchReal(x1)));
  const ExpressionHandle x = SketchName("x");
  // The offset is y1 - m*x1. Through (1,2) and (3,8) the slope is 6/2 = 3 and the offset 2 - 3 =
  // -1, so the line is 3x-1.
  ExpressionHandle line = ExprAdd(ExprMultiply(m, x), ExprSubtract(SketchReal(y1), ExprMultiply(m, SketchReal(x1))));
  return SketchShow(view, "y=" + SketchEvaluated(line));
}

std::string GraphDistanceEquation(GraphView& view, const BcdReal& x1, const BcdReal& y1, const BcdReal& x2,
                                  const BcdReal& y2) {
  const ExpressionHandle two = SketchReal(Int(2));
  const ExpressionHandle dx = ExprSubtract(SketchReal(x2), SketchReal(x1));
  const ExpressionHandle dy = ExprSubtract(SketchReal(y2), SketchReal(y1));
  // For (0,0) and (3,4) this is the root of 9 + 16, so 5.
  ExpressionHandle d = ExprSqrt(ExprAdd(ExprPower(dx, two), ExprPower(dy, two)));
  return SketchShow(view, "D=" + SketchEvaluated(d));
}

std::string GraphVerticalEquation(GraphView& view, const BcdReal& x) {
  return SketchShow(view, "x=" + GraphFormatReal(x));
}

std::string GraphHorizontalEquation(GraphView& view, const BcdReal& y) {
  return SketchShow(view, "y=" + GraphFormatReal(y));
}

std::string GraphCircleEquationAt(GraphView& view, int column, int row, const BcdReal& r) {
  // The functions ending in At take pane columns and rows, convert them with the view's current
  // window and hand over to the value form. The same pixel therefore gives another equation after
  // the window changes. The radius is already a value and is not converted.
  return GraphCircleEquation(view, view.ColumnToX(column), view.RowToY(row), r);
}

std::string GraphLineEquationAt(GraphView& view, int column1, int row1, int column2, int row2) {
  return GraphLineEquation(view, view.ColumnToX(column1), view.RowToY(row1), view.ColumnToX(column2),
                           view.RowToY(row2));
}

std::string GraphDistanceEquationAt(GraphView& view, int column1, int row1, int column2, int row2) {
  return GraphDistanceEquation(view, view.ColumnToX(column1), view.RowToY(row1), view.ColumnToX(column2),
                               view.RowToY(row2));
}

std::string GraphVerticalEquationAt(GraphView& view, int column) {
  return GraphVerticalEquation(view, view.ColumnToX(column));
}

std::string GraphHorizontalEquationAt(GraphView& view, int row) {
  return GraphHorizontalEquation(view, view.RowToY(row));
}

std::string GraphSketchRecordEquation(GraphView& view, const GraphSketchRecord& r, int state) {
  // Tells whether the record holds typed values or pane positions; the fields of the other form
  // are not read.
  const bool values = r.values == 1;
  switch (state) {
    case 13:
      return values ? GraphLineEquation(view, r.x, r.y, r.x2, r.y2)
                    : GraphLineEquationAt(view, r.column, r.row, r.column2, r.row2);
    case 22:
      return values ? GraphCircleEquation(view, r.x, r.y, r.radius)
                    : GraphCircleEquationAt(view, r.column, r.row, r.radius);
    case 25:
      return values ? GraphVerticalEquation(view, r.x) : GraphVerticalEquationAt(view, r.column);
    case 28:
      return values ? GraphHorizontalEquation(view, r.y) : GraphHorizontalEquationAt(view, r.row);
    default:
      // Other states have no equation here; the edit line is left as it was.
      return "";
  }
}

// Turns the text into tokens, appends it as a plot item, draws it over the picture and then puts
// the pane's view back. Answers 0, or 1 after showing the error. With temporary set the item is
// removed again once drawn.
int GraphDrawFunctionText(GraphView& view, const std::string& text, std::uint32_t flags, bool temporary) {
  GraphViewOwner& owner = view.Owner();
  int status = 0;
  CalcString tokens;
  TokStringToTokenForm(tokens, CalcString(text.c_str()), &status);
  // Text that converts without an error but yields no tokens is refused as well, with code 2.
  if (status != 0 || tokens.Text()[0] == '\0') {
    owner.ShowError(status != 0 ? status : 2);
    return 1;
  }
  const std::uint32_t kind = flags & (kItemY | kItemX);
  view.PushItem(GraphPlotItem::FromText(kind | kItemOwnsText, tokens.Text(), 0, 0));
  // The new item is expected at the end of the list. An empty list, or a last item without the
  // wanted form, means there is nothing to draw.
  const int index = view.ItemCount() - 1;
  if (index < 0 || (view.Item(index).flags & kind) == 0) {
    owner.ShowError(2);
    return 1;
  }
  owner.ShowPicture();
  if ((view.DisplayFlags() & kShowFunction) != 0) owner.SetEditLine((kind == kItemX ? "x=" : "y=") + text);
  SysBusyClockStart();
  ViewWindowRecord drawing{};
  // Drawing uses its own view, loaded into a local first, so a failed load leaves the current view
  // in place and skips the plotting.
  int error = view.LoadView(drawing, true);
  if (error == 0) {
    view.View() = drawing;
    GraphPlotItem& item = view.Item(index);
    // A list item stands for several graphs, numbered from 1 to its count; the first failing
    // member stops the loop.
    const int members = (item.flags & kItemList) != 0 ? item.count : 1;
    for (int m = 1; m <= members && error == 0; ++m) error = kind == kItemX ? view.PlotX(index, m) : view.PlotY(index, m);
  }
  ViewWindowRecord pane{};
  // Runs after failed drawing too, so the drawing view does not stay behind as the pane's view.
  if (view.LoadView(pane, false) == 0) view.View() = pane;
  view.SetPixelBounds(owner.TallPane());
  owner.SetEditLine("");
  owner.ShowPicture();
  if (error != 0) {
    owner.ShowError(error);
    // An error drops the whole item list, not only the item added above.
    view.ClearItems();
    return 1;
  }
  // Even a lasting item is removed when the list is nearly full: if the count after the push
  // reaches kGraphMaxItems - 1, the item goes again.
  if (temporary || view.ItemCount() >= kGraphMaxItems - 1) view.PopItem();
  return 0;
}

std::string GraphSwapXY(const std::string& text) {
  // Both letters are exchanged in one pass. Two replacements in a row would turn the new y letters
  // back into x.
  return GraphMapLoneXY(text, [](char letter) { return std::string(1, letter == 'x' ? 'y' : 'x'); });
}

std::string GraphSketchLineText(int command, const BcdReal& x0, const BcdReal& y0, const BcdReal& m,
                                const BcdReal& n, double mValue, double mError, bool* vertical, int* code) {
  *code = 0;
  *vertical = false;
  // Both outputs are cleared above because the helper sets them only for a vertical line or an
  // error.
  return SketchLineTextRounded(command, x0, y0, m, n, mValue, mError, vertical, code);
}

namespace {

// The number's plain form in text (its first or, with last, its last
// occurrence) replaced by its sure digits in E notation, when its count
// leaves rounding zeros in the plain form.
void SketchShowSureDigits(std::string* text, const BcdReal& v, int digits, bool last) {
  // Works on the magnitude because a negative number may appear in the line as a subtraction: an
  // offset of -300 is found as 300 and its sign stays in the text.
  const BcdReal size = BcdValSign(v) < 0 ? BcdValNegate(v) : v;
  const std::string sure = GraphFixedDigitsText(size, digits, 0);
  if (sure.empty()) return;
  ExpressionHandle magnitude = SketchReal(size);
  const std::string plain = SketchEvaluated(magnitude);
  // Searching from opposite ends keeps the two numbers apart when they are equal, as in 3x+3,
  // where the slope is the first 3 and the offset the last.
  const std::size_t at = last ? text->rfind(plain) : text->find(plain);
  // When the engine wrote the number in another way, the text stays unchanged.
  if (plain.empty() || at == std::string::npos) return;
  text->replace(at, plain.size(), sure);
}

std::string SketchLineTextRounded(int command, const BcdReal& x0, const BcdReal& y0, const BcdReal& m,
                                  const BcdReal& n, double mValue, double mError, bool* vertical, int* code) {
  // The point must be finite, but one finite slope of the two is enough to go on, since a vertical
  // or horizontal line can be recognised from either.
  if (!Finite(x0) || !Finite(y0) || (!Finite(m) && !Finite(n))) {
    *code = 18;
    return "";
  }
  const bool tangent = command == 3022;
  const bool mZero = Finite(m) && IsZero(m);
  const bool nZero = Finite(n) && IsZero(n);
  // A zero slope of one line makes the other vertical. At the bottom of x^2, m is 0, so the normal
  // is vertical and the result is the x value alone; the tangent there takes the horizontal branch
  // below and returns y0.
  if ((!tangent && mZero) || (tangent && nZero)) {
    *vertical = true;
    return GraphFormatReal(x0);
  }
  if ((!tangent && nZero) || (tangent && mZero)) return GraphFormatReal(y0);
  // From here on the line is slanted and needs the slope m itself; a finite n alone is not enough.
  if (!Finite(m)) {
    *code = 18;
    return "";
  }
  BcdReal slope{};
  BcdReal offset{};
  int slopeDigits = 0;
  int offsetDigits = 0;
  // The coefficients come from mValue with its error mError, not from the decimal m, so that the
  // number of sure digits is known for slope and offset.
  if (!GraphLineThrough(tangent, x0, y0, mValue, mError, &slope, &offset, &slopeDigits, &offsetDigits)) {
    *code = 18;
    return "";
  }
  ExpressionHandle line = ExprAdd(ExprMultiply(SketchReal(slope), SketchName("x")), SketchReal(offset));
  std::string text = SketchEvaluated(line);
  // As in the readouts: a number rounded to a few sure digits shows them
  // in E notation, not as a whole number whose rounding zeros read as
  // digits. The slope leads the text, the offset ends it.
  SketchShowSureDigits(&text, slope, slopeDigits, false);
  SketchShowSureDigits(&text, offset, offsetDigits, true);
  return text;
}

// A derived graph drawn in its form and its equation shown by setup flag
// 26: 0 drawn without the formula display and the line cleared, 1 drawn
// and shown, 2 drawn first and shown on the second call.
int SketchDrawBySetting(GraphView& view, const std::string& text, std::uint32_t form, GraphSketchRecord& record,
                        int traced) {
  const std::string equation = (form == kItemX ? "x=" : "y=") + text;
  const int setting = GraphSketchEquationSetting();
  // Second call under setting 2: the graph was drawn last time, so only the equation is shown.
  // Clearing the mark makes the next call draw again.
  if (setting == 2 && record.waiting != 0) {
    record.waiting = 0;
    view.Owner().SetEditLine(equation);
    return 0;
  }
  const std::uint16_t saved = view.DisplayFlags();
  // GraphDrawFunctionText shows the formula itself when this bit is set, so it is switched off for
  // the settings that must not show it yet.
  if (setting != 1) view.SetDisplayFlags(static_cast<std::uint16_t>(saved & ~kShowFunction));
  const int result = GraphDrawFunctionText(view, text, form, true);
  // Restored before the result is looked at, so a failed drawing does not leave the user's display
  // flags changed.
  view.SetDisplayFlags(saved);
  if (result != 0) return result;
  // The edit line is filled only now, because the drawing clears it at its end.
  if (setting == 1) {
    view.Owner().SetEditLine(equation);
  } else if (traced >= 0 && traced < view.ItemCount() && (saved & kShowFunction) != 0) {
    view.ShowItemText(traced);
  } else {
    view.Owner().SetEditLine("");
  }
  // Set only after a successful drawing, so a failed attempt is drawn again on the next call
  // rather than answered with an equation alone.
  if (setting == 2) record.waiting = 1;
  return 0;
}

}  // namespace

int GraphSketchLine(GraphView& view, int command, const BcdReal& x0, const BcdReal& y0, const BcdReal& m,
                    const BcdReal& n, double mValue, double mError, GraphSketchRecord& record, int traced) {
  bool vertical = false;
  int code = 0;
  const std::string text = GraphSketchLineText(command, x0, y0, m, n, mValue, mError, &vertical, &code);
  if (code != 0) {
    view.Owner().ShowError(code);
    // The error has already been shown, and the answer is 0 as after a successful sketch; the
    // caller cannot tell the two apart from it.
    return 0;
  }
  // For a vertical line the text is only the x value, so it must be drawn in the x= form.
  return SketchDrawBySetting(view, text, vertical ? kItemX : kItemY, record, traced);
}

int GraphSketchInverse(GraphView& view, int item, GraphSketchRecord& record) {
  // An index outside the item list does nothing and reports no error.
  if (item < 0 || item >= view.ItemCount()) return 0;
  const GraphPlotItem& source = view.Item(item);
  const bool yForm = (source.flags & kItemY) != 0;
  CalcString display;
  // The item keeps its text as tokens, so it is converted to display text before the letters are
  // exchanged.
  TokStringFromTokenForm(display, source.text.c_str());
  const std::string swapped = GraphSwapXY(display.Text());
  // Swapping the letters also needs the other form: y=x^2 becomes x=y^2, and an item not in y form
  // is drawn as y=. The -1 says that no traced item's text has to come back.
  return SketchDrawBySetting(view, swapped, yForm ? kItemX : kItemY, record, -1);
}
