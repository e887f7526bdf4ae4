// The trigonometric and hyperbolic handlers: exact values against the
// oracle's vectors, symmetries and half periods, compositions with the
// inverse functions, the real domain, decimal arguments, matrices, and the
// shared helpers (periodic arguments of constn, merged pairs, tan as a
// quotient).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "backup/algebra/calculus/constants/cas_integer_constants.h"
#include "backup/algebra/functions/trig/cas_hyperbolic.h"
#include "backup/algebra/functions/trig/cas_tan_to_sin_cos.h"
#include "backup/algebra/functions/trig/cas_trig.h"
#include "backup/algebra/functions/trig/cas_trig_exact.h"
#include "backup/algebra/functions/trig/cas_trig_inverse.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/number_nodes.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/trig/cas_trig_integer_constants.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Failures reach these tests in two forms that print differently: "raise 156" means the call was
// cut short by a raised engine error, while "err17" means a tree came back holding an error node.
// One string comparison therefore covers both kinds of failure as well as the ordinary result.
class Trig : public EngineTest {
 protected:
  template <class Work>
  static std::string Run(Work&& work) {
    std::string shown;
    // `shown` is assigned only if work() returns, so after a raise the code is the only thing
    // worth printing.
    const CasErrorCode code = Raised([&] { shown = work(); });
    return code == kCasOk ? shown : "raise " + std::to_string(code);
  }
  // The printed result of evaluating a tree written in prefix form.
  static std::string Eval(const std::string& text) {
    // The tree is built inside the guarded call too, so an error raised while reading the prefix
    // text also ends up as "raise N".
    return Run([&] { return Text(CasEvaluate(Tree(text))); });
  }
  // The numeric value of the evaluated tree, approximated.
  static long double Approx(const std::string& text) {
    long double value = std::nanl("");
    Raised([&] {
      CasNode* result = CasApproximate(CasEvaluate(Tree(text)));
      value = numtest::Value(result).real();
    });
    return value;
  }
};

// Tells a closed form from one that still holds a trigonometric or hyperbolic node at any depth.
// The sweep counts on the opcodes of the family lying in one unbroken run from kOpSin to kOpAtanh;
// a function numbered outside that run would go unnoticed and pass as closed.
bool HasFunction(const CasNode* x) {
  for (std::uint8_t op = kOpSin; op <= kOpAtanh; ++op)
    if (CasTreeHasOpcode(x, op)) return true;
  return false;
}

TEST_F(Trig, ExactValuesMatchTheOracle) {
  // The path starts from the source directory given at build time, so the vectors are found
  // whatever directory the test runs in.
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR "/backup/algebra/functions/tests/data/trig_exact_vectors.txt"));
  ASSERT_TRUE(in.good());
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line);
    // A row reads "function argument = kind expected tolerance". The argument may hold blanks, so
    // it is cut out between the first blank and " = ": for a line beginning "sin (* 1/6 pi) = ",
    // space is 3 and eq is 14, and the 10 characters between them are "(* 1/6 pi)".
    const std::size_t eq = line.find(" = ");
    ASSERT_NE(eq, std::string::npos);
    const std::size_t space = line.find(' ');
    const std::string function = line.substr(0, space);
    const std::string argument = line.substr(space + 1, eq - space - 1);
    std::istringstream fields(line.substr(eq + 3));
    std::string kind;
    long double expected = 0, tolerance = 0;
    fields >> kind >> expected >> tolerance;
    const std::string tree = "(" + function + " " + argument + ")";
    // A return inside this lambda leaves only the lambda, so the code check and the row count
    // below still happen for the infinity and closed kinds.
    const CasErrorCode code = Raised([&] {
      CasNode* result = CasEvaluate(Tree(tree));
      if (kind == "infinity") {
        EXPECT_TRUE(CasIsUnsignedInfinity(result)) << Text(result);
        CasFreeTree(result);
        return;
      }
      // A closed form is read directly from the evaluated tree, without CasApproximate, so its
      // value is not limited by the engine's decimal digits and the row can set its own tolerance.
      if (kind == "closed") {
        EXPECT_FALSE(HasFunction(result)) << Text(result);
        const long double value = numtest::Value(result).real();
        // The bound grows with the expected value: it is the row's tolerance itself when 0 is
        // expected and four times that when 3 is expected. Values near zero are thus compared
        // absolutely and large ones relatively.
        EXPECT_NEAR(static_cast<double>(value), static_cast<double>(expected),
                    static_cast<double>(tolerance * (1 + std::fabs(expected))))
            << Text(result);
        CasFreeTree(result);
        return;
      }
      // An open form keeps its meaning: its 13-digit value matches.
      CasNode* approximate = CasApproximate(result);
      const long double value = numtest::Value(approximate).real();
      EXPECT_NEAR(static_cast<double>(value), static_cast<double>(expected), 1e-11 * (1 + std::fabs(expected)))
          << Text(approximate);
      // Only the approximation is freed here, because `result` was handed to CasApproximate and
      // must not be touched afterwards.
      CasFreeTree(approximate);
    });
    EXPECT_EQ(code, kCasOk);
    ++rows;
  }
  // Without a lower bound, a vector file that had lost its rows would let the test pass with
  // nothing compared.
  EXPECT_GT(rows, 500);
}

