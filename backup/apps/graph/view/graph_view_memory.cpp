// The two remembered view windows of the Zoom commands Original and
// Previous: the record, the two log-axis switches and a valid flag.

#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_view.h"

namespace {

struct ViewSlotMemory {
  ViewWindowRecord view{};
  int xLog = 0;
  int yLog = 0;
  bool valid = false;
};

ViewSlotMemory homeSlot;
ViewSlotMemory previousSlot;

ViewSlotMemory Capture(const ViewWindowRecord& view, bool logForm, bool tallForm) {
  ViewSlotMemory slot;
  slot.view = view;
  // A view saved in the enlarged pane and restored in a half pane would
  // otherwise keep the long y range and come back flattened.
  if (tallForm) GraphFitYRange(slot.view, 0, 1);
  slot.xLog = GraphGetXLog();
  slot.yLog = GraphGetYLog();
  slot.valid = true;
  if (logForm) {
    if (slot.xLog == 1) {
      slot.view.v[kViewXMin] = graphbcd::Log10(view.v[kViewXMin]);
      slot.view.v[kViewXMax] = graphbcd::Log10(view.v[kViewXMax]);
    }
    if (slot.yLog == 1) {
      slot.view.v[kViewYMin] = graphbcd::Log10(view.v[kViewYMin]);
      slot.view.v[kViewYMax] = graphbcd::Log10(view.v[kViewYMax]);
    }
  }
  return slot;
}

int Restore(const ViewSlotMemory& slot, ViewWindowRecord& out) {
  if (!slot.valid) return 1;
  out = slot.view;
  GraphSetXLog(slot.xLog);
  GraphSetYLog(slot.yLog);
  return 0;
}

}  // namespace

void GraphSaveHomeView(const ViewWindowRecord& view, bool logForm, bool tallForm) {
  homeSlot = Capture(view, logForm, tallForm);
  previousSlot.valid = false;
}

void GraphSavePreviousView(const ViewWindowRecord& view, bool tallForm) {
  previousSlot = Capture(view, false, tallForm);
}

int GraphRestoreHomeView(ViewWindowRecord& out) { return Restore(homeSlot, out); }
int GraphRestorePreviousView(ViewWindowRecord& out) { return Restore(previousSlot, out); }

void GraphForgetViews() {
  homeSlot.valid = false;
  previousSlot.valid = false;
}
