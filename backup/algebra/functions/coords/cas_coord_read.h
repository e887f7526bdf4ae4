#pragma once
// The shared steps of the coordinate conversions: a vector's elements read
// back into rectangular x, y (and z) whatever form they were written in,
// the polar angle of a point, and the error result of an element that is
// not real.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::coords {

// The outcome of a reading.
enum class Reading {
  kDone,     // the rectangular coordinates were filled in
  kDomain,   // a mark where none may stand: error 16
  kNonReal,  // an element is not real
};

// The element slots of a vector: a matrix of one row (its elements) or of
// rows of one element each (their first elements). Empty for any other
// shape.
std::vector<CasNode**> VectorSlots(CasNode* matrix);
// 1 when the matrix is a column (rows of one element, more than one row).
bool IsColumn(const CasNode* matrix);

}  // namespace cas::coords

// Elements x and y (read, not consumed) of a 2-element vector into
// rectangular *x and *y (new trees, set only on kDone): a polar-marked y
// is [r, ∠θ] with x = r·cos θ and y = r·sin θ.
cas::coords::Reading CasReadPlane(const CasNode* x, const CasNode* y, CasNode** outX, CasNode** outY);
// The same for 3 elements: [r, ∠θ, z] cylindrical, [ρ, ∠θ, ∠φ] spherical.
cas::coords::Reading CasReadSpace(const CasNode* x, const CasNode* y, const CasNode* z, CasNode** outX,
                                  CasNode** outY, CasNode** outZ);
// The angle of the point (x, y) in the engine's angle unit; the origin
// gives the arbitrary constant at the constant counter. Both kept.
CasNode* CasPolarAngle(const CasNode* x, const CasNode* y);
// The error result of a conversion whose input holds a non-real element:
// with a coordinate asked for, one error node; otherwise the vector
// (consumed) with every element an error node. The code is 16 when the
// user's mode is Complex, 17 when it is Real.
CasNode* CasCoordErrorVector(CasNode* vector, bool single, int userComplexMode);
