// tCollect: products and integer powers of sines and cosines through
// powers of e to sines and cosines of combined arguments.

#include <cstring>
#include <vector>

#include "backup/algebra/functions/trig/cas_tan_to_sin_cos.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite_internal.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/canonical/cas_infinite_power.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/cas_simplify_start.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace cas::trigrw {

namespace {

bool IsIntegerPower(const CasNode* node) {
  return node->opcode == kOpPower && node->count == 2 && IsIntegerLeaf(CasSecondOperand(node));
}

bool HoldsE(const CasNode* tree) { return CasTreeHasOpcodePair(tree, kOpE, kOpExp) != 0; }

// Looks through sums, products and integer powers but into no other function, so a sine inside a
// logarithm does not count. A trigonometric node standing alone answers false, as there is nothing
// to combine it with.
bool HasTrigTermOrFactor(const CasNode* node) {
  cas::RecursionGuard guard;
  if ((node->opcode == kOpSum || node->opcode == kOpProduct) && node->count >= 2) {
    for (const CasNode* operand : cas::OperandsOf(node)) {
      if (IsTrigOpcode(operand->opcode)) return true;
      const bool composite =
          operand->opcode == kOpSum || operand->opcode == kOpProduct || operand->opcode == kOpPower;
      if (composite && HasTrigTermOrFactor(operand)) return true;
    }
    return false;
  }
  if (IsIntegerPower(node)) {
    const CasNode* base = node->u.links.first;
    return IsTrigOpcode(base->opcode) || HasTrigTermOrFactor(base);
  }
  return false;
}

// A negative integer exponent made positive in place; true when it was.
bool MakeExponentPositive(CasNode* power) {
  // The cells hold the operands after the first, so the first cell of a power is its exponent. It
  // is read as an integer unchecked, so callers must know that it is an integer leaf.
  CasNode*& exponent = power->u.links.cells->operand;
  if (!BigIsNegative(exponent->u.integer)) return false;
  exponent = CasMultiplyExpand(CasNewMinusOne(), exponent);
  return true;
}

CasNode* ProductTrigToExp(CasNode* node);

// Each operand through ProductTrigToExp; an error operand replaces the node.
CasNode* OperandsToExp(CasNode* node) {
  for (CasNode** slot : OperandSlots(node)) {
    *slot = ProductTrigToExp(*slot);
    if ((*slot)->opcode == kOpError) {
      // The slot gets a fresh zero before the node is freed, which keeps the error tree out of
      // that free.
      CasNode* error = *slot;
      *slot = CasNewZero();
      CasFreeTree(node);
      return error;
    }
  }
  CasUpdateConstFlag(node);
  return node;
}

CasNode* ProductToExp(CasNode* product) {
  product = OperandsToExp(product);
  if (product->opcode == kOpError) return product;
  // Re-evaluation can turn the product into another kind of node, so the opcode is tested again
  // before multiplying out.
  product = CasReevaluateMarked(product);
  if (product->opcode == kOpProduct && product->count >= 2) product = MultiplyOutProduct(product);
  return product;
}

CasNode* PowerToExp(CasNode* power) {
  power = OperandsToExp(power);
  if (power->opcode == kOpError) return power;
  // e raised to u is rewritten as a unary exp node, and only the exponent tree is kept.
  if (IsPowerOfE(power)) {
    CasNode* base = nullptr;
    CasNode* exponent = nullptr;
    CasSplitBinary(power, &base, &exponent);
    CasFreeTree(base);
    return CasNewUnary(kOpExp, exponent);
  }
  // By now the trigonometric functions in the base are powers of e, so an integer power such as
  // that of sin(x)^2 is a power of a sum and is expanded.
  if (IsIntegerPower(power) && HoldsE(power->u.links.first)) return ExpandPowerOfExpSum(power);
  return power;
}

// Products and powers convert their operands by calling back here. Other nodes go straight to
// TrigNodeToExp, so a sum is not taken apart at this level.
CasNode* ProductTrigToExp(CasNode* node) {
  cas::RecursionGuard guard;
  if (node->opcode == kOpProduct && node->count >= 1) return ProductToExp(node);
  if (node->opcode == kOpPower && node->count == 2) return PowerToExp(node);
  return TrigNodeToExp(node, false, false);
}

CasNode* MultiplyOutIfProduct(CasNode* tree) {
  if (tree->opcode == kOpProduct && tree->count >= 2) return MultiplyOutProduct(tree);
  return tree;
}

CasNode* ExpandExpForm(CasNode* node) {
  if (node->opcode == kOpProduct && node->count >= 1) {
    CasNode* numerator = nullptr;
    CasNode* denominator = nullptr;
    // Numerator and denominator are multiplied out separately, so a denominator that is itself a
    // product is not distributed over the numerator.
    CasSplitNumDen(CasSimplifyProduct(node), &numerator, &denominator);
    return CasMakeQuotient(MultiplyOutIfProduct(numerator), MultiplyOutIfProduct(denominator));
  }
  if (IsPowerOfE(node)) {
    node->u.links.cells->operand = CasExpand(node->u.links.cells->operand);
    return node;
  }
  if (IsIntegerPower(node) && HoldsE(node->u.links.first)) return ExpandPowerOfExpSum(node);
  return node;
}

CasNode* ExpandExpForms(CasNode* tree) { return MapBottomUp(tree, ExpandExpForm); }

// A product or power of sines and cosines through powers of e and back.
CasNode* CollectTrigProduct(CasNode* node) {
  if (node->opcode != kOpProduct && node->opcode != kOpPower) return node;
  // A term such as 3·sin(2·x) would come back from the round trip unchanged, so the work is
  // skipped.
  if (IsRoundTripFixedPoint(node)) return node;
  return RoundTripThroughE(node);
}

bool IsTrigPower(const CasNode* node) { return IsIntegerPower(node) && IsTrigOpcode(node->u.links.first->opcode); }

CasNode* CollectTree(CasNode* tree);

// N or D of a product: collected when it holds trigonometric factors.
CasNode* CollectPart(CasNode* part) {
  if (!HasTrigTermOrFactor(part)) {
    // Nothing at this level can be combined, but operands may hold trigonometric products deeper
    // down.
    MapOperands(part, CollectTree);
    return part;
  }
  part = CasExpand(part);
  // Expansion creates new products among the operands, which the earlier bottom-up walk has not
  // seen, so they are collected first. If the part is now a sum, the call after this returns it as
  // it is.
  MapOperands(part, CollectTree);
  return CollectTrigProduct(part);
}

CasNode* CollectPower(CasNode* power) {
  // sin(x)^(-2) is collected as sin(x)^2 and the result is put to the power -1 at the end, so the
  // steps between work on a positive exponent.
  const bool inverted = MakeExponentPositive(power);
  CasNode* result = nullptr;
  if (IsTrigOpcode(power->u.links.first->opcode)) {
    result = CollectTrigProduct(power);
  } else {
    // A composite base, as in (sin x + cos x)^2, is expanded first, which leaves separate products
    // for the walk to collect.
    result = CasExpand(power);
    MapOperands(result, CollectTree);
    if (IsTrigPower(result)) result = CollectTrigProduct(result);
  }
  return inverted ? CasMakePower(result, CasNewMinusOne()) : result;
}

// Called by MapBottomUp with the operands already collected, so for a sum simplifying the terms is
// enough.
CasNode* CollectNode(CasNode* node) {
  if (!HasTrigTermOrFactor(node)) return node;
  if (node->opcode == kOpSum) return CasSimplifySum(node);
  if (node->opcode == kOpProduct) {
    CasNode* numerator = nullptr;
    CasNode* denominator = nullptr;
    CasNormalFormSplit(node, &numerator, &denominator);
    // Both halves are collected on their own and joined again, since the rewriting applies to
    // products and not across a fraction bar.
    numerator = CollectPart(numerator);
    denominator = CollectPart(denominator);
    return CasMakeQuotient(numerator, denominator);
  }
  return CollectPower(node);
}

CasNode* CollectTree(CasNode* tree) { return MapBottomUp(tree, CollectNode); }

CasNode* NormalFormIfTrig(CasNode* tree) { return HoldsTrig(tree) ? CasNormalForm(tree) : tree; }

}  // namespace

