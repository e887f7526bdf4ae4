#pragma once
// A fresh engine per test, with the output buffer taken as core start-up
// takes it; teardown checks that the test left no error frame behind.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/engine/engine.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(CasAcquireOutputBuffer(), 0); }
  void TearDown() override {
    EXPECT_EQ(CasErrorDepth(), 0) << "a frame was left pushed";
    CasReleaseOutputBuffer();
  }

  // Runs work under a guard; the raised code, or 0.
  template <class Work>
  static CasErrorCode Raised(Work&& work) {
    return cas::RunGuarded(std::forward<Work>(work));
  }

  cas::Engine engine;
};
