#pragma once
// A further column of an eigenvalue repeated with a full eigenspace, taken
// from that eigenspace itself: the null space of A - centre·I by
// elimination with complete pivoting in extended precision. Inverse
// iteration cannot give it: at a value known to the last bit every start
// ends on the one direction the pivots favour, so each further column came
// out as a copy of the first.
//
// Reads its arguments; raises nothing.

#include <vector>

#include "backup/algebra/functions/matrix/cas_eigen_dense.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// A unit column (list of approximate numbers) of the null space of
// A - centre·I, a pivot below 10·spread (at least the precision, relative
// to the largest entry, at least 1) counting as zero, orthogonal to what
// the earlier columns (lists) hold of that space. Null when the space has
// no direction left beside them, or a column cannot be read.
CasNode* CasEigenspaceColumn(const ExtGrid& a, ExtComplex centre, long double spread,
                             const std::vector<const CasNode*>& earlier);

// The share of the column (a list of numbers) outside that null space;
// infinite when the space is empty or the column cannot be read.
long double CasEigenspaceDistance(const ExtGrid& a, ExtComplex centre, long double spread, const CasNode* column);

// As CasEigenspaceDistance, but infinite as well where the column adds
// nothing to the earlier columns (lists) that lie in that space: a copy of
// an earlier vector is no further one.
long double CasEigenspaceDistanceBeside(const ExtGrid& a, ExtComplex centre, long double spread, const CasNode* column,
                                        const std::vector<const CasNode*>& earlier);

// The rank of the union of the null spaces of A - z·I over the values z
// (pivots below 10·spread zero): as many as the values where each has
// eigenvectors of its own, fewer for a Jordan block's split values, whose
// vectors lie a split apart.
std::size_t CasEigenspacesRank(const ExtGrid& a, const std::vector<ExtComplex>& values, long double spread);

}  // namespace cas
