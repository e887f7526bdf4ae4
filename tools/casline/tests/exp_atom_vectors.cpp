// gcd, lcm and factor of polynomials in a power b^t, typed so that the
// product simplifier merges numbers into the powers (5*5^t is 5^(t+1)),
// against SymPy's answers in U = b^t: tools/oracles/exp_atom_gcd_oracle.py
// writes tools/oracles/factor/exp_atoms.txt. Each line goes through
// casline's line road; the comparisons are casline lines too (the expand
// of a difference is 0), so the meaning of the printed answer is checked:
// a gcd must be SymPy's up to its sign, an lcm SymPy's up to its sign, and
// a factorisation must multiply back with SymPy's factors in U, each up to
// its sign and with its multiplicity, the powers of b^t and the numbers
// left aside.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/vector_text.h"

// Named, since the files of a test program may share one translation unit.
namespace exp_atom_vectors {

const std::string kVectors = std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/factor/exp_atoms.txt";
const std::string kTimes = "\xC3\x97";  // ×
constexpr int kPoints = 16;

using vectortext::ReplaceAll;
using vectortext::Section;
using vectortext::Trim;
const auto Fields = vectortext::SplitTrimmed;

// True when the text has a + or - outside parentheses past its first
// character (a sum, not a signed term).
bool IsSum(const std::string& text) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (depth == 0 && i > 0 && (c == '+' || c == '-')) return true;
  }
  return false;
}

struct Factor {
  std::string base;
  int multiplicity = 1;
};

// The factors of a printed product (ASCII * for ×) that are sums, each as
// its base and multiplicity: a leading minus dropped, the pieces between *
// and / at parenthesis depth 0 read, (s)^k read as s k times, and pieces
// without a sum (numbers, powers of b^t such as 3^(t+1)) left aside.
std::vector<Factor> SumFactorsOf(std::string product) {
  if (!product.empty() && product[0] == '-') product.erase(0, 1);
  if (IsSum(product)) return {Factor{product, 1}};
  std::vector<std::string> pieces;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= product.size(); ++i) {
    if (i == product.size() || ((product[i] == '*' || product[i] == '/') && depth == 0)) {
      pieces.push_back(product.substr(start, i - start));
      start = i + 1;
    } else if (product[i] == '(') {
      ++depth;
    } else if (product[i] == ')') {
      --depth;
    }
  }
  std::vector<Factor> factors;
  for (std::string piece : pieces) {
    Factor factor;
    const std::size_t close = piece.rfind(')');
    const std::size_t caret = piece.rfind('^');
    if (!piece.empty() && piece[0] == '(' && close != std::string::npos && caret == close + 1) {
      factor.multiplicity = std::stoi(piece.substr(caret + 1));
      piece = piece.substr(0, caret);
    }
    if (piece.size() >= 2 && piece.front() == '(' && piece.back() == ')') piece = piece.substr(1, piece.size() - 2);
    if (!IsSum(piece)) continue;
    factor.base = piece;
    factors.push_back(factor);
  }
  return factors;
}

std::vector<Section> Sections() {
  return vectortext::Sections(kVectors, [](const std::string& line) { return !Trim(line).empty(); });
}

class ExpAtomVectors : public ::testing::TestWithParam<Section> {
 protected:
  void SetUp() override { ASSERT_TRUE(session.Start(casline::Options{})) << "the calculator core did not start"; }

