// The projection's integer angles and the grid of z = x^2 - y^2 in the
// reset view against the vectors of tools/oracles/graph3d_oracle.py.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup/apps/graph/graph3d/graph3d_drawing.h"
#include "backup/apps/graph/graph3d/graph3d_surface.h"
#include "backup/apps/graph/graph3d/tests/graph3d_fixture.h"

namespace {

// One vector line of the form "kind a b: v1 v2 ...". For "angles", a and b are the two arguments
// of Graph3DMakeAngles; for "point" they are the two grid indices given to At. The values stay
// text because an entry may be "?" instead of a number.
struct Line {
  std::string kind;
  int a = 0, b = 0;
  std::vector<std::string> values;
};

// A file that cannot be opened gives an empty list, not an error, so the counts checked at the end
// of each test are what makes a missing file fail.
std::vector<Line> ReadVectors() {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/graph/graph3d/tests/data/graph3d_vectors.txt");
  std::vector<Line> lines;
  std::string text;
  while (std::getline(in, text)) {
    const auto colon = text.find(": ");
    if (colon == std::string::npos) continue;
    Line l;
    std::istringstream head(text.substr(0, colon));
    head >> l.kind >> l.a >> l.b;
    std::istringstream rest(text.substr(colon + 2));
    std::string v;
    while (rest >> v) l.values.push_back(v);
    lines.push_back(l);
  }
  return lines;
}

using Graph3DOracle = graph3dtest::Graph3DTest;

TEST_F(Graph3DOracle, ScaledSinesAndCosinesMatch) {
  int compared = 0;
  for (const Line& l : ReadVectors()) {
    if (l.kind != "angles") continue;
    ASSERT_EQ(l.values.size(), 6u);
    const Graph3DAngles a = Graph3DMakeAngles(l.a, l.b);
    const std::int32_t got[6] = {a.sinPhi, a.cosPhi, a.sinTheta, a.cosTheta, a.cosThetaCosPhi, a.cosPhiSinTheta};
    for (int k = 0; k < 6; ++k) {
      // An entry of "?" has no expected value: it is neither compared nor counted, and skipping it
      // here keeps it away from stoi, which would throw.
      if (l.values[static_cast<std::size_t>(k)] == "?") continue;
      EXPECT_EQ(got[k], std::stoi(l.values[static_cast<std::size_t>(k)])) << l.a << " " << l.b << " entry " << k;
      ++compared;
    }
  }
  // Thirty entries are five full lines of six, so a list that is empty or mostly "?" cannot pass.
  EXPECT_GE(compared, 30);
}

TEST_F(Graph3DOracle, SaddleGridScalesHidesAndProjectsLikeTheOracle) {
  Graph3DView view;
  ASSERT_EQ(Graph3DCheckView(ResetRecord(), &view), 0);
  Graph3DFunction f("x^2-y^2");
  ASSERT_EQ(f.CompileError(), 0);
  Graph3DSurface surface;
  ASSERT_EQ(Graph3DComputeGrid(view, f.AsEvaluator(), &surface), 0);
  GraphPicture picture;
  // The points are read only after this draw, in the view's own angles with zoom 16; the picture
  // itself is not compared.
  Graph3DDrawSurface(picture, surface, view.theta, view.phi, 16, 0);
  int points = 0;
  for (const Line& l : ReadVectors()) {
    if (l.kind != "point") continue;
    ASSERT_EQ(l.values.size(), 6u);
    const Graph3DPoint& p = surface.At(l.a, l.b);
    const int want[6] = {std::stoi(l.values[0]), std::stoi(l.values[1]), std::stoi(l.values[2]),
                         std::stoi(l.values[3]), std::stoi(l.values[4]), std::stoi(l.values[5])};
    const int got[6] = {p.x, p.y, p.z, p.hidden, p.column, p.row};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], want[k]) << "point " << l.a << " " << l.b << " entry " << k;
    ++points;
  }
  // The reset view has 25 by 25 grid points, hence 625 "point" lines.
  EXPECT_EQ(points, 625);
  EXPECT_EQ(surface.bounds[0], -2048);
  EXPECT_EQ(surface.bounds[5], 2048);
}

}  // namespace
