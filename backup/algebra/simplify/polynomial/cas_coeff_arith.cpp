#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"

#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/integers/cas_big_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_dense_poly.h"
#include "backup/algebra/simplify/polynomial/cas_poly_divide.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"

using namespace cas::poly;

namespace {

// Replaces each coefficient by fn(coefficient) and drops the terms that
// become the integer 0.
template <class Fn>
CasNode* MapCoefficients(CasNode* list, Fn fn) {
  NeedList(list);
  std::vector<CasNode*> terms = Operands(list);
  std::vector<CasNode*> kept;
  kept.reserve(terms.size());
  for (CasNode* term : terms) {
    NeedTerm(term);
    CasNode* c = TermCoefficient(term);
    SetTermCoefficient(term, nullptr);
    c = fn(c);
    SetTermCoefficient(term, c);
    if (IsBigIntegerZero(c))
      CasFreeTree(term);
    else
      kept.push_back(term);
  }
  SetOperands(list, kept);
  return list;
}

CasNode* EmptyList() {
  CasNode* list = CasNewNode(kOpList, 0);
  list->u.links.first = nullptr;
  list->u.links.cells = nullptr;
  return list;
}

// acc +/- a*b in the integer form, a and b borrowed.
void AccumulateProduct(CasNode* acc, const CasNode* a, const CasNode* b, bool subtract) {
  for (const CasNode* ta : Operands(a)) {
    const BigInt* ea = IntegerExponent(ta);
    Need(TermCoefficient(ta)->opcode == kOpInteger);
    for (const CasNode* tb : Operands(b)) {
      const BigInt* eb = IntegerExponent(tb);
      Need(TermCoefficient(tb)->opcode == kOpInteger);
      BigInt* exponent = BigAdd(BigCopy(ea), BigCopy(eb));
      BigInt* product = BigMul(BigCopy(TermCoefficient(ta)->u.integer), BigCopy(TermCoefficient(tb)->u.integer));
      if (subtract) product = BigNegate(product);
      CasIntAddToCoefficient(acc, exponent, product);
      BigFree(exponent);
    }
  }
}

bool IsNumberOpcode(std::uint8_t opcode) {
  return opcode == kOpInteger || opcode == kOpReal || opcode == kOpFraction || opcode == kOpComplex;
}

// Inserts a copy of the atom into the sorted set unless it is there.
void SetInsert(std::vector<CasNode*>& set, const CasNode* atom) {
  std::size_t at = 0;
  while (at < set.size()) {
    const int order = CasCompareTrees(atom, set[at]);
    if (order == 0) return;
    if (order < 0) break;
    ++at;
  }
  set.insert(set.begin() + static_cast<std::ptrdiff_t>(at), CasCopyTree(atom));
}

void WalkAtoms(const CasNode* tree, std::vector<CasNode*>& out, bool sorted) {
  if (tree == nullptr) return;
  cas::RecursionGuard guard;
  if (IsNumberOpcode(tree->opcode)) return;
  if (tree->opcode == kOpSum || tree->opcode == kOpProduct) {
    for (const CasNode* operand : Operands(tree)) WalkAtoms(operand, out, sorted);
    return;
  }
  if (tree->opcode == kOpPower && tree->count == 2) {
    const CasNode* exponent = tree->u.links.cells->operand;
    if (exponent->opcode == kOpInteger && !BigIsNegative(exponent->u.integer)) {
      WalkAtoms(tree->u.links.first, out, sorted);
      return;
    }
  }
  if (sorted)
    SetInsert(out, tree);
  else
    out.push_back(CasCopyTree(tree));
}

BigInt* ContentOf(const CasNode* tree, BigInt* running) {
  cas::RecursionGuard guard;
  switch (tree->opcode) {
    case kOpInteger:
      return BigGcd(running, BigCopy(tree->u.integer));
    case kOpProduct:
      return tree->count > 0 ? ContentOf(tree->u.links.first, running) : (BigFree(running), BigFromByte(1));
    case kOpSum:
      for (const CasNode* term : Operands(tree)) running = ContentOf(term, running);
      return running;
    default:
      BigFree(running);
      return BigFromByte(1);
  }
}

// The content of two or more finished non-zero integer coefficients, or
// null for other lists. In exact arithmetic the gcd of two integer leaves
// evaluates each to itself and answers the leaf of the BigGcd of their
// values, so the fold is taken on the values alone.
CasNode* IntegerContent(const std::vector<CasNode*>& terms) {
  if (terms.size() < 2) return nullptr;
  for (const CasNode* term : terms) {
    NeedTerm(term);
    const CasNode* c = TermCoefficient(term);
    if (c->opcode != kOpInteger || (c->flags & kCasFlagFinal) == 0 || IsBigIntegerZero(c)) return nullptr;
  }
  if (!DenseExactArithmetic()) return nullptr;
  BigInt* gcd = BigCopy(TermCoefficient(terms[0])->u.integer);
  for (std::size_t i = 1; i < terms.size(); ++i) gcd = BigGcd(gcd, BigCopy(TermCoefficient(terms[i])->u.integer));
  return CasNewIntegerLeafChecked(gcd);
}

// The content of coefficients that are small integer polynomials in one
// name (the common case of a polynomial in two names): once the running
// content g is the gcd's own answer and a multiple of it comes, the gcd
// would hand back g itself, so that gcd is not run. For two sums g and c in
// one free name with integer coefficients, the gcd expands both, lists them
// in the name and takes their contents (gcd content(g) = content(g), as g
// divides c) and their primitive gcd by modular images, which settles at
// pp(g) with a positive leading coefficient (no prime is unlucky when one
// divides the other; the values stay far below the images' size limit);
// scaled by the content that is g's own list, and with g's leading
// coefficient positive the answer is that list converted back. g is taken
// so only when it is node for node (flags included) that conversion.
class ContentOfSmallPolynomials {
 public:
  // The running content is a new answer of the gcd.
  void NewGcd() {
    fromGcd_ = true;
    fixed_ = Unknown;
  }
  // True when gcd(g, c) would give back g itself.
  bool GcdKeeps(const CasNode* g, const CasNode* c) {
    if (!fromGcd_ || c->opcode != kOpSum) return false;
    if (fixed_ == Unknown) fixed_ = IsGcdAnswer(g) ? Yes : No;
    if (fixed_ == No) return false;
    const CasNode* name = name_;
    std::vector<long long> multiple;
    return DenseRead(c, &name, multiple) && Terms(multiple) >= 2 && Divides(multiple);
  }

