#pragma once
// A graph view over a plain owner with a conic equation stored in
// ConicsEq and drawn, and helpers that run the conic analyses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/apps/graph/conics/conic_items.h"
#include "backup/apps/graph/conics/conics_solve.h"
#include "backup/apps/graph/tests/graph_view_fixture.h"
#include "backup/memstore/store/mcs_items.h"

namespace conicstest {

class ConicsTest : public graphtest::GraphViewTest {
 protected:
  // Stores the equation as the editor does: the text, at least one NUL,
  // whole words.
  static void StoreEquation(const std::string& text) {
    std::vector<std::uint8_t> data((text.size() + 4) & ~std::size_t{3}, 0);
    std::memcpy(data.data(), text.data(), text.size());
    ASSERT_EQ(McsWriteItem("system", kConicsEqName, kConicsEqType, static_cast<std::uint32_t>(data.size()),
                           data.data()),
              0);
  }
  // Stored and drawn; the draw's answer.
  int DrawEquation(const std::string& text) {
    StoreEquation(text);
    return view->DrawConicsEquation();
  }
  static double ReadSystemReal(const char* name) {
    BcdReal v{};
    if (McsReadItemBytes("system", name, 0, 12, v.bytes) != 0) return -1e300;
    return graphtest::D(v);
  }
  const ConicsSolveState& State() { return *view->ConicsState(); }
  // The points of a started analysis, stepping right through its count.
  std::vector<std::pair<double, double>> Points() {
    std::vector<std::pair<double, double>> points;
    const int count = State().count;
    for (int i = 0; i < count; ++i) {
      points.emplace_back(graphtest::D(State().x), graphtest::D(State().y));
      if (i + 1 < count) {
        EXPECT_EQ(view->ConicsSolve(0, 609), 0);
      }
    }
    return points;
  }
};

}  // namespace conicstest
