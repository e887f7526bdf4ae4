#pragma once
// The program application's questions to the graph window: is the pixel
// at column, row (screen pixels) or the point at x, y (graph coordinates)
// lit? 1 lit, 0 not lit, -1 no graph window open, -2 outside the window or
// the view.
//
// The graph application, which sits above, installs its tests after core
// start; core stop takes them away. Without them there is no graph window:
// both answer -1.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"

int PrgTestPixel(std::int16_t column, std::int16_t row);
int PrgTestPoint(const BcdReal& x, const BcdReal& y);

using PrgPixelTest = int (*)(int column, int row);
using PrgPointTest = int (*)(const BcdReal& x, const BcdReal& y);

// 0 when core stop could not take the reset (nothing installed), else 1.
int PrgInstallGraphTests(PrgPixelTest pixel, PrgPointTest point);
void PrgResetGraphTests();
