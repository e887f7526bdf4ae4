#pragma once
// A started core (graph view variables at their reset values) and helpers
// for the 3D view record.
#include <gtest/gtest.h>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/apps/graph/analysis/graph_zoom.h"
#include "backup/core/core_startup.h"

namespace graph3dtest {

inline BcdReal Real(const char* text) {
  BcdReal v{};
  TxtParseReal(text, v);
  return v;
}

class Graph3DTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(SysStartCore(1), 0); }
  void TearDown() override { SysStopCore(); }

  static View3DRecord ResetRecord() {
    View3DRecord r{};
    Graph3DLoadViewWindow(r);
    return r;
  }
};

}  // namespace graph3dtest
