// The integral commands of G-Solve.

#include "backup/apps/graph/analysis/graph_integral.h"

#include "backup/apps/graph/analysis/graph_exact_text.h"
#include "backup/apps/graph/analysis/graph_trace.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/summary/summary_eval.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_engine_slope.h"
#include "backup/apps/graph/view/graph_trace_eval.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/text/calc_string.h"

using namespace graphbcd;

namespace {

constexpr int kIntegralExe = 13;
constexpr int kIntegralEsc = 27;
constexpr int kIntegralDomain = 16;
constexpr int kIntegralSyntax = 2;
// Display characters: the integral sign and pi.
constexpr char kIntegralSign[] = "\xEE\x53";
constexpr char kIntegralPi[] = "\xEE\x04";

// y at x on the item, with its row and bits.
int IntegralEvaluate(GraphView& view, GraphSolveState& s) {
  const GraphPlotItem& item = view.Item(s.item);
  const int member = (item.flags & kItemList) != 0 ? s.member : 0;
  if (const int code = GraphTraceFunction(item, s.x, member, &s.y); code != 0) return code;
  s.bits = view.YToRow(s.y, &s.row);
  return 0;
}

std::string IntegralDisplay(const std::string& tokenText) {
  CalcString display;
  TokStringFromTokenForm(display, tokenText.c_str());
  return display.Text();
}

}  // namespace

bool GraphIsIntegralStage(int command) {
  return command == kIntegralLower || command == kIntegralUpper || command == kVolumeLower ||
         command == kVolumeUpper;
}

bool GraphIsVolumeStage(int command) { return command == kVolumeLower || command == kVolumeUpper; }

int GraphIntegralStart(GraphView& view, GraphSolveState& state, int command) {
  state.command = command == 3074 ? kVolumeLower : kIntegralLower;
  state.savedColumn = -1;
  return GraphTraceStartX(view, state);
}

bool GraphIntegralStartsEntry(int key) {
  if (key == 8 || key == 9 || key == 13 || key == 27 || key == 61) return false;
  if (key >= 600 && key <= 616) return false;
  if (key >= 650 && key <= 661) return false;
  return true;
}

int GraphIntegralKey(GraphView& view, GraphSolveState& s, int key) {
  const bool lowerStage = s.command == kIntegralLower || s.command == kVolumeLower;
  if (key == kIntegralEsc) {
    view.Owner().SetEditLine("");
    return 2;
  }
  if (key == kKeyLeft || key == kKeyRight) {
    // Choosing the upper bound, the cursor stops at the edges.
    if (!lowerStage && ((key == kKeyRight && s.column >= view.Right()) || (key == kKeyLeft && s.column <= view.Left()))) {
      return 0;
    }
    return GraphTraceKeyX(view, s, key);
  }
  if (key != kIntegralExe || !Finite(s.y)) return 0;
  if (lowerStage) {
    s.lower = s.x;
    s.savedColumn = s.column;
    s.command = s.command == kIntegralLower ? kIntegralUpper : kVolumeUpper;
    return 0;
  }
  s.upper = s.x;
  return kIntegralBoundsReady;
}

int GraphIntegralCheckBound(GraphView& view, const GraphSolveState& state, const BcdReal& x) {
  ViewWindowRecord stored{};
  GraphLoadViewWindow(stored);
  GraphSolveState probe = state;
  probe.x = x;
  if (const int code = IntegralEvaluate(view, probe); code != 0) return code;
  if (!Finite(x) || Less(x, stored.v[kViewXMin]) || Less(stored.v[kViewXMax], x) || !Finite(probe.y)) {
    return kIntegralDomain;
  }
  return 0;
}