CasNode* ExpFormsExpandedEval(CasNode* tree) { return CasEvaluate(ExpandExpForms(tree)); }

namespace {
bool ZeroIntegerLeaf(const CasNode* n) { return n->opcode == kOpInteger && CasIsZero(n) != 0; }

// (c 0 k) with a rational k.
bool IsExactImaginary(const CasNode* n) {
  return n->opcode == kOpComplex && n->count == 2 && ZeroIntegerLeaf(n->u.links.first) &&
         CasIsRationalNumber(CasSecondOperand(n)) != 0;
}

// (c 0 k) or (c 0 k)·name.
bool IsImaginaryLinearTerm(const CasNode* t) {
  if (IsExactImaginary(t)) return true;
  return t->opcode == kOpProduct && t->count == 2 && IsExactImaginary(t->u.links.first) &&
         CasSecondOperand(t)->opcode == kOpName;
}

// A single term that passes, or a sum whose every term passes.
bool EveryTermPasses(const CasNode* tree, bool (*test)(const CasNode*)) {
  // Without a sum the tree counts as its own single term. A sum with fewer than two operands is
  // refused.
  if (tree->opcode != kOpSum) return test(tree);
  if (tree->count < 2 || !test(tree->u.links.first)) return false;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (!test(cell->operand)) return false;
  return true;
}

bool IsImaginaryLinearExponent(const CasNode* u) { return EveryTermPasses(u, IsImaginaryLinearTerm); }

bool IsExpOfImaginaryLinear(const CasNode* t) { return IsPowerOfE(t) && IsImaginaryLinearExponent(CasSecondOperand(t)); }

// r, e^u or c·e^u with r rational, c rational or (c 0 k), u imaginary linear.
bool IsExpandedExpTerm(const CasNode* t) {
  if (CasIsRationalNumber(t) != 0 || IsExpOfImaginaryLinear(t)) return true;
  if (t->opcode != kOpProduct || t->count != 2) return false;
  const CasNode* c = t->u.links.first;
  return (CasIsRationalNumber(c) != 0 || IsExactImaginary(c)) && IsExpOfImaginaryLinear(CasSecondOperand(t));
}
}  // namespace

