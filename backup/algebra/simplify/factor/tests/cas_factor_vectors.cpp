// The factoriser against SymPy's factor_list (checked with pari-gp):
// tools/oracles/factor_oracle.py writes data/factor_vectors.txt. Each
// polynomial goes through the factor command; its factors, read back as
// coefficient lists with positive leading coefficients, must be SymPy's
// with the same multiplicities, and their product the input.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"

namespace {

// Checks the factor command by comparing text with text. Each "fac" line is cut by Split at "|";
// PrefixOf turns the first field into a tree to factor, and the third lists the expected factors
// between semicolons. The test takes the factored tree apart, and DenseOf writes each factor back
// as space-separated coefficients behind its multiplicity. Both sides are sorted before the
// comparison, so the order of factors does not matter.
std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  const std::size_t b = s.find_last_not_of(' ');
  // For an empty or blank string, substr at npos would throw.
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Empty parts are kept, so the result has at least one element: "a||b" split at "|" gives "a", ""
// and "b".
std::vector<std::string> Split(const std::string& s, const std::string& by) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = s.find(by, start)) != std::string::npos; start = at + by.size())
    parts.push_back(Trim(s.substr(start, at - start)));
  parts.push_back(Trim(s.substr(start)));
  return parts;
}

// "3 0 -1" as the tree 3x^2 - 1.
std::string PrefixOf(const std::string& dense) {
  std::istringstream in(dense);
  std::vector<std::string> c;
  for (std::string t; in >> t;) c.push_back(t);
  std::string sum = "(+";
  for (std::size_t i = 0; i < c.size(); ++i) {
    const std::size_t e = c.size() - 1 - i;
    if (c[i] == "0") continue;
    sum += e == 0 ? " " + c[i] : " (* " + c[i] + " (^ x " + std::to_string(e) + "))";
  }
  // The closing 0 keeps the sum from being empty when every coefficient is zero; "3 0 -1" becomes
  // "(+ (* 3 (^ x 2)) -1 0)".
  return sum + " 0)";
}

// Dense coefficients of a factor in x, made to lead positively.
std::string DenseOf(const CasNode* f) {
  CasNode* x = CasNewNameLeaf("x");
  CasNode* list = CasToCoefficientList(CasCopyTree(f), x);
  const int degree = CasCoefficientListDegree(list);
  std::vector<std::string> c;
  for (int e = degree; e >= 0; --e) c.push_back(treetext::Text(CasCoefficientOfDegree(list, static_cast<std::int16_t>(e))));
  if (!c.empty() && c[0][0] == '-') {
    // Flips every sign, so "-2 0 3" becomes "2 0 -3"; zero is left alone, since "-0" would not
    // match.
    for (std::string& t : c) t = t == "0" ? t : (t[0] == '-' ? t.substr(1) : "-" + t);
  }
  std::string out;
  for (const std::string& t : c) out += (out.empty() ? "" : " ") + t;
  return out;
}

class FactorVectors : public ShownOrRaisedTest {};

TEST_F(FactorVectors, FactorListsAgreeWithTheOracle) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR "/backup/algebra/simplify/factor/tests/data/factor_vectors.txt"));
  ASSERT_TRUE(in);
  int cases = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("fac ", 0) != 0) continue;
    const std::vector<std::string> fields = Split(line.substr(4), "|");
    ASSERT_EQ(fields.size(), 3u);
    std::vector<std::string> expected;
    for (const std::string& part : Split(fields[2], ";")) expected.push_back(part);
    std::sort(expected.begin(), expected.end());
    SCOPED_TRACE(fields[0]);
    // Each case as its own command: the pool starts empty.
    CasResetPool();
    const std::string got = Run([&] {
      CasNode* input = CasEvaluate(treetext::Tree(PrefixOf(fields[0])));
      CasNode* factored = CasDispatch(CasNewUnary(kOpFactor, CasCopyTree(input)));
      // DenseOf drops signs and the loop below drops constants, so only this comparison catches a
      // wrong sign or numeric factor. It expands copies because the factored tree is still read
      // afterwards.
      if (treetext::Text(CasExpand(CasCopyTree(factored))) != treetext::Text(CasExpand(CasCopyTree(input))))
        return std::string("does not multiply back: ") + treetext::Text(factored);
      std::vector<const CasNode*> factors;
      if (factored->opcode == kOpProduct) {
        factors.push_back(factored->u.links.first);
        for (const CasOperandCell* cell = factored->u.links.cells; cell != nullptr; cell = cell->next)
          factors.push_back(cell->operand);
      } else {
        // A lone irreducible factor or a single power such as (x + 1)^2 has no product node around
        // it.
        factors.push_back(factored);
      }
      std::vector<std::string> parts;
      for (const CasNode* f : factors) {
        std::string m = "1";
        // A power keeps its base in first and its exponent in the first cell; x^2 gives "2: 1 0".
        if (f->opcode == kOpPower && f->u.links.cells->operand->opcode == kOpInteger) {
          m = treetext::Text(f->u.links.cells->operand);
          f = f->u.links.first;
        }
        // Factors without a name are numeric and are left out.
        if (CasTreeHasOpcode(f, kOpName) != 0) parts.push_back(m + ": " + DenseOf(f));
      }
      std::sort(parts.begin(), parts.end());
      std::string out;
      for (const std::string& p : parts) out += (out.empty() ? "" : " ; ") + p;
      return out;
    });
    std::string want;
    for (const std::string& p : expected) want += (want.empty() ? "" : " ; ") + p;
    EXPECT_EQ(got, want);
    ++cases;
  }
  // Without this, a file with no "fac" lines would pass.
  EXPECT_GT(cases, 40);
}

}  // namespace
