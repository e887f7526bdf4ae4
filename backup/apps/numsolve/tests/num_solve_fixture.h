#pragma once
// A started core (engine and memory store, "main" current) for Numeric
// Solve's tests, with the equations typed as people write them.
#include <gtest/gtest.h>

#include <string>

#include "backup/core/core_startup.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "tools/casline/casline_text.h"

namespace numsolvetest {

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(SysStartCore(0), 0); }
  void TearDown() override { SysStopCore(); }
  // A UTF-8 line in calculator text.
  static std::string Calc(const std::string& line) {
    std::string text, error;
    EXPECT_TRUE(casline::LineToCalcText(casline::ReplaceAsciiSpellings(line), &text, &error)) << line << ": " << error;
    return text;
  }
};

}  // namespace numsolvetest