// True means that the tree already has the form the expansion pass aims at, which lets
// RoundTripThroughE leave that pass out. In assist mode the answer is false, so the general route
// is taken there.
bool IsExpandedExpSum(const CasNode* tree) {
  return CasIsAssistMode() == 0 && EveryTermPasses(tree, IsExpandedExpTerm);
}

namespace {
// One term of an accepted exponential form: r, or c·e^((c 0 k)·x) with an
// integer k (coefficient null for c = 1).
struct ExpFormTerm {
  const CasNode* coefficient = nullptr;
  const CasNode* k = nullptr;  // null for the rational term
  const CasNode* name = nullptr;
};

// Expects a term that IsExpandedExpTerm accepts, since the second operand of a product is taken
// for a power of e without a check. From 3·e^((c 0 2)·x) it reads the coefficient 3, k = 2 and the
// name x.
bool ReadExpFormTerm(const CasNode* t, ExpFormTerm* out) {
  if (CasIsRationalNumber(t) != 0) {
    out->coefficient = t;
    return true;
  }
  const CasNode* power = t;
  if (t->opcode == kOpProduct) {
    out->coefficient = t->u.links.first;
    power = CasSecondOperand(t);
  }
  const CasNode* u = CasSecondOperand(power);
  // An exponent (c 0 k) without a name is refused, as there would be no argument for the sine and
  // cosine.
  if (u->opcode != kOpProduct || u->count != 2 || !IsExactImaginary(u->u.links.first)) return false;
  const CasNode* k = CasSecondOperand(u->u.links.first);
  // k must be a whole number because the pairing compares integer magnitudes. A fraction sends the
  // caller to the general route.
  if (k->opcode != kOpInteger || k->u.integer == nullptr) return false;
  out->k = k;
  out->name = CasSecondOperand(u);
  return true;
}

// The sign is left out of the comparison, so k = 2 and k = -2 match. That is what brings the two
// halves of a pair together.
bool SameMagnitude(const CasNode* a, const CasNode* b) {
  const unsigned length = BigLength(a->u.integer);
  return BigLength(b->u.integer) == length &&
         std::memcmp(BigMagnitude(a->u.integer), BigMagnitude(b->u.integer), length) == 0;
}

// The coefficient of a term, 0 for a missing one.
CasNode* CoefficientCopy(const ExpFormTerm* t) {
  if (t == nullptr) return CasNewZero();
  return t->coefficient == nullptr ? CasNewOne() : CasCopyTree(t->coefficient);
}

// c·e^(ikx) + d·e^(-ikx) = (c + d)·cos(kx) + i·(c - d)·sin(kx), for k > 0.
// False when either part is not rational.
bool PairParts(const ExpFormTerm* c, const ExpFormTerm* d, CasNode** cosPart, CasNode** sinPart) {
  // For sin x the coefficients are c = -i/2 and d = i/2, so c + d = 0 and i·(c - d) = 1. The
  // cosine part works on copies, and the sine part then takes over cn and dn themselves.
  CasNode* cn = CoefficientCopy(c);
  CasNode* dn = CoefficientCopy(d);
  *cosPart = CasMakeSum(CasCopyTree(cn), CasCopyTree(dn));
  *sinPart = CasMakeProduct(CasNewImagUnit(), CasMakeSum(cn, CasMakeProduct(CasNewMinusOne(), dn)));
  if (CasIsRationalNumber(*cosPart) != 0 && CasIsRationalNumber(*sinPart) != 0) return true;
  CasFreeTree(*cosPart);
  CasFreeTree(*sinPart);
  return false;
}

}  // namespace