  std::string Shown(const std::string& line) {
    const casline::ShownLine shown = session.Run(line, false);
    return shown.ok ? ReplaceAll(shown.text, kTimes, "*") : "failed: " + shown.text;
  }
  // Zero when expanded, or else zero at t = x = 1 .. 16: expand leaves
  // 2^(x+1)-2*2^x as it is (a negative number is not merged into the
  // power), and a polynomial of degree at most 15 in b^t (the oracle keeps
  // every line below that) that vanishes at 16 distinct values of b^t is 0.
  bool IsZero(const std::string& expression) {
    if (Shown("expand(" + expression + ")") == "0") return true;
    std::string values = "{", zeros = "{";
    for (int k = 1; k <= kPoints; ++k) {
      const std::string at = std::to_string(k);
      values += (k > 1 ? "," : "") + ("(" + expression + ")|t=" + at + " and x=" + at);
      zeros += k > 1 ? ",0" : "0";
    }
    return Shown(values + "}") == zeros + "}";
  }
  bool SameUpToSign(const std::string& a, const std::string& b) {
    return IsZero("(" + a + ")-(" + b + ")") || IsZero("(" + a + ")+(" + b + ")");
  }

  void CheckGcdOrLcm(const std::string& command, const std::vector<std::string>& fields) {
    ASSERT_EQ(fields.size(), 3u);
    const std::string answer = Shown(command + "(" + fields[0] + "," + fields[1] + ")");
    ASSERT_EQ(answer.find("failed"), std::string::npos) << answer;
    EXPECT_TRUE(SameUpToSign(answer, fields[2])) << command << " is " << answer << ", not " << fields[2];
  }

  void CheckFactor(const std::vector<std::string>& fields) {
    ASSERT_EQ(fields.size(), 2u);
    const std::string& product = fields[0];
    const std::string answer = Shown("factor(" + product + ")");
    ASSERT_EQ(answer.find("failed"), std::string::npos) << answer;
    ASSERT_EQ(answer.find("factor"), std::string::npos) << "left unevaluated: " << answer;
    EXPECT_TRUE(IsZero(answer + "-(" + product + ")")) << answer << " does not multiply back";
    std::vector<Factor> engine = SumFactorsOf(answer);
    for (const std::string& listed : Fields(fields[1], ";")) {
      const std::size_t colon = listed.find(':');
      ASSERT_NE(colon, std::string::npos) << listed;
      const int multiplicity = std::stoi(listed.substr(0, colon));
      const std::string oracle = Trim(listed.substr(colon + 1));
      bool found = false;
      for (std::size_t i = 0; i < engine.size() && !found; ++i) {
        if (engine[i].multiplicity != multiplicity || !SameUpToSign(engine[i].base, oracle)) continue;
        engine.erase(engine.begin() + static_cast<std::ptrdiff_t>(i));
        found = true;
      }
      EXPECT_TRUE(found) << "factor " << oracle << " (" << multiplicity << "x) is not among those of " << answer;
    }
    for (const Factor& extra : engine) ADD_FAILURE() << "factor " << extra.base << " is not the oracle's, in " << answer;
  }

  casline::Session session;
};

// The found lines, the sample in b^t, and gcd and lcm of powers past 32767.
TEST(ExpAtomVectorFile, HoldsItsThreeSections) {
  const std::vector<Section> sections = Sections();
  ASSERT_EQ(sections.size(), 3u) << kVectors;
  EXPECT_GT(sections[0].lines.size() + sections[1].lines.size(), 60u);
  EXPECT_GE(sections[2].lines.size(), 6u);
}

TEST_P(ExpAtomVectors, AnswersAreTheOraclesInThePowerOfB) {
  for (const std::string& line : GetParam().lines) {
    SCOPED_TRACE(line);
    const std::size_t space = line.find(' ');
    ASSERT_NE(space, std::string::npos);
    const std::string kind = line.substr(0, space);
    const std::vector<std::string> fields = Fields(line.substr(space + 1), "|");
    if (kind == "gcd" || kind == "lcm") {
      CheckGcdOrLcm(kind, fields);
    } else {
      ASSERT_EQ(kind, "fac");
      CheckFactor(fields);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sections, ExpAtomVectors, ::testing::ValuesIn(Sections()),
                         [](const ::testing::TestParamInfo<Section>& info) { return "section" + std::to_string(info.index); });

}  // namespace exp_atom_vectors
