#pragma once
// Trace over the grid points and z-Cal at a typed point of the 3D graph:
// the point's x, y and z, the grid indices it belongs to, the picture
// pixel of the cursor and whether the cursor is hidden, and the trace
// variables xc, yc, zc (rc and theta-c in polar form) written from it.
//
// A typed point may lie far outside the view: its cube coordinates
// saturate and its projection is formed in 64 bits, so it lands off the
// picture (hidden) instead of wrapping onto it.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/graph3d/graph3d_load.h"
#include "backup/apps/graph/graph3d/graph3d_view_state.h"

struct Graph3DTracePoint {
  int i = 0;  // grid index along x
  int j = 0;  // grid index along y
  BcdReal x{}, y{}, z{};
  std::int64_t column = 0;
  std::int64_t row = 0;
  bool hidden = true;
};

// The trace at grid point (i, j), the indices kept within the grid; z
// evaluated there. 0, or the engine's code (the point is then unchanged).
int Graph3DTraceAt(const Graph3DLoaded& loaded, const Graph3DViewState& state, int i, int j,
                   Graph3DTracePoint* point);
// z-Cal at (x, y): the indices of the grid cell, the pixel of (x, y, z)
// itself. 0, or the engine's code.
int Graph3DZCalAt(const Graph3DLoaded& loaded, const Graph3DViewState& state, const BcdReal& x, const BcdReal& y,
                  Graph3DTracePoint* point);
// A trace key: 606 up (j + 1), 607 down, 608 left (i - 1), 609 right.
// False for other keys.
bool Graph3DTraceStep(int key, int xgrid, int ygrid, int* i, int* j);
// xc and yc (not in polar form, setup flag 27 = 1), and zc.
void Graph3DWriteTracePosition(const Graph3DTracePoint& point);
// rc and theta-c of the point in the current angle unit, written to their
// variables (polar form).
void Graph3DPolarOf(const Graph3DTracePoint& point, BcdReal* r, BcdReal* theta);