// Reads a sum accepted by IsExpandedExpSum and groups its terms by the size of k. The tree is only
// borrowed, and null means that some term did not fit, so the caller still has it for the general
// route.
CasNode* PairedExpFormToTrig(const CasNode* tree) {
  std::vector<ExpFormTerm> terms;
  const CasNode* rational = nullptr;
  const CasNode* name = nullptr;
  for (const CasNode* t : cas::OperandsOf(tree)) {
    ExpFormTerm term;
    if (!ReadExpFormTerm(t, &term)) return nullptr;
    if (term.k == nullptr) {
      // A second rational term means that the constants were not combined, and the tree is left to
      // the general route.
      if (rational != nullptr) return nullptr;
      rational = term.coefficient;
      continue;
    }
    if (name == nullptr) name = term.name;
    // All exponents must share one name: a mix of x and y cannot be paired here.
    if (!IdenticalTrees(name, term.name)) return nullptr;
    terms.push_back(term);
  }
  std::vector<CasNode*> operands;
  // The operands built so far belong to this function until the sum takes them over, so the early
  // exits below have to free them.
  auto dropAll = [&operands] {
    for (CasNode* n : operands) CasFreeTree(n);
  };
  if (rational != nullptr) operands.push_back(CasCopyTree(rational));
  std::vector<bool> used(terms.size(), false);
  for (std::size_t i = 0; i < terms.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    const ExpFormTerm* plus = nullptr;
    const ExpFormTerm* minus = nullptr;
    // The first unused term sets the size of k for its group. Its partner, if there is one, has
    // the same size and the other sign, and a missing partner counts as coefficient 0.
    const CasNode* k = terms[i].k;
    (BigIsNegative(k->u.integer) ? minus : plus) = &terms[i];
    for (std::size_t j = i + 1; j < terms.size(); ++j) {
      if (used[j] || !SameMagnitude(k, terms[j].k)) continue;
      const bool negative = BigIsNegative(terms[j].k->u.integer);
      // Same size and same sign means a duplicate power that was never combined. A slot holds one
      // term, so accepting it would lose the other.
      if (negative == BigIsNegative(k->u.integer)) {
        dropAll();
        return nullptr;
      }
      used[j] = true;
      (negative ? minus : plus) = &terms[j];
    }
    CasNode* cosPart = nullptr;
    CasNode* sinPart = nullptr;
    if (!PairParts(plus, minus, &cosPart, &sinPart)) {
      dropAll();
      return nullptr;
    }
    CasNode* magnitude = CasCopyTree(k);
    // PairParts assumes a positive k. The slots plus and minus already record which coefficient
    // belongs to which sign, so turning k positive here loses nothing.
    if (BigIsNegative(k->u.integer)) magnitude = CasMultiplyExpand(CasNewMinusOne(), magnitude);
    CasNode* argument = CasNewBinaryRaw(kOpProduct, magnitude, CasCopyTree(name));
    // The products are built raw, even when cosPart or sinPart is 0, and the evaluation of the
    // whole sum tidies them in one go.
    operands.push_back(CasNewBinaryRaw(kOpProduct, cosPart, CasNewUnaryRaw(kOpCos, CasCopyTree(argument))));
    operands.push_back(CasNewBinaryRaw(kOpProduct, sinPart, CasNewUnaryRaw(kOpSin, argument)));
  }
  if (operands.empty()) return nullptr;
  return CasEvaluate(CasNewNodeOver(kOpSum, operands));
}

