#include "backup/algebra/simplify/expand/cas_expand.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/canonical/cas_equal_exponents.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/polynomial/cas_dense_poly.h"
#include "backup/algebra/simplify/cas_simplify_flags.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"

namespace {

// The memo of the expansion running on this thread, if any: the evaluations
// inside the expand walker go through it.
thread_local CasExpandMemo* runningExpandMemo = nullptr;
// Off only for the tests that compare the look-up of whole trees with the
// walk of their terms.
thread_local bool rememberWholeTrees = true;

// Makes a memo the running one for a scope and puts back the one before.
class RunningExpandMemoScope {
 public:
  explicit RunningExpandMemoScope(CasExpandMemo* memo) : previous_(runningExpandMemo) { runningExpandMemo = memo; }
  ~RunningExpandMemoScope() { runningExpandMemo = previous_; }
  RunningExpandMemoScope(const RunningExpandMemoScope&) = delete;
  RunningExpandMemoScope& operator=(const RunningExpandMemoScope&) = delete;

 private:
  CasExpandMemo* previous_;
};

// Set while CasExpandWithoutMemo works: no expansion makes a memo.
thread_local bool expandingWithoutMemo = false;

// CasEvaluate, through the running memo when there is one.
CasNode* EvaluateInExpansion(CasNode* tree) {
  return runningExpandMemo != nullptr ? runningExpandMemo->EvaluateTerm(tree) : CasEvaluate(tree);
}

// Sums of larger exponents are left to the power simplifier.
constexpr int kMaxExpandedExponent = 255;

bool HasOperands(const CasNode* node) {
  return node != nullptr && !CasIsLeaf(node) && node->count > 0 && node->u.links.first != nullptr;
}

using cas::canon::TakeOperands;

// A sum (opcode 13) over the operands, in order, not simplified.
CasNode* RawSum(const std::vector<CasNode*>& terms) {
  CasNode* sum = CasNewNodeOver(kOpSum, terms);
  CasUpdateConstFlag(sum);
  return sum;
}

// The sum with each term replaced by expandTerm(term, copy of other); the
// last term takes other itself, after every copy is made.
template <class Fn>
CasNode* Distribute(CasNode* sum, CasNode* other, Fn expandTerm) {
  std::vector<CasNode*> terms = TakeOperands(sum);
  for (std::size_t k = 0; k < terms.size(); ++k)
    terms[k] = expandTerm(terms[k], k + 1 == terms.size() ? other : CasCopyTree(other));
  return CasSimplifySum(RawSum(terms));
}

bool IsNonNegativeIntegerLeaf(const CasNode* x) {
  return x != nullptr && x->opcode == kOpInteger && !BigIsNegative(x->u.integer);
}

// The integer leaf's value when it fits 0..255, else -1.
int SmallValue(const CasNode* n) {
  if (n->opcode != kOpInteger || BigIsNegative(n->u.integer)) return -1;
  if (BigLength(n->u.integer) == 0) return 0;
  if (BigLength(n->u.integer) != 1) return -1;
  return BigMagnitude(n->u.integer)[0];
}

// Puts the expand flag on for a scope and off on every exit.
class ExpandFlagScope {
 public:
  ExpandFlagScope() { CasSetExpandFlag(); }
  ~ExpandFlagScope() { CasClearExpandFlag(); }
  ExpandFlagScope(const ExpandFlagScope&) = delete;
  ExpandFlagScope& operator=(const ExpandFlagScope&) = delete;
};

CasNode* ExpandProduct(CasNode* product) {
  CasMapOperands(&product, CasExpandTree);
  if (product->opcode != kOpProduct) return product;
  product = EvaluateInExpansion(product);
  if (product->opcode != kOpProduct) return product;
  if (CasIsExpandInProgress()) {
    CasFlattenNested(product);
    product = CasMergeEqualExponentsOneLevel(product);
    if (product->opcode != kOpProduct) return product;
  }
  if (!HasOperands(product) || product->count < 2) return product;
  CasNode* first = product->u.links.first;
  CasOperandCell* rest = product->u.links.cells;
  product->u.links.first = nullptr;
  product->u.links.cells = nullptr;
  CasFree(product);
  CasNode* result = CasMultiplyExpand(CasMultiplyOutCells(rest), first);
  return result->opcode == kOpSum ? CasSimplifySum(result) : result;
}

CasNode* ExpandPower(CasNode* power) {
  if (power->count != 2) CasRaiseError(kCasErrInternal);
  const CasNode* exponent = CasSecondOperand(power);
  if (!CasIsExpandInProgress() && !IsNonNegativeIntegerLeaf(exponent)) return power;
  CasNode* base = nullptr;
  CasNode* n = nullptr;
  CasSplitBinary(power, &base, &n);
  base = CasExpandTree(base);
  if (IsNonNegativeIntegerLeaf(n)) return CasExpandIntegerPower(base, n);
  if (n->opcode == kOpInteger) {
    CasNode* magnitude = CasMakeProduct(CasNewMinusOne(), n);
    return CasMakePower(CasExpandIntegerPower(base, magnitude), CasNewMinusOne());
  }
  if (n->opcode == kOpFraction) return CasSplitRationalPower(base, n);
  return CasMakePower(base, n);
}

// (t1+...+tm)^n term by term: for every k1+...+km = n the term
// n!/(k1!...km!) * t1^k1 * ... * tm^km, each simplified, and the sum of them
// all simplified once. It gives the canonical sum that n-1 distributing
// products give, with far fewer intermediate nodes.
CasNode* MultinomialPower(CasNode* sum, int exponent) {
  const std::vector<const CasNode*> terms = cas::OperandsOf(sum);
  const int m = static_cast<int>(terms.size());
  std::vector<int> powers(static_cast<std::size_t>(m), 0);
  std::vector<CasNode*> results;
  // Visits the compositions of `left` into terms k..m-1; coefficient is the
  // product of the binomial coefficients chosen so far.
  auto visit = [&](auto& self, int k, int left, BigInt* coefficient) -> void {
    if (k == m - 1) {
      powers[static_cast<std::size_t>(k)] = left;
      CasPollBreak();
      CasNode* term = CasNewIntegerLeafChecked(coefficient);
      for (int j = 0; j < m; ++j) {
        const int power = powers[static_cast<std::size_t>(j)];
        if (power == 0) continue;
        CasNode* factor = CasExpandIntegerPower(CasCopyTree(terms[static_cast<std::size_t>(j)]),
                                                CasNewIntegerFromInt(power));
        term = CasSimplifyProduct(CasNewBinaryRaw(kOpProduct, term, factor));
      }
      results.push_back(term);
      return;
    }
    for (int power = left; power >= 0; --power) {
      powers[static_cast<std::size_t>(k)] = power;
      BigInt* next = BigMul(BigCopy(coefficient), BigBinomialBytes(static_cast<std::uint8_t>(left),
                                                                   static_cast<std::uint8_t>(power)));
      self(self, k + 1, left - power, next);
    }
    BigFree(coefficient);
  };
  visit(visit, 0, exponent, BigFromByte(1));
  CasFreeTree(sum);
  return CasSimplifySum(RawSum(results));
}

// Flags every number leaf carries after evaluation.
constexpr std::uint8_t kFinishedNumberFlags = kCasFlagFinal | kCasFlagConstant;

// An integer leaf as evaluation leaves it: plain kind, normal form, its
// length in the count; *small is its value when that fits 0..255, else -1.
bool IsFinishedIntegerLeaf(const CasNode* n, int* small) {
  if (n->opcode != kOpInteger || n->flags != kFinishedNumberFlags || n->u.integer == nullptr) return false;
  const BigInt* value = n->u.integer;
  const std::uint8_t length = BigLength(value);
  if ((BigFlags(value) & static_cast<std::uint8_t>(~kBigSignBit)) != 0 || length == 0 || length > kBigMaxLength ||
      n->count != length)
    return false;
  const std::uint8_t* magnitude = BigMagnitude(value);
  if (length == 1 && magnitude[0] == 0) {
    *small = BigIsNegative(value) ? -2 : 0;  // a signed zero is no normal form
    return !BigIsNegative(value);
  }
  if (magnitude[length - 1] == 0) return false;
  *small = length == 1 && !BigIsNegative(value) ? magnitude[0] : -1;
  return true;
}

// A name without a value that evaluation would keep as it is.
bool IsPlainName(const CasNode* n) { return n->opcode == kOpName && n->flags == 0; }

// A factor of an expanded monomial: a plain name, or one to an integer power
// of 2 to 255; *base is the name.
bool IsMonomialFactor(const CasNode* n, const CasNode** base) {
  if (IsPlainName(n)) {
    *base = n;
    return true;
  }
  if (n->opcode != kOpPower || n->flags != 0 || n->count != 2 || n->u.links.first == nullptr ||
      n->u.links.cells == nullptr || n->u.links.cells->next != nullptr || !IsPlainName(n->u.links.first))
    return false;
  int exponent = -1;
  if (!IsFinishedIntegerLeaf(n->u.links.cells->operand, &exponent) || exponent < 2) return false;
  *base = n->u.links.first;
  return true;
}

// Exactly `count` operands linked.
bool LinksCount(const CasNode* n) {
  if (n->u.links.first == nullptr) return false;
  std::size_t linked = 1;
  for (const CasOperandCell* cell = n->u.links.cells; cell != nullptr; cell = cell->next) ++linked;
  return linked == n->count;
}

// The distinct names of a tree, up to a few: a fixed table, so that
// checking a large sum allocates nothing.
class DistinctNames {
 public:
  // False when the table is full.
  bool Add(const CasNode* name) {
    for (std::size_t k = 0; k < count_; ++k)
      if (CasCompareNameBytes(names_[k]->u.name, name->u.name) == 0) return true;
    if (count_ == names_.size()) return false;
    names_[count_++] = name;
    return true;
  }
  const CasNode* const* begin() const { return names_.data(); }
  const CasNode* const* end() const { return names_.data() + count_; }