 private:
  enum Known { Unknown, Yes, No };

  static int Terms(const std::vector<long long>& coefficients) {
    int n = 0;
    for (long long v : coefficients) n += v != 0 ? 1 : 0;
    return n;
  }

  bool IsGcdAnswer(const CasNode* g) {
    name_ = nullptr;
    if (g->opcode != kOpSum || !DenseExactArithmetic() || !DenseRead(g, &name_, g_) || Terms(g_) < 2 ||
        g_.back() <= 0 || (name_->flags & kCasFlagReevaluate) != 0 || !DenseNameIsFree(name_))
      return false;
    std::vector<CasNode*> listed;
    for (std::size_t k = g_.size(); k-- > 0;)
      if (g_[k] != 0) listed.push_back(NewTerm(DenseLeaf(static_cast<long long>(k)), DenseLeaf(g_[k])));
    CasNode* list = NewOver(kOpList, listed);
    CasNode* converted = CasFromCoefficientList(list, CasCopyTree(name_));
    const bool same = SameNodes(g, converted);
    CasFreeTree(converted);
    return same;
  }

  // Exact division of the multiple by g over the integers, every value
  // checked to stay small.
  bool Divides(std::vector<long long> a) const {
    const std::size_t db = g_.size() - 1;
    if (a.size() < g_.size()) return false;
    const long long lead = g_.back();
    for (std::size_t k = a.size() - g_.size() + 1; k-- > 0;) {
      const long long top = a[k + db];
      if (top % lead != 0) return false;
      const long long d = top / lead;
      if (d == 0) continue;
      for (std::size_t e = 0; e <= db; ++e) {
        long long product = 0;
        long long& slot = a[k + e];
        if (__builtin_mul_overflow(d, g_[e], &product) || __builtin_sub_overflow(slot, product, &slot) ||
            slot >= kDenseValueLimit || slot <= -kDenseValueLimit)
          return false;
      }
    }
    for (long long v : a)
      if (v != 0) return false;
    return true;
  }