int GraphShadeIntegral(GraphView& view, const GraphSolveState& state) {
  const std::string text = view.Item(state.item).text;
  view.PushItem(GraphPlotItem::IntegralItem(text.c_str(), state.lower, state.upper));
  int pushed = 1;
  // The formula being shaded stays in the edit line while it is drawn.
  if ((view.DisplayFlags() & kShowFunction) != 0) view.ShowItemText(view.ItemCount() - 1);
  if (GraphIsVolumeStage(state.command)) {
    // The mirror image: -(f) in token form.
    CalcString mirrored;
    int status = 0;
    TokStringToTokenForm(mirrored, CalcString(("-(" + IntegralDisplay(text) + ")").c_str()), &status);
    if (status != 0) {
      view.PopItem();
      view.Owner().SetEditLine("");
      return status;
    }
    view.PushItem(GraphPlotItem::IntegralItem(mirrored.Text(), state.lower, state.upper));
    ++pushed;
  }
  SysBusyClockStart();
  const int code = view.DrawTopItems(pushed);
  view.Owner().SetEditLine("");
  view.Owner().ShowPicture();
  for (int i = 0; i < pushed; ++i) view.PopItem();
  return code;
}

namespace {

// The integral of a real graph between real bounds is real, but in Complex
// mode the engine's decimal answer may carry an imaginary rounding residue:
// ln of a negative bound less ln of the other leaves i*pi - i*pi in 13
// digits. A part that small beside the real part (or beside 1) is that
// residue; a larger one is a truly complex value and stays.
void IntegralDropResidue(BcdComplex& number) {
  if (!Finite(number.re) || !Finite(number.im)) return;
  static const BcdReal kResidue = PowerOfTen(-10);
  const BcdReal scale = Less(BcdValAbs(number.re), Int(1)) ? Int(1) : BcdValAbs(number.re);
  if (LessEq(BcdValAbs(number.im), Mul(scale, kResidue))) number.im = BcdReal{};
}

// The command's value from the engine's exact answer: its decimals (the
// bounds as the command prints them, and the text's own) put in as
// fractions, the answer read to 13 digits from bounds on the constant.
// Typed decimals make the engine work in 13-digit steps, and where the
// integrand's terms cancel (1 - cos x from 0 to 0.01 in Degree:
// 1/100 - 180 sin(1/100)/pi) those keep only noise. Undefined where the
// answer is no real constant the bounds settle (a held integral, a
// complex value). 0, or a break.
int IntegralSureValue(const std::string& command, BcdReal* value) {
  return GraphEngineSureConstant(GraphExactDecimals(command), value);
}

}  // namespace

int GraphIntegralValue(const GraphSolveState& state, const std::string& tokenText, BcdReal* value,
                       std::string* label) {
  SysBusyClockStart();
  const std::string f = IntegralDisplay(tokenText);
  if (!SummaryIsOneExpression(f)) return kIntegralSyntax;
  const bool volume = GraphIsVolumeStage(state.command);
  std::string command = volume ? std::string(kIntegralPi) + "*" + kIntegralSign + "((" : std::string(kIntegralSign) + "(";
  command += f;
  if (volume) command += ")^2";
  command += ",x," + SummaryNumberText(state.lower) + "," + SummaryNumberText(state.upper) + ")";
  int code = 0;
  const std::string answer = SummaryEvaluate(command, &code);
  if (code != 0) return code;
  // The engine's answer keeps only noise where the integrand's terms
  // cancel; the exact answer's constant stands where its bounds settle it.
  // Any other answer (a held integral, a complex value) is evaluated.
  if (const int sure = IntegralSureValue(command, value); sure != 0) return sure;
  int read = 0;
  if (!Finite(*value)) {
    BcdComplex number{};
    read = GraphParseComplexText(answer.c_str(), &number);
    if (read == 0) {
      IntegralDropResidue(number);
      read = GraphRealOfComplex(number, value, false);
    }
  }
  if (read != 0) BcdMakeError(static_cast<std::uint16_t>(read), *value);
  *label = std::string(SysMessageText(volume ? 668 : 667)) + "=" + SummaryNumberText(*value);
  return 0;
}