 private:
  std::array<const CasNode*, 16> names_{};
  std::size_t count_ = 0;
};

// A term of an expanded polynomial: an integer other than 0, a monomial
// factor, or a product of an integer other than 0 and 1 (optional) and
// monomial factors of distinct names in the term order. Names go to `names`.
bool IsExpandedTerm(const CasNode* term, DistinctNames& names) {
  int small = -1;
  const CasNode* base = nullptr;
  if (term->opcode == kOpInteger) return IsFinishedIntegerLeaf(term, &small) && small != 0;
  if (term->opcode != kOpProduct) {
    if (!IsMonomialFactor(term, &base)) return false;
    return names.Add(base);
  }
  if (term->flags != 0 || term->count < 2 || !LinksCount(term)) return false;
  const CasNode* first = term->u.links.first;
  const CasNode* previous = nullptr;
  const CasNode* previousBase = nullptr;
  if (first->opcode == kOpInteger) {
    if (!IsFinishedIntegerLeaf(first, &small) || small == 0 || small == 1) return false;
  } else {
    if (!IsMonomialFactor(first, &previousBase)) return false;
    previous = first;
    if (!names.Add(previousBase)) return false;
  }
  for (const CasOperandCell* cell = term->u.links.cells; cell != nullptr; cell = cell->next) {
    const CasNode* factor = cell->operand;
    if (!IsMonomialFactor(factor, &base)) return false;
    if (previous != nullptr &&
        (CasCompareNameBytes(previousBase->u.name, base->u.name) == 0 || CasCompareTerms(previous, factor) != -1))
      return false;
    previous = factor;
    previousBase = base;
    if (!names.Add(base)) return false;
  }
  return true;
}

}  // namespace

