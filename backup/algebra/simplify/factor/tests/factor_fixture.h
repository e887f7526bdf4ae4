#pragma once
// Integer-form coefficient lists written as coefficient vectors (highest
// power first) and read back the same way, so that modular and lifting
// results read as the polynomials they are.

#include <cstdint>
#include <string>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"

namespace factortest {

// {1, 0, 6} is x^2 + 6.
inline CasNode* Poly(const std::vector<int>& dense) {
  CasNode* list = CasNewNode(kOpList, 0);
  list->u.links.first = nullptr;
  list->u.links.cells = nullptr;
  const int degree = static_cast<int>(dense.size()) - 1;
  for (int i = 0; i <= degree; ++i)
    if (dense[static_cast<std::size_t>(i)] != 0)
      CasIntSetCoefficientOfDegree(list, static_cast<std::int16_t>(degree - i),
                                   BigFromInt32(dense[static_cast<std::size_t>(i)]));
  return list;
}

// The coefficients, highest power first, as "[1 0 6]"; "[]" for zero.
inline std::string Coefficients(const CasNode* list) {
  const int degree = list->count == 0 ? -1 : CasIntDegree(list);
  std::string out = "[";
  for (int e = degree; e >= 0; --e) {
    BigInt* c = CasIntCoefficientOfDegree(list, static_cast<std::int16_t>(e));
    out += treetext::Text(CasNewIntegerLeaf(c));
    if (e > 0) out += " ";
  }
  return out + "]";
}

// The polynomials of a list of lists, each as Coefficients.
inline std::string Factors(const CasNode* lists) {
  std::string out;
  const CasNode* f = lists->count == 0 ? nullptr : lists->u.links.first;
  for (const CasOperandCell* cell = lists->u.links.cells; f != nullptr;
       f = cell == nullptr ? nullptr : cell->operand, cell = cell == nullptr ? nullptr : cell->next) {
    if (!out.empty()) out += " ";
    out += Coefficients(f);
  }
  return out;
}

}  // namespace factortest
