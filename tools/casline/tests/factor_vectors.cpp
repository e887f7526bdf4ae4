// The factor command on polynomials in three and four names, and on
// binomials a*x^n+-b, against SymPy's factor list:
// tools/oracles/multivariate_factor_oracle.py writes
// tools/oracles/factor/multivariate.txt (the same product under every
// order of its names, and random products of a fixed seed),
// tools/oracles/binomial_factor_oracle.py writes factor/binomials.txt. Each product
// goes through casline's line road; the answer must multiply back to the
// product, and its factors must be SymPy's, each up to its sign, with the
// same multiplicities and none left over. The comparisons are casline lines
// too (expand of a difference or a sum is 0), so that what is checked is
// the meaning of the printed answer.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "testing/vector_sample.h"
#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/vector_text.h"

// Named, since the files of a test program may share one translation unit.
namespace multivariate_factor_vectors {

const std::string kFolder = std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/factor/";
const std::string kVectors = kFolder + "multivariate.txt";
const std::string kBinomials = kFolder + "binomials.txt";
const std::string kTimes = "\xC3\x97";  // ×

using vectortext::ReplaceAll;
using vectortext::Section;
using vectortext::Trim;
const auto Split = vectortext::SplitTrimmed;

struct Factor {
  std::string base;
  int multiplicity = 1;
};

// The factors of a printed product (ASCII * for ×), a leading minus sign
// dropped: the whole when it is a sum, else the pieces at parenthesis depth
// 0, numbers (the unit and content) left out, (b)^k and a name's power v^k
// read as b or v with multiplicity k.
std::vector<Factor> FactorsOf(std::string product) {
  if (!product.empty() && product[0] == '-') product.erase(0, 1);
  // A sum at depth 0 is one factor left whole (an irreducible binomial).
  int level = 0;
  for (const char c : product) {
    level += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (level == 0 && (c == '+' || c == '-')) return {Factor{product, 1}};
  }
  std::vector<std::string> pieces;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= product.size(); ++i) {
    if (i == product.size() || (product[i] == '*' && depth == 0)) {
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
    if (piece.find_first_not_of("0123456789") == std::string::npos) continue;
    Factor factor;
    const std::size_t close = piece.rfind(')');
    const std::size_t caret = piece.rfind('^');
    const bool name = piece.find('(') == std::string::npos;
    if (caret != std::string::npos && (close == std::string::npos || caret > close) && (piece[0] == '(' || name)) {
      factor.multiplicity = std::stoi(piece.substr(caret + 1));
      piece = piece.substr(0, caret);
    }
    if (piece.size() >= 2 && piece.front() == '(' && piece.back() == ')') piece = piece.substr(1, piece.size() - 2);
    factor.base = piece;
    factors.push_back(factor);
  }
  return factors;
}

std::vector<Section> Sections(const std::string& path) {
  return vectortext::Sections(path, [](const std::string& line) { return line.rfind("mfac ", 0) == 0; });
}

class FactorVectors : public ::testing::TestWithParam<Section> {
 protected:
  void SetUp() override { ASSERT_TRUE(session.Start(casline::Options{})) << "the calculator core did not start"; }

  std::string Shown(const std::string& line) {
    const casline::ShownLine shown = session.Run(line, false);
    return shown.ok ? ReplaceAll(shown.text, kTimes, "*") : "failed: " + shown.text;
  }
  bool IsZero(const std::string& expression) { return Shown("expand(" + expression + ")") == "0"; }

  casline::Session session;
};

TEST(FactorVectorFile, HoldsEnoughProductsUnderTheirHeadings) {
  std::size_t products = 0;
  for (const Section& section : Sections(kVectors)) products += section.lines.size();
  EXPECT_GT(products, 100u) << kVectors;
  EXPECT_EQ(Sections(kBinomials).size(), 3u) << kBinomials;
}

TEST_P(FactorVectors, ProductsFactorAsTheOracleDoes) {
  SCOPED_TRACE(GetParam().heading);
  testing_support::VectorSample sample;
  for (const std::string& line : GetParam().lines) {
    if (sample.Skips()) continue;
    const std::vector<std::string> fields = Split(line.substr(5), "|");
    ASSERT_EQ(fields.size(), 2u) << line;
    const std::string& product = fields[0];
    SCOPED_TRACE(product);
    const std::string answer = Shown("factor(" + product + ")");
    ASSERT_EQ(answer.find("failed"), std::string::npos) << answer;
    ASSERT_EQ(answer.find("factor"), std::string::npos) << "left unevaluated: " << answer;
    EXPECT_TRUE(IsZero(answer + "-(" + product + ")")) << answer << " does not multiply back";
    std::vector<Factor> engine = FactorsOf(answer);
    for (const std::string& listed : Split(fields[1], ";")) {
      const std::size_t colon = listed.find(':');
      ASSERT_NE(colon, std::string::npos) << listed;
      const int multiplicity = std::stoi(listed.substr(0, colon));
      const std::string oracle = Trim(listed.substr(colon + 1));
      bool found = false;
      for (std::size_t i = 0; i < engine.size() && !found; ++i) {
        if (engine[i].multiplicity != multiplicity) continue;
        const std::string a = "(" + engine[i].base + ")", b = "(" + oracle + ")";
        if (IsZero(a + "-" + b) || IsZero(a + "+" + b)) {
          engine.erase(engine.begin() + static_cast<std::ptrdiff_t>(i));
          found = true;
        }
      }
      EXPECT_TRUE(found) << "factor " << oracle << " (" << multiplicity << "x) is not among those of " << answer;
    }
    for (const Factor& extra : engine) ADD_FAILURE() << "factor " << extra.base << " is not the oracle's, in " << answer;
  }
}

INSTANTIATE_TEST_SUITE_P(Multivariate, FactorVectors, ::testing::ValuesIn(Sections(kVectors)),
                         [](const ::testing::TestParamInfo<Section>& info) { return "section" + std::to_string(info.index); });
INSTANTIATE_TEST_SUITE_P(Binomials, FactorVectors, ::testing::ValuesIn(Sections(kBinomials)),
                         [](const ::testing::TestParamInfo<Section>& info) { return "section" + std::to_string(info.index); });

}  // namespace multivariate_factor_vectors
