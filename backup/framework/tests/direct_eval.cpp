// The direct numeric evaluator: its binding table, and its opcode table
// checked against the engine's own evaluation of the same trees at many
// points.
#include "backup/framework/bridge/app_direct_eval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"
#include "backup/algebra/kernel/tests/cas_service_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_guarded.h"
#include "backup/framework/tests/app_tree_fixture.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/shell/shell_break.h"

namespace {

CasName NameOf(const char* text) {
  CasName n{};
  for (int i = 0; i < 8 && text[i] != '\0'; ++i) n.bytes[i] = text[i];
  return n;
}

BcdReal R(const std::string& text) { return bcd_test::Value(text); }

double D(const BcdReal& x) { return BcdToDouble(x); }

class DirectEval : public apptest::AppTreeTest {
 protected:
  void SetUp() override {
    apptest::AppTreeTest::SetUp();
    AppClearBindings();
  }
  void TearDown() override {
    FreeKept();
    AppClearBindings();
    apptest::AppTreeTest::TearDown();
  }

  // Command text evaluated by the engine, then in its numeric form, as an
  // application tree; null when the engine has no handler yet for a
  // command in it (code 200 with its message).
  CasNode* Numeric(const std::string& text) {
    CasNode* exact = nullptr;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasErrorCode parseCode = kCasOk;
      CasNode* tree = CasParseInput(text.c_str(), nullptr, &parseCode);
      if (tree == nullptr) CasRaiseError(parseCode);
      exact = AppCopyTree(CasEvaluate(tree), AppHeapAllocate, AppHeapRelease);
    });
    CasAppResetPool();
    if (code == 200) return nullptr;
    EXPECT_EQ(code, 0) << text;
    return Keep(AppApproximateTree(exact));
  }
};

TEST_F(DirectEval, BindingTable) {
  BcdReal v{};
  EXPECT_EQ(AppLookupBinding(NameOf("x"), &v), 0);
  AppBindSlot(0, "x", R("2"));
  AppBindSlot(1, "y", R("3"));
  AppBindSlot(2, "longname", R("4"));
  EXPECT_EQ(AppLookupBinding(NameOf("x"), &v), 1);
  EXPECT_EQ(D(v), 2.0);
  EXPECT_EQ(AppLookupBinding(NameOf("y"), &v), 1);
  EXPECT_EQ(D(v), 3.0);
  EXPECT_EQ(AppLookupBinding(NameOf("longname"), &v), 1);
  EXPECT_EQ(D(v), 4.0);
  EXPECT_EQ(AppLookupBinding(NameOf("xy"), &v), 0);
  EXPECT_EQ(AppLookupBinding(NameOf("longnam"), &v), 0);

  // A freed slot is skipped, the ones after it still count.
  AppUnbindSlot(1);
  EXPECT_EQ(AppLookupBinding(NameOf("y"), &v), 0);
  EXPECT_EQ(AppLookupBinding(NameOf("longname"), &v), 1);
  // An empty name frees the slot too.
  AppBindSlot(0, "", R("9"));
  EXPECT_EQ(AppLookupBinding(NameOf("x"), &v), 0);

  // A slot whose name begins with '0' ends the table.
  AppBindSlot(0, "x", R("2"));
  AppBindSlot(1, "0", R("5"));
  EXPECT_EQ(AppLookupBinding(NameOf("x"), &v), 1);
  EXPECT_EQ(AppLookupBinding(NameOf("longname"), &v), 0);

  AppClearBindings();
  EXPECT_EQ(AppLookupBinding(NameOf("x"), &v), 0);
}