int CasIsExpansionFixedPoint(const CasNode* tree) {
  if (tree == nullptr || tree->opcode != kOpSum || tree->flags != 0 || tree->count < 2 || !LinksCount(tree))
    return 0;
  // The settings the fixed point was shown under: exact arithmetic, no
  // expand command, Algebra mode, numbers equal in the term order.
  const int complexMode = CasGetComplexMode();
  if (CasGetAngleMode() > 1 || CasGetAngleMode() < 0 || complexMode < 0 || complexMode > 2 ||
      CasGetDecimalMode() != 0 || CasIsAssistMode() != 0 || CasIsApproxArith() != 0 || CasDecimalCommand() != 0 ||
      CasComplexAllowed() != 0 || CasIsFactorActive() != 0 || CasIsExpandInProgress() != 0 ||
      CasGetProductSortMode() != kCasSortNumbersEqual)
    return 0;
  DistinctNames names;
  const CasNode* previous = nullptr;
  const auto visit = [&](const CasNode* term) {
    if (!IsExpandedTerm(term, names)) return false;
    // Strictly in the term order: sorted as the sum leaves its terms, and no
    // two of them alike.
    if (previous != nullptr && CasCompareTerms(previous, term) != -1) return false;
    previous = term;
    return true;
  };
  if (!visit(tree->u.links.first)) return 0;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (!visit(cell->operand)) return 0;
  // Evaluation keeps each name as it is only when it has no value.
  for (const CasNode* name : names)
    if (CasNameKeepsItself(name) == 0) return 0;
  return 1;
}

CasNode* CasMultiplyExpand(CasNode* a, CasNode* b) {
  if (a == nullptr || b == nullptr) CasRaiseError(kCasErrInternal);
  cas::RecursionGuard guard;
  if (a->opcode == kOpSum && HasOperands(a))
    return Distribute(a, b, [](CasNode* term, CasNode* other) { return CasMultiplyExpand(term, other); });
  if (b->opcode == kOpSum && HasOperands(b))
    return Distribute(b, a, [](CasNode* term, CasNode* other) { return CasMultiplyExpand(other, term); });
  return CasMakeProduct(a, b);
}

CasNode* CasMultiplyOutCells(CasOperandCell* cells) {
  CasNode* result = CasNewOne();
  while (cells != nullptr) {
    CasOperandCell* next = cells->next;
    CasNode* factor = cells->operand;
    CasFree(cells);
    cells = next;
    result = CasMultiplyExpand(result, factor);
    if (CasIsSmallInt(result, 0)) {
      CasFreeOperandCells(cells);
      return result;
    }
  }
  return result;
}

