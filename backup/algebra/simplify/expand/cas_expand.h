#pragma once
// Expansion: products of sums multiplied out and integer powers of sums
// expanded (the binomial theorem for two terms, repeated products for more,
// exponents up to 255), like terms combined by the canonical sum. While the
// expand command works (the expand flag, cas_simplify_flags.h) powers with
// negative and fractional exponents are split as well.
//
// Every operation takes over its trees and returns the result; 156 for
// inconsistent input; the pool running out raises 4 and a break 1.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

// a*b distributed over a sum on either side (sums deeper inside a product
// are not entered), simplified. With the integer -1 it negates a tree.
CasNode* CasMultiplyExpand(CasNode* a, CasNode* b);
// The product of the trees of a cell list multiplied out; the cells are
// freed. A running product of 0 ends the work.
CasNode* CasMultiplyOutCells(CasOperandCell* cells);
// The expand walker over an evaluated tree: products, sums, powers and the
// argument of abs; every other node as it is.
CasNode* CasExpandTree(CasNode* tree);
// Evaluates the tree, then CasExpandTree; the evaluations of subtrees
// that are already their own value are skipped (CasExpandMemo).
CasNode* CasExpand(CasNode* tree);
// 1 when CasExpand gives the tree back node for node, flags included, so
// that it need not walk it: a sum of terms in the strict term order, each an
// integer, a name (without a value) or its power with an exponent of 2 to
// 255, or a product of such factors on distinct names in the term order
// after an optional integer other than 0 and 1, at most 16 distinct names;
// every node with the flags
// evaluation leaves; exact arithmetic, Algebra mode, no expand command.
int CasIsExpansionFixedPoint(const CasNode* tree);
// CasExpand computed without any memo, nested expansions included: the
// reference the memo is compared with.
CasNode* CasExpandWithoutMemo(CasNode* tree);
// CasExpand with the expand flag on for its duration (and off after it).
CasNode* CasExpandFully(CasNode* tree);
// base^n for a non-negative integer leaf n (else 156): a sum with n at
// most 255 multiplied out, a product factor by factor.
CasNode* CasExpandIntegerPower(CasNode* base, CasNode* n);
// (a+b)^n by the binomial theorem; 156 for a sum of other than two terms.
CasNode* CasExpandBinomialPower(CasNode* sum, CasNode* n);
// s^n for a sum of three or more terms: n-1 distributing products.
CasNode* CasExpandRepeatedProduct(CasNode* sum, CasNode* n);
// x^r for a fraction r: x^k * x^(r-k) with k the integer part of r (taken
// downward for negative r), left unsimplified; 0 < r <= 1 stays x^r.
CasNode* CasSplitRationalPower(CasNode* base, CasNode* r);
// Every xor node a xor b as (not a and b) or (a and not b), evaluated
// unless in Assistant mode.
CasNode* CasExpandXor(CasNode* tree);
// Handler of expand (opcode 61).
CasNode* CasEvalExpand(CasNode* node);
// Every product that holds a sum multiplied out, bottom-up; with
// keepSmaller set, a product whose multiplied-out form has more nodes stays.
CasNode* CasMultiplyOutProducts(CasNode* tree, int keepSmaller);
// While one lives on this thread, CasMultiplyOutProducts builds every
// product out before comparing sizes, also where the multiplied-out form is
// known to be larger without building it (for comparing the two ways).
class CasMultiplyOutBuildingAllScope {
 public:
  CasMultiplyOutBuildingAllScope();
  ~CasMultiplyOutBuildingAllScope();
  CasMultiplyOutBuildingAllScope(const CasMultiplyOutBuildingAllScope&) = delete;
  CasMultiplyOutBuildingAllScope& operator=(const CasMultiplyOutBuildingAllScope&) = delete;

 private:
  bool previous_;
};

// Trees that the expand walker, or the evaluator, gave back unchanged (node
// for node, flags included), remembered as bytes outside the node pool.
// Only trees of numbers, names, sums, products, powers and the elementary
// functions are remembered: walking them changes no setting and no stored
// name, so the same tree walks to itself again as long as those stay. The
// settings the walks read are compared on every use, and a change forgets
// everything; so does walking a tree that does not qualify, since that walk
// might change them. A memo serves one computation.
class CasExpandMemo {
 public:
  // CasExpandTree(term), or the term itself when the memo holds it.
  CasNode* ExpandTerm(CasNode* term);
  // CasEvaluate(term), or the term itself when the memo holds it; the
  // operands of a sum, product, power or function go through the memo too.
  CasNode* EvaluateTerm(CasNode* term);
  // CasExpandRemembering(tree), or the tree itself when the memo holds it
  // whole; for the running memo (CasExpandRemembering sets it).
  CasNode* ExpandWhole(CasNode* tree);

 private:
  // plain(term) for a tree that does not qualify (and everything is
  // forgotten after it), else walk(term, memo) unless the memo holds it.
  CasNode* Through(std::unordered_set<std::string>& fixed, CasNode* term, CasNode* (*plain)(CasNode*),
                   CasNode* (*walk)(CasNode*, CasExpandMemo&));
  void Forget();
  static constexpr std::size_t kMaxHeldBytes = std::size_t{8} << 20;
  std::unordered_set<std::string> expandedWhole_;
  std::unordered_set<std::string> expanded_;
  std::unordered_set<std::string> evaluated_;
  std::array<int, 10> settings_{};
  std::vector<const CasNode*> pending_;
  std::size_t heldBytes_ = 0;
};

// CasExpand of a tree that is expanded again and again as it grows (the
// running numerator of a common denominator): the terms of a sum go through
// the memo, in the evaluation before the walk, in the walk and in the
// evaluation after it. The result is CasExpand's, node for node.
CasNode* CasExpandRemembering(CasNode* tree, CasExpandMemo& memo);
// CasExpandRemembering for trees that come back again and again whole (the
// polynomials a gcd meets): a tree that expanded to itself is looked up
// whole before its terms are walked. Not for a growing sum, whose every size
// would be held.
CasNode* CasExpandRememberingWhole(CasNode* tree, CasExpandMemo& memo);
// Off only for the tests that compare it with the walk of every term: whole
// trees that expanded to themselves are then not looked up (on by default).
void CasSetExpandRemembersWholeTrees(bool on);

// The expansions inside a scope share one memo: for a step that expands many
// related trees (the polynomial code splitting, dividing and taking contents
// of the same polynomial). Each CasExpand gives what it gives alone, node for
// node. Opens nothing inside a running memo, or while CasExpandWithoutMemo
// works.
class CasExpandMemoScope {
 public:
  CasExpandMemoScope();
  ~CasExpandMemoScope();
  CasExpandMemoScope(const CasExpandMemoScope&) = delete;
  CasExpandMemoScope& operator=(const CasExpandMemoScope&) = delete;

 private:
  CasExpandMemo memo_;
  CasExpandMemo* previous_ = nullptr;
  bool opened_ = false;
};
