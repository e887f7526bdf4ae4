#pragma once
// A matrix of numbers in extended precision and its eigenvalues by plain
// numerics: Householder reduction to Hessenberg form, then single-shift QR
// steps with Givens rotations in complex arithmetic, so real and complex
// matrices take one road. It serves where the exact polynomial is out of
// reach: complex matrices of 4 rows and more, and clusters of a repeated
// eigenvalue, whose mean (the trace of the cluster's invariant block) is
// well conditioned although each value of the cluster is not.
//
// No tree is changed and no error is raised; an entry that is no number
// leaves the grid empty, an iteration that does not settle gives no list.

#include <complex>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

using ExtComplex = std::complex<long double>;

// An integer leaf in extended precision; none for other nodes and for
// integers past its range.
std::optional<long double> CasIntegerLeafValue(const CasNode* leaf);
using ExtGrid = std::vector<std::vector<ExtComplex>>;

// The matrix (kept) in extended precision. Sums, products, powers, pi, e and
// exact numbers are evaluated to the last bit of a long double; any other
// entry, or one whose value differs from the engine's approximation (a
// branch of a root taken otherwise), takes the engine's 13-digit value and
// marks the grid as coarse. Empty when an entry is no number.
struct ExtendedMatrix {
  ExtGrid grid;
  bool coarse = false;  // some entry holds only 13 digits
};
ExtendedMatrix CasExtendedMatrix(const CasNode* matrix);

// The n eigenvalues of a square grid, unsorted; empty when the iteration
// does not settle.
std::optional<std::vector<ExtComplex>> CasDenseEigenvalues(ExtGrid a);

// The grid's eigenvalues after its entries were shaken, entry by entry, at
// the size of their own uncertainty times a margin; two such spectra, so
// that how far a value moves bounds its error. Empty when the iteration
// does not settle.
using ShakenSpectra = std::vector<std::vector<ExtComplex>>;
std::optional<ShakenSpectra> CasShakenEigenvalues(const ExtendedMatrix& a);

// A bound on the error of the eigenvalue z: how far the nearest value of
// each shaken spectrum lies from it.
long double CasValueError(const ExtendedMatrix& a, const ShakenSpectra& shaken, ExtComplex z);

// The mean of the k values of a cluster of the grid's eigenvalues near
// `centre`, with a bound on its error from the shaken spectra (a defective
// eigenvalue's values move far, their mean hardly).
struct ClusterMean {
  ExtComplex mean;
  long double error = 0;
};
std::optional<ClusterMean> CasClusterMean(const ExtendedMatrix& a, const std::vector<ExtComplex>& eigenvalues,
                                          const ShakenSpectra& shaken, ExtComplex centre, std::size_t k);

// The row and column of the largest entry of m at or below and right of
// (from, from): the pivot of elimination with complete pivoting.
std::pair<std::size_t, std::size_t> CasCompletePivot(const ExtGrid& m, std::size_t from);

// How many independent eigenvectors a cluster of eigenvalues around
// `centre`, `spread` wide, has: n less the rank of A - centre·I by
// elimination with complete pivoting, a pivot below 10·spread (relative
// to the largest entry, at least 1) counting as zero. Simple values of the
// cluster and a repeated value with a full eigenspace give one each; a
// defective value fewer, its A - centre·I keeping the Jordan block's
// off-diagonal ones.
std::size_t CasClusterEigenvectorCount(const ExtGrid& a, ExtComplex centre, long double spread);

// The eigenvalues of the matrix (kept) as an unsorted list of real leaves
// and complex literals of 13 digits, each to be confirmed by the caller;
// null when an entry is no number or the iteration does not settle.
CasNode* CasDenseEigenvalueList(const CasNode* matrix);

}  // namespace cas