TEST_F(DirectEval, NamesAndUnknownNodes) {
  const CasNode* sum = Built("(+ x 1)");
  BcdReal v = AppDirectEvaluate(sum);
  EXPECT_EQ(BcdErrorCode(v), 4);
  AppBindSlot(0, "x", R("2"));
  v = AppDirectEvaluate(sum);
  EXPECT_EQ(BcdErrorCode(v), 0);
  EXPECT_EQ(D(v), 3.0);

  for (const char* prefix : {"\"s\"", "(list 1 2)", "(diff x x)", "(+ x \"s\")", "(* 2 (list x))"}) {
    EXPECT_EQ(BcdErrorCode(AppDirectEvaluate(Built(prefix))), 4) << prefix;
  }
  EXPECT_EQ(BcdErrorCode(AppDirectEvaluate(nullptr)), 4);
  // An arithmetic failure keeps the routine's own result: ln of a negative.
  AppBindSlot(0, "x", R("-2"));
  EXPECT_EQ(BcdErrorCode(AppDirectEvaluate(Built("(ln x)"))), 17);
}

// The opcodes the engine never leaves in an answer but display trees hold.
TEST_F(DirectEval, DisplayOpcodes) {
  AppBindSlot(0, "x", R("6"));
  struct Case {
    const char* prefix;
    double value;
  } cases[] = {
      {"(- x 2)", 4.0},         {"(/ x 4)", 1.5},          {"(neg x)", -6.0},       {"(#123 x)", 1.0 / 6.0},
      {"(#91 x 3)", 18.0},      {"(#122 1 x)", 1.0 / 6.0}, {"(sqrt (+ x 3))", 3.0}, {"(#181 r-2.5)", -2.0},
      {"(#183 r-2.5)", -0.5},   {"(signum (neg x))", -1.0}, {"(abs (neg x))", 6.0}, {"-7/2", -3.5},
      {"pi", M_PI},             {"e", M_E},
  };
  for (const Case& c : cases) {
    const BcdReal v = AppDirectEvaluate(Built(c.prefix));
    ASSERT_EQ(BcdErrorCode(v), 0) << c.prefix;
    EXPECT_NEAR(D(v), c.value, 1e-12 * (1 + std::fabs(c.value))) << c.prefix;
  }
}

TEST_F(DirectEval, IntegersOfManyBytes) {
  struct Case {
    const char* prefix;  // evaluated by the engine into one integer
    double value;
  } cases[] = {
      {"0", 0.0},
      {"255", 255.0},
      {"256", 256.0},
      {"(+ 65536 1)", 65537.0},
      {"(neg 65537)", -65537.0},
      {"(^ 2 100)", std::ldexp(1.0, 100)},
      {"(neg (^ 3 300))", -std::pow(3.0, 300)},
  };
  for (const Case& c : cases) {
    CasNode* integer = AppGuardedEvaluate(Built(c.prefix), AppHeapAllocate, AppHeapRelease);
    ASSERT_NE(integer, nullptr) << c.prefix;
    ASSERT_EQ(integer->opcode, kOpInteger) << c.prefix;
    const BcdReal v = AppDirectEvaluate(integer);
    AppFreeTree(integer, AppHeapRelease);
    ASSERT_EQ(BcdErrorCode(v), 0) << c.prefix;
    // Each byte's weight is rounded to 13 digits, so long integers come out
    // a few units in the 12th digit off.
    EXPECT_NEAR(D(v), c.value, 1e-11 * std::fabs(c.value)) << c.prefix;
  }
}

// The elementary functions against the C library at 13 digits.
TEST_F(DirectEval, ElementaryFunctions) {
  struct Case {
    const char* head;  // the opcode by number
    double (*f)(double);
    double low, high;
  } cases[] = {
      {"#21", std::sin, -6, 6},     {"#22", std::cos, -6, 6},       {"#23", std::tan, -1.4, 1.4},
      {"#24", std::asin, -1, 1}, {"#25", std::acos, -1, 1},   {"#26", std::atan, -9, 9},
      {"#27", std::sinh, -5, 5},   {"#28", std::cosh, -5, 5},     {"#29", std::tanh, -5, 5},
      {"#30", std::asinh, -9, 9}, {"#31", std::acosh, 1, 9}, {"#32", std::atanh, -0.99, 0.99},
      {"#18", std::exp, -9, 9},     {"#19", std::log, 0.01, 50},     {"#20", std::log10, 0.01, 50},
  };
  for (const Case& c : cases) {
    const CasNode* tree = Built(std::string("(") + c.head + " x)");
    ASSERT_EQ(tree->opcode == kOpName, false) << c.head;
    for (int i = 0; i <= 40; ++i) {
      const double p = c.low + (c.high - c.low) * i / 40.0;
      BcdReal x{};
      BcdFromDouble(p, x);
      AppBindSlot(0, "x", x);
      const BcdReal v = AppDirectEvaluate(tree);
      ASSERT_EQ(BcdErrorCode(v), 0) << c.head << " at " << p;
      const double want = c.f(BcdToDouble(x));
      EXPECT_NEAR(D(v), want, 2e-12 * (1 + std::fabs(want))) << c.head << " at " << p;
    }
  }
}

