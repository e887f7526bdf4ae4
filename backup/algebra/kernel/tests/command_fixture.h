#pragma once
// A fresh memory store and engine per test of the command driver, in Real
// angle and complex modes with exact results, and plain text made into the
// tokens the driver reads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace commandtest {

// The token form the tokeniser makes of plain text; a text it refuses is
// handed on as it is, so the driver's own checks see it.
inline std::string Tokens(const std::string& text) {
  std::vector<char> out(kTokLineBytes);
  if (TokTextToTokens(text.c_str(), out.data(), nullptr, nullptr) != 0) return text;
  return out.data();
}

class CommandTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(McsInitArena(), 0);
    arena_ = McsArenaBase();
    SysDefaultSetupFlags();
    CasSetAngleMode(1);
    CasSetComplexMode(1);
    CasSetDecimalMode(0);
  }
  void TearDown() override {
    CasClearProtectedNames();
    McsFreeArena(arena_);
    McsSetArenaBase(nullptr);
    EngineTest::TearDown();
  }

  McsArena* arena_ = nullptr;
};

}  // namespace commandtest
