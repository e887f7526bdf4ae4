#pragma once
// The engine fixture with a runner that gives what the work showed, or
// "raise N" when it raised N, so a table of cases reads as text.

#include <string>

#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

class ShownOrRaisedTest : public EngineTest {
 protected:
  template <class Work>
  static std::string Run(Work&& work) {
    std::string shown;
    const CasErrorCode code = Raised([&] { shown = work(); });
    return code == kCasOk ? shown : "raise " + std::to_string(code);
  }
};
