// Work tExpand leaves out: a sine or cosine of a name without a stored
// value goes through powers of e and comes back node for node, so it is
// left as it is. Every node the test accepts, in every setting the
// arithmetic reads, must be what the full step gives back; stored names
// (a number, another name, a sum) take the full step.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite_internal.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/tests/cas_symbols_fixture.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

namespace {

using treetext::Text;
using treetext::Tree;

class TrigExpandSkip : public symtest::SymbolTest {
 protected:
  void SetUp() override {
    SymbolTest::SetUp();
    Store("v", "2");
    Store("w", "z");
    Store("s", "t+1");
  }
};

// The settings: angle unit, Real/Complex (with non-real results admitted
// in Complex), Decimal mode, the decimal command, approximate arithmetic.
struct ExpandSetting {
  int angle;
  int complex;
  int decimal;
  int decimalCommand;
  bool approx;
};

TEST_F(TrigExpandSkip, AcceptedSinesAndCosinesAreFixedPointsOfTheFullStep) {
  const ExpandSetting settings[] = {
      {1, 1, 0, 0, false}, {0, 1, 0, 0, false}, {1, 2, 0, 0, false}, {0, 2, 0, 0, false},
      {1, 1, 1, 0, false}, {1, 1, 0, 1, false}, {1, 2, 0, 0, true},
  };
  struct Argument {
    const char* text;
    bool accepted;
    bool evaluatedCosineAccepted;  // cos(-x) evaluates to cos(x)
  };
  const Argument arguments[] = {
      {"x", true, true},          {"y", true, true},        {"abc", true, true},       {"v", false, false},
      {"w", false, false},        {"s", false, false},      {"(* 2 x)", false, false}, {"(* -1 x)", false, true},
      {"(+ x 1)", false, false},  {"(* 1/2 x)", false, false}, {"(^ x 2)", false, false}, {"pi", false, false},
      {"3", false, false},
  };
  int accepted = 0;
  for (const ExpandSetting& setting : settings) {
    for (const char* f : {"sin", "cos"}) {
      for (const Argument& u : arguments) {
        for (bool evaluated : {false, true}) {
          const std::string text = std::string("(") + f + " " + u.text + ")";
          ASSERT_EQ(cas::RunGuarded([&] {
                      cas::ModeScope mode;
                      mode.AngleMode(setting.angle).ComplexMode(setting.complex).ComplexAllowed(
                          setting.complex == 2 ? 1 : 0);
                      CasSetDecimalMode(setting.decimal);
                      CasSetDecimalCommand(setting.decimalCommand);
                      if (setting.approx) CasSetApproxArith();
                      CasNode* node = Tree(text);
                      if (evaluated) node = CasEvaluate(node);
                      // As tExpand hands a sine or cosine over: its argument
                      // expanded (which looks a name's value up).
                      if (node->opcode == kOpSin || node->opcode == kOpCos)
                        node->u.links.first = CasExpand(node->u.links.first);
                      const bool skip = cas::trigrw::IsSineOrCosineOfUnknown(node);
                      const bool cosine = std::string(f) == "cos";
                      EXPECT_EQ(skip, evaluated && cosine ? u.evaluatedCosineAccepted : u.accepted) << text << (evaluated ? " evaluated to " : " as ") << Text(node)
                                                  << " angle " << setting.angle << " mode " << setting.complex;
                      if (skip) {
                        ++accepted;
                        CasNode* full = cas::trigrw::SineOrCosineThroughE(CasCopyTree(node), false);
                        EXPECT_TRUE(cas::trigrw::IdenticalTrees(node, full))
                            << text << " angle " << setting.angle << " mode " << setting.complex << " decimal "
                            << setting.decimal << "/" << setting.decimalCommand << " approx " << setting.approx
                            << "\n  in   " << Text(node) << "\n  full " << Text(full);
                        CasFreeTree(full);
                      }
                      CasFreeTree(node);
                      CasClearApproxArith();
                      CasSetDecimalCommand(0);
                      CasSetDecimalMode(0);
                    }),
                    kCasOk)
              << text;
        }
      }
    }
  }
  EXPECT_EQ(accepted, 7 * (2 * 3 * 2 + 1));
}

// Nodes with flags, tangents, and Assistant mode take the full step.
TEST_F(TrigExpandSkip, FlaggedNodesTangentsAndAssistantModeAreRefused) {
  ASSERT_EQ(cas::RunGuarded([&] {
              CasNode* sine = Tree("(sin x)");
              EXPECT_TRUE(cas::trigrw::IsSineOrCosineOfUnknown(sine));
              for (std::uint8_t flag : {kCasFlagFinal, kCasFlagReevaluate, kCasFlagKeepShape}) {
                sine->flags = flag;
                EXPECT_FALSE(cas::trigrw::IsSineOrCosineOfUnknown(sine)) << "node flag " << int{flag};
                sine->flags = 0;
                sine->u.links.first->flags = flag;
                EXPECT_FALSE(cas::trigrw::IsSineOrCosineOfUnknown(sine)) << "name flag " << int{flag};
                sine->u.links.first->flags = 0;
              }
              CasNode* tangent = Tree("(tan x)");
              EXPECT_FALSE(cas::trigrw::IsSineOrCosineOfUnknown(tangent));
              CasEnableAssistMode();
              {
                cas::ModeScope mode;
                mode.AssistMode(1);
                EXPECT_FALSE(cas::trigrw::IsSineOrCosineOfUnknown(sine)) << "in Assistant mode";
              }
              CasDisableAssistMode();
              CasFreeTree(sine);
              CasFreeTree(tangent);
            }),
            kCasOk);
}

}  // namespace
