// Zoom commands and view-window presets.

#include "backup/apps/graph/analysis/graph_zoom.h"

#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"

using namespace graphbcd;

namespace {

// Turns a zoom command into a complete view-window record and makes it the current view once it
// passes the range test. GraphZoomCommand loads the present record, lets one switch case rewrite
// the limits, derives both dot sizes from those limits and the pane's size, tests the result,
// saves the outgoing view for Previous, and only then stores and redraws. The preset table serves
// the Quick commands and the window reset alike. On a logarithmic axis the record's limits are
// exponents, so they are converted with Log10 on the way in and tested through Pow10. The last two
// routines copy the 3D window variables in and out.
constexpr int kInvalidRange = 28;

struct Preset {
  int command;
  int angle;  // -1 any, 0 degrees, 1 other
  const char* values[8];
};

// 3046 has two rows because its x range depends on the angle unit: -540 to 540 in degrees, about
// -3 pi to 3 pi otherwise. The first row that matches both command and angle is used.
const Preset kPresets[] = {
    {3045, -1, {"-7.7", "7.7", "1", "0.1", "-3.8", "3.8", "1", "0.1"}},
    {3046, 0, {"-540", "540", "90", "7.01298701298701", "-1.6", "1.6", "0.5", "0.0421052631578947"}},
    {3046, 1,
     {"-9.4247779607694", "9.4247779607694", "1.5707963267949", "0.122399713776225", "-1.6", "1.6", "0.5",
      "0.0421052631578947"}},
    {3047, -1, {"-2", "13.4", "2", "0.1", "-3.8", "3.8", "1", "0.1"}},
    {3048, -1, {"-2.2", "2.2", "1", "0.0285714285714285", "-1.4", "9", "1", "0.136842105263157"}},
    {3049, -1, {"-7.7", "7.7", "2", "0.1", "-10", "66", "5", "1"}},
    {3050, -1, {"-7.7", "7.7", "2", "0.1", "-66", "10", "5", "1"}},
    {3051, -1, {"-10", "10", "1", "0.129870129870129", "-10", "10", "1", "0.263157894736842"}},
};

// The parser's result is not looked at, so pass only literals known to be valid numbers.
BcdReal Parse(const char* text) {
  BcdReal v{};
  TxtParseReal(text, v);
  return v;
}

BcdReal Rounded(const BcdReal& v, int digits) { return BcdValRound(v, digits); }

// Adds one half and takes the floor, so a tie goes upward: 2.5 gives 3 and -2.5 gives -2.
BcdReal ZoomNearestInteger(const BcdReal& v) { return BcdValFloor(Add(v, Div(Int(1), Int(2)))); }

}  // namespace

void GraphPresetView(ViewWindowRecord& record, int command) {
  // Every non-zero angle setting is folded to 1 to match the table's "other" rows.
  const int angle = SysGetSetupFlag(2) == 0 ? 0 : 1;
  for (const Preset& p : kPresets) {
    if (p.command != command || (p.angle >= 0 && p.angle != angle)) continue;
    for (int i = 0; i < 8; ++i) record.v[i] = Parse(p.values[i]);
    return;
  }
}

void GraphInitialParamRange(ViewWindowRecord& record) {
  const bool degrees = SysGetSetupFlag(2) == 0;
  record.v[kViewTMin] = Parse("0");
  // Both units give 120 steps over one full turn: 360 / 3, and 2 pi / 0.0523598.
  record.v[kViewTMax] = Parse(degrees ? "360" : "6.28318530717960");
  record.v[kViewTStep] = Parse(degrees ? "3" : "0.05235987755983");
}