// The coefficient of pi is moved by whole turns of 2 until it is close to zero: 7/6 - 2 = -5/6,
// -5/4 + 2 = 3/4, 13/6 - 2 = 1/6. An odd multiple such as 3 pi ends at pi, and -2 pi ends at 0.
TEST_F(Trig, ReductionOfPiMultiples) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"(* 7/6 pi)", "(* -5/6 pi)"}, {"(* 5/4 pi)", "(* -3/4 pi)"}, {"(* -5/4 pi)", "(* 3/4 pi)"},
      {"(* 3 pi)", "pi"},           {"(* -2 pi)", "0"},            {"(* 13/6 pi)", "(* 1/6 pi)"},
      {"(* 1/7 pi)", "(* 1/7 pi)"}, {"pi", "pi"},                  {"0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    EXPECT_EQ(Run([&] {
                CasNode* slot = Tree(c.before);
                // The return value says whether the operand is a rational multiple of pi, not
                // whether it changed: 1/7 pi, pi and 0 give 1 although they stay as they are. The
                // slot is passed by address because the tree in it may be replaced, so the text is
                // taken from the slot afterwards.
                EXPECT_EQ(CasReducePiMultiple(&slot), 1);
                return Text(slot);
              }),
              c.after);
  }
  EXPECT_EQ(Run([] {
              // An operand without pi gives 0 and stays in the slot untouched.
              CasNode* slot = Tree("(* 2 x)");
              return std::to_string(CasReducePiMultiple(&slot)) + " " + Text(slot);
            }),
            "0 (* 2 x)");
  EXPECT_EQ(Run([] { return Text(CasSinExactValue(Tree("(sin 1 2)"))); }), "raise 156");
}

