#include "backup/algebra/calculus/solve/cas_solve_numeric.h"

#include <cstdlib>
#include <complex>
#include <cstring>
#include <optional>
#include <vector>

#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/solve/cas_exact_real_roots.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/calculus/solve/verified_poly_roots.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex_elements.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numeric/num_roots.h"
#include "backup/algebra/kernel/numeric/num_solve.h"
#include "backup/algebra/kernel/numeric/num_stored_expr_point.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

// The three work items live exactly as long as this object, whichever way
// the work ends (a raised error unwinds through the destructor too).
class PolyWorkItems {
 public:
  explicit PolyWorkItems(int degree) {
    const auto n = static_cast<std::uint32_t>(degree);
    if (McsCreateList(kSolveWorkFolder, kSolveCoefficientItem, 24, n + 1, 1) != 0 ||
        McsCreateList(kSolveWorkFolder, kSolveRootItem, 24, n, 2) != 0 ||
        McsCreateList(kSolveWorkFolder, kSolveMultiplicityItem, 4, n, 6) != 0)
      CasRaiseError(kCasErrMemory);
  }
  ~PolyWorkItems() {
    McsDeleteItem(kSolveWorkFolder, kSolveCoefficientItem);
    McsDeleteItem(kSolveWorkFolder, kSolveRootItem);
    McsDeleteItem(kSolveWorkFolder, kSolveMultiplicityItem);
  }
  PolyWorkItems(const PolyWorkItems&) = delete;
  PolyWorkItems& operator=(const PolyWorkItems&) = delete;
};

// A coefficient (kept) as a complex pair of decimal reals; false when it
// does not approximate to one.
bool CoefficientValue(const CasNode* c, BcdComplex* value) {
  CasNode* a = CasApproximate(CasCopyTree(c));
  bool ok = false;
  if (a->opcode == kOpReal || a->opcode == kOpInteger) {
    CasNodeToBcdComplex(a, value);
    ok = true;
  } else if (a->opcode == kOpComplex && a->count == 2) {
    const CasNode* re = a->u.links.first;
    const CasNode* im = CasSecondOperand(a);
    ok = (re->opcode == kOpReal || re->opcode == kOpInteger) && (im->opcode == kOpReal || im->opcode == kOpInteger) &&
         CasNodeToBcdComplex(a, value) == kCasOk;
  }
  CasFreeTree(a);
  return ok;
}

CasNode* ErrorForRootStatus(int status) {
  switch (status) {
    case 1:
      return CasNewErrorNode(kCasErrBreak);
    case 3:
    case 27:
    case 29:
      return CasNewErrorNode(kCasErrCantSolve);
    case 14:
      return CasNewErrorNode(kCasErrUndefined);
    case 17:
      return CasNewErrorNode(kCasErrNonReal);
    case 18:
      return solve::NewList();
    default:
      return CasNewErrorNode(static_cast<CasErrorCode>(status));
  }
}

bool IsZeroReal(BcdReal x) { return BcdIsZero(x) == BcdEqual; }

CasNode* RootNode(const BcdComplex& z) {
  CasErrorCode code = kCasOk;
  CasNode* re = CasNodeFromBcd(z.re, &code);
  if (re->opcode != kOpReal && re->opcode != kOpInteger) return re;
  CasNode* im = CasNodeFromBcd(z.im, &code);
  return CasEvaluate(CasNewBinary(kOpComplex, re, im));
}

// A start value, bound or the like approximated to a decimal real; false
// when it is neither a real nor a truth or infinity.
bool ToReal(const CasNode* tree, BcdReal* out, bool allowTruth) {
  CasNode* a = CasApproximate(CasCopyTree(tree));
  bool ok = false;
  if (a->opcode == kOpReal || a->opcode == kOpInteger) {
    CasNodeToBcdReal(a, out);
    ok = true;
  } else if (a->opcode == kOpInfinity && CasIsSignedInfinity(a)) {
    ok = CasResultToBcdTruth(a, out) != 0;
  } else if (allowTruth) {
    ok = CasResultToBcdTruth(a, out) != 0;
  }
  CasFreeTree(a);
  return ok;
}

// The name text of a name leaf, terminated.
void NameText(const CasNode* name, char (&text)[9]) {
  std::memcpy(text, name->u.name.bytes, 8);
  text[8] = 0;
}