CasNode* CasExpandTree(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || !HasOperands(tree)) return tree;
  cas::RecursionGuard guard;
  switch (tree->opcode) {
    case kOpProduct:
      return ExpandProduct(tree);
    case kOpSum:
      CasMapOperands(&tree, CasExpandTree);
      return EvaluateInExpansion(tree);
    case kOpPower:
      return ExpandPower(tree);
    case kOpAbs:
      tree->u.links.first = CasExpandTree(tree->u.links.first);
      return tree;
    default:
      return tree;
  }
}

CasNode* CasExpand(CasNode* tree) {
  if (expandingWithoutMemo) return CasExpandTree(CasEvaluate(tree));
  // An expanded polynomial expands to itself, node for node: no walk.
  if (CasIsExpansionFixedPoint(tree) != 0) return tree;
  if (runningExpandMemo != nullptr) return CasExpandTree(runningExpandMemo->EvaluateTerm(tree));
  // The walker evaluates the same subtrees again level by level; a memo for
  // this expansion lets it skip those that are already their own value.
  CasExpandMemo memo;
  RunningExpandMemoScope running(&memo);
  return CasExpandTree(memo.EvaluateTerm(tree));
}

CasNode* CasExpandWithoutMemo(CasNode* tree) {
  struct Plain {
    bool previous = expandingWithoutMemo;
    RunningExpandMemoScope running{nullptr};
    Plain() { expandingWithoutMemo = true; }
    ~Plain() { expandingWithoutMemo = previous; }
  } plain;
  return CasExpand(tree);
}

CasNode* CasExpandFully(CasNode* tree) {
  ExpandFlagScope scope;
  return CasExpand(tree);
}

CasNode* CasExpandIntegerPower(CasNode* base, CasNode* n) {
  if (base == nullptr || !IsNonNegativeIntegerLeaf(n)) CasRaiseError(kCasErrInternal);
  cas::RecursionGuard guard;
  const int small = SmallValue(n);
  if (base->opcode == kOpSum && HasOperands(base) && small >= 0 && small <= kMaxExpandedExponent)
    return base->count == 2 ? CasExpandBinomialPower(base, n) : CasExpandRepeatedProduct(base, n);
  if (base->opcode == kOpProduct && HasOperands(base)) {
    CasMapOperandsWithCopy(base, n, CasMakePower);
    return CasSimplifyProduct(base);
  }
  return CasMakePower(base, n);
}

CasNode* CasExpandBinomialPower(CasNode* sum, CasNode* n) {
  if (sum == nullptr || sum->opcode != kOpSum || sum->count != 2 || !IsNonNegativeIntegerLeaf(n))
    CasRaiseError(kCasErrInternal);
  const int exponent = SmallValue(n);
  if (exponent < 0) CasRaiseError(kCasErrInternal);
  CasFreeTree(n);
  if (exponent == 0) {
    CasFreeTree(sum);
    return CasNewOne();
  }
  if (exponent == 1) return sum;
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  CasSplitBinary(sum, &a, &b);
  std::vector<CasNode*> terms;
  for (int k = 0; k <= exponent; ++k) {
    CasPollBreak();
    CasNode* term = nullptr;
    if (k == 0) {
      term = CasExpandIntegerPower(CasCopyTree(b), CasNewIntegerFromInt(exponent));
    } else if (k == exponent) {
      term = CasExpandIntegerPower(CasCopyTree(a), CasNewIntegerFromInt(exponent));
    } else {
      CasNode* coefficient = CasNewIntegerLeafChecked(
          BigBinomialBytes(static_cast<std::uint8_t>(exponent), static_cast<std::uint8_t>(k)));
      CasNode* powers = CasNewBinaryRaw(kOpProduct, CasExpandIntegerPower(CasCopyTree(a), CasNewIntegerFromInt(k)),
                                        CasExpandIntegerPower(CasCopyTree(b), CasNewIntegerFromInt(exponent - k)));
      term = CasSimplifyProduct(CasNewBinaryRaw(kOpProduct, coefficient, CasSimplifyProduct(powers)));
    }
    terms.insert(terms.begin(), term);
  }
  CasFreeTree(a);
  CasFreeTree(b);
  return CasSimplifySum(RawSum(terms));
}

CasNode* CasExpandRepeatedProduct(CasNode* sum, CasNode* n) {
  if (sum == nullptr || !IsNonNegativeIntegerLeaf(n)) CasRaiseError(kCasErrInternal);
  const int exponent = SmallValue(n);
  if (exponent < 0) CasRaiseError(kCasErrInternal);
  CasFreeTree(n);
  if (exponent == 0) {
    CasFreeTree(sum);
    return CasNewOne();
  }
  if (exponent == 1) return sum;
  if (sum->opcode == kOpSum && !CasAnyOperand(sum, [](const CasNode* t) { return t->opcode == kOpSum ? 1 : 0; }))
    return MultinomialPower(sum, exponent);
  CasNode* result = CasCopyTree(sum);
  for (int k = 1; k < exponent; ++k) {
    CasPollBreak();
    result = CasMultiplyExpand(result, k + 1 == exponent ? sum : CasCopyTree(sum));
  }
  return result;
}