  bool fromGcd_ = false;
  Known fixed_ = Unknown;
  const CasNode* name_ = nullptr;
  std::vector<long long> g_;
};

}  // namespace

CasNode* CasScaleCoefficients(CasNode* list, CasNode* factor) {
  MapCoefficients(list, [&](CasNode* c) { return CasExpand(CasMakeProduct(c, CasCopyTree(factor))); });
  CasFreeTree(factor);
  return list;
}

CasNode* CasDivideCoefficientsEval(CasNode* list, CasNode* divisor) {
  MapCoefficients(list, [&](CasNode* c) { return CasEvaluate(CasMakeQuotient(c, CasCopyTree(divisor))); });
  CasFreeTree(divisor);
  return list;
}

CasNode* CasDivideCoefficients(CasNode* list, CasNode* divisor) {
  MapCoefficients(list, [&](CasNode* c) { return CasPolyDivide(c, CasCopyTree(divisor)); });
  CasFreeTree(divisor);
  return list;
}

CasNode* CasPolyMultiply(CasNode* a, CasNode* b) {
  NeedList(a);
  NeedList(b);
  if (a->count == 0 || b->count == 0) {
    CasFreeTree(a);
    CasFreeTree(b);
    return EmptyList();
  }
  CasNode* product = EmptyList();
  for (const CasNode* ta : Operands(a)) {
    const BigInt* ea = IntegerExponent(ta);
    for (const CasNode* tb : Operands(b)) {
      BigInt* exponent = BigAdd(BigCopy(ea), BigCopy(IntegerExponent(tb)));
      CasAddToCoefficient(product, exponent,
                          CasMakeProduct(CasCopyTree(TermCoefficient(ta)), CasCopyTree(TermCoefficient(tb))));
      BigFree(exponent);
    }
  }
  CasFreeTree(a);
  CasFreeTree(b);
  return product;
}

CasNode* CasPolySubtract(CasNode* a, CasNode* b) {
  NeedList(a);
  NeedList(b);
  if (a->count == 0) {
    CasFreeTree(a);
    return CasScaleCoefficients(b, CasNewMinusOne());
  }
  for (const CasNode* tb : Operands(b))
    CasAddToCoefficient(a, IntegerExponent(tb), CasMakeProduct(CasNewMinusOne(), CasCopyTree(TermCoefficient(tb))));
  CasFreeTree(b);
  return a;
}

CasNode* CasContent(const CasNode* list) {
  NeedList(list);
  std::vector<CasNode*> terms = Operands(list);
  if (terms.empty()) return CasNewOne();
  NeedTerm(terms[0]);
  if (CasNode* content = IntegerContent(terms); content != nullptr) return content;
  CasNode* content = CasCopyTree(TermCoefficient(terms[0]));
  ContentOfSmallPolynomials small;
  for (std::size_t i = 1; i < terms.size(); ++i) {
    NeedTerm(terms[i]);
    if (small.GcdKeeps(content, TermCoefficient(terms[i]))) continue;
    content = CasGcd(content, CasCopyTree(TermCoefficient(terms[i])));
    small.NewGcd();
  }
  return content;
}

CasNode* CasPrimitivePart(CasNode* list) {
  NeedList(list);
  std::vector<CasNode*> terms = Operands(list);
  if (terms.empty()) return CasNewOne();
  if (terms.size() == 1) {
    NeedTerm(terms[0]);
    CasNode* c = TermCoefficient(terms[0]);
    SetTermCoefficient(terms[0], CasNewOne());
    return c;
  }
  CasNode* content = CasContent(list);
  for (std::size_t i = terms.size(); i-- > 0;) {
    CasNode* c = TermCoefficient(terms[i]);
    SetTermCoefficient(terms[i], nullptr);
    SetTermCoefficient(terms[i], CasPolyDivide(c, CasCopyTree(content)));
  }
  return content;
}

