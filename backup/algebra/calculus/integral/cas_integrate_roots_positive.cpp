// The positive test. Structural first, so that forms such as 2^(1/2)*pi or
// 1+2i count without an approximation; a constant of any other shape is
// decided by its approximate value. Complex values count by their real
// part, and a power keeps a positive real part only for an exponent of
// magnitude at most 1 (the principal argument stays below pi/2).

#include "backup/algebra/calculus/integral/cas_integrate_roots_positive.h"

#include <cmath>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

namespace {

enum class Kind { kNo, kPositiveReal, kPositiveRealPart };

// The value of a real number as a double (NaN when it has none).
double ValueOf(const CasNode* t) {
  CasNode* value = CasApproximate(CasCopyTree(t));
  const double result = value->opcode == kOpReal      ? BcdToDouble(value->u.real)
                        : CasIsZero(value) != 0 ? 0.0
                                                : std::nan("");
  CasFreeTree(value);
  return result;
}

bool IsPositiveRealNumber(const CasNode* t) { return CasIsRealNumber(t) != 0 && CasIsPositiveConstant(t) != 0; }

Kind Classify(const CasNode* t) {
  if (t == nullptr) return Kind::kNo;
  switch (t->opcode) {
    case kOpInteger:
    case kOpFraction:
    case kOpReal:
      return IsPositiveRealNumber(t) ? Kind::kPositiveReal : Kind::kNo;
    case kOpPi:
    case kOpE:
      return Kind::kPositiveReal;
    case kOpComplex: {
      const CasNode* re = t->u.links.first;
      return IsPositiveRealNumber(re) ? Kind::kPositiveRealPart : Kind::kNo;
    }
    case kOpPower: {
      if (t->count != 2) return Kind::kNo;
      const Kind base = Classify(t->u.links.first);
      const CasNode* exponent = CasSecondOperand(t);
      if (base == Kind::kNo || CasIsRealNumber(exponent) == 0) return Kind::kNo;
      if (base == Kind::kPositiveReal) return Kind::kPositiveReal;
      // Re z > 0 and |p| <= 1 keep |arg z^p| below pi/2.
      return std::fabs(ValueOf(exponent)) <= 1.0 ? Kind::kPositiveRealPart : Kind::kNo;
    }
    case kOpProduct: {
      int complexFactors = 0;
      for (const CasNode* factor : cas::OperandsOf(t)) {
        const Kind k = Classify(factor);
        if (k == Kind::kNo) return Kind::kNo;
        if (k == Kind::kPositiveRealPart) ++complexFactors;
      }
      // A positive real times one number of positive real part keeps it.
      if (complexFactors > 1) return Kind::kNo;
      return complexFactors == 0 ? Kind::kPositiveReal : Kind::kPositiveRealPart;
    }
    case kOpSum: {
      bool allReal = true;
      for (const CasNode* term : cas::OperandsOf(t)) {
        const Kind k = Classify(term);
        if (k == Kind::kNo) return Kind::kNo;
        if (k != Kind::kPositiveReal) allReal = false;
      }
      return allReal ? Kind::kPositiveReal : Kind::kPositiveRealPart;
    }
    default:
      break;
  }
  if (CasIsPositiveConstant(t) != 0) return Kind::kPositiveReal;
  return Kind::kNo;
}

}  // namespace

int CasIsPositiveForm(const CasNode* tree) { return Classify(tree) != Kind::kNo ? 1 : 0; }
