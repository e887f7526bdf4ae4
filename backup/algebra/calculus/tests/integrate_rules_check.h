#pragma once
// Checks shared by the tests of the integration rules: calculator text in,
// a rule applied, and the contract f = d/dx(answer) + remainder checked
// numerically at points, in Real or Complex mode.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <string>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

namespace integratecheck {

// The inverse functions in the calculator's spelling, f followed by the
// superscript -1.
inline std::string CalculatorText(std::string text) {
  for (const char* name : {"sinh", "cosh", "tanh", "sin", "cos", "tan"}) {
    const std::string from = std::string("a") + name + "(";
    const std::string to = std::string(name) + "\xED\xFC(";
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      if (at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]))) text.replace(at, from.size(), to);
  }
  return text;
}

// Text already in the calculator's spelling, parsed and evaluated (raises
// on a syntax error).
inline CasNode* ParseSpelled(const std::string& text) {
  int position = 0;
  CasErrorCode code = kCasOk;
  CasNode* tree = CasParseInput(text.c_str(), &position, &code);
  if (tree == nullptr) CasRaiseError(code == kCasOk ? static_cast<CasErrorCode>(kCasErrSyntax) : code);
  return CasEvaluate(tree);
}

// Calculator text, parsed and evaluated (raises on a syntax error).
inline CasNode* Parse(const std::string& source) { return ParseSpelled(CalculatorText(source)); }

// The value of an approximated real (0 for an exact zero, NaN otherwise).
inline double RealValue(const CasNode* value) {
  if (value->opcode == kOpReal) return BcdToDouble(value->u.real);
  return CasIsZero(value) != 0 ? 0.0 : std::nan("");
}

// |value| of a numeric tree (real or complex); NaN when it is not a number.
inline double Magnitude(const CasNode* value) {
  if (value->opcode == kOpReal) return std::fabs(BcdToDouble(value->u.real));
  if (value->opcode == kOpInteger || value->opcode == kOpFraction) return CasIsZero(value) != 0 ? 0.0 : 1.0;
  if (value->opcode == kOpComplex) {
    const double re = Magnitude(value->u.links.first);
    const double im = Magnitude(CasSecondOperand(value));
    return std::hypot(re, im);
  }
  return std::nan("");
}

// The tree's value at x = point (tree borrowed, point text).
inline CasNode* ValueAt(const CasNode* tree, const std::string& point) {
  CasNode* x = CasNewNameLeaf("x");
  CasNode* value = CasApproximate(CasSubstituteFreeAndEval(CasCopyTree(tree), x, Parse(point)));
  CasFreeTree(x);
  return value;
}

// |d/dx(answer) + remainder - f| at the point, relative to 1 + |f|.
inline double ContractGap(const CasNode* f, const CasNode* answer, const CasNode* remainder, const std::string& point) {
  CasNode* x = CasNewNameLeaf("x");
  CasNode* gap = CasMakeDifference(CasMakeSum(CasDerivative(CasCopyTree(answer), x), CasCopyTree(remainder)),
                                   CasCopyTree(f));
  CasNode* g = ValueAt(gap, point);
  CasNode* v = ValueAt(f, point);
  const double result = Magnitude(g) / (1.0 + Magnitude(v));
  CasFreeTree(g);
  CasFreeTree(v);
  CasFreeTree(gap);
  CasFreeTree(x);
  return result;
}

// A rule's answer, "raised N" when it raised, and the contract gap at two
// points.
struct Contract {
  std::string answer;
  double gap1 = 0;
  double gap2 = 0;
};

// Applies rule (f's copy in, the answer back, the remainder through *rest)
// to the integrand and measures the contract at p1 and p2.
template <class Rule>
inline void CheckContract(const std::string& integrand, const char* p1, const char* p2, Contract* out, Rule&& rule) {
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* f = Parse(integrand);
    CasNode* rest = nullptr;
    CasNode* answer = rule(CasCopyTree(f), &rest);
    out->answer = treetext::Text(answer);
    out->gap1 = ContractGap(f, answer, rest, p1);
    out->gap2 = ContractGap(f, answer, rest, p2);
    CasFreeTree(answer);
    CasFreeTree(rest);
    CasFreeTree(f);
  });
  if (code != kCasOk) out->answer = "raised " + std::to_string(code);
}

// The contract holds at both points.
inline void ExpectHolds(const Contract& o, const std::string& integrand) {
  EXPECT_LT(o.gap1, 1e-9) << integrand << " -> " << o.answer;
  EXPECT_LT(o.gap2, 1e-9) << integrand << " -> " << o.answer;
}

}  // namespace integratecheck
