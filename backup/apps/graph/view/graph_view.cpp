// The graph view: construction, the item stack, the view window in drawing
// form, the display flags, the redraw cycle and the drawing entry point of
// the graph functions.

#include "backup/apps/graph/view/graph_view.h"

#include "backup/apps/graph/conics/conics_solve.h"

#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/summary/summary_auto_view.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/system/sys_setup_flags.h"

using namespace graphbcd;

namespace {

// Keeps a stack of plot items and a view record, turns the stored view window into drawing form
// and back, and runs the passes that paint both. LoadView checks the stored window and replaces
// the bounds of log axes by their logarithms; StoreView undoes that. Redraw plots with the
// enlarged view and then reloads the view in pane form, which is what stays in view_ between
// draws. Since LoadView reads the log bits of display_, RefreshDisplayFlags has to run first
// whenever the settings may have changed.
bool On(int flag) { return SysGetSetupFlag(flag) == 1; }

// The error of a dot that is not positive: 81 when min >= max, else 84 (the
// difference underflowed), decided on the stored values.
int DotError(const BcdReal& min, const BcdReal& max) { return ExactLess(min, max) ? 84 : 81; }

// The rule that replaces the scale of a log axis: 1 below 20 decades, -1
// below 120, else the error value 3 (no ticks).
BcdReal LogScaleRule(const BcdReal& min, const BcdReal& max) {
  // The bounds are already logarithms here, so their difference counts decades: 1E-2 to 1E5
  // arrives as -2 and 5, gives 7 and gets rule 1, while 30 decades get -1.
  const BcdReal decades = Sub(max, min);
  if (Less(decades, Int(20))) return Int(1);
  if (Less(decades, Int(120))) return Int(-1);
  return ErrorValue(3);
}

}  // namespace

GraphView::GraphView(GraphViewOwner& owner) : owner_(owner) {
  angleUnit_ = SysGetSetupFlag(2);
  RefreshDisplayFlags();
  ViewWindowRecord loaded{};
  if (LoadView(loaded, false) == 0) {
    view_ = loaded;
    viewLoaded_ = true;
  }
  // No logarithms are asked for, because view_ is already in drawing form. Saving the home view
  // also invalidates the previous one.
  GraphSaveHomeView(view_, false, owner_.TallPane());
}

// Pops from the top, so items are destroyed in the reverse order of their pushing; unlike
// ClearItems, it does not notify the owner.
GraphView::~GraphView() {
  while (!items_.empty()) items_.pop_back();
}

void GraphView::PushItem(std::unique_ptr<GraphPlotItem> item) {
  // A refused item is deleted here: the stack keeps no reference to it.
  if (ItemCount() >= kGraphMaxItems || item == nullptr) return;
  items_.push_back(std::move(item));
  owner_.UpdateMenus();
}

void GraphView::PopItem() {
  if (!items_.empty()) items_.pop_back();
  owner_.UpdateMenus();
}

void GraphView::ClearItems() {
  while (!items_.empty()) items_.pop_back();
  owner_.UpdateMenus();
}

// Rebuilds the whole word from the settings, so bits set through SetDisplayFlags are lost.
void GraphView::RefreshDisplayFlags() {
  std::uint16_t f = 0;
  // This setting is inverted: 0 turns the bit on, where the others need 1.
  if (SysGetSetupFlag(25) == 0) f |= kShowConnect;
  if (On(22)) f |= kShowDerivative;
  if (On(14)) f |= kShowCoordinates;
  if (On(17)) f |= kShowLabels;
  if (On(13)) f |= kShowFunction;
  if (On(21)) f |= kShowSimul;
  if (On(16)) f |= kShowAxes;
  if (On(15)) f |= kShowGrid;
  if (On(18)) f |= kShowLeadCursor;
  if (GraphGetXLog() == 1) f |= kShowXLog;
  if (GraphGetYLog() == 1) f |= kShowYLog;
  display_ = f;
}

void GraphView::SetPixelBounds(bool enlarged) {
  left_ = 1;
  right_ = 155;
  width_ = 154;
  top_ = 0;
  bottom_ = height_ = enlarged ? kGraphTallRows : kGraphShortRows;
}

