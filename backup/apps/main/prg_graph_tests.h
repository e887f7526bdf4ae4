#pragma once
// The program application's questions to the graph window: is the pixel
// at column, row (screen pixels) or the point at x, y (graph coordinates)
// lit? 1 lit, 0 not lit, -1 no graph window open, -2 outside the window or
// the view.
//
// Stand-ins: there is no graph window yet, so both answer -1 until the
// graph application is there to open one.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"

int PrgTestPixel(std::int16_t column, std::int16_t row);
int PrgTestPoint(const BcdReal& x, const BcdReal& y);