CasNode* SolutionList(const CasNode* variable, CasNode* value) {
  CasNode* list = solve::NewList();
  CasAppendOperand(list, solve::NewEquation(CasCopyTree(variable), value));
  return list;
}

CasNode* ErrorForSolveStatus(int status, const BcdReal& solution, const CasNode* variable) {
  switch (status) {
    case 0: {
      CasErrorCode code = kCasOk;
      return SolutionList(variable, CasNodeFromBcd(solution, &code));
    }
    case 1:
      return CasNewErrorNode(kCasErrBreak);
    case 14:
      return CasNewErrorNode(kCasErrUndefined);
    case 17:
      return CasNewErrorNode(kCasErrNonReal);
    case 18:
      return solve::NewList();
    default:
      return CasNewErrorNode(static_cast<CasErrorCode>(status));
  }
}

// The real roots of exact rational coefficients, decided exactly; nothing
// for other coefficients or when the exact work would run too long.
std::optional<std::vector<solve::ExactRealRoot>> ExactReals(const solve::Dense& dense) {
  try {
    const std::optional<cas::exact::Poly> p = solve::ExactPolynomial(dense);
    if (!p || cas::exact::Degree(*p) < 1) return std::nullopt;
    return solve::ExactRealRoots(*p);
  } catch (const cas::exact::ExactTooLarge&) {
    return std::nullopt;
  }
}

// re + im·i to the digits of a decimal real (a zero part leaves no trace).
CasNode* ValueNode(long double re, long double im) {
  BcdComplex z{};
  BcdFromDouble(static_cast<double>(re), z.re);
  BcdFromDouble(static_cast<double>(im), z.im);
  return RootNode(z);
}

// x = r for each root, each distinct root once even where two print alike.
CasNode* RealRootList(const std::vector<solve::ExactRealRoot>& roots, const CasNode* variable) {
  CasNode* list = solve::NewList();
  for (const solve::ExactRealRoot& r : roots)
    CasAppendOperand(list, solve::NewEquation(CasCopyTree(variable), ValueNode(r.value, 0)));
  return list;
}

void AppendNonReal(CasNode* list, const std::vector<std::complex<long double>>& roots, const CasNode* variable) {
  for (const std::complex<long double>& z : roots)
    CasAppendOperand(list, solve::NewEquation(CasCopyTree(variable), ValueNode(z.real(), z.imag())));
}

// Exact coefficients: the exact real roots, then the non-real ones, each
// proven; nothing when some could not be.
CasNode* ProvenExactList(const solve::Dense& dense, const std::vector<solve::ExactRealRoot>& reals,
                         const CasNode* variable) {
  int realCount = 0;
  for (const solve::ExactRealRoot& r : reals) realCount += r.multiplicity;
  std::optional<std::vector<std::complex<long double>>> nonreal;
  try {
    if (const std::optional<cas::exact::Poly> p = solve::ExactPolynomial(dense))
      nonreal = solve::ExactNonRealRoots(*p, realCount);
  } catch (const cas::exact::ExactTooLarge&) {
    return nullptr;
  }
  if (!nonreal) return nullptr;
  CasNode* list = RealRootList(reals, variable);
  AppendNonReal(list, *nonreal, variable);
  return list;
}

// Real approximated coefficients (π, √2): every root proven to lie near
// the one listed; nothing for complex coefficients or when some root could
// not be proven.
CasNode* ProvenApproximatedList(const solve::Dense& dense, const CasNode* variable, int realOnly) {
  std::vector<long double> c(dense.size());
  for (std::size_t i = 0; i < dense.size(); ++i) {
    BcdComplex value{};
    if (!CoefficientValue(dense[i], &value) || !IsZeroReal(value.im)) return nullptr;
    c[dense.size() - 1 - i] = BcdToDouble(value.re);
  }
  const std::optional<solve::ProvenRoots> roots = solve::ApproximatedRoots(c);
  if (!roots) return nullptr;
  CasNode* list = solve::NewList();
  for (long double r : roots->reals)
    CasAppendOperand(list, solve::NewEquation(CasCopyTree(variable), ValueNode(r, 0)));
  if (!realOnly) AppendNonReal(list, roots->nonreal, variable);
  return list;
}

}  // namespace

