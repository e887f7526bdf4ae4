#pragma once
// A fresh memory store per test with helpers to write lists of reals and
// read result variables back as doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/record/stat_real.h"
#include "backup/apps/statistics/calc/record/stat_result_vars.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/tests/store_fixture.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace stattest {

inline void PutList(const char* name, const std::vector<double>& values, const char* folder = "main") {
  std::vector<statcalc::Real> reals;
  for (double v : values) reals.push_back(statcalc::Real::Of(v));
  ASSERT_EQ(statcalc::StatWriteRealList({folder, name}, reals), 0);
}

// The list's values as doubles; empty when it cannot be read.
inline std::vector<double> ReadList(const char* folder, const char* name) {
  std::vector<statcalc::Real> values;
  std::vector<double> out;
  if (statcalc::StatReadList({folder, name}, values) != 0) return out;
  for (const statcalc::Real& v : values) out.push_back(v.ToDouble());
  return out;
}

inline bool VarExists(uint16_t code) { return StatSysVarFind(code, nullptr) == 1; }

// The variable as a double; NaN when it is missing.
inline double Var(uint16_t code) {
  statcalc::Real value;
  if (!StatSysVarGetReal(code, value.v)) return std::nan("");
  return value.ToDouble();
}

// Relative closeness, exact for zero.
inline ::testing::AssertionResult Near(double actual, double expected, double rel) {
  const double scale = std::max(std::fabs(expected), 1e-300);
  if (std::isinf(expected) && actual == expected) return ::testing::AssertionSuccess();
  if (std::fabs(actual - expected) <= rel * scale) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "actual " << actual << " expected " << expected << " (rel " << rel << ")";
}

class StatTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    McsCreateFolder("main", nullptr);  // 66 when the store already has it
    SysBusyClockStop();                // no break left pending by a test
  }
  void TearDown() override {
    SysBusyClockStop();
    StoreTest::TearDown();
  }

  // Every work item gone from "@APLWORK".
  void ExpectNoWorkItems() {
    for (const std::string& name : Names("@APLWORK")) {
      ADD_FAILURE() << "work item left: " << name;
    }
  }
};

}  // namespace stattest