namespace {
bool PositiveIntegerLeaf(const CasNode* n);

// sin(u)^a·cos(u)^b read off one factor; false for any other factor.
bool ReadSinCosFactor(const CasNode* f, const CasNode** argument, int* a, int* b) {
  int power = 1;
  if (f->opcode == kOpPower && f->count == 2) {
    const CasNode* n = CasSecondOperand(f);
    // Only element 0 of the magnitude is read below, so longer exponents are refused, and so are
    // negative ones.
    if (n->opcode != kOpInteger || n->u.integer == nullptr || BigIsNegative(n->u.integer) ||
        BigLength(n->u.integer) != 1)
      return false;
    power = BigMagnitude(n->u.integer)[0];
    f = f->u.links.first;
  }
  if ((f->opcode != kOpSin && f->opcode != kOpCos) || f->count != 1) return false;
  // The first factor fixes the argument, and later ones must have an identical one.
  if (*argument != nullptr && !IdenticalTrees(*argument, f->u.links.first)) return false;
  *argument = f->u.links.first;
  int& slot = f->opcode == kOpSin ? *a : *b;
  // A nonzero slot means that this function was seen before, as in sin(x)·sin(x), and such a
  // product is not handled here.
  if (slot != 0) return false;
  slot = power;
  return true;
}

// A name or a positive integer times a name.
bool IntegerMultipleOfName(const CasNode* u) {
  if (u->opcode == kOpName) return true;
  return u->opcode == kOpProduct && u->count == 2 && CasSecondOperand(u)->opcode == kOpName &&
         PositiveIntegerLeaf(u->u.links.first);
}

constexpr int kMostSinCosPowers = 24;  // 2^24 and the binomial sums fit an int

CasNode* FractionNode(long long numerator, long long denominator) {
  // The narrowing keeps the value because at most 24 powers are admitted: the denominator is at
  // most 2^24, and the absolute values of the binomial products add up to no more than that.
  return CasMakeQuotient(CasNewIntegerFromInt(static_cast<std::int32_t>(numerator)),
                         CasNewIntegerFromInt(static_cast<std::int32_t>(denominator)));
}
}  // namespace

