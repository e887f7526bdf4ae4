#pragma once
// The surface z = f(x, y) on the grid of a checked 3D view: every grid
// point scaled into the fixed-point cube -2048..2048 on each axis, with a
// hidden mark for a z that has no finite real value or leaves zmin..zmax.
// Everything drawn afterwards is integer work on these points.

#include <cstdint>
#include <functional>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/graph3d/graph3d_view.h"

struct Graph3DPoint {
  std::int16_t x = 0, y = 0, z = 0;  // scaled into the cube
  std::int16_t column = 0, row = 0;  // the last projection
  std::int16_t hidden = 0;
};

// Scaled cube bounds in this order: xmin, xmax, ymin, ymax, zmin, zmax.
struct Graph3DSurface {
  int xgrid = 0;
  int ygrid = 0;
  std::vector<Graph3DPoint> points;  // index i * ygrid + j, i along x
  std::int16_t bounds[6] = {};

  Graph3DPoint& At(int i, int j) { return points[static_cast<std::size_t>(i * ygrid + j)]; }
};

// z at (x, y): 0 and *z (undefined when the point has no value), or an
// engine code that ends the computation.
using Graph3DEvaluator = std::function<int(const BcdReal& x, const BcdReal& y, BcdReal* z)>;

// (v - centre) / unit as a cube coordinate. A finite value far outside
// the view would overflow 16 bits: it saturates at the 16-bit limits, so
// that it still lies beyond the cube and projects off the picture.
std::int16_t Graph3DScale(const BcdReal& value, const BcdReal& centre, const BcdReal& unit);

// The value of grid line `index` along x (axis 0) or y (axis 1):
// min + index * (max - min) / (count - 1).
BcdReal Graph3DGridValue(const Graph3DView& view, int axis, int index);
// A point of the view as cube coordinates (X, Y, Z), each saturating; a z
// without a finite value gives Z 0.
void Graph3DScalePoint(const Graph3DView& view, const BcdReal& x, const BcdReal& y, const BcdReal& z,
                       std::int32_t out[3]);

// Told the percentage done before each grid line along x.
using Graph3DProgress = std::function<void(int percent)>;

// Evaluates every grid point. A break (polled before every point) gives 1;
// an engine code other than an undefined point ends with that code and
// leaves *surface empty. 0 on success.
int Graph3DComputeGrid(const Graph3DView& view, const Graph3DEvaluator& evaluate, Graph3DSurface* surface,
                       const Graph3DProgress& progress = nullptr);

// A function text in token form compiled once with x and y kept symbolic
// and evaluated at points; TRUE and FALSE give 1 and 0, codes of points
// without a value give an undefined z.
class Graph3DFunction {
 public:
  explicit Graph3DFunction(const char* tokenText);
  ~Graph3DFunction();
  Graph3DFunction(const Graph3DFunction&) = delete;
  Graph3DFunction& operator=(const Graph3DFunction&) = delete;

  // 0 when the text compiled, else its code.
  int CompileError() const { return compileError_; }
  int Evaluate(const BcdReal& x, const BcdReal& y, BcdReal* z) const;
  Graph3DEvaluator AsEvaluator() const {
    return [this](const BcdReal& x, const BcdReal& y, BcdReal* z) { return Evaluate(x, y, z); };
  }

 private:
  std::uint8_t* compiled_ = nullptr;
  int compileError_ = 0;
};
