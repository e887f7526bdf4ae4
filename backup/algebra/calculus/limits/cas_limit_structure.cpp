// The structural method's driver: constant factor, normalisation, partial
// fractions, and the dispatch by the kind of the normalised expression.

#include "backup/algebra/calculus/limits/cas_limit_structure.h"

#include <functional>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/limits/cas_limit.h"
#include "backup/algebra/calculus/limits/cas_limit_internal.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/calculus/solve/cas_split_exponents.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_equal_exponents.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/rational/cas_pfe.h"

using namespace cas::limits;
using cas::series::NewOver;
using cas::series::Operands;

namespace {

// Factors of one side split into the free part and the part holding the
// variable (both products of copies).
void SplitSide(const CasNode* side, const CasNode* variable, CasNode** free, CasNode** held) {
  if (CasTreeContains(variable, side) == 0) {
    *free = CasMakeProduct(*free, CasCopyTree(side));
    return;
  }
  if (side->opcode == kOpProduct) {
    for (const CasNode* factor : Operands(side)) SplitSide(factor, variable, free, held);
    return;
  }
  if (side->opcode == kOpPower && side->count == 2 && CasTreeContains(variable, CasSecondOperand(side)) == 0 &&
      side->u.links.first->opcode == kOpProduct) {
    CasNode* baseFree = CasNewOne();
    CasNode* baseHeld = CasNewOne();
    SplitSide(side->u.links.first, variable, &baseFree, &baseHeld);
    const CasNode* exponent = CasSecondOperand(side);
    // (a b)^e is not a^e b^e for a fractional e when a < 0: a negative free
    // factor, as in (-(x^2-1))^(1/2), would leave (-1)^(1/2) standing, a
    // Non-Real Result in Real mode where the whole side is real.
    if (exponent->opcode != kOpInteger && CasCompareWithZero(baseFree) == kCasSignNegative) {
      CasFreeTree(baseFree);
      CasFreeTree(baseHeld);
      *held = CasMakeProduct(*held, CasCopyTree(side));
      return;
    }
    *free = CasMakeProduct(*free, CasMakePower(baseFree, CasCopyTree(exponent)));
    *held = CasMakeProduct(*held, CasMakePower(baseHeld, CasCopyTree(exponent)));
    return;
  }
  *held = CasMakeProduct(*held, CasCopyTree(side));
}

// Trigonometric and hyperbolic functions inside logarithms rewritten as
// exponentials.
CasNode* LogArgsTrigToExp(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  if ((tree->opcode == kOpLn || tree->opcode == kOpLog) && tree->count == 1) {
    CasNode* argument = CasTrigToExp(CasCopyTree(tree->u.links.first));
    const std::uint8_t op = tree->opcode;
    CasFreeTree(tree);
    return CasMakeUnary(op, argument);
  }
  std::vector<CasNode*> operands = Operands(tree);
  for (CasNode*& operand : operands) operand = LogArgsTrigToExp(operand);
  cas::series::SetOperands(tree, operands);
  return tree;
}

// A power whose base and exponent hold the variable and are both 0 at the
// point.
bool IsZeroToZeroPower(const CasNode* tree, const CasNode* variable, const CasNode* point) {
  if (tree->opcode == kOpPower && tree->count == 2 && CasTreeContains(variable, CasSecondOperand(tree)) != 0 &&
      CasTreeContains(variable, tree->u.links.first) != 0) {
    CasNode* exponent = AtPoint(CasCopyTree(CasSecondOperand(tree)), variable, point);
    CasNode* base = AtPoint(CasCopyTree(tree->u.links.first), variable, point);
    const bool zeros = cas::series::IsExactlyZero(exponent) && cas::series::IsExactlyZero(base);
    CasFreeTree(exponent);
    CasFreeTree(base);
    return zeros;
  }
  return false;
}

// The powers in the tree whose base and exponent both tend to 0 (u^(k u)
// with u -> 0), each once, outermost first.
void ZeroToZeroPowers(const CasNode* tree, const CasNode* variable, const CasNode* point,
                      std::vector<const CasNode*>* found) {
  if (CasIsLeaf(tree) || CasTreeContains(variable, tree) == 0) return;
  if (IsZeroToZeroPower(tree, variable, point)) {
    for (const CasNode* seen : *found)
      if (CasTreesEqual(seen, tree) != 0) return;
    found->push_back(tree);
    return;
  }
  for (const CasNode* operand : Operands(tree)) ZeroToZeroPowers(operand, variable, point, found);
}

// First index of the names that stand for 0^0 powers while the
// normalisation runs (other temporary names count from 0 and 100).
constexpr std::int16_t kHeldPowerName = 700;

// The 0^0 powers u^(k u) held as names while step rewrites r: split into
// factors, (1 - x)^(1 - x) became (1 - x) (1 - x)^(-x), 0 times infinity,
// and in a sum -1 + (1 - x)^(1 - x) the routes for infinity minus infinity
// then read -1 in Complex mode.
CasNode* WithZeroToZeroHeld(CasNode* r, const CasNode* variable, const CasNode* point,
                            const std::function<CasNode*(CasNode*)>& step) {
  std::vector<const CasNode*> found;
  ZeroToZeroPowers(r, variable, point, &found);
  std::vector<CasNode*> powers;
  std::vector<CasNode*> names;
  for (const CasNode* power : found) {
    powers.push_back(CasCopyTree(power));
    names.push_back(CasNewIndexedTempName(static_cast<std::int16_t>(kHeldPowerName + names.size())));
  }
  for (std::size_t i = 0; i < powers.size(); ++i) CasReplaceAndEval(&r, powers[i], names[i]);
  r = step(r);
  for (std::size_t i = 0; i < powers.size(); ++i) {
    CasReplaceAndEval(&r, names[i], powers[i]);
    CasFreeTree(names[i]);
    CasFreeTree(powers[i]);
  }
  return r;
}

CasNode* Normalise(CasNode* r, const CasNode* variable, const CasNode* point, const CasNode* direction, int mode) {
  r = WithZeroToZeroHeld(r, variable, point, [&](CasNode* t) {
    t = CasCombineLogTerms(t, variable, point, direction);
    t = CasExpand(t);
    t = CasEvaluate(CasMergeEqualExponents(CasSplitExponents(t)));
    if (mode == 1 && t->opcode == kOpSum && CasCountNodes(t) < 200) t = CasFactorRationalSquareFree(t);
    return t;
  });
  return LogArgsTrigToExp(r);
}

bool IsVerdictOrUndecided(const CasNode* result) {
  return IsUndecided(result) || IsErrorCode(result, kCasErrSeriesSignal);
}

// A power of a base and an exponent that both hold the variable, the
// exponent 0 at the point: the normalisation would split it into factors,
// and (1 - x)^(1 - x) as (1 - x) (1 - x)^(-x) is 0 times infinity, or
// (1 - x)^(2 (1 - x)) as (1 - x)^2 (1 - x)^(-2 x) the same after a long
// expansion, where the power rule takes the 0^0 form through the
// logarithm. Other powers go the usual way, at no extra cost.
bool IsPowerKeptWhole(const CasNode* r, const CasNode* variable, const CasNode* point) {
  if (r->opcode != kOpPower || r->count != 2) return false;
  const CasNode* exponent = CasSecondOperand(r);
  if (CasTreeContains(variable, exponent) == 0 || CasTreeContains(variable, r->u.links.first) == 0) return false;
  if (exponent->opcode != kOpSum && exponent->opcode != kOpProduct) return false;
  CasNode* atPoint = AtPoint(CasCopyTree(exponent), variable, point);
  const bool zero = cas::series::IsExactlyZero(atPoint);
  CasFreeTree(atPoint);
  return zero;
}

// One step of the quotient method with the 0^0 power P taken out of the
// numerator's derivative: n'/d' is lim P times the limit of (n'/P)/d',
// where n'/P, expanded, has the powers of the base that the derivative
// wrote as P/u (u^(v - 1)) merged with P. The quotient is taken in normal
// form, common factors cancelled: with k spread over the exponent's terms
// (-7/4 x + 7/2 for 7/4 (2 - x)) the derivative leaves (7 x - 14)/(x - 2)
// beside the logarithm, which over a common denominator alone stays
// infinity minus infinity. Null where P's limit is not a finite value other
// than 0 or the quotient decides nothing.
CasNode* FirstDerivativesOverPower(const CasNode* n, const CasNode* d, const CasNode* power,
                                   const CasNode* variable, const CasNode* point, const CasNode* direction,
                                   int depth, int mode) {
  CasNode* scale = SubLimit(power, variable, point, direction, depth + 1, mode);
  if (IsUndecided(scale) || CasTreeHasOpcode(scale, kOpError) != 0 || CasTreeHasOpcode(scale, kOpInfinity) != 0 ||
      CasIsZero(scale) != 0) {
    CasFreeTree(scale);
    return nullptr;
  }
  CasNode* top = CasDerivative(CasCopyTree(n), variable);
  CasNode* bottom = CasDerivative(CasCopyTree(d), variable);
  CasNode* result = nullptr;
  if (CasTreeHasOpcode(top, kOpDiff) == 0 && CasTreeHasOpcode(bottom, kOpDiff) == 0) {
    top = CasExpand(CasMakeProduct(top, CasMakePower(CasCopyTree(power), CasNewMinusOne())));
    CasNode* quotient = CasNormalForm(CasMakeQuotient(top, bottom));
    top = nullptr;
    bottom = nullptr;
    result = SubLimit(quotient, variable, point, direction, depth + 1, mode);
    CasFreeTree(quotient);
  }
  CasFreeTree(top);
  CasFreeTree(bottom);
  if (IsVerdictOrUndecided(result) || CasTreeHasOpcode(result, kOpError) != 0) {
    CasFreeTree(result);
    CasFreeTree(scale);
    return nullptr;
  }
  return CasScaleLimit(scale, result);
}

// The factors of r that are continuous at the point with a finite value
// other than 0 there (x + 5, e^x, cos x), multiplied into *value; the
// others are returned. Their derivatives only add terms to the quotient's,
// (x + 5)(u^(k u) - 1) giving u^(k u) - 1 beside (x + 5) k u^(k u) (ln u + 1) u',
// and over one denominator with the rest that expansion hid the common
// factor u' for tens of seconds.
CasNode* WithoutSteadyFactors(const CasNode* r, const CasNode* variable, const CasNode* point, CasNode** value) {
  *value = CasNewOne();
  if (r->opcode != kOpProduct) return CasCopyTree(r);
  CasNode* rest = CasNewOne();
  for (const CasNode* factor : Operands(r)) {
    CasNode* at = nullptr;
    std::vector<const CasNode*> powers;
    ZeroToZeroPowers(factor, variable, point, &powers);
    if (powers.empty() && CasTreeContains(variable, factor) != 0 && CasIsContinuousIn(factor, variable, point) != 0) {
      at = AtPoint(CasCopyTree(factor), variable, point);
      if (CasTreeContains(variable, at) != 0 || CasTreeHasOpcode(at, kOpInfinity) != 0 ||
          CasTreeHasOpcode(at, kOpError) != 0 || CasIsZero(at) != 0) {
        CasFreeTree(at);
        at = nullptr;
      }
    }
    if (at != nullptr) {
      *value = CasMakeProduct(*value, at);
    } else {
      rest = CasMakeProduct(rest, CasCopyTree(factor));
    }
  }
  return rest;
}

// A quotient holding a 0^0 power, (u^(k u) - 1)/(u ln u), by the quotient
// of the derivatives of its numerator and denominator as they stand: the
// derivatives share the factor (ln u + 1) u' and leave k u^(k u). The
// normalisation would split u^(k u) into factors that are 0 times
// infinity, and the expansion of their products ran for tens of seconds
// without an answer. Null where the quotient is not 0/0 or infinity over
// infinity, or its derivatives decide nothing. Tried once, on the
// command's own expression: at every level below it the derivatives were
// taken again for nothing, and an attempt that outgrows the pool (the
// expanded derivative of ((x - 1)^2)^(2 (x - 1)^2)) hands the quotient on
// to the usual route, which answers it. This part takes rest, r without
// its steady factors, and gives the limit unscaled.
CasNode* QuotientOfDerivatives(const CasNode* rest, const CasNode* variable, const CasNode* point,
                               const CasNode* direction, int depth, int mode) {
  std::vector<const CasNode*> found;
  ZeroToZeroPowers(rest, variable, point, &found);
  if (found.empty()) return nullptr;
  const CasNode* power = found[0];
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(CasCopyTree(rest), &numerator, &denominator);
  CasNode* result = nullptr;
  if (CasTreeContains(variable, numerator) != 0 && CasTreeContains(variable, denominator) != 0) {
    CasNode* top = SubLimit(numerator, variable, point, direction, depth, mode);
    CasNode* bottom = IsUndecided(top) ? nullptr : SubLimit(denominator, variable, point, direction, depth, mode);
    auto zero = [](const CasNode* l) { return !IsUndecided(l) && CasIsZero(l) != 0; };
    auto infinite = [](const CasNode* l) { return !IsUndecided(l) && CasIsSignedInfinity(l) != 0; };
    if ((zero(top) && zero(bottom)) || (infinite(top) && infinite(bottom))) {
      result = FirstDerivativesOverPower(numerator, denominator, power, variable, point, direction, depth, mode);
      if (result == nullptr)
        result = CasLimitQuotient(numerator, denominator, variable, point, direction, depth, mode);
    }
    CasFreeTree(top);
    CasFreeTree(bottom);
  }
  CasFreeTree(numerator);
  CasFreeTree(denominator);
  if (IsVerdictOrUndecided(result) || CasTreeHasOpcode(result, kOpError) != 0) {
    CasFreeTree(result);
    return nullptr;
  }
  return result;
}

// The names in the tree other than the variable, each once.
void ParameterNames(const CasNode* tree, const CasNode* variable, std::vector<const CasNode*>* found) {
  if (tree->opcode == kOpName) {
    if (CasTreesEqual(tree, variable) != 0) return;
    for (const CasNode* seen : *found)
      if (CasTreesEqual(seen, tree) != 0) return;
    found->push_back(tree);
    return;
  }
  if (CasIsLeaf(tree)) return;
  for (const CasNode* operand : Operands(tree)) ParameterNames(operand, variable, found);
}

// The tree with the names replaced by the sample values, evaluated.
CasNode* WithSampleValues(const CasNode* tree, const std::vector<const CasNode*>& names,
                          const std::vector<CasNode*>& values) {
  CasNode* copy = CasCopyTree(tree);
  for (std::size_t i = 0; i < names.size(); ++i) copy = CasSubstituteEverywhereAndEval(copy, names[i], values[i]);
  return CasEvaluate(copy);
}

// An answer with a parameter k in the powers (u^(k u) - u^(2 u) over
// u ln u) must agree with the quotient method's answer for numbers put in
// for the parameters, on each side of 0: the derivatives' quotient with k
// in the exponents of u^((k - 2) u) is where the usual route read 0 for
// k - 2. Where the answers differ the answer is declined; where the numbers
// decide nothing (u^(-k u) written as 1/u^(k u)) whenUndecided stands.
// Names the point holds keep their place: a number put in for c in x - c
// but not in the point c would move the expression away from its limit.
bool AgreesAtSampleValues(const CasNode* tree, const CasNode* result, const CasNode* variable, const CasNode* point,
                          const std::function<CasNode*(const CasNode*)>& method, bool whenUndecided) {
  std::vector<const CasNode*> names;
  ParameterNames(tree, variable, &names);
  std::erase_if(names, [point](const CasNode* name) { return CasTreeContains(name, point) != 0; });
  if (names.empty()) return true;
  for (const std::int32_t sign : {1, -1}) {
    std::vector<CasNode*> values;
    for (std::size_t i = 0; i < names.size(); ++i)
      values.push_back(CasEvaluate(CasMakeQuotient(CasNewIntegerFromInt(sign * (37 + 4 * static_cast<std::int32_t>(i))),
                                                   CasNewIntegerFromInt(13))));
    CasNode* sample = WithSampleValues(tree, names, values);
    CasNode* expected = WithSampleValues(result, names, values);
    for (CasNode* v : values) CasFreeTree(v);
    CasNode* found = method(sample);
    const bool agree = found != nullptr ? CasTreesEqual(found, expected) != 0 ||
                                              CasCompareValues(found, expected) == kCasSignZero
                                        : whenUndecided;
    CasFreeTree(sample);
    CasFreeTree(expected);
    CasFreeTree(found);
    if (!agree) return false;
  }
  return true;
}

CasNode* QuotientHoldingZeroToZero(const CasNode* r, const CasNode* variable, const CasNode* point,
                                   const CasNode* direction, int depth, int mode) {
  if (r->opcode != kOpProduct && r->opcode != kOpPower) return nullptr;
  std::vector<const CasNode*> found;
  ZeroToZeroPowers(r, variable, point, &found);
  if (found.empty()) return nullptr;
  CasNode* value = nullptr;
  CasNode* rest = WithoutSteadyFactors(r, variable, point, &value);
  CasNode* result = QuotientOfDerivatives(rest, variable, point, direction, depth, mode);
  // An answer that has lost the parameters stands only where the numbers
  // confirm it.
  std::vector<const CasNode*> inResult;
  if (result != nullptr) ParameterNames(result, variable, &inResult);
  if (result != nullptr && !AgreesAtSampleValues(rest, result, variable, point, [&](const CasNode* sample) {
        return QuotientOfDerivatives(sample, variable, point, direction, depth, mode);
      }, !inResult.empty())) {
    CasFreeTree(result);
    result = nullptr;
  }
  CasFreeTree(rest);
  if (result == nullptr) {
    CasFreeTree(value);
    return nullptr;
  }
  return CasScaleLimit(value, result);
}

// Such a power, or a product with one among its factors (3 (1 - x)^(1 - x)).
bool KeepsPowerWhole(const CasNode* r, const CasNode* variable, const CasNode* point) {
  if (r->opcode != kOpProduct) return IsPowerKeptWhole(r, variable, point);
  for (const CasNode* factor : Operands(r))
    if (IsPowerKeptWhole(factor, variable, point)) return true;
  return false;
}

// The limit of r, a power kept whole or a product of factors taken as they
// are.
CasNode* LimitKeepingPowers(const CasNode* r, const CasNode* variable, const CasNode* point,
                            const CasNode* direction, int depth, int mode) {
  if (r->opcode == kOpProduct) return CasLimitProduct(r, variable, point, direction, depth, mode);
  return CasLimitPower(r, variable, point, direction, depth, mode);
}

// c times the result; for function rows an unsigned infinity is undecided.
CasNode* ScaleLimit(CasNode* c, CasNode* result, bool functionRow) {
  if (IsUndecided(result) || result->opcode == kOpError) {
    CasFreeTree(c);
    return result;
  }
  CasNode* product = CasScaleLimit(c, result);
  if (functionRow && CasIsUnsignedInfinity(product) != 0) {
    CasFreeTree(product);
    return Failed();
  }
  return product;
}

// sin, cos, sinh or cosh of an infinity along a direction that is neither
// real nor imaginary: its size grows while its direction turns
// (sinh(t (1 + i)) for t to infinity), so it tends to no value.
int TurnsWithoutLimit(const CasNode* node) {
  if (node->opcode != kOpSin && node->opcode != kOpCos && node->opcode != kOpSinh && node->opcode != kOpCosh)
    return 0;
  if (node->count != 1) return 0;
  const CasNode* argument = node->u.links.first;
  const std::vector<CasNode*> factors =
      argument->opcode == kOpProduct ? Operands(argument) : std::vector<CasNode*>{const_cast<CasNode*>(argument)};
  CasNode* course = CasNewOne();
  int infinities = 0;
  for (const CasNode* factor : factors) {
    if (factor->opcode == kOpInfinity && factor->count == 1) {
      ++infinities;
      course = CasMakeProduct(course, CasCopyTree(factor->u.links.first));
    } else {
      course = CasMakeProduct(course, CasCopyTree(factor));
    }
  }
  bool turns = false;
  if (infinities == 1 && CasTreeHasOpcode(course, kOpInfinity) == 0) {
    cas::ModeScope scope;
    scope.ComplexAllowed(1);
    course = CasApproximate(course);
    if (course->opcode == kOpComplex && course->count == 2) {
      // Both parts a real share of the size: off the axes.
      auto share = [course](const CasNode* part) {
        CasNode* ratio =
            CasApproximate(CasMakeQuotient(CasCopyTree(part), CasMakeUnary(kOpAbs, CasCopyTree(course))));
        const bool off = ratio->opcode == kOpReal && solve::ApproxIsZero(ratio) == 0;
        CasFreeTree(ratio);
        return off;
      };
      turns = share(course->u.links.first) && share(CasSecondOperand(course));
    }
  }
  CasFreeTree(course);
  return turns ? 1 : 0;
}

// ln(u^k) with u tending to 0 from above and k a real free of the variable
// is k ln(u), whose limit the sign of k decides; null otherwise.
CasNode* LogOfPowerLimit(const CasNode* s, const CasNode* variable, const CasNode* point, const CasNode* direction,
                         int depth, int mode) {
  if (s->opcode != kOpLn || s->count != 1 || s->u.links.first->opcode != kOpPower) return nullptr;
  const CasNode* base = s->u.links.first->u.links.first;
  const CasNode* exponent = CasSecondOperand(s->u.links.first);
  if (CasTreeContains(variable, exponent) != 0 || CasTreeHasOpcodePair(exponent, kOpComplex, kOpSymbolicComplex) != 0)
    return nullptr;
  if (CasLimitSignNear(base, variable, point, direction, depth + 1, mode) != 1) return nullptr;
  CasNode* product = CasMakeProduct(CasCopyTree(exponent), CasMakeUnary(kOpLn, CasCopyTree(base)));
  CasNode* limit = SubLimit(product, variable, point, direction, depth + 1, mode);
  CasFreeTree(product);
  if (IsUndecided(limit) || HoldsZeroToUnsignedPower(limit)) {
    CasFreeTree(limit);
    return nullptr;
  }
  return limit;
}

CasNode* FunctionOfLimits(const CasNode* s, const CasNode* variable, const CasNode* point, const CasNode* direction,
                          int depth, int mode, bool* functionRow) {
  *functionRow = true;
  std::vector<CasNode*> limits;
  for (const CasNode* operand : Operands(s)) {
    CasNode* limit = SubLimit(operand, variable, point, direction, depth, mode);
    // ln(0^(2 a)) is an infinity or a number by the sign of a.
    const bool logOfUnsigned = (s->opcode == kOpLn || s->opcode == kOpLog) && HoldsZeroToUnsignedPower(limit);
    if (logOfUnsigned && limits.empty())
      if (CasNode* split = LogOfPowerLimit(s, variable, point, direction, depth, mode)) {
        CasFreeTree(limit);
        return split;
      }
    if (IsUndecided(limit) || logOfUnsigned) {
      CasFreeTree(limit);
      for (CasNode* done : limits) CasFreeTree(done);
      return Failed();
    }
    limits.push_back(limit);
  }
  CasNode* node = NewOver(s->opcode, limits);
  if (TurnsWithoutLimit(node) != 0) {
    CasFreeTree(node);
    return CasNewErrorNode(kCasErrUndefined);
  }
  if (s->opcode == kOpSin || s->opcode == kOpCos) {
    // Kept as the bounded oscillation sin(infinity) when it is one.
    if (CasTreeHasOpcode(node, kOpInfinity) != 0) return node;
  }
  return CasEvaluate(node);
}

CasNode* ByKind(CasNode* s, const CasNode* variable, const CasNode* point, const CasNode* direction, int depth,
                int mode, bool* functionRow) {
  *functionRow = false;
  if (s->opcode == kOpInteger) return CasCopyTree(s);
  if (CasTreesEqual(s, variable) != 0) return CasCopyTree(point);
  switch (s->opcode) {
    case kOpProduct: {
      CasNode* result = CasLimitProduct(s, variable, point, direction, depth, mode);
      if (mode == 1 && IsVerdictOrUndecided(result)) {
        CasNode* expanded = CasExpand(CasCopyTree(s));
        if (expanded->opcode == kOpSum) {
          CasFreeTree(result);
          result = CasLimitSum(expanded, variable, point, direction, depth + 1, mode);
        }
        CasFreeTree(expanded);
      }
      return result;
    }
    case kOpSum:
      return CasLimitSum(s, variable, point, direction, depth, mode);
    case kOpPower:
      return CasLimitPower(s, variable, point, direction, depth, mode);
    case kOpAbs:
      return CasLimitAbs(s, variable, point, direction, depth, mode);
    default:
      if (CasIsLeaf(s) || s->count == 0) return Failed();
      return FunctionOfLimits(s, variable, point, direction, depth, mode, functionRow);
  }
}

}  // namespace

