// Tidying of the solver's entries: periodic families that another family
// covers are merged, the rest kept sorted without repeats, and the integer
// constants numbered from the counter in list order.
#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/calculus/constants/cas_integer_constants.h"
#include "backup/algebra/calculus/solve/cas_solve_steps.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

namespace {

// b with its constant n replaced by factor*n, evaluated (b kept).
CasNode* WithScaledConstant(const CasNode* b, int factor) {
  CasNode* copy = CasCopyTree(b);
  CasNode* n = CasFindConstn(copy);
  CasNode* scaled = CasMakeProduct(CasNewIntegerFromShort(static_cast<std::int16_t>(factor)), CasCopyTree(n));
  // n points into copy, which the replacement rewrites, so the search pattern has to be a separate
  // tree.
  CasNode* key = CasCopyTree(n);
  CasReplaceSubtree(&copy, key, scaled);
  CasFreeTree(key);
  CasFreeTree(scaled);
  return CasExpand(CasReevaluateMarked(copy));
}

// True when b's family already contains the earlier one: putting -n or 2n for b's constant must
// give exactly the earlier tree. With b as x = πn and earlier as x = 2πn, factor 2 matches; factor
// -1 catches the same family written with the opposite sign. Both trees must still carry the same
// constant for this to work.
bool Covers(const CasNode* b, const CasNode* earlier) {
  for (int factor : {-1, 2}) {
    CasNode* changed = WithScaledConstant(b, factor);
    const bool same = CasTreesEqual(changed, earlier) != 0;
    CasFreeTree(changed);
    if (same) return true;
  }
  return false;
}

// Takes ownership of entry: it goes before the first larger element, or is freed when an equal one
// is already there.
void InsertSorted(std::vector<CasNode*>& out, CasNode* entry) {
  auto at = out.begin();
  for (; at != out.end(); ++at) {
    const int order = CasCompareTrees(entry, *at);
    if (order == 0) {
      CasFreeTree(entry);
      return;
    }
    if (order < 0) break;
  }
  out.insert(at, entry);
}

}  // namespace

std::vector<CasNode*> CasTidySolutions(std::vector<CasNode*> entries) {
  std::vector<CasNode*> out;
  for (CasNode* b : entries) {
    if (CasErrorNodeHasCode(b, kCasErrNonReal)) {
      CasFreeTree(b);
      continue;
    }
    if (CasFindConstn(b) != nullptr) {
      bool merged = false;
      for (CasNode*& e : out) {
        if (CasFindConstn(e) == nullptr) continue;
        if (Covers(b, e)) {
          // The wider family takes over the slot of the one it covers, so b must not be inserted
          // again below.
          CasFreeTree(e);
          e = b;
          merged = true;
          break;
        }
      }
      if (merged) continue;
    }
    InsertSorted(out, b);
  }
  // Numbering waits until merging is done, since distinct constants would keep Covers from
  // matching. Starting at counter 3, two families get 3 and 4 and leave the counter at 5.
  for (CasNode*& e : out) {
    CasNode* found = CasFindConstn(e);
    if (found == nullptr) continue;
    CasNode* old = CasCopyTree(found);
    CasNode* n = CasNewConstnAtCounter();
    CasReplaceSubtree(&e, old, n);
    e = CasReevaluateMarked(e);
    CasFreeTree(old);
    CasFreeTree(n);
    CasSetConstnCounter(static_cast<std::int16_t>(CasGetConstnCounter() + 1));
  }
  return out;
}
