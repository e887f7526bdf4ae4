#pragma once
// A started calculator core per test (memory store and algebra engine),
// for the parts that read stored expressions or evaluate text; stopped
// again after the test, which frees the store it made.
#include <gtest/gtest.h>

#include <vector>

#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/record/stat_real.h"
#include "backup/core/core_startup.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"

namespace statwintest {

class StatCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(SysStartCore(0), 0);
    McsCreateFolder("main", nullptr);  // 66 when the core made it already
  }
  void TearDown() override { SysStopCore(); }

  static void PutList(const char* name, const std::vector<double>& values, const char* folder = "main") {
    std::vector<statcalc::Real> reals;
    for (double v : values) reals.push_back(statcalc::Real::Of(v));
    ASSERT_EQ(statcalc::StatWriteRealList({folder, name}, reals), 0);
  }
};

}  // namespace statwintest
