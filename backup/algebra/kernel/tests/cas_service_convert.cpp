// Result trees to decimal numbers and back: one table row per kind of
// result, through every conversion the service entry points share.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/simplify/cas_simplify_flags.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using bcd_test::Describe;
using bcd_test::Matches;

// "" means "no value" (truth 0) or "value not checked" (non-zero code).
struct ConvertCase {
  // In this notation r marks a decimal real and a bare number is exact, which decides the outcome:
  // r2.5 converts, while 7 gives 65 everywhere.
  const char* tree;
  const char* truth;      // CasResultToBcdTruth
  CasErrorCode complexCode;
  const char* complexRe;  // CasNodeToBcdComplex real part (imaginary part checked separately)
  // On code 0 the value must equal complexRe, so it has no column of its own.
  CasErrorCode realCode;  // CasResultToBcdReal
  // This conversion accepts more than the real one: (c r1.5 0) gives 1.5 here and code 17 there.
  CasErrorCode valueCode; // CasResultToRealValue
  const char* value;
  // Being an element is separate from being convertible: err16 counts as both real and complex
  // although the three coded conversions return 16, and inf0 counts as real but not complex.
  int isReal;
  int isComplex;
};

// The rows worth most care are those where the conversions disagree. An infinity with a complex
// direction is resolved only by CasResultToRealValue, which takes the sign of the real part: (inf
// (c r-2 0)) gives -inf and (inf (c r3 0)) gives +inf. With a non-zero imaginary part, as in (inf
// (c r3 r1)), it returns 17.
const ConvertCase kCases[] = {
    {"r2.5", "", 0, "2.5", 0, 0, "2.5", 1, 1},
    {"(c r1.5 r-2)", "", 0, "1.5", 17, 17, "", 0, 1},
    {"(c r1.5 0)", "", 65, "", 17, 0, "1.5", 0, 1},
    {"(c 1 r2)", "", 65, "", 17, 17, "", 0, 0},
    {"7", "", 65, "", 65, 65, "", 0, 0},
    {"inf1", "+inf", 0, "+inf", 0, 0, "+inf", 1, 1},
    {"inf-1", "-inf", 0, "-inf", 0, 0, "-inf", 1, 1},
    {"inf0", "undef", 0, "undef", 0, 0, "undef", 1, 0},
    {"(inf (c r-2 0))", "", 65, "", 65, 0, "-inf", 0, 0},
    {"(inf (c r3 0))", "", 65, "", 65, 0, "+inf", 0, 0},
    {"(inf (c r3 r1))", "", 65, "", 65, 17, "", 0, 0},
    {"err246", "true", 0, "true", 0, 0, "true", 1, 1},
    {"err247", "false", 0, "false", 0, 0, "false", 1, 1},
    {"err18", "false", 0, "false", 0, 0, "false", 1, 1},
    {"err201", "undef", 0, "undef", 0, 0, "undef", 1, 1},
    {"err16", "undef", 16, "", 16, 16, "", 1, 1},
    {"(#212)", "true", 0, "true", 0, 0, "true", 1, 1},
    {"(#211)", "false", 0, "false", 0, 0, "false", 1, 1},
    {"(#83)", "false", 0, "false", 0, 0, "false", 1, 1},
    {"(#85)", "undef", 0, "undef", 0, 0, "undef", 1, 1},
    {"(< 1 2)", "true", 0, "true", 0, 0, "true", 1, 1},
    {"(< x 2)", "", 65, "", 65, 43, "", 0, 0},
    {"(#33 r2.5)", "", 65, "", 65, 0, "undef", 0, 0},
    {"(sin x)", "", 65, "", 65, 65, "", 0, 0},
    {"(diff (^ x 2) x)", "", 65, "", 65, 27, "", 0, 0},
    {"(list r1 r2)", "", 65, "", 65, 65, "", 0, 0},
    {"\"abc\"", "", 65, "", 65, 65, "", 0, 0},
};

class ServiceConvertTest : public EngineTest {};

TEST_F(ServiceConvertTest, EveryConversionByKindOfResult) {
  for (const ConvertCase& c : kCases) {
    SCOPED_TRACE(c.tree);
    // One tree serves all conversions of the row, so the later checks rely on the earlier calls
    // leaving it intact.
    CasNode* tree = treetext::Tree(c.tree);

    BcdReal truth{};
    const int hasTruth = CasResultToBcdTruth(tree, &truth);
    // An empty truth column stands for the answer 0, meaning that the tree has no such value.
    EXPECT_EQ(hasTruth, *c.truth != 0 ? 1 : 0);
    if (hasTruth) {
      EXPECT_TRUE(Matches(truth, c.truth)) << Describe(truth);
    }

    BcdComplex z{};
    EXPECT_EQ(CasNodeToBcdComplex(tree, &z), c.complexCode);
    if (c.complexCode == 0) {
      EXPECT_TRUE(Matches(z.re, c.complexRe)) << Describe(z.re);
      // Only a complex node may carry an imaginary part; for the rest, infinities and truth values
      // included, it must be set to 0.
      if (tree->opcode != kOpComplex) {
        EXPECT_TRUE(Matches(z.im, "0")) << Describe(z.im);
      }
    }

    BcdReal real{};
    EXPECT_EQ(CasResultToBcdReal(tree, &real), c.realCode);
    if (c.realCode == 0) {
      // Compared with the complex column on purpose: where both conversions succeed they must
      // agree.
      EXPECT_TRUE(Matches(real, c.complexRe)) << Describe(real);
    }

    BcdReal value{};
    EXPECT_EQ(CasResultToRealValue(tree, &value), c.valueCode);
    if (c.valueCode == 0) {
      EXPECT_TRUE(Matches(value, c.value)) << Describe(value);
    }

    EXPECT_EQ(CasIsRealElement(tree), c.isReal);
    EXPECT_EQ(CasIsComplexElement(tree), c.isComplex);
  }
}

