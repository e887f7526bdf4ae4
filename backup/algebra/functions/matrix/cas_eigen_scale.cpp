/*
 * Splits a matrix of numbers into one constant and a rational matrix, and multiplies the constant
 * back into eigenvalues found for the rational part. CasSplitScale works on a rationalized copy
 * and gives up at the first entry that has no rational ratio. The scale it returns, null for a
 * matrix that is already rational, is the second argument CasScaleEigenvalues expects.
 */
#include "backup/algebra/functions/matrix/cas_eigen_scale.h"

#include <vector>

#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace eigen_scale {

bool IsRationalNumber(const CasNode* x) { return x->opcode == kOpInteger || x->opcode == kOpFraction; }

}  // namespace eigen_scale

std::optional<CasScaledMatrix> CasSplitScale(const CasNode* matrix) {
  using eigen_scale::IsRationalNumber;
  cas::MatrixGrid a = cas::MatrixGrid::From(CasRealsToRationals(CasCopyTree(matrix)));
  const CasNode* first = nullptr;
  for (std::uint32_t r = 1; r <= a.Rows() && first == nullptr; ++r)
    for (std::uint32_t c = 1; c <= a.Columns() && first == nullptr; ++c)
      if (CasIsZero(a.At(r, c)) == 0) first = a.At(r, c);
  // Beside a rational first entry, an irrational one already rules out a common scale, so checking
  // the entry types replaces the quotients. A zero matrix also ends here, with a null scale.
  if (first == nullptr || IsRationalNumber(first)) {
    bool rational = true;
    for (std::uint32_t r = 1; r <= a.Rows() && rational; ++r)
      for (std::uint32_t c = 1; c <= a.Columns() && rational; ++c) rational = IsRationalNumber(a.At(r, c));
    if (!rational) return std::nullopt;
    return CasScaledMatrix{a.Release(), nullptr};
  }
  // first points into the grid a, so the result needs a tree of its own.
  CasNode* scale = CasCopyTree(first);
  cas::MatrixGrid q(a.Rows(), a.Columns());
  for (std::uint32_t r = 1; r <= a.Rows(); ++r)
    for (std::uint32_t c = 1; c <= a.Columns(); ++c) {
      // With √2 as scale, a row √2, 2√2, 0 becomes 1, 2, 0.
      CasNode* ratio = CasMakeQuotient(a.Copy(r, c), CasCopyTree(scale));
      const bool rational = IsRationalNumber(ratio);
      q.Set(r, c, ratio);
      if (!rational) {
        CasFreeTree(scale);
        return std::nullopt;
      }
    }
  return CasScaledMatrix{q.Release(), scale};
}

CasNode* CasScaleEigenvalues(CasNode* list, const CasNode* scale) {
  // Null, a node that is no list and an empty list go back as they came, not freed.
  if (scale == nullptr || list == nullptr || list->opcode != kOpList || list->count == 0) return list;
  std::vector<CasNode*> values;
  for (std::uint32_t i = 0; i < list->count; ++i)
    values.push_back(CasApproximate(CasMakeProduct(CasCopyOperandAt(list, i), CasCopyTree(scale))));
  CasFreeTree(list);
  return CasNewNodeOver(kOpList, values);
}
