// Plotting against the plot oracle (tools/oracles/plot_oracle.py): in Plot
// mode exactly the oracle's pixels are set; in Connect mode every oracle
// point is set and every other pixel lies on the join of its neighbours.
// Also the golden picture of y1 = x^2-1. Lines after "mode deg LOW HIGH"
// are drawn in degree mode on that x range.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup/apps/graph/tests/graph_view_fixture.h"
#include "testing/screen_golden.h"

namespace {

struct OracleCase {
  bool degrees = false;
  std::string low;  // x range of a degree case
  std::string high;
  std::string text;
  std::vector<std::string> rows;  // columns 1..155: a row, "-" or "?"
};

std::vector<OracleCase> ReadPlotOracle() {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/graph/tests/data/plot_vectors.txt");
  std::vector<OracleCase> cases;
  std::string line;
  OracleCase mode;
  while (std::getline(in, line)) {
    if (line.rfind("mode deg ", 0) == 0) {
      std::istringstream words(line.substr(9));
      mode.degrees = true;
      words >> mode.low >> mode.high;
      continue;
    }
    const auto colon = line.find(": ");
    if (colon == std::string::npos) continue;
    OracleCase c = mode;
    c.text = line.substr(0, colon);
    std::istringstream entries(line.substr(colon + 2));
    std::string e;
    while (entries >> e) c.rows.push_back(e);
    cases.push_back(c);
  }
  return cases;
}

bool IsRow(const std::string& e) { return e != "-" && e != "?"; }

class PlotOracle : public graphtest::GraphViewTest {
 protected:
  // The case's angle unit and x range, then its function drawn alone.
  void DrawCase(const OracleCase& c) {
    if (c.degrees) {
      SysSetSetupFlag(2, 0);
      SetView(kViewXMin, c.low.c_str());
      SetView(kViewXMax, c.high.c_str());
    }
    owner->picture.Clear();
    Store(1, c.text.c_str());
    ASSERT_EQ(view->DrawGraphFunctions(), 0) << c.text;
  }
};

TEST_F(PlotOracle, PlotModeSetsExactlyTheOraclePixels) {
  const auto cases = ReadPlotOracle();
  ASSERT_EQ(cases.size(), 15u);
  for (const OracleCase& c : cases) {
    SCOPED_TRACE(c.degrees ? "degrees" : "radians");
    ASSERT_EQ(c.rows.size(), 155u) << c.text;
    DrawCase(c);
    for (int column = 1; column <= 155; ++column) {
      const std::string& e = c.rows[static_cast<std::size_t>(column - 1)];
      if (e == "?") continue;
      const std::vector<int> lit = LitRows(column);
      if (e == "-") {
        EXPECT_TRUE(lit.empty()) << c.text << " column " << column;
      } else {
        EXPECT_EQ(lit, std::vector<int>{std::stoi(e)}) << c.text << " column " << column;
      }
    }
    for (int column : {0, 156, 157, 158, 159}) EXPECT_TRUE(LitRows(column).empty());
  }
}

TEST_F(PlotOracle, ConnectModeJoinsNeighboursOnly) {
  SysSetSetupFlag(25, 0);
  for (const OracleCase& c : ReadPlotOracle()) {
    SCOPED_TRACE(c.degrees ? "degrees" : "radians");
    DrawCase(c);
    for (int column = 2; column <= 154; ++column) {
      const std::string& here = c.rows[static_cast<std::size_t>(column - 1)];
      const std::string& before = c.rows[static_cast<std::size_t>(column - 2)];
      const std::string& after = c.rows[static_cast<std::size_t>(column)];
      if (!IsRow(here) || !IsRow(before) || !IsRow(after)) continue;
      const int r = std::stoi(here);
      const std::vector<int> lit = LitRows(column);
      EXPECT_NE(std::find(lit.begin(), lit.end(), r), lit.end()) << c.text << " column " << column;
      const int low = std::min({r, std::stoi(before), std::stoi(after)});
      const int high = std::max({r, std::stoi(before), std::stoi(after)});
      for (int row : lit) {
        EXPECT_TRUE(row >= low && row <= high) << c.text << " column " << column << " row " << row;
      }
    }
  }
}

// The 156 x 177 picture (main or overlay) as palette indices.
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

TEST_F(PlotOracle, PictureOfXSquaredMinusOneMatchesItsGolden) {
  SysSetSetupFlag(25, 0);  // Connect
  SysSetSetupFlag(16, 1);  // axes
  Store(1, "x^2-1");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  EXPECT_TRUE(testsupport::MatchesGolden(PictureImage(owner->picture),
                                         std::string(ROMWRIGHT_SOURCE_DIR) +
                                             "/backup/apps/graph/tests/golden/x_squared_minus_one.png",
                                         "graph_x_squared_minus_one"));
  // The half pane: row r of its bounds is picture row r + 50; the vertex
  // (0, -1) is row 48 there and picture row 98.
  EXPECT_TRUE(owner->picture.Lit(78, 98));
  ViewWindowRecord half{};
  ASSERT_EQ(view->LoadView(half, false), 0);
  view->View() = half;
  int row = -1;
  EXPECT_EQ(view->YToRow(graphtest::Real("-1"), &row), 0);
  EXPECT_EQ(row + kGraphHalfPaneFirstRow, 98);
}

}  // namespace
