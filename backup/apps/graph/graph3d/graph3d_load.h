#pragma once
// Loading the 3D graph as its window's Cls and ReDraw do: the first
// selected surface of the active 3D sheet, the 3D view window read and
// checked, and the surface computed on its grid.

#include <string>

#include "backup/apps/graph/graph3d/graph3d_surface.h"
#include "backup/apps/graph/graph3d/graph3d_view.h"

struct Graph3DLoaded {
  int number = 0;          // n of z<n>
  std::string tokenText;   // the surface in token form
  Graph3DView view;
  Graph3DSurface surface;
};

// 0 with *loaded filled, or 49 (no surface selected), the view check's
// code (48, 81, 84), the compile or evaluation code, or 1 for a break.
// progress hears how far the grid is.
int Graph3DLoadSelected(Graph3DLoaded* loaded, const Graph3DProgress& progress = nullptr);
// The same for a surface given in token form (a dropped expression).
int Graph3DLoadText(const std::string& tokenText, Graph3DLoaded* loaded, const Graph3DProgress& progress = nullptr);