// Works on a copy and writes dest at the very end, so a failure leaves the caller's record alone.
// The pixel bounds are switched half-way, even if a later check fails; after an enlarged load the
// caller must set them back to the pane's.
int GraphView::LoadView(ViewWindowRecord& dest, bool enlarged) {
  enlarged = enlarged || owner_.TallPane();
  ViewWindowRecord v = view_;
  GraphLoadViewWindow(v);
  const bool xLog = (display_ & kShowXLog) != 0;
  const bool yLog = (display_ & kShowYLog) != 0;
  for (const BcdReal& value : v.v) {
    if (!Finite(value)) return 48;
  }
  if (GraphCheckRange(v.v[kViewYMin]) != 0 || GraphCheckRange(v.v[kViewYMax]) != 0) return 84;
  // Has to precede the Log10 calls below, as a bound of zero or less has no real logarithm.
  if (xLog && (!Positive(v.v[kViewXMin]) || !Positive(v.v[kViewXMax]))) return 82;
  if (yLog && (!Positive(v.v[kViewYMin]) || !Positive(v.v[kViewYMax]))) return 82;
  if (!xLog && BcdValSign(v.v[kViewXScl]) < 0) return 83;
  if (!yLog && BcdValSign(v.v[kViewYScl]) < 0) return 83;
  if (IsZero(v.v[kViewTStep])) return 48;
  SetPixelBounds(enlarged);

  // Kept for DotError: two different bounds can round to equal logarithms, and only the stored
  // values tell that case (84) from a reversed range (81).
  const BcdReal rawXMin = v.v[kViewXMin];
  const BcdReal rawXMax = v.v[kViewXMax];
  if (xLog) {
    v.v[kViewXMin] = Log10(v.v[kViewXMin]);
    v.v[kViewXMax] = Log10(v.v[kViewXMax]);
  }
  v.v[kViewXDot] = Div(Sub(v.v[kViewXMax], v.v[kViewXMin]), Int(width_));
  if (!Positive(v.v[kViewXDot])) return DotError(rawXMin, rawXMax);

  const BcdReal rawYMin = v.v[kViewYMin];
  const BcdReal rawYMax = v.v[kViewYMax];
  if (yLog) {
    v.v[kViewYMin] = Log10(v.v[kViewYMin]);
    v.v[kViewYMax] = Log10(v.v[kViewYMax]);
  }
  // Divided by the short pane's rows even when enlarged; the fit to the taller pane follows in
  // GraphFitYRange.
  v.v[kViewYDot] = Div(Sub(v.v[kViewYMax], v.v[kViewYMin]), Int(kGraphShortRows));
  if (!Positive(v.v[kViewYDot])) return DotError(rawYMin, rawYMax);

  if (enlarged) GraphFitYRange(v, 0, 0);

  if (xLog) v.v[kViewXScl] = LogScaleRule(v.v[kViewXMin], v.v[kViewXMax]);
  if (yLog) {
    v.v[kViewYScl] = LogScaleRule(v.v[kViewYMin], v.v[kViewYMax]);
    if (!Positive(Pow10(v.v[kViewYMin])) || !Positive(Pow10(v.v[kViewYMax]))) return 48;
  }
  if (!Positive(v.v[kViewXDot])) return Less(v.v[kViewXMin], v.v[kViewXMax]) ? 48 : 81;
  if (!Positive(v.v[kViewYDot])) return Less(v.v[kViewYMin], v.v[kViewYMax]) ? 48 : 81;

  // The parameter step points from its start towards its end.
  const bool rising = LessEq(v.v[kViewTMin], v.v[kViewTMax]);
  // A range from 360 down to 0 with step 5 gets -5, and one from 0 up to 360 with step -5 gets 5.
  // An empty range has no direction and keeps its step.
  if ((BcdValSign(v.v[kViewTStep]) > 0) != rising && !IsZero(Sub(v.v[kViewTMax], v.v[kViewTMin]))) {
    v.v[kViewTStep] = BcdValNegate(v.v[kViewTStep]);
  }
  dest = v;
  return 0;
}

int GraphView::StoreView(const ViewWindowRecord& record) {
  ViewWindowRecord v = record;
  // The pane fit is undone first, while the y bounds of a log axis are still logarithms, as they
  // were when LoadView fitted them.
  if (owner_.TallPane()) GraphFitYRange(v, 0, 1);
  // In drawing form a log axis's scale is its tick rule (1, -1 or the
  // no-ticks value); the user's scale stays as stored, or turning the log
  // off later would draw with a negative or meaningless scale.
  ViewWindowRecord stored{};
  GraphLoadViewWindow(stored);
  if ((display_ & kShowXLog) != 0) {
    v.v[kViewXMin] = Pow10(v.v[kViewXMin]);
    v.v[kViewXMax] = Pow10(v.v[kViewXMax]);
    // In drawing form the dot was a step in decades; the stored one is taken from the plain
    // bounds.
    v.v[kViewXDot] = Div(Sub(v.v[kViewXMax], v.v[kViewXMin]), Int(width_));
    v.v[kViewXScl] = stored.v[kViewXScl];
  }
  if ((display_ & kShowYLog) != 0) {
    v.v[kViewYMin] = Pow10(v.v[kViewYMin]);
    v.v[kViewYMax] = Pow10(v.v[kViewYMax]);
    v.v[kViewYDot] = Div(Sub(v.v[kViewYMax], v.v[kViewYMin]), Int(kGraphShortRows));
    v.v[kViewYScl] = stored.v[kViewYScl];
  }
  GraphStoreViewWindow(v);
  return 0;
}

