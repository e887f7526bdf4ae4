// The picture of z = x^2 - y^2 in the reset 3D view (25 x 25 grid, theta
// 20, phi 70, zoom divisor 16) with the box, against a reviewed golden.
#include <gtest/gtest.h>

#include <string>

#include "backup/apps/graph/graph3d/graph3d_drawing.h"
#include "backup/apps/graph/graph3d/tests/graph3d_fixture.h"
#include "testing/screen_golden.h"

namespace {

using Graph3DGolden = graph3dtest::Graph3DTest;

// Turns the packed picture into one palette index per pixel, row by row: 1 for lit, 0 for clear.
// The width is 156 because the 3D drawing ends at column 155, although a picture row holds 160
// pixels. Column 3 of row 2 lands at 2 * 156 + 3 = 315.
testsupport::PaletteImage PictureImage(const GraphPicture& picture) {
  testsupport::PaletteImage image;
  image.width = 156;
  image.height = kGraphPictureRows;
  image.pixels.assign(static_cast<std::size_t>(image.width * image.height), 0);
  for (int r = 0; r < image.height; ++r) {
    for (int c = 0; c < image.width; ++c) {
      image.pixels[static_cast<std::size_t>(r * image.width + c)] = picture.Lit(c, r) ? 1 : 0;
    }
  }
  return image;
}

TEST_F(Graph3DGolden, SaddleInTheResetViewWithItsBox) {
  Graph3DView view;
  ASSERT_EQ(Graph3DCheckView(ResetRecord(), &view), 0);
  Graph3DFunction f("x^2-y^2");
  Graph3DSurface surface;
  ASSERT_EQ(Graph3DComputeGrid(view, f.AsEvaluator(), &surface), 0);
  GraphPicture picture;
  // Drawing sets pixels on top of what is there, so the picture is cleared first.
  Graph3DClearPicture(picture);
  // 16 is the zoom divisor and 2 the frame style with the box.
  Graph3DDrawSurface(picture, surface, view.theta, view.phi, 16, 2);
  EXPECT_TRUE(testsupport::MatchesGolden(
      PictureImage(picture),
      std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/graph/graph3d/tests/golden/saddle_reset_view.png",
      "graph3d_saddle_reset_view"));
}

}  // namespace
