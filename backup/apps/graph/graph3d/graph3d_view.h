#pragma once
// The 3D view window in the form the surface is computed from: the ten
// view-window values checked, the grid counts and the two angles made
// integers. The values come from system variables that a restored backup
// may have written, so every one is checked before use.

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/analysis/graph_zoom.h"

// Slots of the ten values in View3DRecord.
enum Graph3DSlot : int {
  kG3XMin = 0, kG3XMax, kG3XGrid, kG3YMin, kG3YMax, kG3YGrid, kG3ZMin, kG3ZMax, kG3Theta, kG3Phi,
};

struct Graph3DView {
  BcdReal xmin{}, xmax{}, ymin{}, ymax{}, zmin{}, zmax{};
  int xgrid = 0;
  int ygrid = 0;
  int theta = 0;  // degrees, -180 < theta <= 180
  int phi = 0;    // degrees, 0..180
};

// 0 and *view filled, or 48 (a value not a finite real, an angle out of
// its range), 84 (a value out of range, a grid count outside 2..50) or 81
// (a minimum not below its maximum). *view is written only on success.
int Graph3DCheckView(const View3DRecord& record, Graph3DView* view);
