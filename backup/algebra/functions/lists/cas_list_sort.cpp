#include "backup/algebra/functions/lists/cas_list_sort.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "backup/algebra/functions/lists/cas_list_stats.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"

namespace {

using Elements = std::vector<const CasNode*>;

// Runs the exchange sort over n positions. needs(a, b) tells, for the
// elements first given at positions a and b, whether the one now before
// the other is to be exchanged with it; the answer is asked once per pair.
// Returns the final arrangement as the first positions in order.
//
// The scan is the plain one (restart from the first pair after every
// exchange) without its repeated work: after an exchange at (i, j), the
// only pairs before (i, j) that can have changed are (a, i) and (a, j) for
// a < i and (i, b) for i < b < j; the first of those that calls for an
// exchange is where the plain scan would exchange next, and when none does
// it would go on from (i, j).
std::vector<std::size_t> ExchangeSort(std::size_t n, const std::function<bool(std::size_t, std::size_t)>& needs) {
  std::vector<std::size_t> at(n);
  for (std::size_t k = 0; k < n; ++k) at[k] = k;
  std::vector<signed char> memo(n * n, -1);
  auto need = [&](std::size_t p, std::size_t q) {
    signed char& known = memo[at[p] * n + at[q]];
    if (known < 0) known = needs(at[p], at[q]) ? 1 : 0;
    return known == 1;
  };
  std::size_t i = 0, j = 1;
  for (;;) {
    bool found = false;
    for (; i + 1 < n && !found; ++i, j = i + 1) {
      for (; j < n; ++j)
        if (need(i, j)) {
          found = true;
          break;
        }
      if (found) break;
    }
    if (!found) return at;
    for (;;) {
      CasPollBreak();
      std::swap(at[i], at[j]);
      std::size_t ni = n, nj = n;
      for (std::size_t a = 0; a < i && ni == n; ++a) {
        if (need(a, i)) {
          ni = a;
          nj = i;
        } else if (need(a, j)) {
          ni = a;
          nj = j;
        }
      }
      for (std::size_t b = i + 1; ni == n && b < j; ++b)
        if (need(i, b)) {
          ni = i;
          nj = b;
        }
      if (ni == n) break;
      i = ni;
      j = nj;
    }
  }
}

bool IsPlusInfinityKey(const CasNode* key) { return key->opcode == kOpInfinity && CasIsPlusInfinity(key); }
bool IsMinusInfinityKey(const CasNode* key) { return key->opcode == kOpInfinity && CasIsMinusInfinity(key); }
bool IsRealKey(const CasNode* key) { return key->opcode == kOpReal; }

// a > b for two real keys.
bool KeyGreater(const CasNode* a, const CasNode* b) { return CasRealGreater(a->u.real, b->u.real) != 0; }

bool NeedsAscending(const CasNode* xi, const CasNode* xj, const CasNode* ki, const CasNode* kj) {
  const int order = CasCompareValues(xi, xj);
  bool exchange = order == 1 || (order == 3 && IsRealKey(ki) && IsRealKey(kj) && KeyGreater(ki, kj));
  if (IsPlusInfinityKey(ki) && !IsPlusInfinityKey(kj)) exchange = true;
  if (ki->opcode != kOpInfinity && IsMinusInfinityKey(kj)) exchange = true;
  return exchange;
}

bool NeedsDescending(const CasNode* xi, const CasNode* xj, const CasNode* ki, const CasNode* kj) {
  const int order = CasCompareValues(xi, xj);
  bool exchange = order == 2 || (order == 3 && IsRealKey(ki) && IsRealKey(kj) && KeyGreater(kj, ki));
  if (IsMinusInfinityKey(ki) && !IsMinusInfinityKey(kj)) exchange = true;
  if (ki->opcode != kOpInfinity && IsPlusInfinityKey(kj)) exchange = true;
  return exchange;
}

using Rule = bool (*)(const CasNode*, const CasNode*, const CasNode*, const CasNode*);

// The list rearranged by the rule over its keys; both consumed.
CasNode* SortByRule(CasNode* list, CasNode* keys, Rule rule) {
  const Elements xs = cas::OperandsOf(list);
  const Elements ks = cas::OperandsOf(keys);
  if (xs.size() != ks.size()) CasRaiseError(kCasErrInternal);
  if (xs.size() < 2) {
    CasFreeTree(keys);
    return list;
  }
  const std::vector<std::size_t> order =
      ExchangeSort(xs.size(), [&](std::size_t a, std::size_t b) { return rule(xs[a], xs[b], ks[a], ks[b]); });
  std::vector<CasNode*> sorted;
  for (std::size_t k : order) sorted.push_back(CasCopyTree(xs[k]));
  CasNode* result = CasNewNodeOver(kOpList, sorted);
  result->flags = list->flags;
  CasFreeTree(list);
  CasFreeTree(keys);
  return result;
}

bool SortAllPlain(const CasNode* list) {
  for (const CasNode* element : cas::OperandsOf(list))
    if (!CasIsPlainElement(element)) return false;
  return true;
}

CasNode* Sort(CasNode* node, std::uint8_t opcode, Rule rule) {
  if (node == nullptr || node->opcode != opcode || node->count != 1) CasRaiseError(kCasErrInternal);
  if (!CasComplexAllowed() && CasContainsNonReal(node)) return CasReplaceByError(node, kCasErrNonReal);
  const CasNode* list = node->u.links.first;
  if (!CasIsPlainList(list)) return CasReplaceByError(node, kCasErrArgumentType);
  if (list->count == 0) return CasUnwrap(node);
  if (!SortAllPlain(list)) return CasReplaceByError(node, kCasErrArgumentType);
  CasNode* keys = CasListApproximateKeys(list);
  if (keys->opcode != kOpList) {
    CasFreeTree(node);
    return keys;
  }
  return SortByRule(CasUnwrap(node), keys, rule);
}

}  // namespace

