#pragma once
// A fresh memory store, engine and output buffer per test of the service
// entry points, with stored expressions made from prefix trees or command
// text. Teardown checks that no error frame was left pushed.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/tests/num_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace servicetest {

using Bytes = std::vector<std::uint8_t>;

class ServiceTest : public numtest::NumTest {
 protected:
  void SetUp() override {
    numtest::NumTest::SetUp();
    ASSERT_GT(CasAcquireOutputBuffer(), 0);
    CasSetAngleMode(1);
    CasSetComplexMode(2);
  }
  void TearDown() override {
    EXPECT_EQ(CasErrorDepth(), 0) << "a frame was left pushed";
    CasReleaseOutputBuffer();
    numtest::NumTest::TearDown();
  }

  // A stored expression of a prefix tree (tree_text.h), as built.
  static Bytes Stored(const std::string& prefix) {
    Bytes out;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* tree = treetext::Tree(prefix);
      const std::uint16_t size = CasStoredExprSize(tree);
      out.assign(size, 0);
      CasWriteStoredExpr(&tree, out.data(), size);
    });
    EXPECT_EQ(code, 0) << prefix;
    return out;
  }

  // A stored expression of command text, parsed and (unless raw) evaluated.
  static Bytes Command(const std::string& text, bool evaluate = true) {
    Bytes out;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasErrorCode parseCode = 0;
      CasNode* tree = CasParseInput(text.c_str(), nullptr, &parseCode);
      ASSERT_NE(tree, nullptr) << text << " parse code " << parseCode;
      if (evaluate) tree = CasEvaluate(tree);
      const std::uint16_t size = CasStoredExprSize(tree);
      out.assign(size, 0);
      CasWriteStoredExpr(&tree, out.data(), size);
    });
    EXPECT_EQ(code, 0) << text;
    return out;
  }

  // The stored expression printed, or "null".
  static std::string Printed(const std::uint8_t* stored) {
    const char* text = CasStoredExprToText(stored);
    return text != nullptr ? text : "null";
  }
};

}  // namespace servicetest