// These cases go through the full evaluator, so they check the handlers together with the
// simplification around them. For sin(15/7 pi) the turn comes off first, 15/7 - 2 = 1/7, and since
// 1/7 pi is given no closed value the sine itself remains. Infinite operands of sin and cos give
// err201, whereas sinh and cosh have limits there. A list is mapped element by element.
TEST_F(Trig, SymmetriesAndHalfPeriods) {
  struct Case {
    const char* input;
    const char* output;
  } cases[] = {
      {"(sin (neg x))", "(* -1 (sin x))"},
      {"(cos (neg x))", "(cos x)"},
      {"(tan (neg x))", "(* -1 (tan x))"},
      {"(sinh (neg x))", "(* -1 (sinh x))"},
      {"(cosh (neg x))", "(cosh x)"},
      {"(sin (+ x pi))", "(* -1 (sin x))"},
      {"(sin (+ x (* 1/2 pi)))", "(cos x)"},
      {"(cos (- x (* 1/2 pi)))", "(sin x)"},
      {"(cos (+ x pi))", "(* -1 (cos x))"},
      {"(sin (+ x (* 2 pi)))", "(sin x)"},
      {"(cos (+ x (* 2 pi)))", "(cos x)"},
      {"(cos (acos y))", "y"},
      {"(tan (atan y))", "y"},
      {"(sinh (#30 y))", "y"},
      {"(sin (* 1/7 pi))", "(sin (* 1/7 pi))"},
      {"(sin (* 15/7 pi))", "(sin (* 1/7 pi))"},
      {"(sin inf1)", "err201"},
      {"(cos inf-1)", "err201"},
      {"(sinh 0)", "0"},
      {"(cosh 0)", "1"},
      {"(cosh inf-1)", "inf1"},
      {"(sinh inf-1)", "inf-1"},
      {"(sin \"s\")", "err2"},
      {"(sin (list 0 pi))", "(list 0 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Eval(c.input), c.output);
  }
}

TEST_F(Trig, HandlerSeesItsOperandAsGiven) {
  // The inverse shortcut needs no domain check: in Real mode arcsin 5 alone
  // is refused, but sin of the unevaluated node is 5.
  EXPECT_EQ(Run([] { return Text(CasEvalSin(Tree("(sin (asin 5))"))); }), "5");
  EXPECT_EQ(Eval("(asin 5)"), "err17");
  // Operands of the wrong kind give error nodes, while a node with the wrong head or the wrong
  // number of operands, as in the last two checks, raises 156.
  EXPECT_EQ(Run([] { return Text(CasEvalSin(Tree("(sin (< x 1))"))); }), "err43");
  EXPECT_EQ(Run([] { return Text(CasEvalCos(Tree("(cos (and x y))"))); }), "err2");
  EXPECT_EQ(Run([] { return Text(CasEvalSin(Tree("(cos x)"))); }), "raise 156");
  EXPECT_EQ(Run([] { return Text(CasEvalArcTan(Tree("(atan x y)"))); }), "raise 156");
}

TEST_F(Trig, TangentOfAHalfPeriodSum) {
  // tan(x + pi/2) = -1/tan(x); tan(x + pi) = tan(x).
  EXPECT_EQ(Eval("(tan (+ x pi))"), "(tan x)");
  // Only the pieces tan(x) and -1 are looked for, so the test does not depend on how the quotient
  // is laid out.
  const std::string shifted = Eval("(tan (+ x (* 1/2 pi)))");
  EXPECT_NE(shifted.find("(tan x)"), std::string::npos) << shifted;
  EXPECT_NE(shifted.find("-1"), std::string::npos) << shifted;
}

TEST_F(Trig, AssistantModeKeepsHalfPeriodSums) {
  // The handler takes nothing but the tree, so the mode has to be set globally before the call.
  // With it on, sin(x + pi) comes back unchanged, where SymmetriesAndHalfPeriods expects -sin(x).
  CasEnableAssistMode();
  ASSERT_EQ(Raised([] { CasSetAssistMode(1); }), kCasOk);
  EXPECT_EQ(Run([] { return Text(CasEvalSin(Tree("(sin (+ x pi))"))); }), "(sin (+ x pi))");
  // The mode is put back by hand in the reverse order of setting it: first the value, then the
  // enabling.
  ASSERT_EQ(Raised([] { CasSetAssistMode(0); }), kCasOk);
  CasDisableAssistMode();
}

// The inverse gives back the equivalent angle inside its own range, not the original argument. For
// asin(sin 5), 5 - 2 pi is about -1.28, which lies within -pi/2 to pi/2; for acos(cos 4), 2 pi - 4
// is about 2.28, within 0 to pi. The reciprocal case uses 1/tan(1) = tan(pi/2 - 1).
TEST_F(Trig, InverseOfADirectFunctionIsReducedIntoItsRange) {
  const long double pi = 3.14159265358979323846L;
  struct Case {
    const char* input;
    long double value;
  } cases[] = {
      {"(asin (sin 3))", pi - 3},     {"(asin (sin 5))", 5 - 2 * pi}, {"(asin (sin -3))", 3 - pi},
      {"(acos (cos 4))", 2 * pi - 4}, {"(acos (cos -1))", 1},         {"(atan (tan 2))", 2 - pi},
      {"(atan (^ (tan 1) -1))", pi / 2 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::string shown;
    long double value = 0;
    ASSERT_EQ(Raised([&] {
                CasNode* result = CasEvaluate(Tree(c.input));
                shown = Text(result);
                value = numtest::Value(result).real();
              }),
              kCasOk);
    // Searching for the short names also catches asin, acos and atan, so neither half of the
    // composition may survive.
    EXPECT_FALSE(shown.find("sin") != std::string::npos || shown.find("cos") != std::string::npos ||
                 shown.find("tan") != std::string::npos)
        << shown;
    // A bound this tight can be asked because the value is computed from the exact tree of pi and
    // integers, with no approximation step before it.
    EXPECT_NEAR(static_cast<double>(value), static_cast<double>(c.value), 1e-15) << shown;
  }
}

// Outside the real domain an exact operand and a decimal one are refused alike with err17, as
// asin(2) and asin(r2) show. The ends of the domain still count: acosh(1) is 0, and atanh(1) and
// atanh(-1) are signed infinities. The pairs with <cmath> further down show that #30, #31 and #32
// are asinh, acosh and atanh.
TEST_F(Trig, RealDomainAndDecimalArguments) {
  struct Case {
    const char* input;
    const char* output;
  } cases[] = {
      {"(asin 2)", "err17"},     {"(acos -3/2)", "err17"},  {"(#32 2)", "err17"},      {"(#31 0)", "err17"},
      {"(#31 1)", "0"},          {"(#32 1)", "inf1"},       {"(#32 -1)", "inf-1"},     {"(#30 inf0)", "err201"},
      {"(atan inf0)", "err201"}, {"(asin r2)", "err17"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Eval(c.input), c.output);
  }
  struct Numeric {
    const char* input;
    double value;
  } numeric[] = {
      {"(sin r0.5)", std::sin(0.5)},     {"(cos r0.5)", std::cos(0.5)},    {"(tan r0.5)", std::tan(0.5)},
      {"(asin r0.5)", std::asin(0.5)},   {"(acos r0.25)", std::acos(0.25)}, {"(atan r3)", std::atan(3.0)},
      {"(sinh r1.5)", std::sinh(1.5)},   {"(cosh r1.5)", std::cosh(1.5)},  {"(tanh r1.5)", std::tanh(1.5)},
      {"(#30 r2)", std::asinh(2.0)},     {"(#31 r2)", std::acosh(2.0)},    {"(#32 r0.5)", std::atanh(0.5)},
  };
  for (const Numeric& c : numeric) {
    SCOPED_TRACE(c.input);
    std::string shown;
    long double value = 0;
    ASSERT_EQ(Raised([&] {
                CasNode* result = CasEvaluate(Tree(c.input));
                shown = Text(result);
                // A decimal operand must yield a single decimal leaf, so a result left partly
                // symbolic fails even if its value is right.
                EXPECT_EQ(result->opcode, kOpReal);
                value = numtest::Value(result).real();
              }),
              kCasOk);
    EXPECT_NEAR(static_cast<double>(value), c.value, 1e-12 * (1 + std::fabs(c.value))) << shown;
  }
  // The library's domain limit becomes an error node.
  EXPECT_EQ(Eval("(sin r1000000000000)"), "err16");
}

// Both columns are evaluated and then compared as text, so the right one may be written in any
// equivalent order. For asinh(sinh(1 + 2i)) the imaginary part 2 is beyond pi/2; since sinh(pi i -
// z) = sinh(z), the result is pi i - z = -1 + (pi - 2)i.
TEST_F(Trig, ComplexModeValuesOffTheRealDomain) {
  CasSetComplexAllowed(1);
  struct Case {
    const char* input;
    const char* same;
  } cases[] = {
      {"(#31 0)", "(* 1/2 pi (c 0 1))"},
      {"(#31 -1)", "(* pi (c 0 1))"},
      {"(asin 2)", "(asin 2)"},
      {"(asin (* 3 i))", "(* i (#30 3))"},
      {"(acos (* 3 i))", "(+ (* 1/2 pi) (* -1 i (#30 3)))"},
      {"(#30 (* 2 i))", "(* i (asin 2))"},
      {"(acos (cos (* 2 i)))", "(* 2 i)"},
      {"(acos (cos (* -2 i)))", "(* 2 i)"},
      {"(#30 (sinh (+ 1 (* 2 i))))", "(+ -1 (* i (- pi 2)))"},
      {"(#31 (cosh 3))", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Eval(c.input), Eval(c.same));
  }
  CasSetComplexAllowed(0);
}

// These rest on sin(iy) = i sinh(y) and cos(iy) = cosh(y), with their mirror images for sinh and
// cosh. The complex switch is not turned on for them.
TEST_F(Trig, ImaginaryArgumentsTurnIntoTheOtherFamily) {
  EXPECT_EQ(Eval("(sin (* 3 i))"), "(* (c 0 1) (sinh 3))");
  EXPECT_EQ(Eval("(cos (* 3 i))"), "(cosh 3)");
  EXPECT_EQ(Eval("(sinh (* 2 i))"), "(* (c 0 1) (sin 2))");
  EXPECT_EQ(Eval("(cosh (* 2 i))"), "(cos 2)");
}

TEST_F(Trig, SymbolicCompositions) {
  EXPECT_EQ(Eval("(cos (asin x))"), Eval("(^ (- 1 (^ x 2)) 1/2)"));
  EXPECT_EQ(Eval("(tan (asin x))"), Eval("(/ x (^ (- 1 (^ x 2)) 1/2))"));
  EXPECT_EQ(Eval("(sin (atan x))"), Eval("(/ x (^ (+ 1 (^ x 2)) 1/2))"));
  // The two roots are kept apart because their product is not sqrt(x^2 - 1) everywhere: at x = -2
  // it is (i sqrt 3)(i) = -sqrt 3, while sqrt(x^2 - 1) gives +sqrt 3.
  EXPECT_EQ(Eval("(tanh (#31 x))"), Eval("(/ (* (^ (- x 1) 1/2) (^ (+ x 1) 1/2)) x)"));
  EXPECT_EQ(Eval("(acos (neg x))"), Eval("(- pi (acos x))"));
}

// A pair merges only if both functions have the same argument and their product is again one
// function of the family. sin(x)/cos(y) fails the first condition, sin(x) cos(x) the second, and a
// sum is not a product at all.
TEST_F(Trig, MergedPairs) {
  struct Case {
    const char* input;
    const char* output;
  } cases[] = {
      {"(* (sin x) (^ (cos x) -1))", "(tan x)"},      {"(* (sin x) (^ (tan x) -1))", "(cos x)"},
      {"(* (cos x) (tan x))", "(sin x)"},             {"(* (sinh x) (^ (cosh x) -1))", "(tanh x)"},
      {"(* (cosh x) (tanh x))", "(sinh x)"},          {"(* (sin x) (^ (cos y) -1))", "unmerged"},
      {"(* (sin x) (cos x))", "unmerged"},            {"(+ (sin x) (cos x))", "unmerged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Run([&] {
                int flag = 0;
                CasNode* merged = CasMergeTrigPair(Tree(c.input), &flag);
                // The flag, not the returned tree, says whether a merge took place, so the tree is
                // printed only when the flag is set.
                return flag ? Text(merged) : std::string("unmerged");
              }),
              c.output);
  }
  // asin(cos x · tan x) becomes asin(sin x) and stays so for a name.
  EXPECT_EQ(Eval("(asin (* (cos x) (tan x)))"), "(asin (sin x))");
}

