#pragma once
// The Zoom commands that compute a new view at once: Auto (3039), Original
// (3040), Square (3041), Round (3042), Integer (3043), Previous (3044) and
// the Quick presets (3045..3051); the preset table, the initial parameter
// range, the range test of a new view and the 3D view-window variables.

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_view.h"

// Computes and applies the new view: the redraw's result, 1 after an error
// was shown (28 for a range the view cannot take), 0 when Original or
// Previous have nothing saved.
int GraphZoomCommand(GraphView& view, int command);

// The first eight values of a preset (3045..3051); other ids change nothing.
void GraphPresetView(ViewWindowRecord& record, int command);
// tmin, tmax, tstep by the angle unit.
void GraphInitialParamRange(ViewWindowRecord& record);
// Quick Initialize and the initial parameter range, stored (no redraw).
void GraphResetViewWindow(GraphView& view);
// 0, 84 or 81 for a record in drawing form.
int GraphViewRangeError(const GraphView& view, const ViewWindowRecord& record, bool enlarged);

// The ten 3D view-window variables in their order.
struct View3DRecord {
  BcdReal v[10];
};
void Graph3DLoadViewWindow(View3DRecord& record);
void Graph3DStoreViewWindow(const View3DRecord& record);
