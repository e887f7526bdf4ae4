// The automatic view window from the summary points.

#include "backup/apps/graph/summary/summary_auto_view.h"

#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/summary/summary_eval.h"
#include "backup/apps/graph/summary/summary_points.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/apps/graph/windows/graph_broadcast.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/memstore/text/calc_string.h"

using namespace graphbcd;

namespace {

// Derives a view window from a function's summary points: the analysis gives the x bounds, and
// sampling the function between them gives the y range. SummaryAutoView picks the function and
// reports errors, SummaryApplyRange prepares the x side of a local record, and SummaryFitY fills
// in the y side. The record is stored only after the fit has succeeded, so a failed fit leaves the
// stored window as it was.
constexpr int kAutoViewCantSolve = 27;
constexpr int kAutoViewRange = 84;
constexpr int kAutoViewNoAutoView = 85;
// 155 samples span 154 steps, so the first falls on the lower x bound and the last on the upper.
constexpr int kAutoViewSamples = 155;
constexpr int kAutoViewColumns = 154;

// 10^(e + 1) when the step's leading digit is at most `small`, else
// 10^(e + 2), e being the step's decimal exponent.
BcdReal SummaryScaleFor(const BcdReal& step, int small) {
  const int lead = step.bytes[0] & 0x0F;
  const int e = BcdExponent(step);
  return Pow10(Int(lead <= small ? e + 1 : e + 2));
}

// The display text of the first selected graph function of the active
// sheet when it is a y= graph or a y-inequality; false otherwise.
bool SummaryFirstYFunction(std::string* display) {
  const int sheet = GraphGetActiveSheet();
  for (int i = 1; i <= 20; ++i) {
    const char* body = nullptr;
    const char* second = nullptr;
    GraphFunctionAttr attr;
    if (GraphFindFunction(i + 20 * sheet, &body, &second, &attr) == 0 || attr.selected != 1) continue;
    if (attr.kind != 3123 && attr.kind != 3127 && attr.kind != 3129 && attr.kind != 3131 && attr.kind != 3133) {
      return false;
    }
    CalcString text;
    TokStringFromTokenForm(text, body != nullptr ? body : "");
    *display = text.Text();
    return true;
  }
  return false;
}

}  // namespace

// The record must already hold the x minimum, the x dot and a usable y range, as the samples and
// the flat case read them. The text is compiled once and evaluated for each column.
int SummaryFitY(const std::string& tokens, ViewWindowRecord& record, bool tallPane) {
  CasErrorCode compileCode = 0;
  std::uint8_t* compiled = AppCompileFunctionText(tokens.c_str(), AppHeapAllocate, &compileCode);
  if (compiled == nullptr) return compileCode != 0 ? compileCode : 2;
  bool any = false;
  BcdReal low{};
  BcdReal high{};
  int result = 0;
  for (int i = 1; i <= kAutoViewSamples; ++i) {
    const BcdReal& xdot = record.v[kViewXDot];
    BcdReal x = GraphSnapToZero(Add(record.v[kViewXMin], Mul(Int(i - 1), xdot)), xdot);
    // The evaluation takes x and returns the result through the same variable, so x is copied to
    // keep it for the range check.
    BcdReal y = x;
    const CasErrorCode code = CasEvalAtValue(compiled, "x", &y, 0, 0);
    // These codes only leave a gap in the graph; any other nonzero code ends the sampling and
    // becomes the result.
    if (code == 3 || code == 14 || code == 17 || code == 18) continue;  // no value there
    if (code != 0) {
      result = code;
      break;
    }
    if (!Finite(y) || GraphCheckRange(x) != 0 || GraphCheckRange(y) != 0) continue;
    if (!any) {
      low = high = y;
      any = true;
    } else {
      if (Less(y, low)) low = y;
      if (Less(high, y)) high = y;
    }
  }
  // Released before the result is looked at, so the error path frees the compiled function too.
  AppHeapRelease(compiled);
  if (result != 0) return result;
  if (any) {
    // A flat graph has no height to scale, so it is centred in the previous height: a constant 5
    // in a window from -3 to 3 gives 2 to 8. Otherwise an eighth of the height is added at both
    // ends, so values from 0 to 8 give -1 to 9. Without a usable sample the old range stays.
    if (!Less(low, high)) {
      const BcdReal half = Div(Sub(record.v[kViewYMax], record.v[kViewYMin]), Int(2));
      record.v[kViewYMin] = Sub(low, half);
      record.v[kViewYMax] = Add(low, half);
    } else {
      const BcdReal margin = Div(Sub(high, low), Int(8));
      record.v[kViewYMin] = Sub(low, margin);
      record.v[kViewYMax] = Add(high, margin);
    }
  }
  if (GraphCheckRange(record.v[kViewYMin]) != 0 || GraphCheckRange(record.v[kViewYMax]) != 0) return kAutoViewRange;
  const BcdReal ydot = Div(Sub(record.v[kViewYMax], record.v[kViewYMin]), Int(tallPane ? kGraphTallRows : kGraphShortRows));
  record.v[kViewYDot] = ydot;
  record.v[kViewYScl] = SummaryScaleFor(ydot, 2);
  return 0;
}

int SummaryApplyRange(const std::string& f, const BcdReal& lower, const BcdReal& upper) {
  // Cleared ahead of every check, so an early return also leaves the automatic setting off.
  GraphSetAutoView(0);
  ViewWindowRecord record{};
  // The loaded window supplies whatever is not replaced below, including the y range that a flat
  // graph is centred in.
  GraphLoadViewWindow(record);
  if (GraphCheckRange(lower) != 0 || GraphCheckRange(upper) != 0) return kAutoViewRange;
  record.v[kViewXMin] = lower;
  record.v[kViewXMax] = upper;
  const BcdReal xdot = Div(Sub(upper, lower), Int(kAutoViewColumns));
  record.v[kViewXDot] = xdot;
  record.v[kViewXScl] = SummaryScaleFor(xdot, 1);
  CalcString tokens;
  int status = 0;
  TokStringToTokenForm(tokens, CalcString(f.c_str()), &status);
  if (status != 0) return status;
  const bool tall = GraphFindWindowView() == 1;
  // In the tall view the fit is bracketed by two calls, mode 0 before it and mode 1 after it, both
  // on the same record.
  if (tall) GraphFitYRange(record, GraphGetYLog(), 0);
  if (const int code = SummaryFitY(tokens.Text(), record, tall); code != 0) return code;
  if (tall) GraphFitYRange(record, GraphGetYLog(), 1);
  GraphStoreViewWindow(record);
  return 0;
}

int SummaryAutoView(GraphView& view) {
  int code = kAutoViewNoAutoView;
  SummaryPoints s;
  if (SummaryFirstYFunction(&s.f)) {
    code = SummaryFindPoints(s, true);
    if (code == 0 && (GraphCheckRange(s.lower) != 0 || GraphCheckRange(s.upper) != 0)) {
      // SummaryApplyRange would clear the setting, but it is skipped for bounds out of range, so
      // it is cleared here.
      GraphSetAutoView(0);
      code = kAutoViewNoAutoView;
    }
    if (code == 0) code = SummaryApplyRange(s.f, s.lower, s.upper);
  }
  if (code == 0) return 0;
  view.Owner().PurgeMessages();
  // The analysis's code 27 is shown as 85; other codes are shown unchanged.
  view.Owner().ShowError(code == kAutoViewCantSolve ? kAutoViewNoAutoView : code);
  view.Owner().PurgeMessages();
  return 1;
}
