#pragma once
// The check and the fallback behind every eigenvector column. The
// elimination that builds a column can miss at a repeated eigenvalue (a
// free variable that the back substitution does not see), so a column v
// of lambda*I - A is accepted only when (lambda*I - A)*v is zero within
// the tolerance; otherwise a vector of the numeric null space of
// lambda*I - A takes its place, found by elimination with pivoting by
// magnitude in complex doubles.
//
// Both read their arguments and raise nothing; an entry that is not a
// number makes the check pass (nothing can be said) and the fallback find
// nothing.

#include <optional>
#include <vector>

#include "backup/algebra/functions/matrix/cas_eigen_dense.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {
class MatrixGrid;
}

// Tolerance 10^-10 for mode 2, 10^-6 otherwise, relative to the largest
// entry of m when that is above 1.
bool CasIsNullVectorWithin(const cas::MatrixGrid& m, const CasNode* column, int mode);

// A unit vector (list of approximate numbers) of the null space of m, n × n,
// taken as far from the earlier columns (lists, unit length) as the null
// space allows; null when m has no null space under the tolerance.
CasNode* CasNullSpaceColumn(const cas::MatrixGrid& m, const std::vector<const CasNode*>& earlier, int mode);

// True when the column (a list of numbers) lies within 10^-6 of its length
// in the span of the earlier columns: one more copy of a vector already
// handed out for the same eigenvalue. False when a list cannot be read.
bool CasIsInSpanWithin(const CasNode* column, const std::vector<const CasNode*>& earlier);

// How far the column (a list of numbers) is from an eigenvector of the
// value lambda of the grid A: the largest entry of (A - lambda·I)·v over
// the largest entry of A (at least 1) and the length of v. Infinite when a
// number cannot be read.
long double CasEigenvectorResidual(const cas::ExtGrid& a, const CasNode* lambda, const CasNode* column);

// A unit vector (list of approximate numbers) for the value lambda of the
// grid A by inverse iteration in extended precision: the eigenvector of
// the eigenvalue nearest lambda, however close another eigenvalue stands
// or however nearly the two vectors are parallel. The start leaves out the
// earlier columns (lists, unit length), so that values of one eigenspace
// split in their last digits get vectors of their own; null when lambda
// or a column cannot be read.
CasNode* CasInverseIterationColumn(const cas::ExtGrid& a, const CasNode* lambda,
                                   const std::vector<const CasNode*>& earlier);

// The same at a value given in extended precision (an eigenvalue of the
// grid itself rather than one shown to 10 digits).
CasNode* CasInverseIterationAt(const cas::ExtGrid& a, cas::ExtComplex value,
                               const std::vector<const CasNode*>& earlier);

// The same run until a step hardly moves the vector, from a start of every
// direction; null when it does not settle (another eigenvalue, or a Jordan
// block's values, so near that the value's vector cannot be told from
// theirs at this precision).
CasNode* CasSettledInverseIterationAt(const cas::ExtGrid& a, cas::ExtComplex value);

// A column (list of approximate numbers) of unit length, its largest entry
// real and positive; null for a zero vector.
CasNode* CasColumnOf(const std::vector<cas::ExtComplex>& v);

// The column (taken over) of a real value of a real grid, made real: a
// non-real column there comes from a conjugate pair that the shown value
// stands for (a near pair the rounding of typed decimals put 10^-11 off
// the real axis), and the real and imaginary parts of its vector span the
// pair's real plane. Of the two, the part that lies furthest outside the
// earlier columns (lists of unit length) of the same value, with what they
// hold of it taken out, so that a value shown twice gets the plane. A
// column that is real already, a non-real value or grid, and a column that
// cannot be read are returned as they are.
CasNode* CasRealColumn(const cas::ExtGrid& a, const CasNode* lambda, const std::vector<const CasNode*>& earlier,
                       CasNode* column);

// A column (list of n numbers) as numbers; empty when it cannot be read.
std::optional<std::vector<cas::ExtComplex>> CasColumnValues(const CasNode* column, std::size_t n);

// An eigenvalue (a number tree) as a number; empty when it is none.
std::optional<cas::ExtComplex> CasEigenvalueNumber(const CasNode* lambda);

// Two eigenvalues of one list that stand for the same one: equal trees, or
// numbers within 10^-6 (relative above 1), the iteration's tolerance.
bool CasEigenvaluesAgree(const CasNode* a, const CasNode* b);