int GraphView::RedrawBackground() {
  ViewWindowRecord drawing{};
  if (LoadView(drawing, true) != 0) {
    owner_.Picture().Clear();
  } else {
    view_ = drawing;
    if (backgroundComplete_) DrawBackground();
  }
  ViewWindowRecord pane{};
  if (LoadView(pane, false) == 0) view_ = pane;
  // Needed even after the pane load, which can fail before it reaches its own bounds switch and
  // would leave the enlarged ones in force.
  SetPixelBounds(owner_.TallPane());
  owner_.SetEditLine("");
  owner_.ShowPicture();
  return 0;
}

int GraphView::Redraw(bool background) {
  if (GraphGetAutoView() == 1) {
    const int failed = SummaryAutoView(*this);
    owner_.UpdateMenus();
    // The stack is emptied and 1 returned without showing an error here.
    if (failed != 0) {
      ClearItems();
      return 1;
    }
  }
  angleUnit_ = SysGetSetupFlag(2);
  RefreshDisplayFlags();
  shadingPhase_ = 0;
  ViewWindowRecord drawing{};
  int error = LoadView(drawing, true);
  if (error == 0) {
    view_ = drawing;
    viewLoaded_ = true;
    // An interrupted background counts as error 1 and skips the plotting.
    if (background && DrawBackground() != 0) error = 1;
    if (error == 0 && !items_.empty()) {
      if ((mode_ & kModeNoEcho) == 0) owner_.ShowPicture();
      error = PlotItems();
    }
    owner_.SetEditLine("");
    if ((mode_ & kModeNoEcho) == 0) owner_.ShowPicture();
    // Done before the error is looked at, so that a failed plot also leaves the view in pane form.
    ViewWindowRecord pane{};
    if (LoadView(pane, false) == 0) view_ = pane;
    SetPixelBounds(owner_.TallPane());
    if (error == 0) return 0;
  }
  owner_.PurgeMessages();
  owner_.ShowError(error);
  owner_.PurgeMessages();
  ClearItems();
  return 1;
}

// Sets the lower items aside so that PlotItems sees only the top n, then joins the stack again.
// With five items and n = 2, the first three wait in below while the last two are plotted. Unlike
// Redraw, an error keeps the items and is left to the caller to show.
int GraphView::DrawTopItems(int n) {
  if (n <= 0 || n > ItemCount()) return 0;
  std::vector<std::unique_ptr<GraphPlotItem>> below;
  const auto split = items_.end() - n;
  for (auto it = items_.begin(); it != split; ++it) below.push_back(std::move(*it));
  items_.erase(items_.begin(), split);
  RefreshDisplayFlags();
  ViewWindowRecord drawing{};
  int error = LoadView(drawing, true);
  if (error == 0) {
    view_ = drawing;
    error = PlotItems();
  }
  // The whole stack again, in its order, and the view in pane form.
  for (auto& item : items_) below.push_back(std::move(item));
  items_ = std::move(below);
  ViewWindowRecord pane{};
  if (LoadView(pane, false) == 0) view_ = pane;
  SetPixelBounds(owner_.TallPane());
  return error;
}

int GraphView::DrawGraphFunctions() {
  ClearItems();
  PushGraphFunctions();
  if (items_.empty()) {
    owner_.ShowError(49);
    return 1;
  }
  const int result = Redraw(true);
  // Saved after the redraw, because an automatic view may have changed the window; this happens
  // after a failed redraw too.
  GraphSaveHomeView(view_, false, owner_.TallPane());
  return result;
}

void GraphView::PushGraphFunctions() {
  const int sheet = GraphGetActiveSheet();
  for (int i = 1; i <= 20; ++i) {
    // Each sheet holds 20 consecutive numbers, sheet 0 starting at 1: i = 5 on sheet 2 is function
    // 45.
    const int n = i + 20 * sheet;
    const char* body1 = nullptr;
    const char* body2 = nullptr;
    GraphFunctionAttr attr;
    if (GraphFindFunction(n, &body1, &body2, &attr) == 0 || attr.selected != 1) continue;
    const std::uint32_t flags = GraphFlagsForKind(attr.kind);
    if (flags == 0) continue;
    if (attr.kind == kPlotParam) {
      PushItem(GraphPlotItem::FromTexts(flags, body1 != nullptr ? body1 : "", body2 != nullptr ? body2 : "", n,
                                        attr.lineStyle));
    } else {
      PushItem(GraphPlotItem::FromText(flags, body1 != nullptr ? body1 : "", n, attr.lineStyle));
    }
  }
}