int GraphViewRangeError(const GraphView& view, const ViewWindowRecord& r, bool enlarged) {
  for (int slot : {kViewTMax, kViewTMin, kViewTStep, kViewXDot, kViewXMax, kViewXMin, kViewYDot}) {
    if (GraphCheckRange(r.v[slot]) != 0) return 84;
  }
  for (int slot : {kViewYMin, kViewYMax}) {
    // With enlarged set, the y limits skip GraphCheckRange and need only an exponent of at most
    // 997.
    if (enlarged ? BcdExponent(r.v[slot]) > 997 : GraphCheckRange(r.v[slot]) != 0) return 84;
  }
  const bool xLog = (view.DisplayFlags() & kShowXLog) != 0;
  const bool yLog = (view.DisplayFlags() & kShowYLog) != 0;
  // The scale value of a logarithmic axis is not tested.
  if (!xLog && GraphCheckRange(r.v[kViewXScl]) != 0) return 84;
  if (!yLog && GraphCheckRange(r.v[kViewYScl]) != 0) return 84;
  // The dot sizes must be above zero, which also refuses reversed limits, since a maximum below
  // its minimum gives a negative dot size. The parameter step may be negative but not zero.
  if (!Positive(r.v[kViewXDot]) || !Positive(r.v[kViewYDot]) || IsZero(r.v[kViewTStep])) return 81;
  // The limits are exponents here, so the real ends are tested too: a stored 2 stands for 100.
  if (xLog && (GraphCheckRange(Pow10(r.v[kViewXMin])) != 0 || GraphCheckRange(Pow10(r.v[kViewXMax])) != 0)) {
    return 84;
  }
  if (yLog && (GraphCheckRange(Pow10(r.v[kViewYMin])) != 0 || GraphCheckRange(Pow10(r.v[kViewYMax])) != 0)) {
    return 84;
  }
  return 0;
}

