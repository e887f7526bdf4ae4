#pragma once
// A parameterised test with one casline session started in Complex mode;
// Modes(decimal) gives the same modes in Standard (0) or Decimal (1) for a
// section that runs twice.
#include <gtest/gtest.h>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"

namespace vectortext {

template <typename Param>
class ComplexModeSessionTest : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override { ASSERT_TRUE(session.Start(Modes(0))) << "the calculator core did not start"; }
  static casline::Options Modes(int decimalMode) {
    casline::Options options;
    options.complexMode = 2;
    options.decimalMode = decimalMode;
    return options;
  }
  casline::Session session;
};

}  // namespace vectortext