int CasHasOtherUnknowns(const CasNode* expression, const CasNode* variable) {
  CasNode* copy = CasCopyTree(expression);
  CasNode* zero = CasNewZero();
  CasReplaceSubtree(&copy, variable, zero);
  const int other = CasTreeHasOpcodeTriple(copy, kOpName, kOpConst, kOpConstn);
  CasFreeTree(zero);
  CasFreeTree(copy);
  return other;
}

namespace {

// The coefficients of polynomial (consumed), highest degree first.
solve::Dense DenseOf(CasNode* polynomial, const CasNode* variable, int degree) {
  CasNode* list = CasToCoefficientList(polynomial, variable);
  solve::Dense dense;
  for (int e = degree; e >= 0; --e) dense.push_back(CasCoefficientOfDegree(list, static_cast<std::int16_t>(e)));
  CasFreeTree(list);
  return dense;
}

// Every root proven, or null when some could not be; exact holds the
// exact real roots where they are known.
CasNode* ProvenRoots(const solve::Dense& dense, const std::optional<std::vector<solve::ExactRealRoot>>& exact,
                     const CasNode* variable, int realOnly) {
  if (exact && realOnly) return RealRootList(*exact, variable);
  return exact ? ProvenExactList(dense, *exact, variable) : ProvenApproximatedList(dense, variable, realOnly);
}

}  // namespace

CasNode* CasProvenPolyRoots(CasNode* polynomial, const CasNode* variable, int degree, int realOnly) {
  if (degree < 1) CasRaiseError(kCasErrInternal);
  solve::Dense dense = DenseOf(polynomial, variable, degree);
  CasNode* proven = ProvenRoots(dense, ExactReals(dense), variable, realOnly);
  solve::FreeDense(dense);
  return proven != nullptr ? proven : CasNewErrorNode(kCasErrCantSolve);
}

CasNode* CasNumericPolyRoots(CasNode* polynomial, const CasNode* variable, int degree, int realOnly) {
  if (degree < 1 || degree > kSolveMostPolyDegree) CasRaiseError(kCasErrInternal);
  solve::Dense dense = DenseOf(polynomial, variable, degree);
  const std::optional<std::vector<solve::ExactRealRoot>> exact = ExactReals(dense);
  if (CasNode* proven = ProvenRoots(dense, exact, variable, realOnly)) {
    solve::FreeDense(dense);
    return proven;
  }
  PolyWorkItems items(degree);
  for (std::size_t i = 0; i < dense.size(); ++i) {
    BcdComplex value{};
    if (!CoefficientValue(dense[i], &value)) {
      solve::FreeDense(dense);
      return CasNewErrorNode(kCasErrCantSolve);
    }
    if (BcdComplexSetListElement(kSolveWorkFolder, kSolveCoefficientItem, static_cast<std::uint32_t>(i), value) != 0)
      CasRaiseError(kCasErrMemory);
  }
  solve::FreeDense(dense);
  CasMarkServiceCall();
  const int status = NumPolyRoots(degree, kSolveWorkFolder, kSolveCoefficientItem, kSolveRootItem, kSolveMultiplicityItem);
  if (status != 0) return ErrorForRootStatus(status);
  // The real roots of exact coefficients are known exactly; the search
  // keeps the others, which must then make up the rest of the degree, or
  // it took close real roots for complex ones or the other way round.
  CasNode* answer = exact ? RealRootList(*exact, variable) : solve::NewList();
  int counted = 0;
  if (exact)
    for (const solve::ExactRealRoot& r : *exact) counted += r.multiplicity;
  for (int i = 0; i < degree; ++i) {
    std::int16_t multiplicity = 0;
    if (McsGetShortListElement(kSolveWorkFolder, kSolveMultiplicityItem, static_cast<std::uint32_t>(i), multiplicity) != 0)
      CasRaiseError(kCasErrMemory);
    if (multiplicity == 0) break;
    BcdComplex root{};
    if (BcdComplexGetListElement(kSolveWorkFolder, kSolveRootItem, static_cast<std::uint32_t>(i), root) != 0)
      CasRaiseError(kCasErrMemory);
    const bool real = IsZeroReal(root.im);
    if (realOnly && !real) break;
    if (exact && real) continue;
    if (exact) counted += multiplicity;
    CasAppendOperand(answer, solve::NewEquation(CasCopyTree(variable), RootNode(root)));
  }
  if (exact && counted != degree) {
    CasFreeTree(answer);
    return CasNewErrorNode(kCasErrCantSolve);
  }
  return answer;
}