int GraphZoomCommand(GraphView& view, int command) {
  const bool enlarged = view.Owner().TallPane();
  ViewWindowRecord r{};
  if (const int code = view.LoadView(r, false); code != 0) {
    view.Owner().ShowError(code);
    return 1;
  }
  const BcdReal width = Int(view.Right() - view.Left());
  const BcdReal height = Int(view.Bottom() - view.Top());
  const BcdReal two = Int(2);
  // Original and Previous bring their log-axis settings with them; a view
  // refused by the range test puts the settings back as they were.
  const int xLogBefore = GraphGetXLog();
  const int yLogBefore = GraphGetYLog();
  bool logsRestored = false;
  switch (command) {
    case 3039: {
      view.View() = r;
      if (const int code = view.GatherExtents(); code != 0) {
        view.Owner().ShowError(code);
        return 1;
      }
      // This is a copy, so taking logarithms below leaves the view's own extents unchanged.
      GraphExtents e = view.Extents();
      if ((view.DisplayFlags() & kShowXLog) != 0) {
        e.xLow = Log10(e.xLow);
        e.xHigh = Log10(e.xHigh);
      }
      if ((view.DisplayFlags() & kShowYLog) != 0) {
        e.yLow = Log10(e.yLow);
        e.yHigh = Log10(e.yHigh);
      }
      // An axis with a non-finite extent keeps its old limits. A flat extent would give a window
      // of no height, so the old span is centred on it instead: y = 5 in a window from -3.8 to 3.8
      // gives 1.2 to 8.8.
      auto apply = [&](const BcdReal& low, const BcdReal& high, int minSlot, int maxSlot) {
        if (!Finite(low) || !Finite(high)) return;
        if (BcdValIsZero(Sub(high, low)) != 0) {
          const BcdReal half = Div(Sub(r.v[maxSlot], r.v[minSlot]), two);
          r.v[minSlot] = Sub(low, half);
          r.v[maxSlot] = Add(low, half);
        } else {
          r.v[minSlot] = low;
          r.v[maxSlot] = high;
        }
      };
      apply(e.xLow, e.xHigh, kViewXMin, kViewXMax);
      apply(e.yLow, e.yHigh, kViewYMin, kViewYMax);
      break;
    }
    case 3040:
    case 3044: {
      ViewWindowRecord saved{};
      if ((command == 3040 ? GraphRestoreHomeView(saved) : GraphRestorePreviousView(saved)) != 0) return 0;
      r = saved;
      logsRestored = true;
      // The restore may have changed the log-axis settings, and the range test below reads them
      // from the display flags.
      view.RefreshDisplayFlags();
      if (enlarged) GraphFitYRange(r, 0, 0);
      break;
    }
    case 3041: {
      // The y range stays and x takes the same dot size around its own centre. With y from -3.8 to
      // 3.8 over 76 dots the size is 0.1; 154 dots across and a centre of 2 give -5.7 to 9.7.
      r.v[kViewYDot] = Div(Sub(r.v[kViewYMax], r.v[kViewYMin]), height);
      const BcdReal half = Mul(r.v[kViewYDot], Div(width, two));
      const BcdReal centre = Div(Add(r.v[kViewXMin], r.v[kViewXMax]), two);
      r.v[kViewXMin] = Sub(centre, half);
      r.v[kViewXMax] = Add(centre, half);
      break;
    }
    case 3042: {
      const BcdReal cx = Rounded(Div(Add(r.v[kViewXMin], r.v[kViewXMax]), two), 5);
      const BcdReal dx = Rounded(r.v[kViewXDot], 2);
      const BcdReal cy = Rounded(Div(Add(r.v[kViewYMin], r.v[kViewYMax]), two), 5);
      const BcdReal dy = Rounded(r.v[kViewYDot], 2);
      // A zero dot size would collapse both limits onto the centre, so it is refused before the
      // limits are rebuilt.
      if (!Finite(cx) || !Finite(dx) || !Finite(cy) || !Finite(dy) || IsZero(dx) || IsZero(dy)) {
        view.Owner().ShowError(kInvalidRange);
        return 1;
      }
      r.v[kViewXMin] = Sub(cx, Mul(dx, Div(width, two)));
      r.v[kViewXMax] = Add(cx, Mul(dx, Div(width, two)));
      r.v[kViewYMin] = Sub(cy, Mul(dy, Div(height, two)));
      r.v[kViewYMax] = Add(cy, Mul(dy, Div(height, two)));
      break;
    }
    case 3043: {
      const BcdReal cx = ZoomNearestInteger(Div(Add(r.v[kViewXMin], r.v[kViewXMax]), two));
      const BcdReal cy = ZoomNearestInteger(Div(Add(r.v[kViewYMin], r.v[kViewYMax]), two));
      // One dot becomes one unit: a width of 154 around centre 0 gives -77 to 77.
      r.v[kViewXMin] = Sub(cx, Div(width, two));
      r.v[kViewXMax] = Add(cx, Div(width, two));
      r.v[kViewYMin] = Sub(cy, Div(height, two));
      r.v[kViewYMax] = Add(cy, Div(height, two));
      r.v[kViewXScl] = Int(10);
      r.v[kViewYScl] = Int(10);
      break;
    }
    default:
      if (command < 3045 || command > 3051) return 0;
      GraphPresetView(r, command);
      if (command == 3045 && enlarged) GraphFitYRange(r, 0, 0);
      break;
  }
  // The dot sizes are worked out anew for every command, replacing those of a preset, so they
  // agree with the actual pane. Equal limits give zero here and are refused below.
  r.v[kViewXDot] = Div(Sub(r.v[kViewXMax], r.v[kViewXMin]), width);
  r.v[kViewYDot] = Div(Sub(r.v[kViewYMax], r.v[kViewYMin]), height);
  if (IsZero(r.v[kViewXDot]) || IsZero(r.v[kViewYDot]) || GraphViewRangeError(view, r, enlarged) != 0) {
    if (logsRestored) {
      GraphSetXLog(xLogBefore);
      GraphSetYLog(yLogBefore);
      view.RefreshDisplayFlags();
    }
    view.Owner().ShowError(kInvalidRange);
    return 1;
  }
  // The outgoing view is loaded afresh because r already holds the new one. This has to come
  // before StoreView, and after the range test so that a refused zoom does not replace the saved
  // view.
  ViewWindowRecord current{};
  if (view.LoadView(current, false) == 0) GraphSavePreviousView(current, view.Owner().TallPane());
  view.StoreView(r);
  return view.Redraw(true);
}

void GraphResetViewWindow(GraphView& view) {
  ViewWindowRecord r{};
  // The record is loaded first because the preset and the parameter range fill only some of its
  // slots; the others keep their stored values.
  GraphLoadViewWindow(r);
  GraphPresetView(r, 3045);
  GraphInitialParamRange(r);
  if (view.Owner().TallPane()) GraphFitYRange(r, 0, 0);
  view.StoreView(r);
}

void Graph3DLoadViewWindow(View3DRecord& record) {
  // The ten variables have consecutive ids, 0xE410 to 0xE419, and the index in v is the offset.
  // Loading and storing must keep the same order.
  for (int i = 0; i < 10; ++i) GraphReadSystemReal(static_cast<std::uint16_t>(0xE410 + i), &record.v[i]);
}

void Graph3DStoreViewWindow(const View3DRecord& record) {
  for (int i = 0; i < 10; ++i) GraphWriteSystemReal(static_cast<std::uint16_t>(0xE410 + i), record.v[i]);
}