// Writes c·sin(u)^a·cos(u)^b as a sum over multiples of u by integer arithmetic alone. node is
// only read, and null means that it does not have this shape.
CasNode* SinCosPowerToTrig(const CasNode* node) {
  if (CasIsAssistMode() != 0) return nullptr;
  const CasNode* c = nullptr;
  const CasNode* argument = nullptr;
  int a = 0;
  int b = 0;
  if (node->opcode == kOpPower) {
    if (!ReadSinCosFactor(node, &argument, &a, &b)) return nullptr;
  } else if (node->opcode == kOpProduct && node->count >= 2) {
    bool first = true;
    for (const CasNode* f : cas::OperandsOf(node)) {
      // A rational number is accepted only as the first operand. Anywhere else it fails
      // ReadSinCosFactor and ends the attempt.
      if (first && CasIsRationalNumber(f) != 0) {
        c = f;
      } else if (!ReadSinCosFactor(f, &argument, &a, &b)) {
        return nullptr;
      }
      first = false;
    }
  } else {
    return nullptr;
  }
  const int total = a + b;
  // A total of 1 is linear already, and a total above the limit would outgrow the integer range
  // used here.
  if (argument == nullptr || total < 2 || total > kMostSinCosPowers || !IntegerMultipleOfName(argument)) return nullptr;
  // With z = e^(iu): sin^a·cos^b = (z - 1/z)^a·(z + 1/z)^b / ((2i)^a·2^b);
  // sums[n + total] is the integer coefficient of z^n in the numerator.
  std::vector<long long> sums(2 * total + 1, 0);
  std::vector<long long> binomialA(a + 1, 1);
  std::vector<long long> binomialB(b + 1, 1);
  // Multiplying before dividing keeps each step a whole number: a = 4 runs through 1, 4, 6, 4, 1.
  for (int j = 1; j <= a; ++j) binomialA[j] = binomialA[j - 1] * (a - j + 1) / j;
  for (int l = 1; l <= b; ++l) binomialB[l] = binomialB[l - 1] * (b - l + 1) / l;
  // Taking z from j of the a factors and -1/z from the rest gives z^(2j - a), with a minus sign
  // when a - j is odd. Adding total moves the exponents -total..total to the indices 0..2·total.
  // For sin(u)^2 the entries 0, 2 and 4 become 1, -2 and 1.
  for (int j = 0; j <= a; ++j)
    for (int l = 0; l <= b; ++l)
      sums[2 * j - a + 2 * l - b + total] += ((a - j) % 2 == 0 ? 1 : -1) * binomialA[j] * binomialB[l];
  const long long denominator = 1LL << total;
  // Even a: real coefficients ±S/2^N on the cosines; odd a: on the sines.
  const long long sign = a % 2 == 0 ? ((a / 2) % 2 == 0 ? 1 : -1) : (a % 4 == 1 ? 1 : -1);
  auto scaled = [&](long long value) {
    CasNode* part = FractionNode(sign * value, denominator);
    return c == nullptr ? part : CasMakeProduct(CasCopyTree(c), part);
  };
  std::vector<CasNode*> operands;
  // The middle entry is the constant term: sin(u)^2 has -2 there, and -1·(-2)/4 = 1/2. For odd a
  // the entries are antisymmetric, so the middle one is 0.
  if (sums[total] != 0) operands.push_back(scaled(sums[total]));
  for (int m = total; m > 0; --m) {
    const long long up = sums[total + m];
    const long long down = sums[total - m];
    // The exponents all have the parity of total, so every other m is empty.
    if (up == 0 && down == 0) continue;
    // For sin(u)^2 and m = 2, up + down = 2 gives -1·2/4 = -1/2, hence 1/2 - cos(2u)/2. For
    // sin(u)^3 the differences 2 at m = 3 and -6 at m = 1 over 8 give -1/4·sin(3u) + 3/4·sin(u).
    CasNode* cosPart = a % 2 == 0 ? scaled(up + down) : CasNewZero();
    CasNode* sinPart = a % 2 == 0 ? CasNewZero() : scaled(up - down);
    CasNode* multiple = CasMakeProduct(CasNewIntegerFromInt(m), CasCopyTree(argument));
    operands.push_back(CasNewBinaryRaw(kOpProduct, cosPart, CasNewUnaryRaw(kOpCos, CasCopyTree(multiple))));
    operands.push_back(CasNewBinaryRaw(kOpProduct, sinPart, CasNewUnaryRaw(kOpSin, multiple)));
  }
  if (operands.empty()) return nullptr;
  return CasEvaluate(CasNewNodeOver(kOpSum, operands));
}

// Tries the cheapest route first: the closed formula, then pairing of the powers of e, and last
// the general conversion with expansion. The first two return null without consuming their input,
// so it is freed here only after they succeed.
CasNode* RoundTripThroughE(CasNode* node) {
  if (CasNode* direct = SinCosPowerToTrig(node)) {
    CasFreeTree(node);
    return direct;
  }
  CasNode* tree = ProductTrigToExpEval(node);
  // The expansion pass is needed only when the conversion did not already leave plain exponential
  // terms.
  if (!IsExpandedExpSum(tree)) tree = ExpFormsExpandedEval(tree);
  if (tree->opcode == kOpSum && IsExpandedExpSum(tree)) {
    if (CasNode* paired = PairedExpFormToTrig(tree)) {
      CasFreeTree(tree);
      return paired;
    }
  }
  return RoundTripThroughEByExpand(tree);
}

CasNode* RoundTripThroughEByExpand(CasNode* tree) {
  tree = ExpToTrigTree(tree);
  return CasExpand(tree);
}

