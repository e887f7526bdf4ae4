#pragma once
// Test helper: the exact value of a tree with its variables a, b, c, x, y, z
// set to fixed rationals, as text, so that two trees that mean the same
// compare equal whatever their printed form.

#include <string>

#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace algebra_values {

// Two points, so that a coincidence at one point does not pass.
inline std::string ValueAt(const CasNode* tree, int point) {
  static const char* const kNames[] = {"a", "b", "c", "x", "y", "z"};
  static const char* const kPoints[2][6] = {{"2/7", "-3/5", "5/11", "7/13", "-4/9", "3/8"},
                                            {"-5/3", "1/4", "9/2", "-2/9", "6/5", "-7/6"}};
  CasNode* copy = CasCopyTree(tree);
  for (int k = 0; k < 6; ++k) {
    CasNode* name = CasNewNameLeaf(kNames[k]);
    CasNode* value = treetext::Tree(kPoints[point][k]);
    CasReplaceSubtree(&copy, name, value);
    CasFreeTree(name);
    CasFreeTree(value);
  }
  return treetext::Text(CasEvaluate(copy));
}

inline bool SameValues(const CasNode* a, const CasNode* b) {
  return ValueAt(a, 0) == ValueAt(b, 0) && ValueAt(a, 1) == ValueAt(b, 1);
}

}  // namespace algebra_values
