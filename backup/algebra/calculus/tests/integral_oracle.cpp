// Antiderivatives and definite integrals against outside oracles
// (tools/oracles/integral_oracle.py: SymPy, maxima, mpmath's quad). An
// antiderivative must differentiate back to its integrand with this engine
// and its differences between points must equal the quadrature's; where
// SymPy finds a closed form the engine must integrate too (an integral left
// standing fails). Definite integrals must give the quadrature's value, or
// the divergence the oracle names.

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/calculus/tests/integrate_rules_check.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/memstore/store/mcs_arena.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) {
    const auto first = part.find_first_not_of(' ');
    const auto last = part.find_last_not_of(' ');
    parts.push_back(first == std::string::npos ? "" : part.substr(first, last - first + 1));
  }
  return parts;
}

std::vector<std::string> Lines(char kind) {
  std::ifstream file(ROMWRIGHT_SOURCE_DIR "/backup/algebra/calculus/tests/data/integral_vectors.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);)
    if (line.size() > 2 && line[0] == kind && line[1] == ' ') lines.push_back(line.substr(2));
  return lines;
}

// The calculator's spelling of the inverse functions (f and superscript
// -1) and the tokens of the constants.
std::string IntegralCalculatorText(std::string text) {
  text = integratecheck::CalculatorText(text);
  const std::pair<const char*, const char*> words[] = {{"pi", "\xE4\x02"}, {"E", "\xE4\x03"}, {"inf", "\xE4\x01"}};
  for (const auto& [from, to] : words)
    if (text == from) return to;
  if (text == "-inf") return std::string("-") + "\xE4\x01";
  return text;
}

CasNode* Parse(const std::string& source) { return integratecheck::ParseSpelled(IntegralCalculatorText(source)); }

// The real value of a constant tree, NaN when it is none.
double Value(CasNode* tree) {
  CasNode* a = CasApproximate(tree);
  double v = std::nan("");
  if (a->opcode == kOpReal) v = BcdToDouble(a->u.real);
  else if (CasIsZero(a) != 0) v = 0.0;
  CasFreeTree(a);
  return v;
}

double At(const CasNode* tree, const CasNode* x, const std::string& point) {
  CasNode* p = Parse(point);
  const double v = Value(CasSubstituteFreeAndEval(CasCopyTree(tree), x, p));
  CasFreeTree(p);
  return v;
}

bool Close(double a, double b, double tolerance = 1e-9) {
  return std::fabs(a - b) <= tolerance * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// Integrands whose rule family is still being completed elsewhere: they
// must fail here until it lands (and then leave this list).
const std::map<std::string, std::string> kWaiting = {
};

class IntegralOracle : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The numeric root finder behind the absolute-value split works in the
    // memory store, as it does on the calculator.
    ASSERT_EQ(McsInitArena(), 0);
    arena_ = McsArenaBase();
    mode_.ComplexMode(1);
  }
  void TearDown() override {
    McsFreeArena(arena_);
    McsSetArenaBase(nullptr);
    EngineTest::TearDown();
  }
  cas::ModeScope mode_;
  McsArena* arena_ = nullptr;
};

TEST_F(IntegralOracle, AntiderivativesDifferentiateBackAndMatchTheQuadrature) {
  const std::vector<std::string> lines = Lines('A');
  ASSERT_GT(lines.size(), 20u);
  for (const std::string& line : lines) {
    const std::vector<std::string> fields = Split(line, '|');
    ASSERT_EQ(fields.size(), 4u) << line;
    const std::vector<std::string> points = Split(fields[1], ' ');
    const std::vector<std::string> diffs = Split(fields[2], ' ');
    const std::string& status = fields[3];
    std::string verdict;
    CasResetPool();  // a row that raised leaves its trees behind
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* x = CasNewNameLeaf("x");
      CasNode* f = Parse(fields[0]);
      CasNode* F = CasIntegrateIn(CasCopyTree(f), x);
      if (CasTreeHasOpcode(F, kOpIntegral) != 0) {
        verdict = status == "closed" ? "still an integral, though the oracle has a closed form: " + treetext::Text(F)
                                     : "ok";
        CasFreeTree(F);
        CasFreeTree(f);
        CasFreeTree(x);
        return;
      }
      CasNode* gap = CasMakeDifference(CasDerivative(CasCopyTree(F), x), CasCopyTree(f));
      for (const std::string& p : points)
        if (!Close(At(gap, x, p), 0.0)) verdict += "F' - f is not 0 at " + p + "; ";
      const double base = At(F, x, points[0]);
      for (std::size_t i = 1; i < points.size(); ++i)
        if (!Close(At(F, x, points[i]) - base, std::stod(diffs[i - 1])))
          verdict += "F(" + points[i] + ") - F(" + points[0] + ") is not " + diffs[i - 1] + "; ";
      if (!verdict.empty()) verdict += "F = " + treetext::Text(F);
      else verdict = "ok";
      CasFreeTree(gap);
      CasFreeTree(F);
      CasFreeTree(f);
      CasFreeTree(x);
    });
    const bool passed = code == kCasOk && verdict == "ok";
    if (kWaiting.count(fields[0]) != 0) {
      EXPECT_FALSE(passed) << line << "\n  now integrates: take it off the waiting list";
      continue;
    }
    EXPECT_EQ(code, kCasOk) << line;
    EXPECT_EQ(verdict, "ok") << line;
  }
}

TEST_F(IntegralOracle, DefiniteIntegralsMatchTheQuadratureOrDiverge) {
  const std::vector<std::string> lines = Lines('D');
  ASSERT_GT(lines.size(), 20u);
  for (const std::string& line : lines) {
    const std::vector<std::string> fields = Split(line, '|');
    ASSERT_EQ(fields.size(), 4u) << line;
    const std::string& want = fields[3];
    std::string got;
    CasResetPool();
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* const operands[] = {Parse(fields[0]), CasNewNameLeaf("x"), Parse(fields[1]), Parse(fields[2])};
      CasNode* node = CasNewNodeOver(kOpIntegral, operands);
      node->flags = 0;
      CasNode* value = CasEvaluate(node);
      if (CasIsPlusInfinity(value) != 0) got = "inf";
      else if (CasIsMinusInfinity(value) != 0) got = "-inf";
      else if (value->opcode == kOpUndefined || CasErrorNodeHasCode(value, kCasErrUndefined) != 0) got = "undefined";
      else if (CasTreeHasOpcode(value, kOpIntegral) != 0) got = "still an integral: " + treetext::Text(value);
      else {
        // A decimal answer comes from the numeric back end, whose default
        // tolerance is 10^-5.
        const double tolerance = value->opcode == kOpReal ? 1e-5 : 1e-9;
        const double v = Value(CasCopyTree(value));
        const bool number = want[0] == '-' || std::isdigit(static_cast<unsigned char>(want[0]));
        got = std::isnan(v) ? "no number: " + treetext::Text(value)
              : number && Close(v, std::stod(want), tolerance) ? want
                                                               : std::to_string(v);
      }
      CasFreeTree(value);
    });
    EXPECT_EQ(code, kCasOk) << line;
    EXPECT_EQ(got, want) << line;
  }
}

}  // namespace