CasNode* CasListApproximateKeys(const CasNode* list) {
  if (list == nullptr || list->opcode != kOpList) CasRaiseError(kCasErrInternal);
  std::vector<CasNode*> keys;
  for (const CasNode* element : cas::OperandsOf(list)) {
    CasNode* key = CasApproximate(CasListElementValue(element));
    if (key->opcode == kOpInteger) {
      BcdReal value{};
      CasNodeToBcdReal(key, &value);
      CasFreeTree(key);
      key = CasNewRealLeaf(value);
    }
    const bool unsignedInfinity = key->opcode == kOpInfinity && CasIsUnsignedInfinity(key);
    if (unsignedInfinity || key->opcode == kOpUndefined || key->opcode == kOpError || key->opcode == kOpReal ||
        key->opcode == kOpInfinity) {
      if (key->opcode == kOpReal || (key->opcode == kOpInfinity && !unsignedInfinity)) {
        keys.push_back(key);
        continue;
      }
      CasFreeTree(key);
      for (CasNode* k : keys) CasFreeTree(k);
      return CasNewNode(kOpUndefined, 0);
    }
    CasFreeTree(key);
    for (CasNode* k : keys) CasFreeTree(k);
    return CasNewErrorNode(kCasErrDomain);
  }
  if (keys.empty()) return CasNewNode(kOpList, 0);
  return CasNewNodeOver(kOpList, keys);
}

CasNode* CasSortDescending(CasNode* list, CasNode* keys) { return SortByRule(list, keys, NeedsDescending); }

int CasListSortWithCompanion(CasNode** keyList, CasNode** companion, CasNode** failure) {
  CasNode* keys = CasListApproximateKeys(*keyList);
  if (keys->opcode != kOpList) {
    CasFreeTree(*keyList);
    CasFreeTree(*companion);
    *keyList = nullptr;
    *companion = nullptr;
    *failure = keys;
    return 0;
  }
  const Elements ks = cas::OperandsOf(keys);
  const Elements xs = cas::OperandsOf(*keyList);
  const Elements cs = cas::OperandsOf(*companion);
  if (xs.size() != cs.size() || xs.size() != ks.size()) CasRaiseError(kCasErrInternal);
  // Two values whose 13-digit keys agree may still differ (pi and a close
  // rational): the exact comparison decides where it can, as sortA does.
  const std::vector<std::size_t> order = ExchangeSort(xs.size(), [&](std::size_t a, std::size_t b) {
    if (!IsRealKey(ks[a]) || !IsRealKey(ks[b])) return false;
    const int exact = CasCompareValues(xs[a], xs[b]);
    return exact == 1 || (exact == 3 && KeyGreater(ks[a], ks[b]));
  });
  std::vector<CasNode*> sortedKeys, sortedCompanion;
  for (std::size_t k : order) {
    sortedKeys.push_back(CasCopyTree(xs[k]));
    sortedCompanion.push_back(CasCopyTree(cs[k]));
  }
  CasFreeTree(keys);
  CasFreeTree(*keyList);
  CasFreeTree(*companion);
  *keyList = sortedKeys.empty() ? CasNewNode(kOpList, 0) : CasNewNodeOver(kOpList, sortedKeys);
  *companion = sortedCompanion.empty() ? CasNewNode(kOpList, 0) : CasNewNodeOver(kOpList, sortedCompanion);
  *failure = nullptr;
  return 1;
}

CasNode* CasEvalSortA(CasNode* node) { return Sort(node, kOpSortA, NeedsAscending); }
CasNode* CasEvalSortD(CasNode* node) { return Sort(node, kOpSortD, NeedsDescending); }

CasNode* CasSortByValues(CasNode* list) {
  CasNode* keys = CasCopyTree(list);
  CasNode* failure = nullptr;
  if (CasListSortWithCompanion(&keys, &list, &failure) == 0) return failure;
  CasFreeTree(keys);
  return list;
}