bool CasHoldsZeroToZeroPower(const CasNode* tree, const CasNode* variable, const CasNode* point) {
  std::vector<const CasNode*> found;
  ZeroToZeroPowers(tree, variable, point, &found);
  return !found.empty();
}

void CasSplitQuotientByVar(const CasNode* tree, const CasNode* variable, CasNode** constant, CasNode** rest) {
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(CasCopyTree(tree), &numerator, &denominator);
  CasNode* freeTop = CasNewOne();
  CasNode* heldTop = CasNewOne();
  CasNode* freeBottom = CasNewOne();
  CasNode* heldBottom = CasNewOne();
  SplitSide(numerator, variable, &freeTop, &heldTop);
  SplitSide(denominator, variable, &freeBottom, &heldBottom);
  CasFreeTree(numerator);
  CasFreeTree(denominator);
  *constant = CasMakeQuotient(freeTop, freeBottom);
  *rest = CasMakeQuotient(heldTop, heldBottom);
}

namespace cas::limits {

CasNode* CasLimitByStructure(CasNode* tree, CasNode* variable, CasNode* point, CasNode* direction, int depth,
                             int mode) {
  if (CasIsLeaf(tree) || CasTreeHasOpcodeTriple(tree, kOpInt, kOpIntg, kOpFrac) != 0) {
    FreeInputs(tree, variable, point, direction);
    return Failed();
  }
  // The sum as given, for its terms one by one where the normalised form
  // decides nothing (Real mode only: in Complex mode the routes after it can
  // lose an infinity's non-real direction).
  CasNode* given = mode == 0 && tree->opcode == kOpSum && CasGetComplexMode() == 1 ? CasCopyTree(tree) : nullptr;
  // Held whole: over a common denominator -1 + u^(k u) became
  // -(-1 + u^(-k u)) u^(k u), whose factor's limit turned it back, over and
  // over at the same depth, until the pool ran out.
  if (CasCountNodes(tree) < 100)
    tree = WithZeroToZeroHeld(tree, variable, point, [](CasNode* t) { return CasToCommonDenominator(t); });
  CasNode* c = nullptr;
  CasNode* r = nullptr;
  CasSplitQuotientByVar(tree, variable, &c, &r);
  CasFreeTree(tree);
  if (CasIsRealNumber(c) != 0) {
    r = CasMakeProduct(c, r);
    c = CasNewOne();
  }
  // In Complex mode only the command's own expression: inside the other
  // methods (the quotient's derivatives of u^(k u) - 1 over u ln u) a
  // power kept whole there left the sides Undefined where u > 0.
  if ((CasGetComplexMode() != 2 || depth == 0) && KeepsPowerWhole(r, variable, point)) {
    CasNode* whole = LimitKeepingPowers(r, variable, point, direction, depth, mode);
    if (!IsVerdictOrUndecided(whole) && !IsErrorCode(whole, kCasErrUndefined)) {
      CasFreeTree(given);
      CasFreeTree(r);
      FreeInputs(nullptr, variable, point, direction);
      return ScaleLimit(c, whole, false);
    }
    CasFreeTree(whole);
  }
  if (CasNode* quotient = depth == 0 ? WithinPool([&] {
        return QuotientHoldingZeroToZero(r, variable, point, direction, depth, mode);
      }, true)
                                      : nullptr) {
    CasFreeTree(given);
    CasFreeTree(r);
    FreeInputs(nullptr, variable, point, direction);
    return ScaleLimit(c, quotient, false);
  }
  // The command's own quotient holding u^(k u) with parameters, which the
  // quotient method declined: the usual route's answer is checked against
  // the method's answers for numbers in place of the parameters.
  std::vector<const CasNode*> held;
  if (depth == 0) ZeroToZeroPowers(r, variable, point, &held);
  CasNode* checked = held.empty() ? nullptr : CasCopyTree(r);
  CasNode* s = Normalise(r, variable, point, direction, mode);
  auto finish = [&](CasNode* result, bool functionRow) {
    if (checked != nullptr && !IsVerdictOrUndecided(result) && CasTreeHasOpcode(result, kOpError) == 0 &&
        !AgreesAtSampleValues(checked, result, variable, point, [&](const CasNode* sample) {
          return WithinPool([&] { return QuotientHoldingZeroToZero(sample, variable, point, direction, 0, mode); }, true);
        }, true)) {
      CasFreeTree(result);
      result = Failed();
    }
    CasFreeTree(checked);
    CasFreeTree(given);
    CasFreeTree(s);
    FreeInputs(nullptr, variable, point, direction);
    return ScaleLimit(c, result, functionRow);
  };
  if (mode == 0) {
    CasNode* expanded = CasExpand(CasCopyTree(s));
    if (expanded->opcode == kOpSum) {
      if (CasCountNodes(expanded) < 100) expanded = CasPartialFractions(expanded, variable);
      CasNode* result = expanded->opcode == kOpSum
                            ? CasLimitSum(expanded, variable, point, direction, depth, mode)
                            : nullptr;
      CasFreeTree(expanded);
      if (!IsVerdictOrUndecided(result)) return finish(result, false);
      if (given != nullptr) {
        // Over one denominator, expanded and split, a pole's parts can
        // cancel one another where the given terms did not: the sum of
        // (1 - cos x)^(-3/2) tan^-1(1 - cos x) and (1 - cos x)^(1/2) ln(1 - cos x)
        // is infinity plus 0.
        CasNode* termwise = CasLimitSum(given, variable, point, direction, depth + 1, mode);
        if (!IsVerdictOrUndecided(termwise)) {
          CasFreeTree(result);
          CasFreeTree(c);
          c = CasNewOne();
          // The whole sum's limit, not r's: nothing to hold it against.
          CasFreeTree(checked);
          checked = nullptr;
          return finish(termwise, false);
        }
        CasFreeTree(termwise);
      }
      if (s->opcode == kOpSum && CasCountNodes(s) < 100) s = CasFactorRationalSquareFree(CasEvaluate(s));
      if (s->opcode == kOpSum) return finish(result, false);
      CasFreeTree(result);
      ++depth;
    } else {
      CasFreeTree(expanded);
    }
  }
  bool functionRow = false;
  CasNode* result = ByKind(s, variable, point, direction, depth, mode, &functionRow);
  return finish(result, functionRow);
}

}  // namespace cas::limits