namespace {
bool PositiveIntegerLeaf(const CasNode* n) {
  return n->opcode == kOpInteger && n->u.integer != nullptr && !BigIsNegative(n->u.integer) && CasIsZero(n) == 0;
}

// A name, or a positive integer or fraction times a name.
bool PlainArgument(const CasNode* u) {
  if (u->opcode == kOpName) return true;
  if (u->opcode != kOpProduct || u->count != 2 || CasSecondOperand(u)->opcode != kOpName) return false;
  const CasNode* k = u->u.links.first;
  if (k->opcode == kOpFraction && k->count == 2)
    return PositiveIntegerLeaf(k->u.links.first) && PositiveIntegerLeaf(CasSecondOperand(k));
  return PositiveIntegerLeaf(k);
}
}  // namespace

// Accepts a rational number times one sine or cosine of a plain argument, such as 3/2·cos(2·x).
// Such a term is linear in one function already.
bool IsRoundTripFixedPoint(const CasNode* node) {
  if (node->opcode != kOpProduct || node->count != 2) return false;
  if (CasIsAssistMode() != 0) return false;
  const CasNode* c = node->u.links.first;
  const CasNode* f = CasSecondOperand(node);
  return CasIsRationalNumber(c) != 0 && (f->opcode == kOpSin || f->opcode == kOpCos) && f->count == 1 &&
         PlainArgument(f->u.links.first);
}

CasNode* ProductTrigToExpEval(CasNode* tree) { return CasReevaluateMarked(ProductTrigToExp(tree)); }

CasNode* MultiplyOutProduct(CasNode* product) {
  CasNode* first = product->u.links.first;
  CasOperandCell* rest = product->u.links.cells;
  // The operands are detached and the count cleared, so freeing the product releases just its own
  // node and leaves first and rest alive for the multiplication.
  product->u.links.first = nullptr;
  product->u.links.cells = nullptr;
  product->count = 0;
  CasFreeTree(product);
  CasNode* result = CasMultiplyExpand(first, CasMultiplyOutCells(rest));
  // Multiplying out can leave like terms side by side, and simplifying the sum merges them.
  return result->opcode == kOpSum ? CasSimplifySum(result) : result;
}

CasNode* ExpandPowerOfExpSum(CasNode* power) {
  CasNode* base = nullptr;
  CasNode* exponent = nullptr;
  CasSplitBinary(power, &base, &exponent);
  // The exponent must be an integer leaf. A negative one is made positive for the expansion and
  // the result inverted afterwards, so power -2 is the reciprocal of the expanded square.
  const bool inverted = BigIsNegative(exponent->u.integer);
  if (inverted) exponent = CasMultiplyExpand(CasNewMinusOne(), exponent);
  CasNode* result = CasExpandIntegerPower(CasExpand(base), exponent);
  return inverted ? CasMakePower(result, CasNewMinusOne()) : result;
}

bool IdenticalTrees(const CasNode* a, const CasNode* b) { return CasTreesIdentical(a, b) != 0; }

namespace {

// tan goes first so that collect meets sines and cosines, and the normal form runs on both sides
// of it: before, to bring products together, and after, to combine the new terms. Marking and
// unmarking enclose all of this, and the evaluation comes once the marks are gone.
CasNode* CollectUnkeptBy(CasNode* tree, CasNode* (*collect)(CasNode*)) {
  tree = MarkComplexAndInfinity(tree);
  tree = CasTanToSinCos(tree);
  tree = NormalFormIfTrig(tree);
  tree = collect(tree);
  tree = NormalFormIfTrig(tree);
  tree = UnmarkComplexAndInfinity(tree);
  return CasEvaluate(tree);
}

// A whole c·sin(u)^a·cos(u)^b goes to multiple angles in one step; the
// walk would first turn sin(u)^a and cos(u)^b into sums and then take
// every product of their terms through powers of e. Both give the same
// linear combination of cos(m·u) and sin(m·u), which the normal form that
// follows brings to one shape.
CasNode* CollectWholeOrTree(CasNode* tree) {
  if (CasNode* direct = SinCosPowerToTrig(tree)) {
    CasFreeTree(tree);
    return direct;
  }
  return CollectTree(tree);
}

CasNode* CollectUnkept(CasNode* tree) { return CollectUnkeptBy(tree, CollectWholeOrTree); }

// Gathers the state under which a kept result may be used again. A mode that influences collecting
// has to be listed here, or CasTrigCollect would return a result computed under another setting.
CasTrigCollectScope::Settings CurrentSettings() {
  cas::SimplifyState& simplify = cas::TheSimplifyState();
  CasTrigCollectScope::Settings settings;
  settings.switches = {CasGetAngleMode(),
                       CasGetComplexMode(),
                       CasGetDecimalMode(),
                       CasIsAssistMode(),
                       CasIsApproxArith(),
                       CasDecimalCommand(),
                       CasComplexAllowed(),
                       CasGetProductSortMode(),
                       (simplify.factorActive ? 1 : 0) | (simplify.expandInProgress ? 2 : 0),
                       cas::TheEngine().sysVarRestricted ? 1 : 0};
  settings.protectedNames = cas::TheEngine().protectedNames;
  return settings;
}

}  // namespace

