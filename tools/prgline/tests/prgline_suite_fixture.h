#pragma once
// A program session shared by the tests of one suite: started once for the
// suite, so that variables and programs live from one test to the next.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/casline/casline_text.h"
#include "tools/prgline/prgline_session.h"

namespace prglinetest {

class SuiteSessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = std::make_unique<prgline::Session>();
    ASSERT_TRUE(session_->Start(casline::Options{}));
  }
  static void TearDownTestSuite() { session_.reset(); }

  // A command line's answer as the screen writes it.
  static std::string Line(const std::string& line) {
    return casline::CalcTextToDisplay(session_->Evaluate(line).calcText);
  }

  static inline std::unique_ptr<prgline::Session> session_;
};

}  // namespace prglinetest
