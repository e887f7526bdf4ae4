#pragma once
// The wire-frame drawing of a computed surface into the 156 x 177 picture
// of the 3D window: the mesh between neighbouring shown points and, by
// setup flag 28, the cube's twelve edges (2) or three axes from its
// centre (1). Lines are plotted straight into the picture bytes.

#include <cstdint>

#include "backup/apps/graph/graph3d/graph3d_projection.h"
#include "backup/apps/graph/graph3d/graph3d_surface.h"
#include "backup/apps/graph/view/graph_picture.h"

struct GuiFont;

// Drawing bounds of the 3D picture.
inline constexpr int kGraph3DLeft = 1;
inline constexpr int kGraph3DRight = 155;
inline constexpr int kGraph3DTop = 0;
inline constexpr int kGraph3DBottom = 176;

// Sets one pixel of the picture when it lies inside the drawing bounds.
void Graph3DSetPixel(std::uint8_t* picture, std::int64_t column, std::int64_t row);
// A line from (c0, r0), exclusive, to (c1, r1), inclusive. Dropped when an
// end lies more than 20 pixels beyond the picture.
void Graph3DDrawLine(std::uint8_t* picture, std::int64_t c0, std::int64_t r0, std::int64_t c1, std::int64_t r1);

// Zeroes the main picture, then lays the background picture under it when
// setup flags 19 and 20 are both 1.
void Graph3DClearPicture(GraphPicture& picture);

// The three name positions of "x", "y" and "z" on the picture.
struct Graph3DNamePositions {
  Graph3DScreenPoint at[3];
};

// Projects every point (storing its screen position), draws the mesh and
// the frame of the given style (0 none, 1 axes, 2 box) into the main
// picture, and answers where the axis names go.
Graph3DNamePositions Graph3DDrawSurface(GraphPicture& picture, Graph3DSurface& surface, int theta, int phi,
                                        int zoom, int frameStyle);

// Text into the picture with its top left corner at (column, row), glyph
// by glyph from the font's strips, kept within the drawing bounds.
void Graph3DDrawText(std::uint8_t* picture, std::int64_t column, std::int64_t row, const char* text,
                     const GuiFont* font);
// "x", "y" and "z" at their name positions in the bold font when setup
// flag 29 is 1.
void Graph3DDrawAxisNames(std::uint8_t* picture, const Graph3DNamePositions& names);