CasNode* CasSolveNumeric(CasNode* node) {
  if (node == nullptr || node->count != 5) CasRaiseError(kCasErrInternal);
  const CasNode* d = node->u.links.first;
  const CasNode* x = CasSecondOperand(node);
  BcdReal start{};
  BcdReal lower{};
  BcdReal upper{};
  if (!ToReal(CasThirdOperand(node), &start, true) || !ToReal(CasFourthOperand(node), &lower, false) ||
      !ToReal(CasFifthOperand(node), &upper, false) || x->opcode != kOpName) {
    CasFreeTree(node);
    return CasNewErrorNode(kCasErrArgumentType);
  }
  CasNode* left = CasCopyTree(d);
  CasNode* right = CasNewZero();
  const std::uint16_t leftSize = CasStoredExprSize(left);
  const std::uint16_t rightSize = CasStoredExprSize(right);
  auto* leftBytes = static_cast<std::uint8_t*>(std::malloc(leftSize));
  auto* rightBytes = static_cast<std::uint8_t*>(std::malloc(rightSize));
  if (leftBytes == nullptr || rightBytes == nullptr) {
    std::free(leftBytes);
    std::free(rightBytes);
    CasRaiseError(kCasErrMemory);
  }
  char name[9];
  NameText(x, name);
  BcdReal result{};
  BcdReal leftValue{};
  BcdReal rightValue{};
  int status = 0;
  {
    CasWriteStoredExpr(&left, leftBytes, leftSize);
    CasWriteStoredExpr(&right, rightBytes, rightSize);
    NumStoredExprPoint lhs(leftBytes, name);
    NumStoredExprPoint rhs(rightBytes, name);
    std::free(leftBytes);
    std::free(rightBytes);
    CasMarkServiceCall();
    status = NumSolveEquation(lhs, rhs, lower, upper, 1, CasGetComplexMode() == 2 ? 2 : 1, start, result, leftValue,
                              rightValue);
  }
  CasFreeTree(left);
  CasFreeTree(right);
  CasProtectName(x);
  if (BcdKindOf(result) == BcdKind::Error && status == 0) status = BcdErrorCode(result);
  CasNode* answer = ErrorForSolveStatus(status, result, x);
  CasFreeTree(node);
  return answer;
}

CasNode* CasSolveNumericNode(CasNode* node) {
  if (node == nullptr || node->count != 5) CasRaiseError(kCasErrInternal);
  const CasNode* d = node->u.links.first;
  const CasNode* x = CasSecondOperand(node);
  int degree = 0;
  if (CasIsPolynomialIn(d, x) != 0) degree = CasDegree(d, x);
  const bool complex = CasGetComplexMode() == 2;
  // Past the work items' degree only the proven roots can answer, in Real
  // mode too: the search from a start point finds one root of several.
  if (degree < 1) return CasSolveNumeric(node);
  CasNode* roots = degree > kSolveMostPolyDegree ? CasProvenPolyRoots(CasCopyTree(d), x, degree, complex ? 0 : 1)
                                                 : CasNumericPolyRoots(CasCopyTree(d), x, degree, complex ? 0 : 1);
  if (roots->opcode == kOpList || CasErrorNodeHasCode(roots, kCasErrBreak)) {
    CasFreeTree(node);
    return roots;
  }
  if (CasErrorNodeHasCode(roots, kCasErrCantSolve)) {
    CasFreeTree(roots);
    // One root from a start point would be shown as the whole answer of a
    // polynomial that has more.
    if (degree >= 2) {
      CasFreeTree(node);
      return CasNewErrorNode(kCasErrCantSolve);
    }
    return CasSolveNumeric(node);
  }
  CasFreeTree(roots);
  CasNode* answer = solve::ListOf({solve::NewEquation(CasCopyTree(d), CasNewZero())});
  CasFreeTree(node);
  return answer;
}