TEST_F(DirectEval, DegreeModeForTrigonometry) {
  AppBindSlot(0, "x", R("30"));
  CasSetAngleMode(0);
  EXPECT_NEAR(D(AppDirectEvaluate(Built("(sin x)"))), 0.5, 1e-12);
  CasSetAngleMode(1);
  EXPECT_NEAR(D(AppDirectEvaluate(Built("(sin x)"))), std::sin(30.0), 1e-12);
}

TEST_F(DirectEval, PendingBreakStopsAtOnce) {
  AppBindSlot(0, "x", R("1"));
  CasNode* tree = Built("(+ x 1)");
  SysBusyClockStart();
  shell::SetEscapeDown(true);
  const BcdReal v = AppDirectEvaluate(tree);
  shell::SetEscapeDown(false);
  SysBusyClockStop();
  EXPECT_EQ(BcdErrorCode(v), 1);
}

// The engine as the oracle: each expression's numeric form evaluated
// directly must agree with the engine's value at the same point.
TEST_F(DirectEval, AgreesWithTheEngine) {
  const char* texts[] = {
      "x^2+3*x-1", "sin(x)*cos(x)", "e^x/(1+x^2)", "ln(x^2+1)",     "sqrt(x^2+2)",     "tan(x/3)",
      "abs(x-1)",  "atan(x)+asin(x/10)", "sinh(x)-cosh(x/2)", "tanh(x)", "log(x^2+1)", "exp(x)-2^x",
      "x/7-1/3",   "-x+pi",       "1/(x-0.25)",  "acos(x/6)",     "asinh(x)+atanh(x/7)", "acosh(x^2+1)",
      "signum(x)*x^3", "3*x^(1/3)", "x^3-2*x+5", "(x+1)^2*(x-3)", "1/(x^2+1)", "x^(3/2)", "(2*x-1)/(x+4)",
      "x^5/120-x^3/6+x", "5^(x/2)", "(x^2+1)^(1/3)", "x^(-2)+x^(-1)", "pi*x^2", "e*x+1", "2/3*x-7/5",
  };
  const CasNode* name = Built("x");
  int compared = 0;
  for (const char* text : texts) {
    const CasNode* tree = Numeric(text);
    // Commands whose handlers the engine does not have yet join the
    // comparison as soon as they are built.
    if (tree == nullptr) continue;
    for (double p = -5.15; p < 5.2; p += 0.37) {
      BcdReal x{};
      BcdFromDouble(p, x);
      AppBindSlot(0, "x", x);
      const BcdReal direct = AppDirectEvaluate(tree);
      const BcdReal engine = AppGuardedValueAtReal(tree, name, x, 1);
      const bool engineFinite = BcdKindOf(engine) == BcdKind::Finite;
      const bool directFinite = BcdKindOf(direct) == BcdKind::Finite;
      if (!engineFinite) {
        EXPECT_FALSE(directFinite) << text << " at " << p << ": engine has no real value, direct gave " << D(direct);
        continue;
      }
      ASSERT_TRUE(directFinite) << text << " at " << p << " direct kind " << int(BcdKindOf(direct)) << " code "
                                << BcdErrorCode(direct);
      const double a = D(direct);
      const double b = D(engine);
      EXPECT_NEAR(a, b, 1e-10 * (1 + std::fabs(b))) << text << " at " << p;
      ++compared;
    }
  }
  EXPECT_GT(compared, 300);
}

}  // namespace