CasNode* CasSplitRationalPower(CasNode* base, CasNode* r) {
  if (base == nullptr || r == nullptr || r->opcode != kOpFraction) CasRaiseError(kCasErrInternal);
  CasNode* k = nullptr;
  if (CasCompareWithZero(r) == kCasSignNegative) {
    // k = -(floor(-r) + 1)
    CasNode* floorOfNegation = CasNumberFloor(CasNumberNegate(CasCopyTree(r)));
    k = CasNumberNegate(CasNumberAdd(floorOfNegation, CasNewOne()));
  } else if (CasCompareWithOne(r) == kCasSignPositive) {
    k = CasNumberFloor(CasCopyTree(r));
  }
  if (k == nullptr || CasIsSmallInt(k, 0)) {
    CasFreeTree(k);
    return CasNewPowerNode(base, r);
  }
  CasNode* whole = CasIsSmallInt(k, 1) ? CasCopyTree(base) : CasMakePower(CasCopyTree(base), CasCopyTree(k));
  CasNode* rest = CasMakePower(base, CasMakeDifference(r, k));
  return CasNewBinaryRaw(kOpProduct, whole, rest);
}

CasNode* CasExpandXor(CasNode* tree) {
  if (tree == nullptr || !HasOperands(tree)) return tree;
  cas::RecursionGuard guard;
  auto visit = [](CasNode** slot) { *slot = CasExpandXor(*slot); };
  visit(&tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) visit(&cell->operand);
  if (tree->opcode != kOpXor || tree->count != 2) return tree;
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  CasSplitBinary(tree, &a, &b);
  CasNode* left = CasNewBinaryRaw(kOpAnd, CasNewUnaryRaw(kOpNot, CasCopyTree(a)), CasCopyTree(b));
  CasNode* right = CasNewBinaryRaw(kOpAnd, a, CasNewUnaryRaw(kOpNot, b));
  CasNode* rewritten = CasNewBinaryRaw(kOpOr, left, right);
  return CasIsAssistMode() != 0 ? rewritten : CasEvaluate(rewritten);
}

CasNode* CasEvalExpand(CasNode* node) {
  if (node == nullptr || node->opcode != kOpExpand || !HasOperands(node)) return node;
  if (node->u.links.first->opcode == kOpList) return CasThreadOverOperands(node);
  if (node->u.links.first->opcode == kOpMatrix) return CasMapOverMatrix(node);
  if (CasCheckExpandArg(&node)) return node;
  CasNode* argument = node->u.links.first;
  if (CasIsLogicalOp(argument->opcode)) return CasExpandXor(CasUnwrap(node));
  CasNode* result = nullptr;
  {
    ExpandFlagScope scope;
    result = CasExpandTree(CasCopyTree(argument));
    if (!CasIsExpanded(result)) result = CasExpandTree(result);
  }
  if (result->opcode == kOpFailed) {
    CasFreeTree(result);
    node->flags |= kCasFlagFinal;
    return node;
  }
  CasFreeTree(node);
  return CasEvaluate(result);
}

namespace {

// Set while a CasMultiplyOutBuildingAllScope lives.
thread_local bool multiplyOutBuildingAll = false;

// An integer leaf of at most 6 bytes other than 0, its value in *value.
bool MonomialInteger(const CasNode* leaf, long long* value) {
  return cas::poly::DenseLeafValue(leaf, value) && *value != 0;
}

// Reads the monomials of one factor of a product. Names are numbered in
// `names`; those from `own` on belong to this factor, an earlier one to
// another factor, which refuses the factor.
class MonomialFactorReader {
 public:
  explicit MonomialFactorReader(std::vector<const CasNode*>& names) : names_(names), own_(names.size()) {}

  // A name x or a power x^n (n >= 1) into the row; false for other shapes,
  // for a name of another factor and for a name met twice in the row.
  bool AddPower(const CasNode* node, std::vector<std::pair<std::size_t, long long>>& row) {
    long long exponent = 1;
    const CasNode* name = node;
    if (node->opcode == kOpPower) {
      if (node->count != 2 || node->u.links.cells == nullptr ||
          !MonomialInteger(node->u.links.cells->operand, &exponent) || exponent < 1)
        return false;
      name = node->u.links.first;
    }
    if (name == nullptr || name->opcode != kOpName) return false;
    std::size_t at = 0;
    while (at < names_.size() && !CasTreesEqual(names_[at], name)) ++at;
    if (at < own_) return false;
    if (at == names_.size()) names_.push_back(name);
    for (const auto& entry : row)
      if (entry.first == at) return false;
    row.emplace_back(at, exponent);
    return true;
  }

