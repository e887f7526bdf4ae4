#pragma once
// A fresh engine per test, with the output buffer taken as core start-up
// takes it; teardown checks that the test left no error frame behind.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/engine/engine.h"

class EngineTest : public ::testing::Test {
 protected:
  // The angle, Real/Complex and Decimal settings outlive the engine (they
  // are system setup flags), so each test gets back the ones it found: a
  // test that changes a mode cannot change the next test's answers.
  void SetUp() override {
    angleMode_ = CasGetAngleMode();
    complexMode_ = CasGetComplexMode();
    decimalMode_ = CasGetDecimalMode();
    ASSERT_GT(CasAcquireOutputBuffer(), 0);
  }
  void TearDown() override {
    EXPECT_EQ(CasErrorDepth(), 0) << "a frame was left pushed";
    CasReleaseOutputBuffer();
    CasSetAngleMode(angleMode_);
    CasSetComplexMode(complexMode_);
    CasSetDecimalMode(decimalMode_);
  }

  // Runs work under a guard; the raised code, or 0.
  template <class Work>
  static CasErrorCode Raised(Work&& work) {
    return cas::RunGuarded(std::forward<Work>(work));
  }

  cas::Engine engine;

 private:
  int angleMode_ = 0;
  int complexMode_ = 0;
  int decimalMode_ = 0;
};