// The table looks only at the real part of a complex node, so the imaginary part is checked here.
TEST_F(ServiceConvertTest, ComplexPartsBothCarried) {
  CasNode* tree = treetext::Tree("(c r1.5 r-2)");
  BcdComplex z{};
  ASSERT_EQ(CasNodeToBcdComplex(tree, &z), 0);
  EXPECT_TRUE(Matches(z.re, "1.5"));
  EXPECT_TRUE(Matches(z.im, "-2"));
}

TEST_F(ServiceConvertTest, TruthExAlsoTakesFactorialOfReal) {
  BcdReal value{};
  // The plain truth conversion refuses this tree, as its table row shows. The extended one answers
  // undef for the factorial of a decimal real but still refuses that of the exact 5.
  EXPECT_EQ(CasResultToBcdTruthEx(treetext::Tree("(#33 r2.5)"), &value), 1);
  EXPECT_TRUE(Matches(value, "undef"));
  EXPECT_EQ(CasResultToBcdTruthEx(treetext::Tree("(#33 5)"), &value), 0);
  EXPECT_EQ(CasResultToBcdTruthEx(treetext::Tree("err247"), &value), 1);
  EXPECT_TRUE(Matches(value, "false"));
}

struct FromBcdCase {
  const char* value;
  std::uint8_t opcode;  // 0: null expected
  CasErrorCode code;
};

TEST_F(ServiceConvertTest, NodeFromBcdByKind) {
  // Error values yield no node but a code, and the number is not always kept: err16 and err17 give
  // 16 and 17, while err31 gives 33.
  const FromBcdCase cases[] = {
      {"true", kOpTrue, 0},     {"false", kOpFalse, 0},         {"+inf", kOpInfinity, 0},
      {"-inf", kOpInfinity, 0}, {"undef", kOpUndefined, 0},     {"-12.5", kOpReal, 0},
      {"err16", 0, 16},         {"err31", 0, 33},               {"err17", 0, 17},
  };
  for (const FromBcdCase& c : cases) {
    SCOPED_TRACE(c.value);
    CasErrorCode code = 99;
    const BcdReal x = bcd_test::Value(c.value);
    CasNode* node = CasNodeFromBcd(x, &code);
    EXPECT_EQ(code, c.code);
    // A null node and a non-zero code must come together, so callers may test either.
    if (c.opcode == 0) {
      EXPECT_EQ(node, nullptr);
      continue;
    }
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->opcode, c.opcode);
    // Back through the conversions: the same value.
    BcdReal back{};
    // A plain real has no truth value, so it must go back through the real conversion; the other
    // kinds go through the truth conversion.
    if (c.opcode == kOpReal) {
      EXPECT_EQ(CasResultToBcdReal(node, &back), 0);
    } else {
      EXPECT_EQ(CasResultToBcdTruth(node, &back), 1);
    }
    EXPECT_TRUE(Matches(back, c.value)) << Describe(back);
  }
}

}  // namespace

namespace {

class ServiceStateTest : public EngineTest {};

TEST_F(ServiceStateTest, ResetClearsPerCommandFlagsAndRestartsNumbering) {
  // Every flag and counter is first moved away from its reset value, so the checks below cannot
  // pass by chance.
  CasSetFactorActive(1);
  CasSetExpandFlag();
  engine.productSortMode = 2;
  engine.displayAssist = 1;
  CasSetConstCounter(7);
  CasSetConstnCounter(4);
  CasResetCommandState();
  EXPECT_EQ(CasIsFactorActive(), 0);
  EXPECT_EQ(CasIsExpandInProgress(), 0);
  EXPECT_EQ(engine.productSortMode, 0);
  EXPECT_EQ(engine.displayAssist, 0);
  // The counters restart at 1, not at 0.
  EXPECT_EQ(CasGetConstCounter(), 1);
  EXPECT_EQ(CasGetConstnCounter(), 1);
}

TEST_F(ServiceStateTest, AssistCommandSwitchesParserDisplayAndSetting) {
  CasEnableAssistMode();
  // Assist mode is turned off and the algebra parser chosen first, so the single start call has
  // something to change.
  CasSetAssistMode(0);
  CasSetParserVariant(kCasParseAlgebra);
  CasSetConstCounter(3);
  CasStartAssistCommand();
  EXPECT_EQ(CasGetConstCounter(), 1);
  EXPECT_EQ(CasGetParserVariant(), kCasParseAssistant);
  EXPECT_EQ(CasDisplayAssist(), 1);
  EXPECT_EQ(CasIsAssistMode(), 1);
  // The start call leaves the mode and the parser switched, so the test puts both back itself.
  CasSetAssistMode(0);
  CasSetParserVariant(kCasParseAlgebra);
}

TEST_F(ServiceStateTest, AppPoolResetsWipeEveryBlock) {
  // The leaf is dropped because only its pool bytes matter; after the reset a pointer to it would
  // be dangling.
  CasNewRealLeaf(bcd_test::Value("1"));
  ASSERT_GT(cas::PoolBytesInUse(), 0u);
  CasAppResetPool();
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
  CasNewRealLeaf(bcd_test::Value("1"));
  // Both resets must bring the bytes in use to 0, so that count cannot tell which of the two was
  // called.
  CasAppResetPoolNoClear();
  EXPECT_EQ(cas::PoolBytesInUse(), 0u);
}

}  // namespace