  // A monomial: an integer other than 0, or a leading such integer times
  // names and powers, or those alone. Its exponents (sorted) into the row.
  bool Monomial(const CasNode* node, std::vector<std::pair<std::size_t, long long>>& row) {
    row.clear();
    long long value = 0;
    if (node->opcode == kOpInteger) return MonomialInteger(node, &value);
    if (node->opcode != kOpProduct) return AddPower(node, row);
    if (node->count < 2 || node->u.links.first == nullptr) return false;
    const CasNode* first = node->u.links.first;
    if (first->opcode == kOpInteger ? !MonomialInteger(first, &value) : !AddPower(first, row)) return false;
    for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
      if (!AddPower(cell->operand, row)) return false;
    std::sort(row.begin(), row.end());
    return true;
  }

  // The number of summands of a factor: a sum of monomials of which no two
  // have the same exponents, or one monomial (1); 0 for anything else.
  long long Summands(const CasNode* factor) {
    std::vector<std::pair<std::size_t, long long>> row;
    if (factor->opcode != kOpSum) return Monomial(factor, row) ? 1 : 0;
    if (factor->count < 2 || factor->u.links.first == nullptr) return 0;
    std::vector<std::vector<std::pair<std::size_t, long long>>> rows;
    rows.reserve(factor->count);
    if (!Monomial(factor->u.links.first, row)) return 0;
    rows.push_back(row);
    for (const CasOperandCell* cell = factor->u.links.cells; cell != nullptr; cell = cell->next) {
      if (!Monomial(cell->operand, row)) return 0;
      rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    if (std::adjacent_find(rows.begin(), rows.end()) != rows.end()) return 0;
    return static_cast<long long>(rows.size());
  }

 private:
  std::vector<const CasNode*>& names_;
  std::size_t own_;
};

// The number of summands the product would multiply out to if no two of
// its terms met: the product of its sums' operand counts (capped).
long long UnmetTermCount(const CasNode* product) {
  constexpr long long kTermCap = 1LL << 30;
  long long terms = product->u.links.first->opcode == kOpSum ? product->u.links.first->count : 1;
  for (const CasOperandCell* cell = product->u.links.cells; cell != nullptr; cell = cell->next)
    if (cell->operand->opcode == kOpSum) terms = std::min(terms * cell->operand->count, kTermCap);
  return terms;
}

// Whether no two terms of the multiplied-out product meet or cancel, and
// nothing raises on the way. So when every factor is a monomial or a sum of
// monomials with distinct exponents (see MonomialFactorReader), at most 8
// factors, in exact arithmetic, and no name is in two factors: then each
// choice of one summand per factor gives a monomial whose exponents no
// other choice has, with a product of integers that are not 0 (at most 48
// bytes, far below the integers' limit).
bool MultipliesOutWithoutMeeting(const CasNode* product) {
  constexpr unsigned kMostFactors = 8;
  if (product->count > kMostFactors || CasIsApproxArith() || CasDecimalCommand() || CasGetDecimalMode() != 0)
    return false;
  std::vector<const CasNode*> names;
  for (const CasNode* factor : cas::OperandsOf(product)) {
    MonomialFactorReader reader(names);
    if (!reader.Summands(factor)) return false;
  }
  return true;
}

// *slot multiplied out as CasMultiplyOutProducts says; true when changed.
bool MultiplyOutWalk(CasNode** slot, bool keepSmaller) {
  CasNode* node = *slot;
  if (!HasOperands(node)) return false;
  cas::RecursionGuard guard;
  bool changed = MultiplyOutWalk(&node->u.links.first, keepSmaller);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    changed = MultiplyOutWalk(&cell->operand, keepSmaller) || changed;
  if (changed) node = *slot = CasDispatch(node);
  if (node->opcode != kOpProduct || !HasOperands(node) || !CasAnyOperand(node, [](const CasNode* x) {
        return x->opcode == kOpSum ? 1 : 0;
      }))
    return changed;
  const int size = keepSmaller ? CasCountNodes(node) : 0;
  // Where no terms meet, the multiplied-out form is a sum of UnmetTermCount
  // summands, each a node at least: when that is already more, it would
  // not be kept.
  if (keepSmaller && !multiplyOutBuildingAll && size < 1 + UnmetTermCount(node) && MultipliesOutWithoutMeeting(node))
    return true;
  const std::vector<const CasNode*> factors = cas::OperandsOf(node);
  CasNode* result = CasCopyTree(factors[0]);
  for (std::size_t k = 1; k < factors.size(); ++k) {
    result = CasMultiplyExpand(result, CasCopyTree(factors[k]));
    if (CasIsSmallInt(result, 0)) break;
  }
  if (keepSmaller && !CasIsSmallInt(result, 0) && size < CasCountNodes(result)) {
    CasFreeTree(result);
    return true;
  }
  CasFreeTree(node);
  *slot = result;
  return true;
}

}  // namespace

CasNode* CasMultiplyOutProducts(CasNode* tree, int keepSmaller) {
  MultiplyOutWalk(&tree, keepSmaller != 0);
  return tree;
}

CasMultiplyOutBuildingAllScope::CasMultiplyOutBuildingAllScope() : previous_(multiplyOutBuildingAll) {
  multiplyOutBuildingAll = true;
}

CasMultiplyOutBuildingAllScope::~CasMultiplyOutBuildingAllScope() { multiplyOutBuildingAll = previous_; }

namespace {

// Kinds whose walk reads only the tree, the settings and stored names.
bool MemoKind(std::uint8_t opcode) {
  switch (opcode) {
    case kOpInteger:
    case kOpReal:
    case kOpName:
    case kOpFraction:
    case kOpComplex:
    case kOpPi:
    case kOpE:
    case kOpImagUnit:
    case kOpInfinity:
    case kOpProduct:
    case kOpSum:
    case kOpPower:
      return true;
    default:
      return opcode >= kOpSignum && opcode <= kOpFactorial;
  }
}


// Hands every node's opcode, flags, count and payload in pre-order to
// put(bytes, size), which answers false to stop; false when it stopped or a
// node's kind does not qualify. Iterative, so a deep tree cannot exhaust the
// stack.
template <class Put>
bool WalkMemoBytes(const CasNode* tree, std::vector<const CasNode*>& pending, Put put) {
  pending.clear();
  pending.push_back(tree);
  while (!pending.empty()) {
    const CasNode* node = pending.back();
    pending.pop_back();
    if (node == nullptr || !MemoKind(node->opcode)) return false;
    const std::uint8_t head[4] = {node->opcode, node->flags, static_cast<std::uint8_t>(node->count & 0xFF),
                                  static_cast<std::uint8_t>(node->count >> 8)};
    if (!put(head, sizeof head)) return false;
    switch (node->opcode) {
      case kOpInteger:
        if (node->u.integer == nullptr) return false;
        if (!put(BigBytes(node->u.integer), 2u + BigLength(node->u.integer))) return false;
        continue;
      case kOpReal:
        if (!put(node->u.real.bytes, sizeof node->u.real.bytes)) return false;
        continue;
      case kOpName:
        if (!put(node->u.name.bytes, sizeof node->u.name.bytes)) return false;
        continue;
      default:
        break;
    }
    if (CasIsLeaf(node)) return false;
    // The operands go on the stack in reverse, so the first comes off first.
    const std::size_t mark = pending.size();
    if (node->u.links.first != nullptr) pending.push_back(node->u.links.first);
    for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
      pending.push_back(cell->operand);
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
    // The number of operands actually linked, so that the pre-order is read
    // back one way only.
    const std::uint32_t linked = static_cast<std::uint32_t>(pending.size() - mark);
    if (!put(&linked, sizeof linked)) return false;
  }
  return true;
}

// The tree's bytes; false when it does not qualify.
bool MemoBytes(const CasNode* tree, std::string& out, std::vector<const CasNode*>& pending) {
  out.clear();
  return WalkMemoBytes(tree, pending, [&](const void* bytes, std::size_t size) {
    out.append(static_cast<const char*>(bytes), size);
    return true;
  });
}

// True when the tree qualifies and its bytes are exactly `bytes`.
bool HasMemoBytes(const CasNode* tree, const std::string& bytes, std::vector<const CasNode*>& pending) {
  std::size_t at = 0;
  const bool walked = WalkMemoBytes(tree, pending, [&](const void* part, std::size_t size) {
    if (bytes.size() - at < size || std::memcmp(bytes.data() + at, part, size) != 0) return false;
    at += size;
    return true;
  });
  return walked && at == bytes.size();
}

// The settings and switches that the walks of remembered trees read.
std::array<int, 10> WalkSettings() {
  return {CasGetAngleMode(),     CasGetComplexMode(),  CasGetDecimalMode(),     CasIsAssistMode(),
          CasIsApproxArith(),    CasDecimalCommand(),  CasComplexAllowed(),     CasIsFactorActive(),
          CasIsExpandInProgress(), CasGetProductSortMode()};
}

// The bytes of the trees that memos are looking up, one buffer per level of
// nested look-ups, kept with their capacity from one look-up to the next (a
// deque, so that a deeper level's new buffer moves none above it).
thread_local std::deque<std::string> memoKeyBuffers;
thread_local std::size_t memoKeyDepth = 0;

// The memo's walks of operands, for CasMapOperands: through the running
// memo, which the memo's own walks set.
CasNode* EvaluateThroughRunningMemo(CasNode* tree) { return runningExpandMemo->EvaluateTerm(tree); }
CasNode* ExpandThroughRunningMemo(CasNode* tree) { return runningExpandMemo->ExpandTerm(tree); }

}  // namespace

void CasExpandMemo::Forget() {
  expandedWhole_.clear();
  expanded_.clear();
  evaluated_.clear();
  heldBytes_ = 0;
}

CasNode* CasExpandMemo::Through(std::unordered_set<std::string>& fixed, CasNode* term, CasNode* (*plain)(CasNode*),
                                CasNode* (*walk)(CasNode*, CasExpandMemo&)) {
  const std::array<int, 10> settings = WalkSettings();
  if (settings != settings_) {
    Forget();
    settings_ = settings;
  }
  // The walks below look trees up too, each in a buffer of its own level.
  if (memoKeyDepth == memoKeyBuffers.size()) memoKeyBuffers.emplace_back();
  std::string& before = memoKeyBuffers[memoKeyDepth];
  if (!MemoBytes(term, before, pending_)) {
    // Its walk may change what the remembered walks read.
    CasNode* result = plain(term);
    Forget();
    return result;
  }
  if (fixed.contains(before)) return term;
  struct Deeper {
    std::size_t& depth;
    explicit Deeper(std::size_t& d) : depth(d) { ++depth; }
    ~Deeper() { --depth; }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;
  };
  CasNode* after = nullptr;
  {
    Deeper deeper(memoKeyDepth);
    after = walk(term, *this);
  }
  if (HasMemoBytes(after, before, pending_)) {
    // A growing sum is remembered whole at every size; past the bound the
    // memo starts afresh rather than grow without end.
    heldBytes_ += before.size();
    if (heldBytes_ > kMaxHeldBytes) Forget();
    fixed.insert(before);
  }
  return after;
}

CasNode* CasExpandMemo::ExpandTerm(CasNode* term) {
  return Through(expanded_, term, CasExpandTree, [](CasNode* t, CasExpandMemo&) { return CasExpandTree(t); });
}

CasNode* CasExpandMemo::EvaluateTerm(CasNode* term) {
  // A final tree, or a leaf, costs the evaluator less than the memo.
  if (term == nullptr || (term->flags & kCasFlagFinal) != 0 || (CasIsLeaf(term) && term->opcode != kOpName))
    return CasEvaluate(term);
  // CasEvaluate of a tree that qualifies (never a Protect, call or held
  // form) with its operands evaluated through the memo.
  return Through(evaluated_, term, CasEvaluate, [](CasNode* tree, CasExpandMemo& memo) {
    if (CasIsLeaf(tree)) return CasEvaluate(tree);
    CasPollBreak();
    cas::RecursionGuard guard;
    RunningExpandMemoScope running(&memo);
    CasMapOperands(&tree, EvaluateThroughRunningMemo);
    return CasDispatch(tree);
  });
}

namespace {

// CasExpand of the tree, its terms through the memo.
CasNode* ExpandTermsRemembering(CasNode* tree, CasExpandMemo& memo) {
  RunningExpandMemoScope running(&memo);
  tree = memo.EvaluateTerm(tree);
  if (tree == nullptr || tree->opcode != kOpSum || !HasOperands(tree)) return CasExpandTree(tree);
  // CasExpandTree's sum, each term walked through the memo.
  cas::RecursionGuard guard;
  CasMapOperands(&tree, ExpandThroughRunningMemo);
  return memo.EvaluateTerm(tree);
}

CasNode* ExpandTermsThroughRunningMemo(CasNode* tree) { return ExpandTermsRemembering(tree, *runningExpandMemo); }

}  // namespace

CasNode* CasExpandMemo::ExpandWhole(CasNode* tree) {
  return Through(expandedWhole_, tree, ExpandTermsThroughRunningMemo, ExpandTermsRemembering);
}

CasNode* CasExpandRemembering(CasNode* tree, CasExpandMemo& memo) {
  // CasExpand's result, which for an expanded polynomial is itself.
  if (CasIsExpansionFixedPoint(tree) != 0) return tree;
  return ExpandTermsRemembering(tree, memo);
}

CasNode* CasExpandRememberingWhole(CasNode* tree, CasExpandMemo& memo) {
  if (CasIsExpansionFixedPoint(tree) != 0) return tree;
  if (!rememberWholeTrees) return ExpandTermsRemembering(tree, memo);
  // A tree that expanded to itself before does so again (the memo's rule),
  // found without walking its terms.
  RunningExpandMemoScope running(&memo);
  return memo.ExpandWhole(tree);
}

void CasSetExpandRemembersWholeTrees(bool on) { rememberWholeTrees = on; }

CasExpandMemoScope::CasExpandMemoScope() : previous_(runningExpandMemo) {
  if (runningExpandMemo != nullptr || expandingWithoutMemo) return;
  runningExpandMemo = &memo_;
  opened_ = true;
}

CasExpandMemoScope::~CasExpandMemoScope() {
  if (opened_) runningExpandMemo = previous_;
}