CasNode* CasIntMultiply(CasNode* a, CasNode* b) {
  NeedList(a);
  NeedList(b);
  CasNode* product = EmptyList();
  AccumulateProduct(product, a, b, false);
  CasFreeTree(a);
  CasFreeTree(b);
  return product;
}

CasNode* CasIntAdd(CasNode* a, CasNode* b) {
  NeedList(a);
  NeedList(b);
  if (a->count == 0) {
    CasFreeTree(a);
    return b;
  }
  if (b->count == 0) {
    CasFreeTree(b);
    return a;
  }
  for (const CasNode* ta : Operands(a)) {
    Need(TermCoefficient(ta)->opcode == kOpInteger);
    CasIntAddToCoefficient(b, IntegerExponent(ta), BigCopy(TermCoefficient(ta)->u.integer));
  }
  CasFreeTree(a);
  return b;
}

CasNode* CasIntAddProduct(CasNode* acc, CasNode* a, CasNode* b) {
  NeedList(acc);
  NeedList(a);
  NeedList(b);
  AccumulateProduct(acc, a, b, false);
  CasFreeTree(a);
  CasFreeTree(b);
  return acc;
}

CasNode* CasIntSubtractProduct(CasNode* acc, CasNode* a, CasNode* b) {
  NeedList(acc);
  NeedList(a);
  NeedList(b);
  AccumulateProduct(acc, a, b, true);
  CasFreeTree(a);
  CasFreeTree(b);
  return acc;
}

BigInt* CasIntPrimitivePart(CasNode* list) {
  if (list == nullptr) return BigFromByte(1);
  NeedList(list);
  std::vector<CasNode*> terms = Operands(list);
  if (terms.empty()) return BigFromByte(1);
  NeedTerm(terms[0]);
  Need(TermCoefficient(terms[0])->opcode == kOpInteger);
  if (terms.size() == 1) {
    BigInt* value = BigCopy(TermCoefficient(terms[0])->u.integer);
    CasSetIntegerLeaf(TermCoefficient(terms[0]), BigFromByte(1));
    return value;
  }
  BigInt* content = BigFromByte(0);
  for (const CasNode* term : terms) {
    NeedTerm(term);
    Need(TermCoefficient(term)->opcode == kOpInteger);
    content = BigGcd(content, BigCopy(TermCoefficient(term)->u.integer));
  }
  if (!BigIsOneValue(content)) {
    for (std::size_t i = terms.size(); i-- > 0;) {
      CasNode* leaf = TermCoefficient(terms[i]);
      BigInt* remainder = nullptr;
      BigInt* quotient = BigDivMod(BigCopy(leaf->u.integer), BigCopy(content), &remainder);
      const bool exact = BigIsZeroValue(remainder);
      BigFree(remainder);
      if (!exact) {
        BigFree(quotient);
        CasRaiseError(kCasErrInternal);
      }
      CasSetIntegerLeaf(leaf, quotient);
    }
  }
  return content;
}

CasNode* CasCollectVariables(const CasNode* tree) {
  std::vector<CasNode*> atoms;
  WalkAtoms(tree, atoms, true);
  return NewOver(kOpList, atoms);
}

CasNode* CasListAtoms(const CasNode* tree) {
  std::vector<CasNode*> atoms;
  WalkAtoms(tree, atoms, false);
  return NewOver(kOpList, atoms);
}

CasNode* CasSharedVariables(const CasNode* tree, const CasNode* part) {
  std::vector<CasNode*> atoms;
  WalkAtoms(tree, atoms, true);
  std::vector<CasNode*> kept;
  for (CasNode* atom : atoms) {
    if (CasTreeContains(part, atom))
      kept.push_back(atom);
    else
      CasFreeTree(atom);
  }
  return NewOver(kOpList, kept);
}

BigInt* CasIntegerContent(CasNode* tree) {
  Need(tree != nullptr);
  BigInt* content = ContentOf(tree, BigFromByte(0));
  CasFreeTree(tree);
  return content;
}
