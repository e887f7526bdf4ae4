#pragma once
// A fresh memory store and engine with the store's parser services, for
// tests of names, answers, calls and elements: variables and functions are
// stored from short texts and command texts evaluated to prefix form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/parse/cas_parse_services.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/eval/cas_var_bridge.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/memstore/program/prg_function_store.h"
#include "backup/memstore/tests/store_fixture.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace symtest {

class SymbolTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_GT(CasAcquireOutputBuffer(), 0);
    previous_ = cas::InstallStoreParserServices();
    CasSetAngleMode(1);
    CasSetComplexMode(1);
    CasClearProtectedNames();
  }
  void TearDown() override {
    EXPECT_EQ(CasErrorDepth(), 0) << "a frame was left pushed";
    CasClearProtectedNames();
    cas::InstallParserServices(previous_);
    CasReleaseOutputBuffer();
    StoreTest::TearDown();
  }

public:
  // The text in token form, as the engine reads it.
  static std::string Tokens(const std::string& text) {
    std::vector<char> out(4096);
    EXPECT_EQ(TokTextToTokens(text.c_str(), out.data(), nullptr, nullptr), 0) << text;
    return out.data();
  }

  // Parses the command text; null (with a failure) on a syntax error.
  static CasNode* Parse(const std::string& text) {
    int position = 0;
    CasErrorCode code = kCasOk;
    CasNode* tree = CasParseInput(Tokens(text).c_str(), &position, &code);
    EXPECT_NE(tree, nullptr) << text << ": code " << code << " at " << position;
    return tree;
  }

  // Stores the value of text (parsed, not evaluated) under name.
  void Store(const char* name, const std::string& text) {
    CasErrorCode stored = kCasOk;
    const CasErrorCode raised = cas::RunGuarded([&] {
      CasNode* tree = Parse(text);
      CasNode* leaf = CasNewNameLeaf(name);
      stored = CasStoreTreeVariable(tree, leaf);
      CasFreeTree(leaf);
    });
    ASSERT_EQ(raised, kCasOk) << name << " := " << text;
    ASSERT_EQ(stored, kCasOk) << name << " := " << text;
  }

  // Stores the parsed text under name as it is, also a value that holds
  // the name itself (which CasStoreTreeVariable refuses).
  void StoreRaw(const char* name, const std::string& text) {
    CasErrorCode stored = kCasOk;
    const CasErrorCode raised = cas::RunGuarded([&] {
      CasNode* tree = Parse(text);
      const std::uint16_t size = CasStoredExprSize(tree);
      std::vector<std::uint8_t> block(size);
      CasWriteStoredExpr(&tree, block.data(), size);
      CasFreeTree(tree);
      stored = CasStoreExprVariable(block.data(), name, size);
    });
    ASSERT_EQ(raised, kCasOk) << name << " := " << text;
    ASSERT_EQ(stored, kCasOk) << name << " := " << text;
  }

  // Stores a function defined by an expression in "main".
  static void Function(const char* name, const char* parameters, const char* body) {
    int position = 0;
    ASSERT_EQ(TokStoreFunctionText("main", name, parameters, body, 0, &position), 0) << name;
  }

  // Runs work under a guard: the tree it returns in prefix form, or
  // "raised N". The pool is reset after a raise, as a command's guard does.
  template <class Work>
  static std::string Outcome(Work&& work) {
    std::string text;
    const CasErrorCode raised = cas::RunGuarded([&] {
      CasNode* tree = work();
      text = treetext::Text(tree);
      CasFreeTree(tree);
    });
    if (raised != kCasOk) {
      CasResetPool();
      return "raised " + std::to_string(raised);
    }
    return text;
  }

  // The command text parsed and evaluated.
  static std::string Eval(const std::string& text) {
    return Outcome([&] { return CasEvaluate(Parse(text)); });
  }

protected:
  cas::Engine engine_;
  cas::ParserServices previous_{};
};

}  // namespace symtest
