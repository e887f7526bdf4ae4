#pragma once
// What the rSolve tests share: a line typed as a user types it (UTF-8 with
// the subscript names) run through the tokeniser, the parser and the
// evaluator, and the terms of an answer compared with expected values.

#include <cmath>
#include <string>
#include <vector>

#include "backup/algebra/calculus/rsolve/cas_rec_names.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/memstore/text/calc_unicode.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace rsolve_test {

// The line's tree, evaluated; raises what the parse or evaluation raises.
inline CasNode* RunLine(const std::string& utf8) {
  std::string calc;
  if (!memstore::Utf8ToCalcText(utf8, &calc)) CasRaiseError(kCasErrSyntax);
  std::vector<char> tokens(1024, 0);
  if (TokTextToTokens(calc.c_str(), tokens.data(), nullptr, nullptr) != 0) CasRaiseError(kCasErrSyntax);
  int position = 0;
  CasErrorCode code = kCasOk;
  CasNode* tree = CasParseInput(tokens.data(), &position, &code);
  if (tree == nullptr) CasRaiseError(code == kCasOk ? static_cast<CasErrorCode>(kCasErrSyntax) : code);
  return CasEvaluate(tree);
}

// The term name x_n of a letter a, b or c.
inline CasNode* TermName(char letter) { return CasRecNewName(letter - 'a', kRecTermN); }

// The right side of the answer's equation for x_n; null when there is none.
inline const CasNode* RightSideFor(const CasNode* answer, char letter) {
  if (answer == nullptr || answer->opcode != kOpList) return nullptr;
  CasNode* name = TermName(letter);
  const CasNode* found = nullptr;
  for (const CasNode* e : cas::OperandsOf(answer))
    if (e->opcode == kOpEqual && CasTreesEqual(e->u.links.first, name)) found = CasSecondOperand(e);
  CasFreeTree(name);
  return found;
}

// A decimal value of an evaluated tree, NaN when it is no real number.
inline double Decimal(const CasNode* tree) {
  CasNode* approx = CasApproximate(CasCopyTree(tree));
  double value = NAN;
  if (approx->opcode == kOpReal)
    value = BcdToDouble(approx->u.real);
  else if (CasIsZero(approx))
    value = 0;
  CasFreeTree(approx);
  return value;
}

// The formula at n = index: inert forms released, evaluated and expanded.
inline CasNode* FormulaAt(const CasNode* formula, int index) {
  CasNode* tree = CasUnwrapInertForms(CasCopyTree(formula));
  CasNode* n = CasRecNewIndexName();
  CasNode* value = CasNewIntegerFromInt(index);
  CasReplaceSubtree(&tree, n, value);
  CasFreeTree(n);
  CasFreeTree(value);
  return CasExpand(CasEvaluate(tree));
}

// "" when the formula gives the expected terms (exact rational texts) from
// the first index on: exactly where the value is rational, else to 10
// significant digits; otherwise what differs.
inline std::string CompareTerms(const CasNode* formula, int first, const std::vector<std::string>& expected) {
  std::string problem;
  for (std::size_t k = 0; k < expected.size() && problem.empty(); ++k) {
    const int index = first + static_cast<int>(k);
    CasNode* got = FormulaAt(formula, index);
    CasNode* want = RunLine(expected[k]);
    CasNode* gap = CasNormalForm(CasExpand(CasMakeDifference(CasCopyTree(got), CasCopyTree(want))));
    bool same = CasIsZero(gap) != 0;
    if (!same && !CasIsRationalNumber(gap)) {
      const double g = Decimal(got);
      const double w = Decimal(want);
      same = std::isfinite(g) && std::fabs(g - w) <= 1e-10 * std::fmax(1.0, std::fabs(w));
    }
    if (!same) problem = "at " + std::to_string(index) + ": " + treetext::Text(got) + " instead of " + expected[k];
    CasFreeTree(got);
    CasFreeTree(want);
    CasFreeTree(gap);
  }
  return problem;
}

}  // namespace rsolve_test