// Runs the same steps but always walks the tree from the operands up, without trying the closed
// formula on the whole tree first.
CasNode* CollectUnkeptOperandsFirst(CasNode* tree) { return CollectUnkeptBy(tree, CollectTree); }

}  // namespace cas::trigrw

// Scopes form a chain through outer_, and the newest one is current, so they must be destroyed in
// reverse order of creation. The pool marks are recorded to recognise later calls made under the
// same ones.
CasTrigCollectScope::CasTrigCollectScope() : outer_(current_), poolMarks_(cas::LivePoolMarks()) { current_ = this; }

CasTrigCollectScope::~CasTrigCollectScope() {
  current_ = outer_;
  CasFreeTree(input_);
  CasFreeTree(result_);
}

CasNode* CasTrigCollect(CasNode* tree) {
  using namespace cas::trigrw;
  CasTrigCollectScope* scope = CasTrigCollectScope::current_;
  // Collects nested inside a running one (through the simplifier) leave
  // the kept pair alone, and so do collects under a newer pool mark, whose
  // release would free a pair made there while the scope still held it.
  if (scope == nullptr || scope->running_ || cas::LivePoolMarks() != scope->poolMarks_) return CollectUnkept(tree);
  CasTrigCollectScope::Settings settings = CurrentSettings();
  // Both the settings and the whole tree must match. The test of result_ also rules out an input
  // whose run was cut short by a raise, because such a run never stored a result.
  if (scope->result_ != nullptr && scope->settings_ == settings && IdenticalTrees(scope->input_, tree)) {
    CasNode* answer = CasCopyTree(scope->result_);
    CasFreeTree(tree);
    // The first run set this flag as a side effect, so an answer taken from the scope has to set
    // it again.
    if (scope->setsIndeterminate_) CasSetIndeterminateOneFlag(1);
    return answer;
  }
  CasFreeTree(scope->input_);
  // Each pointer is cleared right after its free, so the destructor cannot free the old pair again
  // if the run below raises.
  scope->input_ = nullptr;
  CasFreeTree(scope->result_);
  scope->result_ = nullptr;
  // A run that starts with the 1^inf flag set cannot show whether it sets
  // it, so it is not kept. The input is held by the scope at once, so that
  // a raise inside the run frees it.
  if (CasGetIndeterminateOneFlag() != 0) return CollectUnkept(tree);
  // A copy is needed because CollectUnkept consumes tree.
  scope->input_ = CasCopyTree(tree);
  // Resets running_ on every way out of this function, including a raise. A flag left set would
  // keep the scope from being used again.
  struct Running {
    bool& flag;
    ~Running() { flag = false; }
  } running{scope->running_};
  running.flag = true;
  CasNode* result = CollectUnkept(tree);
  // The scope keeps a copy and the caller gets the original, so neither can free the other's tree.
  scope->result_ = CasCopyTree(result);
  scope->setsIndeterminate_ = CasGetIndeterminateOneFlag() != 0;
  scope->settings_ = std::move(settings);
  return result;
}

CasNode* CasTrigCollectAssist(CasNode* tree) {
  using namespace cas::trigrw;
  tree = MarkComplexAndInfinity(tree);
  // pi is hidden after the marking and restored before the unmarking, so the two pairs nest.
  // Unlike CollectUnkeptBy, this variant ends without a second normal form and without an
  // evaluation.
  tree = HidePiInTrig(tree);
  tree = CasTanToSinCos(tree);
  tree = NormalFormIfTrig(tree);
  tree = CollectTree(tree);
  tree = RestorePiInTrig(tree);
  return UnmarkComplexAndInfinity(tree);
}