// The expected quotients are evaluated before comparison, so that their factors stand in the
// engine's own order.
TEST_F(Trig, TanBecomesAQuotient) {
  EXPECT_EQ(Run([] { return Text(CasTanToSinCos(Tree("(+ 1 (tan x))"))); }),
            Run([] { return Text(CasEvaluate(Tree("(+ 1 (* (sin x) (^ (cos x) -1)))"))); }));
  EXPECT_EQ(Run([] { return Text(CasTanToSinCos(Tree("(tanh y)"))); }),
            Run([] { return Text(CasEvaluate(Tree("(* (sinh y) (^ (cosh y) -1))"))); }));
  EXPECT_EQ(Run([] { return Text(CasTanToSinCos(nullptr)); }), "raise 156");
}

// Since constn stands for an integer, whole periods can be dropped from the argument. The second
// column is the argument left over, not the function's value: cos(4 pi n) leaves 0. For sin, pi n
// may also become 0, as the sine vanishes at each multiple of pi, but cos(pi n) alternates between
// 1 and -1 and keeps its argument.
TEST_F(Trig, PeriodsCarriedByIntegerConstants) {
  struct Case {
    const char* input;
    const char* argument;
  } cases[] = {
      {"(sin (+ (* 2 pi (constn 1)) x))", "x"},
      {"(tan (+ (* pi (constn 1)) 1))", "1"},
      {"(sin (* 3 pi (constn 1)))", "0"},
      {"(cos (* pi (constn 1)))", "(* pi (constn 1))"},
      {"(cos (* 4 pi (constn 1)))", "0"},
      {"(sin (* x (constn 1)))", "(* x (constn 1))"},
      // Not of the form a·n + b: a power of n with exponent -1 stays.
      {"(sin (+ (* 2 pi (constn 1)) (^ (constn 1) -1)))", "(+ (* 2 pi (constn 1)) (^ (constn 1) -1))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // The reduction returns the function node, and its first link is the argument to compare.
    EXPECT_EQ(Run([&] { return Text(CasReducePeriodicArgument(Tree(c.input))->u.links.first); }),
              Text(Tree(c.argument)));
  }
  // Only the inverse functions with a real domain are settled; a name makes
  // the integer undecidable.
  EXPECT_EQ(Run([] {
              CasNode* slot = Tree("(asin (+ x (constn 1)))");
              return std::to_string(CasSettleIntegerConstant(&slot));
            }),
            "2");
  EXPECT_EQ(Run([] {
              CasNode* slot = Tree("(sin (constn 1))");
              return std::to_string(CasSettleIntegerConstant(&slot));
            }),
            "raise 156");
}

TEST_F(Trig, IntegerConstantNodes) {
  // The search follows the written order and goes into operands: constn 3 inside the product is
  // found before constn 1, which is nearer the root but comes later.
  EXPECT_EQ(Run([] { return Text(CasFindConstn(Tree("(+ x (* 2 (constn 3)) (constn 1))"))); }),
            "(constn 3)");
  EXPECT_EQ(Run([] { return Text(CasFindConstn(Tree("(+ x 1)"))); }), "null");
  EXPECT_EQ(Run([] {
              CasNode* tree = Tree("(+ (constn 1) (* 2 (constn 1)))");
              CasNode* n = Tree("n");
              std::string steps;
              while (CasReplaceFirstIntegerConstant(&tree, n)) steps += "r";
              return steps + " " + Text(tree);
            }),
            "rr (+ n (* 2 n))");
  struct Case {
    const char* tree;
    int one;
  } cases[] = {{"(+ (constn 1) (* 2 (constn 1)))", 1}, {"(+ (constn 1) (constn 2))", 0}, {"(+ x 1)", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    // Starting from -1 keeps a variable that was not written from matching an expected 0.
    int one = -1;
    // Distinct constants are counted, not occurrences: constn 1 used twice gives 1, while constn 1
    // with constn 2, or no constant at all, gives 0.
    ASSERT_EQ(Raised([&] { one = CasHasOneIntegerConstant(Tree(c.tree)); }), kCasOk);
    EXPECT_EQ(one, c.one);
  }
}

TEST_F(Trig, FunctionsOfMatrices) {
  EXPECT_EQ(Eval("(sin (mat (row 1 2 3) (row 4 5 6)))"), "err9");
  EXPECT_EQ(Eval("(sin (mat (row x 0) (row 0 1)))"), "err16");
  // The function is applied to the matrix as a whole, so a 2 by 3 matrix and one holding a name
  // end in errors above. For a diagonal matrix it acts on the diagonal: sin(0) = 0 and sin(pi/2) =
  // 1, returned as decimals even though the entries were exact.
  const std::string diagonal = Eval("(sin (mat (row 0 0) (row 0 (* 1/2 pi))))");
  EXPECT_EQ(diagonal, "(mat (mat r0 r0) (mat r0 r1))") << diagonal;
}

}  // namespace
