/*
 * Puts computed eigenvalues into a fixed order and repairs conjugate pairs whose last digits
 * differ. Both entry points take their lists over, copy the elements into vectors, free the lists
 * and build a new one at the end. Pairing has to come before sorting: the sort compares real parts
 * exactly, so a pair with two slightly different real parts would be ordered by that difference
 * instead of by the imaginary parts.
 */
#include "backup/algebra/functions/matrix/cas_eigen_order.h"

#include <cmath>
#include <complex>
#include <optional>
#include <utility>
#include <vector>

#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"

namespace {

// These are the kinds handed to CasNumberCompare; infinities and symbolic values are kept away
// from it.
bool IsRealNumber(const CasNode* x) {
  return x->opcode == kOpInteger || x->opcode == kOpFraction || x->opcode == kOpReal;
}

int InfinityDirection(const CasNode* x) {
  // Anything that is not an infinity with one operand counts as direction 0, the same as a finite
  // value.
  if (x->opcode != kOpInfinity || x->count != 1) return 0;
  return CasNumberSign(x->u.links.first);
}

// k ranks above h.
bool Ranks(const CasNode* k, const CasNode* h) {
  // Plus infinity goes before everything but another plus infinity, and minus infinity after
  // everything but another minus infinity. Two alike fall through and neither ranks above the
  // other.
  if (InfinityDirection(k) > 0 && InfinityDirection(h) <= 0) return true;
  if (InfinityDirection(h) < 0 && InfinityDirection(k) >= 0) return true;
  const bool kComplex = k->opcode == kOpComplex && k->count == 2;
  const bool hComplex = h->opcode == kOpComplex && h->count == 2;
  if (!kComplex && !hComplex) return IsRealNumber(k) && IsRealNumber(h) && CasNumberCompare(k, h) == 1;
  if (kComplex && hComplex) {
    const CasNode* kr = k->u.links.first;
    const CasNode* hr = h->u.links.first;
    if (!IsRealNumber(kr) || !IsRealNumber(hr)) return false;
    const int order = CasNumberCompare(kr, hr);
    if (order == 1) return true;
    if (order != 0) return false;
    const CasNode* ki = CasSecondOperand(k);
    const CasNode* hi = CasSecondOperand(h);
    return IsRealNumber(ki) && IsRealNumber(hi) && CasNumberCompare(ki, hi) == 1;
  }
  if (!kComplex) {
    const CasNode* hr = h->u.links.first;
    // Equal real parts let the real number win: 2 goes before 2+3i, while 1 goes after it.
    return IsRealNumber(k) && IsRealNumber(hr) && CasNumberCompare(k, hr) != 2;
  }
  const CasNode* kr = k->u.links.first;
  // Strictly greater, as the mirror of the case above. If equality counted on both sides, two keys
  // would each outrank the other and the sort would swap them forever.
  return IsRealNumber(kr) && IsRealNumber(h) && CasNumberCompare(kr, h) == 1;
}

std::vector<CasNode*> EigenElements(const CasNode* list) {
  std::vector<CasNode*> out;
  // The elements are copies, so the list still belongs to the caller and must be freed apart from
  // them.
  for (std::uint32_t i = 0; i < list->count; ++i) out.push_back(CasCopyOperandAt(list, i));
  return out;
}

CasNode* EigenOrderListOf(std::vector<CasNode*> elements) {
  if (elements.empty()) return CasNewNode(kOpList, 0);
  return CasNewNodeOver(kOpList, elements);
}

// Values of a pair this close, relative to their size, are one conjugate
// pair computed twice: the accuracy eigVl vouches for is finer than the
// digits it shows, so no two distinct eigenvalues are merged.
constexpr double kPairTolerance = 1e-9;

std::optional<std::complex<double>> ComplexLiteral(const CasNode* x) {
  if (x->opcode != kOpComplex || x->count != 2) return std::nullopt;
  const CasNode* re = x->u.links.first;
  const CasNode* im = CasSecondOperand(x);
  // Only parts held as real leaves qualify; a complex number with exact integer or fraction parts
  // is therefore never averaged.
  if (re->opcode != kOpReal || im->opcode != kOpReal) return std::nullopt;
  const std::complex<double> z(BcdToDouble(re->u.real), BcdToDouble(im->u.real));
  if (!std::isfinite(z.real()) || !std::isfinite(z.imag()) || z.imag() == 0) return std::nullopt;
  return z;
}

CasNode* RealLeafOf(double value) {
  BcdReal real;
  BcdFromDouble(value, real);
  return CasNewRealLeaf(real);
}

}  // namespace

