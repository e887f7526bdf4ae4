#pragma once
// Exclusive or as addition modulo 2: nested xor terms are flattened into
// five lists (L1 relations, L2 relation groups, L3 and-terms, L4 or-terms,
// L5 the rest), equal terms cancel in pairs, complementary terms cancel
// into one true value, true values are only counted, and an odd count is
// folded back into one term by negating it. Relations on one left side are
// folded through the and/or machinery, which decides them by the interval
// tables. At most 50 passes per call.
//
// Consumes both formulas.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasXorFormulas(CasNode* a, CasNode* b);

struct CasXorLists {
  std::vector<CasNode*> lists[5];  // L1 .. L5
  void FreeAll();
  bool Empty() const;
};

// Files the formula (taken over); answers the number of true values met.
int CasClassifyXorTerm(CasNode* formula, CasXorLists& lists);
// Cancels equal and complementary pairs of the list; answers the number of
// complementary pairs removed, modulo 2.
int CasCancelXorPairs(std::vector<CasNode*>& list);
CasNode* CasRebuildXor(CasXorLists& lists);