CasNode* CasPairConjugateEigenvalues(CasNode* list) {
  if (list == nullptr || list->opcode != kOpList) CasRaiseError(kCasErrInternal);
  std::vector<CasNode*> values = EigenElements(list);
  CasFreeTree(list);
  std::vector<std::optional<std::complex<double>>> z;
  for (const CasNode* value : values) z.push_back(ComplexLiteral(value));
  std::vector<bool> paired(values.size(), false);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The search starts from the member above the real axis and looks for partners below it, so
    // each pair is met once.
    if (paired[i] || !z[i] || z[i]->imag() < 0) continue;
    std::size_t partner = values.size();
    double nearest = 0;
    for (std::size_t j = 0; j < values.size(); ++j) {
      if (j == i || paired[j] || !z[j] || z[j]->imag() > 0) continue;
      const double distance = std::abs(*z[j] - std::conj(*z[i]));
      if (partner == values.size() || distance < nearest) {
        partner = j;
        nearest = distance;
      }
    }
    // The limit grows with the modulus: for 3+4i it is 5·10^-9. A value whose nearest candidate
    // lies further off stays as it is.
    if (partner == values.size() || nearest > kPairTolerance * std::abs(*z[i])) continue;
    paired[i] = paired[partner] = true;
    // Already exact conjugates: both are marked as used, but their trees are kept.
    if (nearest == 0) continue;
    const double re = (z[i]->real() + z[partner]->real()) / 2;
    // The partner's imaginary part is negative, so the difference averages the sizes: 2 and
    // -2.0000000002 give 2.0000000001.
    const double im = (z[i]->imag() - z[partner]->imag()) / 2;
    CasFreeTree(values[i]);
    CasFreeTree(values[partner]);
    values[i] = CasNewBinaryConst(kOpComplex, RealLeafOf(re), RealLeafOf(im));
    values[partner] = CasNewBinaryConst(kOpComplex, RealLeafOf(re), RealLeafOf(-im));
  }
  return EigenOrderListOf(std::move(values));
}

CasNode* CasSortByEigenvalue(CasNode* list, CasNode* keys) {
  if (list == nullptr || keys == nullptr || list->opcode != kOpList || keys->opcode != kOpList ||
      list->count != keys->count)
    CasRaiseError(kCasErrInternal);
  std::vector<CasNode*> values = EigenElements(list);
  std::vector<CasNode*> order = EigenElements(keys);
  CasFreeTree(list);
  CasFreeTree(keys);
  // After a swap the position is scanned again, since its new key has not met all the later ones.
  // Keys 1, 3, 2 become 3, 1, 2 and then 3, 2, 1. Values follow each swap of their keys. Equal
  // keys may change places: a swap can carry one of them past the other.
  for (std::size_t p = 0; p < order.size();) {
    bool swapped = false;
    for (std::size_t q = p + 1; q < order.size(); ++q) {
      if (!Ranks(order[q], order[p])) continue;
      std::swap(order[p], order[q]);
      std::swap(values[p], values[q]);
      swapped = true;
      break;
    }
    if (!swapped) ++p;
  }
  // The keys served only for comparing and are freed here; the values pass into the new list.
  for (CasNode* key : order) CasFreeTree(key);
  return EigenOrderListOf(std::move(values));
}
