// The evaluator's operand walk for decimal commands: quotients of reals,
// degree-mode trigonometry of values known only once evaluated, and sums of
// multiples of pi and typed reals (and their sine, cosine and tangent in
// radians) taken on the reals' exact digits.

#include "backup/algebra/kernel/eval/cas_decimal_operands.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/decimal/bcd_scale.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/decimal_math/bcd_degree_trig.h"
#include "backup/algebra/kernel/decimal_math/bcd_pi_sum.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_complex_constant_settle.h"
#include "backup/algebra/kernel/eval/cas_decimal_step.h"
#include "backup/algebra/kernel/eval/cas_degree_complex_trig.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_exp_quarter_turns.h"
#include "backup/algebra/kernel/eval/cas_pi_complex_angle.h"
#include "backup/algebra/kernel/eval/cas_root_power.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_bounds_rounding.h"
#include "backup/algebra/simplify/approx/cas_pi_rational_sum.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/sets/cas_error_search.h"

// Named apart: the unity build joins this file with others that have
// helpers of the same names.
namespace decimal_walk {
namespace {

bool IsFinal(const CasNode* node) { return (node->flags & kCasFlagFinal) != 0; }

bool IsFiniteReal(const CasNode* node) {
  return node != nullptr && node->opcode == kOpReal && BcdKindOf(node->u.real) == BcdKind::Finite;
}

bool IsRational(const CasNode* node) {
  return node != nullptr && (node->opcode == kOpInteger || node->opcode == kOpFraction);
}

const CasNode* SecondOperand(const CasNode* node) {
  return node->u.links.cells != nullptr ? node->u.links.cells->operand : nullptr;
}

// x^-1, not yet evaluated.
bool IsReciprocal(const CasNode* node) {
  return node->opcode == kOpPower && !IsFinal(node) && node->count == 2 && node->u.links.first != nullptr &&
         CasIsNegSmallInt(SecondOperand(node), 1) != 0;
}

bool IsPiReciprocal(const CasNode* node) {
  return node->opcode == kOpPower && node->count == 2 && node->u.links.first != nullptr &&
         node->u.links.first->opcode == kOpPi && CasIsNegSmallInt(SecondOperand(node), 1) != 0;
}

bool IsInverseTrig(const CasNode* node) {
  return (node->opcode == kOpAsin || node->opcode == kOpAcos || node->opcode == kOpAtan) && !IsFinal(node) &&
         node->count == 1 && node->u.links.first != nullptr;
}

// An exact real constant that a decimal product takes as one operand where
// it stands: pi, e, e^k and pi^k of a whole k, and a root (a fraction power)
// of a positive whole number or fraction. Left out of the walk, it was
// multiplied in after the reals were divided: sqrt(11)/1.2 became
// sqrt(11)*(1/1.2), two roundings.
bool IsExactConstant(const CasNode* node) {
  if (node == nullptr) return false;
  if (node->opcode == kOpPi || node->opcode == kOpE) return true;
  if (node->opcode != kOpPower || node->count != 2 || node->u.links.first == nullptr) return false;
  const CasNode* base = node->u.links.first;
  const CasNode* exponent = SecondOperand(node);
  if (exponent == nullptr) return false;
  if (base->opcode == kOpPi || base->opcode == kOpE) return exponent->opcode == kOpInteger;
  return IsRational(base) && CasNumberSign(base) > 0 && exponent->opcode == kOpFraction;
}

// In a relation's sides it keeps its exact form, for the bounds to decide.
bool IsConstantFactor(const CasNode* node) { return CasKeepConstantsBesideReals() == 0 && IsExactConstant(node); }

// In a relation's side a quotient with such a constant keeps its typed
// reals as the exact decimals they are: a real divisor taken as its
// rounded reciprocal moved the side, so e/3.0 read as e*0.3333333333333
// and 0.9060939428196<e/3.0 was refused. The bounds then decide on the
// exact side, or it stands. A side with a name keeps its reals: it
// stands with its decimal coefficient.
// typed tells that a constant was typed among the factors: evaluated, it
// may be no constant any more (e^0 is 1, sqrt(7/2) a product), yet its
// reals still stay exact.
void ExactRealsBesideConstant(const std::vector<CasNode**>& slots, bool typed) {
  bool constant = typed;
  for (CasNode** slot : slots) {
    if (CasTreeHasOpcode(*slot, kOpName) != 0) return;
    const CasNode* factor = IsReciprocal(*slot) ? (*slot)->u.links.first : *slot;
    constant = constant || IsExactConstant(factor);
  }
  if (!constant) return;
  for (CasNode** slot : slots) {
    CasNode** factor = IsReciprocal(*slot) ? &(*slot)->u.links.first : slot;
    if (IsFiniteReal(*factor)) *factor = CasRealsToRationals(*factor);
  }
}

// The value of such a constant, an operand like any real: pi and e the
// library's constants 3.1415926535898 and 2.71828182845905 (a 13-digit pi
// put one more rounding in every step: pi/0.7 came out a unit high), a
// whole power of them rounded once from the true power, a root its decimal
// value. False where the value is no finite real.
bool ConstantOperand(const CasNode* node, Operand* value) {
  value->isComplex = false;
  value->isRatio = false;
  if (node->opcode == kOpPi || node->opcode == kOpE) {
    if (node->opcode == kOpPi) BcdMakePi(value->real);
    else BcdMakeE(value->real);
    return true;
  }
  const CasNode* base = node->u.links.first;
  if (base->opcode == kOpPi || base->opcode == kOpE) {
    BcdReal k{};
    if (!CasIntegerAsExactReal(SecondOperand(node), &k)) return false;
    CasErrorCode error = kCasOk;
    value->real = base->opcode == kOpE ? CasRealExp(k, &error) : CasRealPiPow(k, &error);
    return error == kCasOk && BcdKindOf(value->real) == BcdKind::Finite;
  }
  CasNode* approximated = CasApproximate(CasCopyTree(node));
  const bool finite = IsFiniteReal(approximated);
  if (finite) value->real = approximated->u.real;
  CasFreeTree(approximated);
  return finite;
}

// A product of reals with an exact constant among its factors or divisors
// (sqrt(3/7)/1.3, 0.024*pi, ans/pi), its operands evaluated: its true
// value rounded once, where the constant's bounds fix every digit. Steps
// of 13 digits, the constant rounded first, missed by a unit
// (0.024*pi came out 0.07539822368615). False, with nothing changed, for
// any other product, in a relation's side (its constants stay exact for
// the bounds there), or where the bounds leave a digit open.
bool RoundConstantProduct(CasNode** slot) {
  if (CasKeepConstantsBesideReals() != 0) return false;
  CasNode* product = *slot;
  bool real = false;
  bool constant = false;
  for (const CasNode* operand : cas::OperandsOf(product)) {
    const CasNode* factor =
        operand->opcode == kOpPower && operand->count == 2 && CasIsNegSmallInt(SecondOperand(operand), 1) != 0
            ? operand->u.links.first
            : operand;
    if (factor == nullptr) return false;
    if (IsFiniteReal(factor)) {
      real = true;
    } else if (!IsRational(factor)) {
      if (CasTreeHasOpcode(factor, kOpReal) != 0 || CasTreeHasOpcodeTriple(factor, kOpList, kOpMatrix, kOpComplex) != 0)
        return false;
      constant = true;
    }
  }
  if (!real || !constant) return false;
  CasNode* value = CasRoundedConstant(product);
  if (value == nullptr) return false;
  CasFreeTree(product);
  *slot = value;
  return true;
}

// A factor's value as a step of the walk: a number, or an exact constant.
bool FactorOperand(const CasNode* node, Operand* value) {
  if (OperandOf(node, value, true)) return true;
  return IsConstantFactor(node) && ConstantOperand(node, value);
}

std::vector<CasNode**> OperandSlots(CasNode* node) {
  std::vector<CasNode**> slots{&node->u.links.first};
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) slots.push_back(&cell->operand);
  return slots;
}

// *operand evaluated in place. A failure it carries replaces *parent, as
// in the usual walk, and the answer is then false.
bool EvaluateOperand(CasNode** parent, CasNode** operand) {
  {
    const cas::WalkOperandScope work(*parent);
    *operand = CasEvaluate(*operand);
  }
  if (CasFindRealError(*operand) == kCasOk) return true;
  CasNode* failure = CasCopyTree(*operand);
  CasFreeTree(*parent);
  *parent = failure;
  return false;
}

// The same for an operand whose own operands are evaluated already.
bool DispatchOperand(CasNode** parent, CasNode** operand) {
  {
    const cas::WalkOperandScope work(*parent);
    *operand = CasDispatch(*operand);
  }
  if (CasFindRealError(*operand) == kCasOk) return true;
  CasNode* failure = CasCopyTree(*operand);
  CasFreeTree(*parent);
  *parent = failure;
  return false;
}

// A whole factor 180·r or r/180 (the rational r times k): *unit 1 or -1
// for those two, else 0 and the factor as a real. False when the factor is
// no whole number a real holds exactly.
bool WholeFactor(const CasNode* r, CasNode* k, int* unit, BcdReal* value) {
  CasNode* product = CasNumberMul(CasCopyTree(r), k);
  *unit = CasIsSmallInt(product, 1) ? 1 : CasIsNegSmallInt(product, 1) ? -1 : 0;
  const bool whole = *unit != 0 || CasIntegerAsExactReal(product, value);
  CasFreeTree(product);
  return whole;
}

// x times a whole factor: nothing for 1, the sign turned for -1 (no
// rounding), else one product of the kernel.
bool TimesWhole(BcdReal& x, int unit, const BcdReal& factor) {
  if (unit == 1) return true;
  if (unit == -1) {
    BcdNegate(x);
    return true;
  }
  CasErrorCode error = kCasOk;
  x = CasRealMul(x, factor, &error);
  return error == kCasOk;
}

// The element slots of a list, or of a matrix row by row, whatever the
// elements hold; false for anything else or rows of no elements.
bool ElementSlots(CasNode* array, std::vector<CasNode**>* elements) {
  elements->clear();
  auto take = [&](CasNode* row) {
    if (row->count == 0 || row->u.links.first == nullptr) return false;
    for (CasNode** element : OperandSlots(row)) elements->push_back(element);
    return true;
  };
  if (array == nullptr || (array->opcode != kOpList && array->opcode != kOpMatrix)) return false;
  if (array->count == 0 || array->u.links.first == nullptr) return false;
  if (array->opcode == kOpList || array->u.links.first->opcode != kOpMatrix) return take(array);
  for (CasNode** row : OperandSlots(array))
    if ((*row)->opcode != kOpMatrix || !take(*row)) return false;
  return true;
}

bool IsList(CasNode* node) {
  std::vector<CasNode**> elements;
  return node != nullptr && node->opcode == kOpList && ElementSlots(node, &elements);
}

bool IsArray(CasNode* node) {
  std::vector<CasNode**> elements;
  return ElementSlots(node, &elements);
}

// A whole number that a real holds exactly.
bool IsWhole(const CasNode* node) {
  BcdReal value{};
  return node != nullptr && node->opcode == kOpInteger && CasIntegerAsExactReal(node, &value);
}

// A whole number or a fraction p/q a real holds exactly (the fraction as
// the double p/q): a divisor held for its one division.
bool IsExactDivisor(const CasNode* node) {
  Operand value;
  return IsRational(node) && OperandOf(node, &value);
}

// A real, or a complex number with a real part or an imaginary part that
// is a real: a number of the decimal steps.
bool IsDecimalNumber(const CasNode* node) { return IsFiniteReal(node) || IsDecimalComplex(node); }

// A complex number whose parts are reals, whole numbers or fractions.
bool IsComplexOfNumbers(const CasNode* node) {
  Operand value;
  return node != nullptr && node->opcode == kOpComplex && OperandOf(node, &value, true);
}

// A list or a matrix with a real (or a complex number of reals) among its
// elements: its quotient is formed element by element, whatever the other
// elements hold.
bool HoldsReal(CasNode* node) {
  std::vector<CasNode**> elements;
  if (!ElementSlots(node, &elements)) return false;
  for (CasNode** element : elements)
    if (IsDecimalNumber(*element)) return true;
  return false;
}

// One factor's share of element k: a scalar, or element k of an array.
struct ElementSource {
  std::size_t slot;
  bool scalar;
  const CasNode* node;
  std::vector<CasNode**> elements;
};

const CasNode* ElementAt(const ElementSource& source, std::size_t k) {
  return source.scalar ? source.node : *source.elements[k];
}

// Element k when every share of it is a number (a complex one too): the
// dividends multiplied in their order, then divided by each divisor, one
// rounding each (per part); null otherwise.
CasNode* ComputeElement(const std::vector<ElementSource>& dividends, const std::vector<ElementSource>& divisors,
                        std::size_t k) {
  // Exact shares alone (whole numbers, fractions) keep the exact quotient
  // the usual walk gives them: 1/3 over 3 is 1/9 beside a real element.
  bool anyReal = false;
  for (const auto* sources : {&dividends, &divisors})
    for (const ElementSource& source : *sources) anyReal = anyReal || IsDecimalNumber(ElementAt(source, k));
  if (!anyReal) return nullptr;
  // In the order written: the first dividend, the divisors written before
  // it, then every share where it stands ({9.6}/7*3 is (9.6/7)*3).
  Operand x;
  if (!FactorOperand(ElementAt(dividends[0], k), &x)) return nullptr;
  const std::size_t first = dividends[0].slot;
  Operand y;
  for (const ElementSource& divisor : divisors)
    if (divisor.slot < first && (!FactorOperand(ElementAt(divisor, k), &y) || !Combine(x, y, true))) return nullptr;
  std::size_t d = 1;
  std::size_t q = 0;
  while (q < divisors.size() && divisors[q].slot < first) ++q;
  while (d < dividends.size() || q < divisors.size()) {
    const bool divide = d == dividends.size() || (q < divisors.size() && divisors[q].slot < dividends[d].slot);
    const ElementSource& share = divide ? divisors[q++] : dividends[d++];
    if (!FactorOperand(ElementAt(share, k), &y) || !Combine(x, y, divide)) return nullptr;
  }
  return NodeOf(x);
}

// Element k through the usual walk, on its own: its shares formed as a
// product and a quotient and evaluated, so a gap stays undefined, a zero
// divisor gives what it gives for two numbers and a name stays a name.
CasNode* EvaluateElement(const std::vector<ElementSource>& dividends, const std::vector<ElementSource>& divisors,
                         std::size_t k) {
  CasNode* tree = CasCopyTree(ElementAt(dividends[0], k));
  for (std::size_t j = 1; j < dividends.size(); ++j)
    tree = CasNewBinary(kOpProduct, tree, CasCopyTree(ElementAt(dividends[j], k)));
  for (const ElementSource& divisor : divisors) tree = CasMakeQuotient(tree, CasCopyTree(ElementAt(divisor, k)));
  return CasEvaluate(tree);
}

// The quotient element by element, when a held base is a list or the
// dividend holds a list or a matrix: element k is the numbers of the
// product (element k of the array among them) multiplied in their order,
// then divided by each held base (element k of a held list), one division
// each, as for two reals. An element whose shares are not all numbers, or
// whose division fails, is evaluated on its own by the usual walk, so that
// one gap or one zero divisor leaves the others their single rounding. A
// matrix is divided by scalars only (a matrix base is its inverse). False,
// with nothing changed, when the shapes differ or no element is a quotient
// of numbers: the usual walk then forms the product.
bool DivideElements(const std::vector<CasNode**>& slots, const std::vector<bool>& held,
                    std::size_t* carrierSlot, std::vector<bool>* used) {
  std::vector<ElementSource> dividends;
  std::vector<ElementSource> divisors;
  std::size_t length = 0;
  bool array = false;
  bool matrix = false;
  auto fits = [&](const ElementSource& source) {
    if (source.scalar) return true;
    if (array && source.elements.size() != length) return false;
    length = source.elements.size();
    array = true;
    return true;
  };
  for (std::size_t i = 0; i < slots.size(); ++i) {
    CasNode* factor = *slots[i];
    ElementSource source{i, true, nullptr, {}};
    if (held[i]) {
      CasNode* base = factor->u.links.first;
      if (!IsList(base)) {
        source.node = base;
      } else {
        source.scalar = false;
        ElementSlots(base, &source.elements);
      }
      if (!fits(source)) return false;
      divisors.push_back(source);
    } else if (IsDecimalNumber(factor) || IsWhole(factor) || factor->opcode == kOpFraction ||
               IsConstantFactor(factor)) {
      // Whole numbers, fractions and exact constants in their written place
      // too: left out, {9.6}*(20/3)/12 was (9.6/12)*(20/3).
      source.node = factor;
      dividends.push_back(source);
    } else if (IsArray(factor)) {
      if (factor->opcode == kOpMatrix) matrix = true;
      source.scalar = false;
      ElementSlots(factor, &source.elements);
      if (!fits(source)) return false;
      dividends.push_back(source);
    }
  }
  if (!array) return false;
  // A matrix beside another array is no element-wise quotient.
  std::size_t arrays = 0;
  for (const ElementSource& source : dividends) arrays += source.scalar ? 0 : 1;
  for (const ElementSource& source : divisors) arrays += source.scalar ? 0 : 1;
  if (matrix && arrays > 1) return false;
  if (dividends.empty()) {
    // A whole number or a fraction over the list, as over a real.
    Operand value;
    for (std::size_t i = 0; i < slots.size() && dividends.empty(); ++i) {
      ElementSource source{i, true, *slots[i], {}};
      if (!held[i] && OperandOf(*slots[i], &value)) dividends.push_back(source);
    }
    if (dividends.empty()) return false;
  }

  std::vector<CasNode*> results(length, nullptr);
  bool anyComputed = false;
  for (std::size_t k = 0; k < length; ++k) {
    results[k] = ComputeElement(dividends, divisors, k);
    anyComputed = anyComputed || results[k] != nullptr;
  }
  if (!anyComputed) return false;
  for (std::size_t k = 0; k < length; ++k)
    if (results[k] == nullptr) results[k] = EvaluateElement(dividends, divisors, k);

  // The values go into the first array's elements: a dividend's, else a
  // held base's, which then stands as a factor of its own.
  const ElementSource* carrier = nullptr;
  for (const ElementSource& source : dividends)
    if (carrier == nullptr && !source.scalar) carrier = &source;
  for (const ElementSource& source : divisors)
    if (carrier == nullptr && !source.scalar) carrier = &source;
  for (std::size_t k = 0; k < length; ++k) {
    CasFreeTree(*carrier->elements[k]);
    *carrier->elements[k] = results[k];
  }
  if (held[carrier->slot]) {
    CasNode* reciprocal = *slots[carrier->slot];
    *slots[carrier->slot] = CasCopyTree(reciprocal->u.links.first);
    CasFreeTree(reciprocal);
  }
  used->assign(slots.size(), false);
  for (const ElementSource& source : dividends) (*used)[source.slot] = true;
  *carrierSlot = carrier->slot;
  return true;
}

// A reciprocal's base is evaluated and, when it is a real, the reciprocal
// is held back: the reals of the product (multiplied in their order), or
// else a whole number the real holds, are divided by each held base. a/b
// of two reals read back is then one division, as when both are typed.
// The product's operands after a quotient is formed: the operand at kept
// stays, or gives way to value when one is given; the dropped ones are
// freed; a single operand left replaces the product.
void SetRemainingOperands(CasNode** slot, CasNode* product, const std::vector<CasNode**>& slots,
                          const std::vector<bool>& dropped, std::size_t kept, CasNode* value) {
  std::vector<CasNode*> operands;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (i == kept && value != nullptr) {
      CasFreeTree(*slots[i]);
      operands.push_back(value);
    } else if (i != kept && dropped[i]) {
      CasFreeTree(*slots[i]);
    } else {
      operands.push_back(*slots[i]);
    }
  }
  cas::SetOperands(product, operands);
  if (operands.size() == 1) *slot = CasUnwrap(product);
}

// Either of two marks, slot by slot.
std::vector<bool> EitherOf(const std::vector<bool>& a, const std::vector<bool>& b) {
  std::vector<bool> either(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) either[i] = a[i] || (i < b.size() && b[i]);
  return either;
}

// A factor as typed that is an exact constant: no real, name or value read
// back in it, and no plain number.
bool IsTypedConstant(const CasNode* node) {
  if (node == nullptr || IsRational(node) || node->opcode == kOpReal) return false;
  return CasTreeHasOpcodeTriple(node, kOpReal, kOpName, kOpAns) == 0 &&
         CasTreeHasOpcodeTriple(node, kOpElement, kOpList, kOpMatrix) == 0 &&
         CasTreeHasOpcodePair(node, kOpComplex, kOpImagUnit) == 0;
}

// A product with no quotient of typed reals, whole numbers, fractions,
// values read back and an exact constant: its operands evaluated, then
// rounded once as above; in a relation's side its reals kept exact beside
// the constant, for the bounds (34339.0*sqrt(5/7) was rounded before they
// saw it). False, with nothing evaluated, for any other.
bool EvaluateConstantProduct(CasNode** slot) {
  CasNode* product = *slot;
  if (IsFinal(product)) return false;
  bool constant = false;
  for (const CasNode* operand : cas::OperandsOf(product)) {
    if (IsTypedConstant(operand)) {
      constant = true;
      continue;
    }
    const std::uint8_t op = operand->opcode;
    if (op != kOpReal && op != kOpInteger && op != kOpFraction && op != kOpName && op != kOpAns && op != kOpElement)
      return false;
  }
  if (!constant) return false;
  std::vector<CasNode**> slots = OperandSlots(product);
  for (CasNode** operand : slots)
    if (!EvaluateOperand(slot, operand)) return true;
  if (CasKeepConstantsBesideReals() != 0) ExactRealsBesideConstant(slots, true);
  else RoundConstantProduct(slot);
  return true;
}

// r^(p/q) or a rational times it, r rational.
bool IsSurdTerm(const CasNode* node) {
  if (node->opcode == kOpProduct && node->count == 2 && IsRational(node->u.links.first)) node = SecondOperand(node);
  return node->opcode == kOpPower && node->count == 2 && IsRational(node->u.links.first) &&
         SecondOperand(node)->opcode == kOpFraction;
}

// Such a term, or a sum of rationals and such terms with one among them:
// a typed constant that came out so (tan(22.5) in degrees is sqrt(2)-1).
bool IsSurdValue(const CasNode* node) {
  if (IsSurdTerm(node)) return true;
  if (node->opcode != kOpSum) return false;
  bool surd = false;
  for (const CasNode* term : cas::OperandsOf(node)) {
    if (IsSurdTerm(term)) surd = true;
    else if (!IsRational(term)) return false;
  }
  return surd;
}

// A rational times a sum of exact terms (the -(365-110*sqrt(11)) of
// 0.17127306090603-(365-110*sqrt(11))), spread over the sum's terms so that
// they meet the typed real term by term: rounded whole first, that sum was
// 13-digit noise and the relation went the wrong way. The sum as it was
// when there is none.
CasNode* SpreadScaledSums(CasNode* sum) {
  std::vector<CasNode*> terms;
  bool spread = false;
  for (const CasNode* operand : cas::OperandsOf(sum)) {
    if (operand->opcode == kOpProduct && operand->count == 2 && IsRational(operand->u.links.first) &&
        SecondOperand(operand)->opcode == kOpSum && IsTypedConstant(SecondOperand(operand))) {
      for (const CasNode* term : cas::OperandsOf(SecondOperand(operand)))
        terms.push_back(CasNewBinary(kOpProduct, CasCopyTree(operand->u.links.first), CasCopyTree(term)));
      spread = true;
    } else {
      terms.push_back(CasCopyTree(operand));
    }
  }
  if (!spread) {
    for (CasNode* term : terms) CasFreeTree(term);
    return sum;
  }
  CasFreeTree(sum);
  return CasNewNodeOver(kOpSum, terms);
}

// A sum in a relation's side (or a sign's operand) with a root among its
// terms: its reals are kept exact beside it for the bounds.
// Added in 13-digit steps first, 87-33*sqrt(7)+0.309793265133 came out
// -2E-11 (truly +1.5E-12) and its relation with 0 the wrong way. False,
// with nothing evaluated, outside a relation's side or for a sum with no
// typed constant.
// A real typed among the sum's own terms (-2.718281828459 too), before
// they are worked out; a real in the angle of a sine is no such term.
bool HoldsTypedReal(const CasNode* sum) {
  for (const CasNode* operand : cas::OperandsOf(sum))
    if (CasTreeHasOpcode(operand, kOpReal) != 0 && CasTreeHasOpcodeTriple(operand, kOpSin, kOpCos, kOpTan) == 0)
      return true;
  return false;
}

// A finite real among the operands with another number beside it.
bool RealBesideNumber(const std::vector<CasNode**>& slots) {
  int numbers = 0;
  bool real = false;
  for (CasNode** operand : slots) {
    if (CasIsRealNumber(*operand) == 0) continue;
    ++numbers;
    real = real || IsFiniteReal(*operand);
  }
  return real && numbers >= 2;
}

// In a relation's side, a constant sum's real that another number would be
// added to stays the exact decimal typed: 0+e-2.71828182845906 rounded the
// real to 2.718281828459 and the side came out positive. So do the reals
// of a side whose names get their values later (x+k-1+e-2.71828182845905
// at x = 1, k = 0 would meet that rounding then).
void ExactRealsBesideNumber(const CasNode* sum, const std::vector<CasNode**>& slots) {
  if (CasKeepConstantsBesideReals() == 0 || !RealBesideNumber(slots)) return;
  ExactRealsBesideConstant(slots, true);
  if (CasTreeHasOpcode(sum, kOpName) == 0 || CasKeepsWaitingTieExact(sum) == 0) return;
  for (CasNode** operand : slots)
    if (IsFiniteReal(*operand)) *operand = CasRealsToRationals(*operand);
}

// A program's local holding such a constant (a function's argument
// sqrt(2)): read at its leaf, beside another argument's 0 the typed real of
// c-1.4142135623731+o was rounded to 13 digits before the relation saw it.
bool LocalTypedConstant(const CasNode* node) {
  if (node->opcode != kOpName || CasNamesAwaitValues() == 0) return false;
  CasNode* value = nullptr;
  CasErrorCode code = kCasOk;
  int local = 0;
  if (!CasReadStoredName(node, &value, &code, &local)) return false;
  const bool constant = local != 0 && IsTypedConstant(value);
  if (value != nullptr) CasFreeTree(value);
  return constant;
}

bool EvaluateConstantSum(CasNode** slot) {
  CasNode* sum = *slot;
  if (CasKeepConstantsBesideReals() == 0 || IsFinal(sum)) return false;
  bool constant = false;
  for (const CasNode* operand : cas::OperandsOf(sum))
    constant = constant || IsTypedConstant(operand) || LocalTypedConstant(operand);
  if (!constant) return false;
  *slot = sum = SpreadScaledSums(sum);
  // Only a typed real stays exact: the 13-digit values of sin(a)^2 and
  // cos(a)^2, kept apart, summed to 0.99999999999998 beside 1.
  const bool typedReal = HoldsTypedReal(sum);
  std::vector<CasNode**> slots = OperandSlots(sum);
  for (CasNode** operand : slots)
    if (!EvaluateOperand(slot, operand)) return true;
  // Only beside square roots and the like, whose sums with rationals are
  // worked out over the conjugate: a side the bounds cannot decide
  // (cosh(1)-1.543080634815) stands with the real as typed. Added to the
  // sum a constant came out as, the real was rounded to 13 digits first:
  // 0.4142135623732-tan(22.5) in degrees became 1.414213562373-sqrt(2).
  bool surd = false;
  for (CasNode** operand : slots) surd = surd || IsSurdValue(*operand);
  if (surd) ExactRealsBesideConstant(slots, true);
  if (typedReal) ExactRealsBesideNumber(sum, slots);
  return true;
}

// Set while a quotient's sum is read on its copy, and on the usual road
// after such a read failed: a quotient nested in it takes the usual road
// there, so the read is tried once per outermost quotient. Tried at every
// level, each valued its subtree once in the copy and again after a failed
// read, twice the work per level of nesting.
bool readingQuotient = false;
// The same for a nested pi sum read flat on its copy.
bool readingFlatSum = false;

// Sets *Flag (or keeps it set) for the scope's life.
template <bool* Flag>
class ReadScope {
 public:
  explicit ReadScope(bool on = true) : previous_(*Flag) { *Flag = previous_ || on; }
  ~ReadScope() { *Flag = previous_; }
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

 private:
  bool previous_;
};

using QuotientReadScope = ReadScope<&readingQuotient>;
using FlatReadScope = ReadScope<&readingFlatSum>;

bool EvaluateQuotient(CasNode** slot) {
  CasNode* product = *slot;
  bool any = false;
  for (const CasNode* operand : cas::OperandsOf(product)) any = any || IsReciprocal(operand);
  if (!any) return false;

  bool typedConstant = false;
  for (const CasNode* operand : cas::OperandsOf(product))
    typedConstant = typedConstant || IsTypedConstant(IsReciprocal(operand) ? operand->u.links.first : operand);
  std::vector<CasNode**> slots = OperandSlots(product);
  std::vector<bool> held(slots.size(), false);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    CasNode* factor = *slots[i];
    if (!IsReciprocal(factor)) {
      if (!EvaluateOperand(slot, slots[i])) return true;
      continue;
    }
    {
      // A divisor is a power too (see EvaluateRootOrPower).
      QuotientReadScope below(true);
      if (!EvaluateOperand(slot, &factor->u.links.first)) return true;
    }
    if (IsFiniteReal(factor->u.links.first) || IsList(factor->u.links.first) ||
        IsExactDivisor(factor->u.links.first) || IsComplexOfNumbers(factor->u.links.first) ||
        IsConstantFactor(factor->u.links.first)) {
      held[i] = true;
      continue;
    }
    if (!EvaluateOperand(slot, &factor->u.links.cells->operand)) return true;
    if (!DispatchOperand(slot, slots[i])) return true;
  }
  if (CasKeepConstantsBesideReals() != 0) ExactRealsBesideConstant(slots, typedConstant);
  if (RoundConstantProduct(slot)) return true;
  // Whole and fraction divisors are held too (a*3/3 of a stored real is
  // (a*3)/3, l/(39/51) one division per element), but a quotient with no
  // real in it is left to the usual walk: exact constants there keep their
  // exact quotient (cos(pi/2) is 0, 1/sqrt(2) is sqrt(2)/2).
  bool anyHeld = false;
  bool anyReal = false;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    anyHeld = anyHeld || held[i];
    const CasNode* value = held[i] ? (*slots[i])->u.links.first : *slots[i];
    anyReal = anyReal || IsDecimalNumber(value) || (held[i] && IsList(const_cast<CasNode*>(value))) ||
              HoldsReal(const_cast<CasNode*>(value));
  }
  if (!anyHeld) return true;

  // The reciprocals as the usual walk forms them; the product then reports
  // what it reports.
  auto formHeld = [&]() {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (!held[i]) continue;
      if (!EvaluateOperand(slot, &(*slots[i])->u.links.cells->operand)) return;
      if (!DispatchOperand(slot, slots[i])) return;
    }
  };
  if (!anyReal) {
    formHeld();
    return true;
  }
  bool elementWise = false;
  for (std::size_t i = 0; i < slots.size(); ++i)
    elementWise = elementWise || (held[i] ? IsList((*slots[i])->u.links.first) : IsArray(*slots[i]));
  if (elementWise) {
    std::size_t carrier = 0;
    std::vector<bool> used;
    if (!DivideElements(slots, held, &carrier, &used)) {
      formHeld();
      return true;
    }
    SetRemainingOperands(slot, product, slots, EitherOf(held, used), carrier, nullptr);
    return true;
  }

  // The factors in the order written, one rounding per step: a real, a
  // whole number a real holds, a fraction or a complex number of such multiplies the
  // running value, a held base divides it, so that a*b/c is (a*b)/c and
  // a/b*c is (a/b)*c; a complex number over a real divides each part once,
  // a real over a complex number is the kernel's complex division. Bases
  // held before any value divide the first value that comes.
  std::size_t at = slots.size();
  std::vector<bool> used(slots.size(), false);
  std::vector<std::size_t> pending;
  Operand quotient;
  bool sound = true;
  auto divide = [&](std::size_t i) {
    Operand divisor;
    sound = FactorOperand((*slots[i])->u.links.first, &divisor) && Combine(quotient, divisor, true);
  };
  for (std::size_t i = 0; i < slots.size() && sound; ++i) {
    if (held[i]) {
      if (at == slots.size()) pending.push_back(i);
      else divide(i);
      continue;
    }
    Operand value;
    // A fraction or an exact constant takes its step where it stands:
    // multiplied in after the quotient, 9.6*(20/3)/12 became
    // (9.6/12)*(20/3), one unit high.
    const bool fraction = (*slots[i])->opcode == kOpFraction;
    if (IsConstantFactor(*slots[i])) {
      if (!ConstantOperand(*slots[i], &value)) continue;
    } else {
      if (!IsFiniteReal(*slots[i]) && !IsWhole(*slots[i]) && !IsComplexOfNumbers(*slots[i]) && !fraction) continue;
      if (!OperandOf(*slots[i], &value, true) && fraction) continue;
    }
    used[i] = true;
    if (at != slots.size()) {
      sound = Combine(quotient, value, false);
      continue;
    }
    quotient = value;
    at = i;
    for (std::size_t k = 0; k < pending.size() && sound; ++k) divide(pending[k]);
  }
  // With no real or whole number, a fraction is the dividend, carried as
  // the double p/q into its one division.
  for (std::size_t i = 0; i < slots.size() && sound && at == slots.size(); ++i) {
    if (held[i] || !IsRational(*slots[i]) || !OperandOf(*slots[i], &quotient)) continue;
    at = i;
    used[i] = true;
    for (std::size_t k = 0; k < pending.size() && sound; ++k) divide(pending[k]);
  }
  sound = sound && at != slots.size();
  if (!sound) {
    // Past the range, or by zero.
    formHeld();
    return true;
  }
  SetRemainingOperands(slot, product, slots, EitherOf(held, used), at, NodeOf(quotient));
  return true;
}

// A product as typed of values read back (names, elements of a list or a
// matrix, ans), reals and whole numbers, with no quotient, each a real or
// a whole number once evaluated: multiplied in the order written, one
// rounding per step; the canonical order multiplied them in another order
// (va*vb*vc of -4.532276, 3.043819 and 7.0533 came out as (va*vc)*vb,
// three units off). A product of typed reals alone is left as it is: the
// engine forms such products too (the clustered eigenvalues of a matrix
// of roots moved when their order changed). False, with nothing changed,
// for any other product.
bool EvaluateWrittenProduct(CasNode** slot) {
  CasNode* product = *slot;
  if (IsFinal(product) || product->count < 3) return false;
  std::size_t readBack = 0;
  for (const CasNode* operand : cas::OperandsOf(product)) {
    const bool read = operand->opcode == kOpName || operand->opcode == kOpAns || operand->opcode == kOpElement;
    if (!read && operand->opcode != kOpReal && operand->opcode != kOpInteger) return false;
    readBack += read ? 1 : 0;
  }
  if (readBack == 0) return false;
  std::vector<CasNode**> slots = OperandSlots(product);
  for (CasNode** operand : slots)
    if (!EvaluateOperand(slot, operand)) return true;
  std::vector<bool> used(slots.size(), false);
  std::size_t at = slots.size();
  std::size_t reals = 0;
  Operand value;
  std::size_t wholes = 0;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (!IsFiniteReal(*slots[i]) && !IsWhole(*slots[i])) return true;
    reals += IsFiniteReal(*slots[i]) ? 1 : 0;
    wholes += IsWhole(*slots[i]) ? 1 : 0;
  }
  // Two reals and a whole number read back (200. from ans prints as 200)
  // are three steps too.
  if (reals < 2 || reals + wholes < 3) return true;
  // A sign (-1 of -va*vb*vc) turns the value, no step of its own: a step
  // would round va's 14th digit away.
  bool negate = false;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (CasIsSmallInt(*slots[i], 1) || CasIsNegSmallInt(*slots[i], 1)) {
      negate = negate != (CasIsNegSmallInt(*slots[i], 1) != 0);
      used[i] = true;
      continue;
    }
    Operand factor;
    if (!OperandOf(*slots[i], &factor)) continue;
    if (at == slots.size()) {
      value = factor;
      at = i;
    } else if (!Combine(value, factor, false)) {
      // Past the range: the usual product reports it.
      return true;
    }
    used[i] = true;
  }
  if (negate) BcdNegate(value.real);
  SetRemainingOperands(slot, product, slots, used, at, NodeOf(value));
  return true;
}

BcdDegreeFunction DegreeFunctionOf(std::uint8_t opcode) {
  return opcode == kOpSin ? BcdDegreeFunction::kSin
                          : opcode == kOpCos ? BcdDegreeFunction::kCos : BcdDegreeFunction::kTan;
}

// The function of an evaluated angle in degrees: the kernel's degree
// function of a real (exact turns, poles and zeros); a list element by
// element; an angle with a free name in the body of seq, a sum, a product
// or an integral (the index, before its values are put in) held whole, so that it is settled in degrees once k is known:
// scaled now, 90.*k becomes 1.570796326795*k and tan at k = 1 a large
// number; anything else scaled to radians again for the usual handler,
// which the caller dispatches.
CasNode* WideDegreeTrigOfExact(std::uint8_t opcode, const CasNode* value, bool sums = true);

// An angle of pi, integers and fractions alone (pi/5, 30+pi): exact.
bool IsExactPiAngle(const CasNode* angle) {
  return CasTreeHasOpcode(angle, kOpPi) != 0 && CasTreeHasOpcode(angle, kOpReal) == 0 &&
         CasTreeHasOpcodeTriple(angle, kOpName, kOpConst, kOpConstn) == 0 && CasTreeHasOpcode(angle, kOpAns) == 0 &&
         (angle->flags & kCasFlagConstant) != 0;
}

bool IsRationalAngle(const CasNode* node) { return node->opcode == kOpInteger || node->opcode == kOpFraction; }

// opcode of a pi-free radian angle, the way the radian unit takes it: a
// real leaf or an error, null for anything else.
CasNode* CancelledPiRadianTrig(std::uint8_t opcode, const CasNode* radians) {
  cas::ModeScope inRadians;
  inRadians.AngleMode(1);
  // An irrational angle keeps the digits its exact form's bounds fix, as
  // approx does in radians: worked out in steps of 13 digits,
  // cos(tan^-1(2/3)+tan^-1(1/2)) was five units off in the last digit.
  if (!IsRationalAngle(radians)) {
    // Only the number is asked for: the display's form has no say in it.
    inRadians.AssistMode(0);
    CasNode* exact = nullptr;
    {
      cas::ModeScope standard;
      standard.DecimalCommand(0);
      exact = CasEvaluate(CasNewUnary(opcode, CasCopyTree(radians)));
    }
    CasNode* value = CasKeepSureDigitsOf(exact, CasApproximateResult(CasCopyTree(exact)));
    CasFreeTree(exact);
    if (value->opcode == kOpReal || value->opcode == kOpError) return value;
    CasFreeTree(value);
    return nullptr;
  }
  CasNode* value = CasEvaluate(CasNewUnary(opcode, CasCopyTree(radians)));
  if (value->opcode != kOpReal && value->opcode != kOpError) value = CasApproximate(value);
  if (value->opcode == kOpReal || value->opcode == kOpError) return value;
  CasFreeTree(value);
  return nullptr;
}

CasNode* CancelledPiExact(CasNode* tree) {
  cas::ModeScope exact;
  exact.DecimalCommand(0);
  exact.AngleMode(1);
  return CasEvaluate(tree);
}

// The pi-free radian part of a cancelled angle: a rational, or an exact
// constant such as sqrt(2) or 2*tan^-1(2/3) (the pass's inverse functions
// are in radians). Left to the later roads, such a part lost its scale and
// was read as degrees: cos(2*tan^-1(2/3)) came out as the cosine of 1.18
// degrees.
bool IsCancelledRadianPart(const CasNode* node) {
  if (IsRationalAngle(node)) return !CasIsZero(node);
  return (node->flags & kCasFlagConstant) != 0 && CasTreeHasOpcodePair(node, kOpPi, kOpReal) == 0 &&
         CasTreeHasOpcodeTriple(node, kOpName, kOpConst, kOpConstn) == 0;
}

// sin, cos or tan of an angle in degrees holding pi that the scale to
// radians cancels (180/pi degrees is 1 radian, 3600/pi + 90 is 20 + pi/2):
// the pi-free part a is taken in radians, as the radian unit takes it, and
// a rational multiple q pi that is left is added exactly, from the exact
// sine and cosine of q pi. A quarter turn so only swaps and negates the
// value of a, and sin(360+7/pi) is sin(7/pi) to the last bit. Handed on,
// the pi-free angle was read as degrees again (sin(180/pi) showed the sine
// of 1 degree). Null for any other angle.
CasNode* DegreeTrigOfCancelledPi(std::uint8_t opcode, const CasNode* degrees) {
  if (CasTreeHasOpcode(degrees, kOpPi) == 0 || CasTreeHasOpcodeTriple(degrees, kOpName, kOpConst, kOpConstn) != 0 ||
      CasTreeHasOpcodePair(degrees, kOpAns, kOpList) != 0 || (degrees->flags & kCasFlagConstant) == 0)
    return nullptr;
  CasNode* radians = CancelledPiExact(CasScaleToRadians(CasCopyTree(degrees)));
  if (CasFindRealError(radians) != kCasOk) {
    CasFreeTree(radians);
    return nullptr;
  }
  CasNode* piPart = CasNewZero();
  if (CasTreeHasOpcode(radians, kOpPi) != 0) {
    const bool sum = radians->opcode == kOpSum;
    if (sum) {
      for (const CasNode* term : cas::OperandsOf(radians))
        if (CasTreeHasOpcode(term, kOpPi) != 0) piPart = CasNewBinary(kOpSum, piPart, CasCopyTree(term));
    }
    if (!sum || CasTreeHasOpcode(radians, kOpPi) == 0) {
      CasFreeTree(radians);
      CasFreeTree(piPart);
      return nullptr;
    }
  }
  CasNode* a = CancelledPiExact(CasNewBinary(kOpSubtract, radians, CasCopyTree(piPart)));
  CasNode* q = CancelledPiExact(CasNewBinary(kOpDivide, piPart, CasNewPi()));
  CasNode* c = CancelledPiExact(CasNewUnary(kOpCos, CasNewBinary(kOpProduct, CasCopyTree(q), CasNewPi())));
  CasNode* s = CancelledPiExact(CasNewUnary(kOpSin, CasNewBinary(kOpProduct, CasCopyTree(q), CasNewPi())));
  CasNode* value = nullptr;
  // Only whole quarter turns are added here (the sine or cosine of q pi is
  // 0); other rational degrees beside k/pi keep the road of pi sums.
  if (IsCancelledRadianPart(a) && IsRationalAngle(q) && (CasIsZero(c) || CasIsZero(s))) {
    const bool swaps = CasIsZero(c);
    const std::uint8_t function = opcode == kOpTan ? kOpTan : ((opcode == kOpSin) != swaps ? kOpSin : kOpCos);
    value = CancelledPiRadianTrig(function, a);
    if (value != nullptr && value->opcode == kOpReal) {
      // sin(a + q pi) is c sin a or s cos a, cos(a + q pi) is c cos a or
      // -s sin a, tan(a + q pi) is tan a or -1/tan a.
      CasNode* shifted = opcode == kOpTan ? (swaps ? CasNewUnary(kOpNegate, CasNewBinary(kOpDivide, CasNewOne(), value))
                                                   : value)
                         : swaps ? CasNewBinary(kOpProduct, opcode == kOpSin ? CasCopyTree(s)
                                                                             : CasNewUnary(kOpNegate, CasCopyTree(s)),
                                                value)
                                 : CasNewBinary(kOpProduct, CasCopyTree(c), value);
      value = CasApproximate(CasEvaluate(shifted));
    }
  }
  CasFreeTree(c);
  CasFreeTree(s);
  CasFreeTree(a);
  CasFreeTree(q);
  if (value != nullptr && value->opcode != kOpReal && value->opcode != kOpError) {
    CasFreeTree(value);
    return nullptr;
  }
  return value;
}

CasNode* DegreeTrigOfValue(std::uint8_t opcode, CasNode* degrees) {
  // A relation's side or a sign's operand keeps a rational angle exact, in
  // radians, for the bounds: cos(20/7) rounded to 13 digits first made
  // cos(20/7)<99875692121892235/10^17 true (it is 2E-17 the other way).
  // So does an angle whose pi cancels: cos(1/pi) settled to 13 digits
  // beside the exact cos(1/pi+10^-10) made the smaller cosine the larger.
  if (CasKeepConstantsBesideReals() != 0 && (degrees->opcode == kOpInteger || degrees->opcode == kOpFraction ||
                                               IsExactPiAngle(degrees)))
    return CasNewUnary(opcode, CasEvaluate(CasScaleToRadians(degrees)));
  if (CasNode* settled = DegreeTrigOfCancelledPi(opcode, degrees)) {
    CasFreeTree(degrees);
    return settled;
  }
  // A fraction is its one division, as the typed 179./2 is: an answer read
  // back as 179 and divided by 2 was scaled to radians exactly and rounded
  // there, and its tangent near the pole lost two digits.
  if (degrees->opcode == kOpFraction) {
    CasNode* quotient = CasFractionToReal(CasCopyTree(degrees));
    if (IsFiniteReal(quotient)) {
      CasFreeTree(degrees);
      degrees = quotient;
    } else {
      CasFreeTree(quotient);
    }
  }
  // A sum of multiples of pi and rationals (58-18pi, 7173100+2283269pi)
  // taken in degrees on its exact value: rounded to 13 digits first, a
  // sum past 10^6 degrees kept its distance from the nearest quarter turn
  // to a few digits. Out of reach, it is rounded once, as the typed
  // 58.-18pi is: its exact form was scaled to radians and lost the 13th
  // digit.
  // A multiple of pi alone (378*(-627459pi/4+0) worked out) likewise.
  if (CasNode* settled = WideDegreeTrigOfExact(opcode, degrees, false)) {
    CasFreeTree(degrees);
    return settled;
  }
  BcdPiSumExact exact;
  if (degrees->opcode == kOpSum && CasReadPiRationalSum(degrees, &exact)) {
    BcdReal settled{};
    const int status = BcdDegreeTrigOfPiMultipleSum(DegreeFunctionOf(opcode), exact, nullptr, 0, settled);
    if (status == kBcdDegreePole) {
      CasFreeTree(degrees);
      return CasNewUnsignedInfinity();
    }
    if (status == kBcdDegreeDone && BcdKindOf(settled) == BcdKind::Finite) {
      CasFreeTree(degrees);
      return CasNewRealLeaf(CasRealFlushUnderflow(settled));
    }
  }
  if (degrees->opcode == kOpSum) {
    if (CasNode* rounded = CasApproximatePiRationalSum(degrees)) {
      CasFreeTree(degrees);
      degrees = rounded;
    }
  }
  // A whole number takes the road of the same value as a real: an answer
  // read back (969. prints as 969) is one.
  BcdReal value{};
  if (IsFiniteReal(degrees) || (degrees->opcode == kOpInteger && CasIntegerAsExactReal(degrees, &value))) {
    if (IsFiniteReal(degrees)) value = degrees->u.real;
    const int status = BcdDegreeTrig(DegreeFunctionOf(opcode), value);
    // The pole is the unsigned infinity the exact tangent gives (shown
    // Undefined): an error would take a whole list with it, and 1/tan(90.)
    // is 0 as 1/tan(90) is.
    if (status == kBcdDegreePole) {
      CasFreeTree(degrees);
      return CasNewUnsignedInfinity();
    }
    if (status == kBcdDegreeDone && BcdKindOf(value) == BcdKind::Finite) {
      CasFreeTree(degrees);
      return CasNewRealLeaf(CasRealFlushUnderflow(value));
    }
  }
  if (CasNode* settled = CasDegreeTrigOfComplex(opcode, degrees)) return settled;
  if (degrees->opcode == kOpList && degrees->count > 0 && degrees->u.links.first != nullptr) {
    for (CasNode** element : OperandSlots(degrees)) *element = CasDispatch(DegreeTrigOfValue(opcode, *element));
    return degrees;
  }
  if (CasHoldIndexedDegreeAngles() != 0 && (degrees->flags & kCasFlagConstant) == 0 &&
      CasFindRealError(degrees) == kCasOk)
    return CasNewUnary(opcode, CasHoldDegreeAngle(degrees));
  return CasNewUnary(opcode, CasEvaluate(CasScaleToRadians(degrees)));
}

// sin, cos or tan whose angle the degree pass scaled by pi/180. The angle
// is worked out in degrees once the values of names and elements are
// known (b-90 of a stored 180., 2*L of a list), so that turns, poles and
// zeros are taken off its digits exactly; the radian form a 13-digit pi/180
// gives (pi/180*b-pi/2) would come out near, not at, a pole or a zero.
void HoldTypedPiSum(CasNode* trig, const CasNode* typed);

// Integers, fractions, names and answers under sums, products, whole
// powers, signs and lists (4/13*j once j is put in, a/2 of a stored
// fraction, ans(1), p/q*{1,2}). An answer only in Standard mode: there it
// is exact, while a Decimal answer read back is its 13 digits (-719. is
// read as -719, and ans(1)/3 is one division).
bool IsRationalArithmetic(const CasNode* node, int depth = 0) {
  if (node == nullptr || depth > 16) return false;
  switch (node->opcode) {
    case kOpAns:
      return CasGetDecimalMode() == 0;
    case kOpName:
    case kOpInteger:
    case kOpFraction:
      return true;
    case kOpPower: {
      std::int64_t exponent = 0;
      return node->count == 2 && CasSmallIntegerValue(SecondOperand(node), &exponent) &&
             IsRationalArithmetic(node->u.links.first, depth + 1);
    }
    case kOpSum:
    case kOpProduct:
    case kOpNegate:
    case kOpList:
      for (const CasNode* operand : cas::OperandsOf(node))
        if (!IsRationalArithmetic(operand, depth + 1)) return false;
      return node->count > 0;
    default:
      return false;
  }
}

// The function in degrees of an exact fraction, or of a list of fractions
// and integers with a fraction among them, element by element; null for
// anything else or out of reach.
CasNode* DegreeTrigOfExactFractions(std::uint8_t opcode, const CasNode* value) {
  if (value == nullptr) return nullptr;
  if (value->opcode == kOpFraction) return WideDegreeTrigOfExact(opcode, value);
  if (value->opcode != kOpList || value->count == 0 || value->u.links.first == nullptr ||
      CasTreeHasOpcode(value, kOpFraction) == 0)
    return nullptr;
  std::vector<CasNode*> results;
  for (const CasNode* element : cas::OperandsOf(value)) {
    BcdPiSumExact exact;
    CasNode* one = (element->opcode == kOpFraction || element->opcode == kOpInteger) &&
                           CasReadDegreeAngleValue(element, &exact)
                       ? CasDegreeTrigOfPiRational(opcode, exact)
                       : nullptr;
    if (one == nullptr) {
      for (CasNode* done : results) CasFreeTree(done);
      return nullptr;
    }
    results.push_back(one);
  }
  return CasNewNodeOver(kOpList, results);
}

// sin, cos or tan in degrees of a held angle that is exactly a fraction
// (4/13*528, a of a stored 2112/13), or a list of them: the function of its exact value on
// the wide sum. Worked out as a decimal first, the angle kept 13 digits
// and the sine lost its last digit. False, with nothing changed, for any
// other angle.
bool FractionDegreeTrig(CasNode** slot, const CasNode* held) {
  if (CasKeepConstantsBesideReals() != 0 || !IsRationalArithmetic(held) || held->opcode == kOpInteger) return false;
  CasNode* value = nullptr;
  {
    cas::ModeScope exact;
    exact.DecimalCommand(0);
    value = CasEvaluate(CasCopyTree(held));
  }
  CasNode* result = DegreeTrigOfExactFractions((*slot)->opcode, value);
  CasFreeTree(value);
  if (result == nullptr) return false;
  CasFreeTree(*slot);
  *slot = result;
  return true;
}

bool EvaluateDegreeTrig(CasNode** slot) {
  CasNode* trig = *slot;
  const CasNode* angle = trig->u.links.first;
  if (IsFinal(angle) || angle->opcode == kOpError) return false;
  // The held angle as it is; another angle with pi and no real scaled back
  // (a real there may be a rounded coefficient of pi).
  const CasNode* held = CasHeldDegreeAngle(angle);
  if (held == nullptr && (!CasTreeHasOpcode(angle, kOpPi) || CasTreeHasOpcode(angle, kOpReal))) return false;
  if (held != nullptr && FractionDegreeTrig(slot, held)) return true;

  CasNode* degrees = CasEvaluate(held != nullptr ? CasCopyTree(held) : CasScaleToDegrees(CasCopyTree(angle)));
  if (CasFindRealError(degrees) != kCasOk) {
    CasFreeTree(trig);
    *slot = degrees;
    return true;
  }
  const std::uint8_t opcode = trig->opcode;
  CasNode* typed = held != nullptr ? CasCopyTree(held) : nullptr;
  CasFreeTree(trig);
  *slot = DegreeTrigOfValue(opcode, degrees);
  if (typed != nullptr) {
    HoldTypedPiSum(*slot, typed);
    CasFreeTree(typed);
  }
  return true;
}

// r·(1/pi)·f(x) of an inverse function f that the degree pass scaled back to
// degrees, when r/180 is a whole number.
bool EvaluateDegreeInverse(CasNode** slot) {
  CasNode* product = *slot;
  if (product->count != 3) return false;
  const CasNode* rational = nullptr;
  CasNode** inverse = nullptr;
  bool piReciprocal = false;
  std::vector<CasNode**> slots = OperandSlots(product);
  for (CasNode** operand : slots) {
    if (IsRational(*operand) && rational == nullptr)
      rational = *operand;
    else if (IsPiReciprocal(*operand) && !piReciprocal)
      piReciprocal = true;
    else if (IsInverseTrig(*operand) && inverse == nullptr)
      inverse = operand;
    else
      return false;
  }
  BcdReal factor{};
  int unit = 0;
  if (!WholeFactor(rational, CasNumberReciprocal(CasNewOneEighty()), &unit, &factor)) return false;

  {
    // tan^-1's operand is judged by its sign, as where it stands alone:
    // folded to one decimal, tan^-1(1/(sqrt(2)-1.41421356237309)) came out
    // -90 for +90.
    cas::RelationSideScope sides((*inverse)->opcode == kOpAtan);
    if (!EvaluateOperand(slot, &(*inverse)->u.links.first)) return true;
  }
  const CasNode* argument = (*inverse)->u.links.first;
  BcdReal value{};
  // In a relation's side a whole argument stays exact for the bounds, as a
  // fraction does: worked out to 13 digits, tan^-1(4)<75.9637565320736 was
  // decided on that rounding (it is 5E-14 below the typed real).
  // An exact argument of the table (-1, 0, 1) gives a whole number of
  // degrees: worked out exactly, 5*cos^-1(-1)/3 is 300, not 300.0000000001.
  const bool wholeKept = argument->opcode == kOpInteger &&
                         (CasKeepConstantsBesideReals() != 0 || CasIsRationalTurnInverse((*inverse)->opcode, argument) != 0);
  if (IsFiniteReal(argument) ||
      (argument->opcode == kOpInteger && !wholeKept && CasIntegerAsExactReal(argument, &value))) {
    if (IsFiniteReal(argument)) value = argument->u.real;
    BcdStatus status = 1;
    switch ((*inverse)->opcode) {
      case kOpAsin:
        status = BcdAsin(value, BcdDegrees);
        break;
      case kOpAcos:
        status = BcdAcos(value, BcdDegrees);
        break;
      default:
        status = BcdAtan(value, BcdDegrees);
        break;
    }
    if (status == 0 && BcdKindOf(value) == BcdKind::Finite && TimesWhole(value, unit, factor)) {
      CasFreeTree(product);
      *slot = CasNewRealLeaf(CasRealFlushUnderflow(value));
      return true;
    }
  }
  for (CasNode** operand : slots) {
    if (operand == inverse) {
      if (!DispatchOperand(slot, operand)) return true;
    } else if (!EvaluateOperand(slot, operand)) {
      return true;
    }
  }
  return true;
}

// Built of pi and rationals by products, powers and signs alone; a real may
// stand for an exact coefficient (0.5*pi), and a name for a whole number
// too (k of a For loop, which a decimal command stores as 1.), in degrees
// as in radians: j*pi-25.13274123 of a loop's j = 8. took a 13-digit pi
// in degrees only.
bool IsPiShape(const CasNode* node) {
  if (node == nullptr) return false;
  switch (node->opcode) {
    case kOpPi:
    case kOpInteger:
    case kOpFraction:
    case kOpReal:
      return true;
    case kOpName:
      return true;
    case kOpProduct:
    case kOpPower:
    case kOpNegate:
      for (const CasNode* operand : cas::OperandsOf(node))
        if (!IsPiShape(operand)) return false;
      return node->count > 0;
    default:
      return false;
  }
}

bool IsExactPiMultiple(const CasNode* term);
bool ExactPiAngle(CasNode** angle);

// A name, alone, negated or in a product with numbers (-a, 2*a).
bool IsScaledName(const CasNode* term) {
  if (term == nullptr) return false;
  if (term->opcode == kOpName) return true;
  if (term->opcode == kOpNegate && term->count == 1) return IsScaledName(term->u.links.first);
  if (term->opcode != kOpProduct || term->count == 0) return false;
  int names = 0;
  for (const CasNode* operand : cas::OperandsOf(term)) {
    if (operand->opcode == kOpName)
      ++names;
    else if (operand->opcode != kOpInteger && operand->opcode != kOpFraction && operand->opcode != kOpReal)
      return false;
  }
  return names == 1;
}

// A term of a sum that is a rational multiple of pi as typed (pi/2, 3pi),
// or by the whole numbers its names and reals hold (k*pi/2 of k = 1.).
bool IsPiTerm(const CasNode* term) {
  // A name holding an exact multiple of pi (pi/2->a in Standard mode), alone,
  // negated or times numbers, is one as typed: approx(a-1.5707963) took the
  // 13-digit pi and showed 2.679499999658E-8 for 2.679489661923E-8.
  if (IsScaledName(term)) return IsExactPiMultiple(term);
  if (CasTreeHasOpcode(term, kOpPi) == 0 || !IsPiShape(term)) return false;
  if (CasTreeHasOpcode(term, kOpName) == 0 && CasTreeHasOpcode(term, kOpReal) == 0) return true;
  return IsExactPiMultiple(term);
}

bool ReadRational(const CasNode* node, std::int64_t* numerator, std::int64_t* denominator) {
  if (node->opcode == kOpInteger) {
    *denominator = 1;
    return CasSmallIntegerValue(node, numerator);
  }
  return node->opcode == kOpFraction && node->count == 2 && CasSmallIntegerValue(node->u.links.first, numerator) &&
         CasSmallIntegerValue(SecondOperand(node), denominator) && *denominator > 0;
}

// The exact value of a pi term as n/d pi: pi itself, or a product of a
// rational and pi.
bool ReadPiMultiple(const CasNode* value, std::int64_t* numerator, std::int64_t* denominator) {
  if (value->opcode == kOpPi) {
    *numerator = 1;
    *denominator = 1;
    return true;
  }
  if (value->opcode != kOpProduct || value->count != 2) return false;
  const CasNode* first = value->u.links.first;
  const CasNode* second = SecondOperand(value);
  if (second != nullptr && second->opcode == kOpPi) return ReadRational(first, numerator, denominator);
  if (first != nullptr && first->opcode == kOpPi) return ReadRational(second, numerator, denominator);
  return false;
}

// The decimal command switched off for a scope, and back on after it,
// also when an error frame leaves it.
class ExactTermScope {
 public:
  ExactTermScope() : previous_(CasDecimalCommand()) { CasSetDecimalCommand(0); }
  ~ExactTermScope() { CasSetDecimalCommand(previous_); }
  ExactTermScope(const ExactTermScope&) = delete;
  ExactTermScope& operator=(const ExactTermScope&) = delete;

 private:
  int previous_;
};

// A sum of typed reals, exact rationals and rational multiples of pi, read
// exactly.
struct PiSum {
  BcdPiSumExact exact;
  std::vector<BcdReal> reals;
  CasNode** list = nullptr;  // one operand may be a list of such reals, each element a term
};

// A list whose elements are all finite reals.
bool IsRealList(CasNode* node) {
  std::vector<CasNode**> elements;
  if (node == nullptr || node->opcode != kOpList || !ElementSlots(node, &elements)) return false;
  for (CasNode** element : elements)
    if (!IsFiniteReal(*element)) return false;
  return true;
}

enum class PiSumReading {
  kNone,    // no pi term: nothing evaluated
  kFailed,  // an operand failed and the failure took the sum's place
  kOther,   // the other operands evaluated; the pi terms are not yet
  kRead,    // as kOther, and the sum is read into the record
};

bool HasPiTerm(const CasNode* sum) {
  for (const CasNode* operand : cas::OperandsOf(sum))
    if (operand != nullptr && IsPiTerm(operand)) return true;
  return false;
}

// Adds n/d to the running fraction; false when a product overflows or a
// part leaves the reach in which the sum's kernel keeps it exact (6000000pi
// less an integer past 2^24 is read too).
bool AddFraction(std::int64_t n, std::int64_t d, std::int64_t* numerator, std::int64_t* denominator) {
  constexpr std::int64_t kLargest = std::int64_t{1} << 52;
  std::int64_t left = 0;
  std::int64_t right = 0;
  std::int64_t sum = 0;
  std::int64_t product = 0;
  if (d <= 0 || __builtin_mul_overflow(*numerator, d, &left) || __builtin_mul_overflow(n, *denominator, &right) ||
      __builtin_add_overflow(left, right, &sum) || __builtin_mul_overflow(*denominator, d, &product))
    return false;
  if (sum <= -kLargest || sum >= kLargest || product >= kLargest) return false;
  *numerator = sum;
  *denominator = product;
  return true;
}

// A real that holds a whole number or a decimal of at most six places in
// reach (7., 0.5, 2.7), as that exact rational: its digits are exact as
// typed, so 0.5*pi is pi/2. Else as it is.
CasNode* ShortDecimalAsExact(CasNode* node, int mostPlaces) {
  if (!IsFiniteReal(node)) return node;
  const double value = BcdToDouble(node->u.real);
  if (!(std::fabs(value) < 1e6)) return node;
  std::int32_t scale = 1;
  for (int places = 0; places <= mostPlaces; ++places, scale *= 10) {
    const double scaled = std::nearbyint(value * scale);
    if (!(std::fabs(scaled) < 2e9)) return node;
    BcdReal back{};
    BcdFromInt32(static_cast<std::int32_t>(scaled), back);
    if (BcdShiftPow10(back, -places) != 0 || BcdCompare(back, node->u.real) != BcdEqual) continue;
    CasFreeTree(node);
    CasNode* digits = CasNewIntegerFromInt(static_cast<std::int32_t>(scaled));
    if (places == 0) return digits;
    CasNode* unit = CasNewBinary(kOpPower, CasNewIntegerFromInt(10), CasNewIntegerFromInt(-places));
    return CasNewBinary(kOpProduct, digits, unit);
  }
  return node;
}

CasNode* WholeLeaves(CasNode* tree);
CasNode* ExactFactorLeaves(CasNode* tree);

// Names and reals of a term that hold whole numbers, or as factors short
// decimals, as those rationals: the term is then exact, as the typed 1*pi/2
// is; other names stay. A divisor is a step of its own (pi/0.7 is pi over
// the rounded quotient's divisor): only a whole one is taken exactly.
CasNode* ExactLeaves(CasNode* tree, bool decimals) {
  if (tree == nullptr) return tree;
  const int mostPlaces = decimals ? 6 : 0;
  if (tree->opcode == kOpReal) return ShortDecimalAsExact(tree, mostPlaces);
  if (tree->opcode == kOpName) {
    CasNode* value = CasEvaluate(CasCopyTree(tree));
    const bool real = IsFiniteReal(value);
    if (real) value = ShortDecimalAsExact(value, mostPlaces);
    if (value == nullptr || (real ? IsFiniteReal(value) : value->opcode != kOpInteger)) {
      CasFreeTree(value);
      return tree;
    }
    CasFreeTree(tree);
    return value;
  }
  if (CasIsLeaf(tree) || tree->count == 0 || tree->u.links.first == nullptr) return tree;
  CasMapOperands(&tree, decimals && tree->opcode != kOpPower ? ExactFactorLeaves : WholeLeaves);
  return tree;
}

CasNode* WholeLeaves(CasNode* tree) { return ExactLeaves(tree, false); }
CasNode* ExactFactorLeaves(CasNode* tree) { return ExactLeaves(tree, true); }

// The exact value of a term evaluated with the decimal command off.
CasNode* ExactValue(const CasNode* term) {
  CasNode* value = CasCopyTree(term);
  ExactTermScope scope;
  return CasEvaluate(ExactFactorLeaves(value));
}

// The pi terms' exact value n/d pi, summed; false when one is no rational
// multiple of pi in reach.
// pi under a power, or pi times pi: no multiple of pi.
bool HasPiPower(const CasNode* node) {
  if (node == nullptr || CasIsLeaf(node)) return false;
  if (node->opcode == kOpPower && CasTreeHasOpcode(node->u.links.first, kOpPi) != 0) return true;
  int pis = 0;
  for (const CasNode* operand : cas::OperandsOf(node)) {
    if (HasPiPower(operand)) return true;
    if (CasTreeHasOpcode(operand, kOpPi) != 0) ++pis;
  }
  return node->opcode == kOpProduct && pis > 1;
}

bool ReadPiTerms(CasNode* sum, PiSum* read) {
  for (const CasNode* operand : cas::OperandsOf(sum))
    if (IsPiTerm(operand) && HasPiPower(operand)) return false;
  for (const CasNode* operand : cas::OperandsOf(sum)) {
    if (!IsPiTerm(operand)) continue;
    CasNode* value = ExactValue(operand);
    std::int64_t n = 0;
    std::int64_t d = 1;
    const bool multiple = ReadPiMultiple(value, &n, &d);
    CasFreeTree(value);
    if (!multiple || !AddFraction(n, d, &read->exact.numerator, &read->exact.denominator)) return false;
  }
  return true;
}

// An integer or a quotient of integers as typed (22, -355/113), with no
// power that could grow it.
bool IsRationalShape(const CasNode* node) {
  if (node == nullptr) return false;
  switch (node->opcode) {
    case kOpInteger:
    case kOpFraction:
      return true;
    case kOpPower: {
      if (node->count != 2) return false;
      std::int64_t exponent = 0;
      return CasSmallIntegerValue(SecondOperand(node), &exponent) && exponent == -1 && IsRationalShape(node->u.links.first);
    }
    case kOpProduct:
    case kOpNegate:
      for (const CasNode* operand : cas::OperandsOf(node))
        if (!IsRationalShape(operand)) return false;
      return node->count > 0;
    default:
      return false;
  }
}

// Adds an exact rational term to the record; false when it is none or out
// of reach.
bool ReadRationalTerm(const CasNode* term, PiSum* read) {
  if (!IsRationalShape(term)) return false;
  CasNode* value = ExactValue(term);
  std::int64_t n = 0;
  std::int64_t d = 1;
  const bool rational = ReadRational(value, &n, &d);
  CasFreeTree(value);
  return rational && AddFraction(n, d, &read->exact.whole, &read->exact.wholeDenominator);
}

// Evaluates the operands of a sum that holds a pi term, all but the pi
// terms, and reads the sum when the rest are finite reals. Under sin, cos
// and tan (rationals set) exact rationals alone beside pi are read too.
PiSumReading ReadPiSum(CasNode** slot, PiSum* read, bool rationals = false) {
  if (!HasPiTerm(*slot)) return PiSumReading::kNone;
  bool reals = true;
  for (CasNode** operand : OperandSlots(*slot)) {
    if (IsPiTerm(*operand)) continue;
    // An integer or fraction beside a typed real is exact as typed too.
    const bool rational = reals && ReadRationalTerm(*operand, read);
    if (!EvaluateOperand(slot, operand)) return PiSumReading::kFailed;
    if (rational) continue;
    if (IsFiniteReal(*operand)) {
      read->reals.push_back((*operand)->u.real);
    } else if (read->list == nullptr && IsRealList(*operand)) {
      // pi/2 - {1.5707963} element by element, as the typed line.
      read->list = operand;
    } else {
      reals = false;
    }
  }
  // A sum of pi and exact rationals alone stays as it was: the eigenvalue
  // commands evaluate such sums with the decimal command on and build on
  // them exact.
  const bool typed = !read->reals.empty() || read->list != nullptr || (rationals && read->exact.whole != 0);
  return reals && typed && ReadPiTerms(*slot, read) ? PiSumReading::kRead : PiSumReading::kOther;
}

// The pi terms left by ReadPiSum, evaluated as usual; one whose names or
// reals hold exact numbers (7.*pi, k*pi/2 of k = 14.) as its exact multiple,
// so that beside an integer it is rounded once, as 7pi-22 is.
bool EvaluatePiTerms(CasNode** slot) {
  for (CasNode** operand : OperandSlots(*slot))
    if (IsPiTerm(*operand) && !ExactPiAngle(operand) && !EvaluateOperand(slot, operand)) return false;
  return true;
}

// The most times a sum's terms are written out when m*(S) is flattened.
constexpr std::int64_t kMostRepeats = 16;
// Beyond it the sum's reader scales the terms' exact sum by m instead.
constexpr std::int64_t kLargestScale = std::int64_t{1} << 40;

// The sum in m*(S) of a whole m, at most mostTimes in magnitude, and a sum
// S, and m.
CasNode** ScaledSum(CasNode* product, std::int64_t* m, std::int64_t mostTimes = kLargestScale) {
  if (product->opcode != kOpProduct || product->count != 2) return nullptr;
  CasNode** first = &product->u.links.first;
  CasNode** second = &product->u.links.cells->operand;
  if (CasSmallIntegerValue(*second, m)) std::swap(first, second);
  if (!CasSmallIntegerValue(*first, m) || *m == 0 || *m > mostTimes || *m < -mostTimes) return nullptr;
  if ((*second)->opcode != kOpSum || (*second)->count == 0) return nullptr;
  return second;
}

// *part times m, false when the product leaves the sum kernel's reach.
bool ScalePart(std::int64_t* part, std::int64_t m) {
  constexpr std::int64_t kLargest = std::int64_t{1} << 52;
  std::int64_t product = 0;
  if (__builtin_mul_overflow(*part, m, &product) || product <= -kLargest || product >= kLargest) return false;
  *part = product;
  return true;
}

// The same where S has a pi term.
CasNode** ScaledPiSum(CasNode* product, std::int64_t* m) {
  CasNode** sum = ScaledSum(product, m);
  return sum != nullptr && HasPiTerm(*sum) ? sum : nullptr;
}

// m*(S) read as one sum: m times the pi part and the rationals, and m
// times the exact sum of the typed reals, so that the product is inside
// the one rounding. Rounded first, 2*(9pi+28.27433388231) kept the sum's
// 13 digits and its sine, near a multiple of pi, none right; and
// sin(1000*(pi/2-3.14159)) in radians kept seven. On kOther the sum and m
// are evaluated; the product is left to its dispatch.
bool HoldsNestedPiSum(const CasNode* sum);
void FlattenNestedPiSum(CasNode** slot);

PiSumReading ReadScaledPiSum(CasNode** slot, PiSum* read, bool rationals = false) {
  std::int64_t m = 0;
  // m*(3.474925986923-(pi+1/3)) is read flat too: its inner sum valued on
  // its own would be rounded once before the product rounds again.
  if (CasNode** written = ScaledSum(*slot, &m); written != nullptr && HoldsNestedPiSum(*written))
    FlattenNestedPiSum(written);
  CasNode** sum = ScaledPiSum(*slot, &m);
  if (sum == nullptr) return PiSumReading::kNone;
  PiSum inner;
  const PiSumReading reading = ReadPiSum(sum, &inner, rationals);
  if (reading == PiSumReading::kFailed) {
    CasNode* failure = CasCopyTree(*sum);
    CasFreeTree(*slot);
    *slot = failure;
    return reading;
  }
  if (reading == PiSumReading::kRead && ScalePart(&inner.exact.numerator, m) && ScalePart(&inner.exact.whole, m)) {
    read->list = inner.list;
    read->exact = inner.exact;
    read->exact.termScale = m;
    read->reals = inner.reals;
    return PiSumReading::kRead;
  }
  // Out of reach, the terms are evaluated as usual.
  if (!EvaluatePiTerms(sum) || !DispatchOperand(slot, sum)) return PiSumReading::kFailed;
  for (CasNode** operand : OperandSlots(*slot))
    if (operand != sum && !EvaluateOperand(slot, operand)) return PiSumReading::kFailed;
  return PiSumReading::kOther;
}


// Puts value(terms) in place of the tree at slot, whose sum was read into
// read; with a list operand, a list of it taken element by element. False,
// leaving the tree, when one value is out of reach or not finite.
template <typename Value>
bool TakePiSumValue(const PiSum& read, CasNode** slot, const Value& value) {
  std::vector<BcdReal> terms = read.reals;
  if (read.list == nullptr) {
    BcdReal result{};
    if (!value(terms, &result) || BcdKindOf(result) != BcdKind::Finite) return false;
    CasFreeTree(*slot);
    *slot = CasNewRealLeaf(CasRealFlushUnderflow(result));
    return true;
  }
  std::vector<CasNode**> elements;
  ElementSlots(*read.list, &elements);
  std::vector<BcdReal> results(elements.size());
  terms.push_back(BcdReal{});
  for (std::size_t i = 0; i < elements.size(); ++i) {
    terms.back() = (*elements[i])->u.real;
    if (!value(terms, &results[i]) || BcdKindOf(results[i]) != BcdKind::Finite) return false;
  }
  for (std::size_t i = 0; i < elements.size(); ++i) {
    CasFreeTree(*elements[i]);
    *elements[i] = CasNewRealLeaf(CasRealFlushUnderflow(results[i]));
  }
  CasNode* list = *read.list;
  *read.list = CasNewZero();
  CasFreeTree(*slot);
  *slot = list;
  return true;
}

// m*(S) as above: its value, or the operands evaluated. False for any
// other product.
bool EvaluateScaledPiSum(CasNode** slot) {
  PiSum read;
  switch (ReadScaledPiSum(slot, &read)) {
    case PiSumReading::kNone: return false;
    case PiSumReading::kRead: {
      const auto sum = [&read](const std::vector<BcdReal>& terms, BcdReal* value) {
        return BcdPiMultipleSum(read.exact, terms.data(), static_cast<int>(terms.size()), *value);
      };
      if (!TakePiSumValue(read, slot, sum)) {
        const cas::WalkOperandScope work(*slot);
        CasMapOperands(slot, CasEvaluate);
      }
      return true;
    }
    default: return true;
  }
}

// The sum in a product of one sum and whole or fraction factors and
// reciprocals of whole numbers ((S)/3, 5*(S)/3, -(S)/7), with the
// factors' product as m/n, n positive, each below kLargestScale; null for
// any other product.
CasNode** QuotientSum(CasNode* product, std::int64_t* m, std::int64_t* n) {
  if (product->opcode != kOpProduct || product->count < 2) return nullptr;
  CasNode** sum = nullptr;
  std::int64_t top = 1;
  std::int64_t bottom = 1;
  for (CasNode** operand : OperandSlots(product)) {
    std::int64_t a = 0;
    std::int64_t b = 1;
    if ((*operand)->opcode == kOpSum && (*operand)->count > 0 && sum == nullptr) {
      sum = operand;
      continue;
    }
    if (IsReciprocal(*operand) && CasSmallIntegerValue((*operand)->u.links.first, &b) && b != 0) {
      a = b < 0 ? -1 : 1;
      b = b < 0 ? -b : b;
    } else if (!ReadRational(*operand, &a, &b)) {
      return nullptr;
    }
    if (__builtin_mul_overflow(top, a, &top) || __builtin_mul_overflow(bottom, b, &bottom) || top == 0 ||
        top >= kLargestScale || top <= -kLargestScale || bottom >= kLargestScale)
      return nullptr;
  }
  *m = top;
  *n = bottom;
  return sum;
}

// pi, integers and fractions under sums, products, signs and whole powers:
// no typed real can come of it, so the read below cannot take it, and the
// try would only value the tree twice.
bool IsExactPiArithmetic(const CasNode* node) {
  switch (node->opcode) {
    case kOpPi:
    case kOpInteger:
    case kOpFraction:
      return true;
    case kOpPower: {
      std::int64_t exponent = 0;
      return node->count == 2 && CasSmallIntegerValue(SecondOperand(node), &exponent) &&
             IsExactPiArithmetic(node->u.links.first);
    }
    case kOpSum:
    case kOpProduct:
    case kOpNegate:
      for (const CasNode* operand : cas::OperandsOf(node))
        if (!IsExactPiArithmetic(operand)) return false;
      return node->count > 0;
    default:
      return false;
  }
}

// m*(S)/n of such a product, S with a pi term: one sum with the terms'
// exact sum taken m/n times inside the one rounding. Its difference
// rounded to 13 digits first and divided after, (3.586037098034-(pi+4/9))/3
// was a unit off in its last digit. Read on a copy: false, with nothing
// changed, for any other product or where the sum is no such reading.
//
// The read works on a copy, so a large quotient is left to the usual road:
// beside the tree itself the copy of a depth-8 nest of such quotients
// (2,400 nodes) filled the node pool, and the line ended with Insufficient
// Memory where the usual road gives its value.
constexpr int kLargestQuotientCopy = 1536;

// Whether such a product (read, not changed) is worth reading on a copy.
bool IsQuotientPiSumToRead(CasNode* product, bool wholes) {
  std::int64_t m = 1;
  std::int64_t n = 1;
  return !readingQuotient && QuotientSum(product, &m, &n) != nullptr && (n != 1 || wholes) &&
         !IsExactPiArithmetic(product) && CasCountNodes(product) <= kLargestQuotientCopy;
}

// The sum of such a product (a copy, owned) read with m/n inside its
// exact parts; the slot of that sum in the copy, or null where it is no
// such reading.
CasNode** ReadQuotientPiSum(CasNode* copy, PiSum* read, bool rationals = false) {
  std::int64_t m = 1;
  std::int64_t n = 1;
  CasNode** sum = QuotientSum(copy, &m, &n);
  if (sum == nullptr) return nullptr;
  if (HoldsNestedPiSum(*sum)) FlattenNestedPiSum(sum);
  QuotientReadScope reading;
  const bool taken = (*sum)->opcode == kOpSum && ReadPiSum(sum, read, rationals) == PiSumReading::kRead &&
                     ScalePart(&read->exact.numerator, m) && ScalePart(&read->exact.whole, m) &&
                     ScalePart(&read->exact.denominator, n) && ScalePart(&read->exact.wholeDenominator, n);
  if (!taken) return nullptr;
  read->exact.termScale = m;
  read->exact.termDivisor = n;
  return sum;
}

bool EvaluateQuotientPiSum(CasNode** slot, bool wholes, bool* tried) {
  if (!IsQuotientPiSumToRead(*slot, wholes)) return false;
  *tried = true;
  CasNode* copy = CasCopyTree(*slot);
  PiSum read;
  const auto value = [&read](const std::vector<BcdReal>& terms, BcdReal* out) {
    return BcdPiMultipleSum(read.exact, terms.data(), static_cast<int>(terms.size()), *out);
  };
  CasNode** sum = ReadQuotientPiSum(copy, &read);
  if (sum == nullptr || !TakePiSumValue(read, sum, value)) {
    CasFreeTree(copy);
    return false;
  }
  CasNode* result = *sum;
  *sum = CasNewZero();
  CasFreeTree(copy);
  CasFreeTree(*slot);
  *slot = result;
  return true;
}

// Numbers, pi and their products, powers and signs: no name, so that the
// term can be taken once for each element of a list beside it.
bool IsNumberShape(const CasNode* node) {
  if (node == nullptr) return false;
  switch (node->opcode) {
    case kOpPi:
    case kOpInteger:
    case kOpFraction:
      return true;
    case kOpReal:
      return IsFiniteReal(node);
    case kOpProduct:
    case kOpPower:
    case kOpNegate:
      for (const CasNode* operand : cas::OperandsOf(node))
        if (!IsNumberShape(operand)) return false;
      return node->count > 0;
    default:
      return false;
  }
}

// The slot of the list in -L or -1*L, else null.
CasNode** NegatedList(CasNode* term) {
  if (term == nullptr) return nullptr;
  CasNode** list = nullptr;
  if (term->opcode == kOpNegate && term->count == 1) {
    list = &term->u.links.first;
  } else if (term->opcode == kOpProduct && term->count == 2 && term->u.links.cells != nullptr) {
    CasNode** first = &term->u.links.first;
    CasNode** second = &term->u.links.cells->operand;
    if (CasIsNegSmallInt(*first, 1) != 0) list = second;
    else if (CasIsNegSmallInt(*second, 1) != 0) list = first;
  }
  return list != nullptr && *list != nullptr && (*list)->opcode == kOpList ? list : nullptr;
}

// The slots of the lists in a sum of numbers beside lists of numbers of one
// length, with a multiple of pi among their elements ({pi/2}-1.5707963,
// {pi,2pi}+{0.5,1.5}; the first list holds one) or, for two lists or
// more, beside them (pi+{0.5}+{1.5}); empty for any other sum. One list of
// reals beside pi is read with the sum.
std::vector<CasNode**> PiListsOf(CasNode* sum) {
  std::vector<CasNode**> lists;
  if (sum == nullptr || sum->opcode != kOpSum) return lists;
  std::size_t length = 0;
  bool pi = false;
  bool scalarPi = false;
  std::vector<CasNode**> elements;
  for (CasNode** operand : OperandSlots(sum)) {
    if (CasNode** negated = NegatedList(*operand)) operand = negated;
    if (*operand != nullptr && (*operand)->opcode == kOpList) {
      if (!ElementSlots(*operand, &elements) || (!lists.empty() && elements.size() != length)) return {};
      length = elements.size();
      bool holdsPi = false;
      for (CasNode** element : elements) {
        if (!IsNumberShape(*element)) return {};
        holdsPi = holdsPi || IsPiTerm(*element);
      }
      lists.push_back(operand);
      if (holdsPi && !pi) std::swap(lists.front(), lists.back());
      pi = pi || holdsPi;
    } else if (!IsNumberShape(*operand)) {
      return {};
    } else {
      scalarPi = scalarPi || IsPiTerm(*operand);
    }
  }
  if (!pi && !(scalarPi && lists.size() > 1)) lists.clear();
  return lists;
}

// A tree copied with element k of each list in the list's place (only
// while it is copied: an error frame may leave the evaluation after).
CasNode* CopyWithElement(const CasNode* tree, const std::vector<CasNode**>& lists, std::size_t k) {
  std::vector<CasNode*> wholes;
  for (CasNode** list : lists) wholes.push_back(*list);
  std::vector<CasNode**> elements;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    ElementSlots(wholes[i], &elements);
    *lists[i] = *elements[k];
  }
  CasNode* copy = CasCopyTree(tree);
  for (std::size_t i = 0; i < lists.size(); ++i) *lists[i] = wholes[i];
  return copy;
}

// A list of multiples of pi beside numbers ({pi/2}-1.5707963), or beside
// lists of decimals of its length ({pi,2pi}+{0.5,1.5}), as the list of the
// sums, element by element, each then read as one sum: the list evaluated
// first held each pi rounded to 13 digits. False, with nothing changed,
// for any other sum.
bool DistributeOverPiList(CasNode** slot) {
  CasNode* sum = *slot;
  const std::vector<CasNode**> lists = PiListsOf(sum);
  if (lists.empty()) return false;
  CasNode* list = *lists.front();
  std::vector<CasNode**> elements;
  ElementSlots(list, &elements);
  std::vector<CasNode*> values;
  for (std::size_t k = 0; k < elements.size(); ++k) {
    CasNode* copy = CopyWithElement(sum, lists, k);
    std::vector<CasNode*> terms;
    for (CasNode** operand : OperandSlots(copy)) {
      terms.push_back(*operand);
      *operand = CasNewZero();
    }
    CasFreeTree(copy);
    values.push_back(CasNewNodeOver(kOpSum, terms));
  }
  *lists.front() = CasNewZero();
  CasFreeTree(sum);
  *slot = list;
  for (std::size_t k = 0; k < elements.size(); ++k) {
    CasFreeTree(*elements[k]);
    *elements[k] = CasEvaluate(values[k]);
  }
  return true;
}

// sin, cos or tan of such a sum, or of a whole multiple of one
// (sin(2*({6pi}+18.85))), in radians or as the held angle in degrees, as
// the list of the function of each element's sum: each element takes the
// road of the typed sum, the function on the wide sum. The list summed
// first gave the function sums rounded to 13 digits, and tan({3pi}+9.42478)
// was wrong from the sixth digit. False, with nothing changed, for any
// other angle.
bool DistributeTrigOverPiList(CasNode** slot) {
  CasNode* trig = *slot;
  CasNode* angle = trig->u.links.first;
  // In degrees the sum is the held angle, inside the function's own tree.
  if (CasGetAngleMode() == 0) angle = const_cast<CasNode*>(CasHeldDegreeAngle(angle));
  if (angle == nullptr || IsFinal(angle)) return false;
  CasNode* sum = angle;
  std::int64_t m = 0;
  if (CasNode** inner = ScaledSum(angle, &m)) sum = *inner;
  const std::vector<CasNode**> lists = PiListsOf(sum);
  if (lists.empty()) return false;
  CasNode* list = *lists.front();
  std::vector<CasNode**> elements;
  ElementSlots(list, &elements);
  std::vector<CasNode*> values;
  for (std::size_t k = 0; k < elements.size(); ++k) {
    CasNode* value = CasEvaluate(CopyWithElement(trig, lists, k));
    if (CasFindRealError(value) != kCasOk) {
      for (CasNode* done : values) CasFreeTree(done);
      CasFreeTree(trig);
      *slot = value;
      return true;
    }
    values.push_back(value);
  }
  for (std::size_t k = 0; k < elements.size(); ++k) {
    CasFreeTree(*elements[k]);
    *elements[k] = values[k];
  }
  *lists.front() = CasNewZero();
  CasFreeTree(trig);
  *slot = list;
  return true;
}

// A sum with a sum of pi terms written inside it, -(S) or m*(S) too
// (3.474925986923-(pi+1/3)).
bool HoldsNestedPiSum(const CasNode* sum) {
  for (const CasNode* operand : cas::OperandsOf(sum)) {
    std::int64_t m = 0;
    const CasNode* inner = operand;
    if (operand->opcode == kOpNegate && operand->count == 1) inner = operand->u.links.first;
    else if (CasNode** scaled = ScaledSum(const_cast<CasNode*>(operand), &m, kMostRepeats)) inner = *scaled;
    if (inner->opcode == kOpSum && inner->count > 0 && CasTreeHasOpcode(inner, kOpPi) != 0) return true;
  }
  return false;
}

// Such a sum read as one flat sum of typed reals and multiples of pi,
// rounded once. Evaluated first, the inner sum stayed exact and the outer
// one then joined the typed real and the fraction in a 13-digit step
// beside pi: signum(3.474925986923-(pi+1/3)) was 1, where the same terms
// written flat give -1. False, with nothing changed, when the flat sum is
// no such reading. Read once per outermost such sum, as a quotient is
// (tried tells it was): a copy at every level of a chain held them all
// at once and filled the node pool.
bool EvaluateNestedPiSum(CasNode** slot, bool* tried) {
  if (readingFlatSum || !HoldsNestedPiSum(*slot)) return false;
  *tried = true;
  CasNode* flat = CasCopyTree(*slot);
  FlattenNestedPiSum(&flat);
  FlatReadScope reading;
  PiSum read;
  const auto sum = [&read](const std::vector<BcdReal>& terms, BcdReal* value) {
    return BcdPiMultipleSum(read.exact, terms.data(), static_cast<int>(terms.size()), *value);
  };
  const bool taken = flat->opcode == kOpSum && ReadPiSum(&flat, &read) == PiSumReading::kRead && read.list == nullptr &&
                     TakePiSumValue(read, &flat, sum);
  if (!taken) {
    CasFreeTree(flat);
    return false;
  }
  CasFreeTree(*slot);
  *slot = flat;
  return true;
}

// A sum of typed reals and multiples of pi (pi/2 - 1.5707963): the reals
// are exact as typed, so the sum is taken with a wide pi and rounded once.
// Each pi rounded to 13 digits first kept only the digits of the rounded
// pi beyond the typed ones, and a function of the difference near a
// multiple of pi/2 was wrong from the fourth digit. Any other sum has its
// operands evaluated as usual. False when the sum holds no pi term.
bool EvaluatePiSum(CasNode** slot) {
  if (DistributeOverPiList(slot)) return true;
  bool tried = false;
  if (EvaluateNestedPiSum(slot, &tried)) return true;
  FlatReadScope once(tried);
  PiSum read;
  switch (ReadPiSum(slot, &read)) {
    case PiSumReading::kNone: return false;
    case PiSumReading::kFailed: return true;
    case PiSumReading::kOther: break;
    case PiSumReading::kRead: {
      const auto sum = [&read](const std::vector<BcdReal>& terms, BcdReal* value) {
        return BcdPiMultipleSum(read.exact, terms.data(), static_cast<int>(terms.size()), *value);
      };
      if (TakePiSumValue(read, slot, sum)) return true;
      break;
    }
  }
  const bool typedReal = HoldsTypedReal(*slot);
  if (EvaluatePiTerms(slot) && typedReal) ExactRealsBesideNumber(*slot, OperandSlots(*slot));
  return true;
}

bool IsExactPiMultiple(const CasNode* term) {
  if (HasPiPower(term)) return false;
  CasNode* value = ExactValue(term);
  std::int64_t n = 0;
  std::int64_t d = 1;
  const bool multiple = ReadPiMultiple(value, &n, &d);
  CasFreeTree(value);
  return multiple;
}

// An angle k*pi/2 whose k is a name or a real holding a whole number, put
// in as the exact multiple of pi: sin(k*pi) of a For loop's k was
// -2.067615374E-13 and tan(k*pi/2) a large number, where sin(pi) is 0 and
// tan(pi/2) Undefined. False, with nothing changed, for any other angle.
bool ExactPiAngle(CasNode** angle) {
  if ((CasTreeHasOpcode(*angle, kOpName) == 0 && CasTreeHasOpcode(*angle, kOpReal) == 0) || !IsPiTerm(*angle))
    return false;
  CasNode* value = ExactValue(*angle);
  CasFreeTree(*angle);
  *angle = value;
  return true;
}

// sin, cos or tan in radians of such a sum, taken on the wide sum: near a
// pole of the tangent even the once-rounded difference is too short
// (tan(pi/2 - 3.14159) was off from the eighth digit). False when the
// angle is no sum with a pi term.
bool EvaluateRadianPiTrig(CasNode** slot) {
  CasNode* trig = *slot;
  std::int64_t scale = 0;
  CasNode** angle = &trig->u.links.first;
  // A relation's side keeps an angle of pi and exact numbers exact, to be
  // compared by its bounds: rounded once here, tan(pi/7+10^-14) came out
  // 0.4815746188075, below tan(pi/7), and tan(pi/7)<=tan(pi/7+10^-14) was
  // refuted.
  if (CasKeepConstantsBesideReals() != 0 && CasTreeHasOpcode(*angle, kOpReal) == 0) return false;
  const bool scaled = (*angle)->opcode == kOpProduct;
  if ((*angle)->opcode != kOpSum && (!scaled || ScaledPiSum(*angle, &scale) == nullptr)) return ExactPiAngle(angle);
  PiSum read;
  // sin(2pi-44/7): the fraction is taken exactly in the one rounding, as
  // 44./7. would be; the exact form first made it sin(44/7) of a 13-digit
  // quotient.
  switch (scaled ? ReadScaledPiSum(angle, &read, true) : ReadPiSum(angle, &read, true)) {
    case PiSumReading::kNone: return false;
    case PiSumReading::kFailed: return true;
    case PiSumReading::kOther: break;
    case PiSumReading::kRead: {
      const BcdPiSumFunction function = trig->opcode == kOpSin   ? BcdPiSumFunction::kSin
                                        : trig->opcode == kOpCos ? BcdPiSumFunction::kCos
                                                                 : BcdPiSumFunction::kTan;
      const auto value = [&read, function](const std::vector<BcdReal>& terms, BcdReal* out) {
        return BcdTrigOfPiMultipleSum(function, read.exact, terms.data(), static_cast<int>(terms.size()), *out);
      };
      if (TakePiSumValue(read, slot, value)) return true;
      // Out of the functions' reach, or on a pole of the tangent: the sum
      // and the function as usual (tan(pi/2+0.) stays Undefined).
      break;
    }
  }
  if (EvaluatePiTerms(angle)) DispatchOperand(slot, angle);
  return true;
}

// The terms of a sum written inside a sum (mpi-(mpi-90.)), or inside -(S) or
// m*(S) of a whole m up to kMostRepeats, put beside the outer ones, signed
// and repeated |m| times, so that the multiples of pi meet before any
// decimal is formed:
// the inner sum rounded first left its residue beside the wide pi, and
// tan(32pi-(32pi-90.0)) was a large number, not Undefined. Appended to
// terms; false, with terms as they were, past a bound on their count or
// on the nodes they copy (*room, taken from as they are copied): each
// repeat copies its terms whole, and a chain of 2*(pi-(...)) with deep
// quotients inside filled the node pool with them.
bool AppendFlatTerms(const CasNode* term, bool negative, std::vector<CasNode*>* terms, int* room) {
  constexpr std::size_t kMostTerms = 64;
  std::int64_t m = 1;
  const CasNode* inner = nullptr;
  if (term->opcode == kOpSum && term->count > 0) {
    inner = term;
  } else if (term->opcode == kOpNegate && term->count == 1 && term->u.links.first->opcode == kOpSum) {
    inner = term->u.links.first;
    m = -1;
  } else if (CasNode** scaled = ScaledSum(const_cast<CasNode*>(term), &m, kMostRepeats)) {
    inner = *scaled;
  }
  if (inner == nullptr) {
    if (terms->size() >= kMostTerms) return false;
    *room -= CasCountNodes(term);
    if (*room < 0) return false;
    CasNode* copy = CasCopyTree(term);
    terms->push_back(negative ? CasNewUnary(kOpNegate, copy) : copy);
    return true;
  }
  const std::size_t before = terms->size();
  const bool sign = negative != (m < 0);
  for (std::int64_t i = 0; i < (m < 0 ? -m : m); ++i)
    for (const CasNode* operand : cas::OperandsOf(inner))
      if (!AppendFlatTerms(operand, sign, terms, room)) {
        for (std::size_t k = before; k < terms->size(); ++k) CasFreeTree((*terms)[k]);
        terms->resize(before);
        return false;
      }
  return true;
}

// A sum with such nested sums as one flat sum; the sum of m*(S) flattened in
// place. Anything else, or past the bound, stays as it is.
void FlattenNestedPiSum(CasNode** slot) {
  std::int64_t m = 0;
  if (CasNode** scaled = ScaledSum(*slot, &m)) slot = scaled;
  CasNode* sum = *slot;
  if (sum->opcode != kOpSum) return;
  bool nested = false;
  for (const CasNode* operand : cas::OperandsOf(sum)) {
    std::int64_t k = 0;
    nested = nested || operand->opcode == kOpSum ||
             (operand->opcode == kOpNegate && operand->count == 1 && operand->u.links.first->opcode == kOpSum) ||
             ScaledSum(const_cast<CasNode*>(operand), &k, kMostRepeats) != nullptr;
  }
  if (!nested) return;
  std::vector<CasNode*> terms;
  int room = kLargestQuotientCopy;
  if (!AppendFlatTerms(sum, false, &terms, &room)) return;
  CasFreeTree(sum);
  *slot = CasNewNodeOver(kOpSum, terms);
}

// No name in the tree holds a value (the index of seq before its values are
// put in).
bool NamesAreFree(const CasNode* node) {
  if (node == nullptr) return true;
  if (node->opcode == kOpName) {
    CasNode* value = CasEvaluate(CasCopyTree(node));
    const bool free = value != nullptr && CasTreesEqual(value, node) != 0;
    CasFreeTree(value);
    return free;
  }
  if (CasIsLeaf(node)) return true;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (!NamesAreFree(operand)) return false;
  return true;
}

// Names holding finite reals, and numbers, under products, powers and signs
// (a, 2*a, a/2 of a stored 7.): a number once evaluated, as the typed 7.
// would be.
bool NamesHoldReals(const CasNode* node) {
  if (node == nullptr) return false;
  switch (node->opcode) {
    case kOpName: {
      CasNode* value = CasEvaluate(CasCopyTree(node));
      const bool real = IsFiniteReal(value) || (value != nullptr && IsRational(value));
      CasFreeTree(value);
      return real;
    }
    case kOpInteger:
    case kOpFraction:
      return true;
    case kOpReal:
      return IsFiniteReal(node);
    case kOpProduct:
    case kOpPower:
    case kOpNegate:
      for (const CasNode* operand : cas::OperandsOf(node))
        if (!NamesHoldReals(operand)) return false;
      return node->count > 0;
    default:
      return false;
  }
}

// The angle held for an index in the body of seq, a sum or a product: when
// the typed angle is a sum of multiples of pi by the index and numbers
// (j*pi/4+(90-5.4977871437821)), or of names holding numbers (a+j*pi of a
// stored 7.), it is held as its terms, the numbers each evaluated, so that once the index is in the sum is read whole. The
// evaluated angle had the numbers folded to 13 digits (84.50221285622),
// and tan at j = 7 was wrong from the second digit. trig is what the
// degree road gave; anything else stays as it is.
void HoldTypedPiSum(CasNode* trig, const CasNode* typed) {
  if ((trig->opcode != kOpSin && trig->opcode != kOpCos && trig->opcode != kOpTan) || trig->count != 1) return;
  CasNode* hold = trig->u.links.first;
  if (CasHeldDegreeAngle(hold) == nullptr) return;
  CasNode* sum = CasCopyTree(typed);
  FlattenNestedPiSum(&sum);
  std::vector<CasNode*> terms;
  bool pi = false;
  bool ok = sum->opcode == kOpSum;
  for (const CasNode* operand : ok ? cas::OperandsOf(sum) : cas::OperandsOf(typed)) {
    if (!ok) break;
    if (CasTreeHasOpcode(operand, kOpPi) != 0) {
      ok = IsPiShape(operand) && !HasPiPower(operand) && NamesAreFree(operand);
      if (ok) terms.push_back(ExactValue(operand));
      pi = true;
    } else if (IsNumberShape(operand) || NamesHoldReals(operand)) {
      terms.push_back(CasEvaluate(CasCopyTree(operand)));
    } else {
      ok = false;
    }
  }
  CasFreeTree(sum);
  if (!ok || !pi || CasTreeHasOpcode(typed, kOpName) == 0) {
    for (CasNode* term : terms) CasFreeTree(term);
    return;
  }
  CasNode** angle = &hold->u.links.cells->operand;
  CasFreeTree(*angle);
  *angle = CasNewNodeOver(kOpSum, terms);
}

// sin, cos or tan in degrees of a held angle that is a multiple of pi alone
// (917pi, -141046682pi/2), on the exact multiple as m*pi+0. is: taken as
// the rounded product, its distance from the nearest quarter turn kept
// only the digits the 13th left, and tan(365203601pi) was wrong from the
// fifth digit. False, with nothing changed, out of reach.
bool PiMultipleDegreeTrig(CasNode** slot, const CasNode* held) {
  if (HasPiPower(held)) return false;
  CasNode* value = ExactValue(held);
  BcdPiSumExact exact;
  std::int64_t n = 0;
  std::int64_t d = 1;
  exact.numerator = 0;
  const bool multiple = ReadPiMultiple(value, &n, &d) && AddFraction(n, d, &exact.numerator, &exact.denominator);
  CasFreeTree(value);
  if (!multiple) return false;
  BcdReal out{};
  const int status = BcdDegreeTrigOfPiMultipleSum(DegreeFunctionOf((*slot)->opcode), exact, nullptr, 0, out);
  CasNode* result = nullptr;
  if (status == kBcdDegreePole)
    result = CasNewUnsignedInfinity();
  else if (status == kBcdDegreeDone && BcdKindOf(out) == BcdKind::Finite)
    result = CasNewRealLeaf(CasRealFlushUnderflow(out));
  if (result == nullptr) return false;
  CasFreeTree(*slot);
  *slot = result;
  return true;
}

// The function in degrees of an exact value that is a rational multiple of
// pi, a fraction, or (sums set) a sum of one and rationals, on the wide
// sum: the value, or null for any other value or out of reach.
CasNode* WideDegreeTrigOfExact(std::uint8_t opcode, const CasNode* value, bool sums) {
  BcdPiSumExact exact;
  std::int64_t n = 0;
  std::int64_t d = 1;
  if (ReadPiMultiple(value, &n, &d)) {
    exact.numerator = 0;
    if (!AddFraction(n, d, &exact.numerator, &exact.denominator)) return nullptr;
  } else if (value->opcode == kOpFraction) {
    if (!CasReadDegreeAngleValue(value, &exact)) return nullptr;
  } else if (!sums || value->opcode != kOpSum || CasTreeHasOpcode(value, kOpPi) == 0 ||
             !CasReadPiRationalSum(value, &exact)) {
    return nullptr;
  }
  return CasDegreeTrigOfPiRational(opcode, exact);
}

// Names and whole numbers or fractions under products, powers to whole
// exponents and signs, a name among them (a/2, a*n, 2*l).
bool IsNameProduct(const CasNode* node, bool top = true) {
  if (node == nullptr) return false;
  switch (node->opcode) {
    case kOpName:
      return true;
    case kOpInteger:
    case kOpFraction:
      return !top;
    case kOpPower: {
      std::int64_t exponent = 0;
      return node->count == 2 && CasSmallIntegerValue(SecondOperand(node), &exponent) &&
             IsNameProduct(node->u.links.first, false) && (!top || CasTreeHasOpcode(node, kOpName) != 0);
    }
    case kOpProduct:
    case kOpNegate:
      for (const CasNode* operand : cas::OperandsOf(node))
        if (!IsNameProduct(operand, false)) return false;
      return node->count > 0 && CasTreeHasOpcode(node, kOpName) != 0;
    default:
      return false;
  }
}

// A name of the tree holds an exact value with pi in it (stored in
// Standard mode).
bool NameHoldsPi(const CasNode* node) {
  if (node == nullptr) return false;
  if (node->opcode == kOpName) {
    CasNode* value = nullptr;
    {
      ExactTermScope scope;
      value = CasEvaluate(CasCopyTree(node));
    }
    const bool pi = value != nullptr && CasTreeHasOpcode(value, kOpPi) != 0 && CasTreeHasOpcode(value, kOpReal) == 0;
    CasFreeTree(value);
    return pi;
  }
  if (CasIsLeaf(node)) return false;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (NameHoldsPi(operand)) return true;
  return false;
}

// sin, cos or tan in degrees of a held angle of names holding exact
// multiples of pi, halved, scaled or multiplied (a/2, a*n, l*3 of a list
// l): the angle worked out exactly, and the function of each multiple of
// pi taken on the wide sum. Evaluated as decimals first, the angle kept
// the 13-digit pi's error times the multiple, and sin(a/2) of a stored
// 1000000pi was wrong from the sixth digit. False, with nothing changed,
// for any other angle.
bool NamedPiDegreeTrig(CasNode** slot, const CasNode* held) {
  if (!IsNameProduct(held) || !NameHoldsPi(held)) return false;
  CasNode* value = nullptr;
  {
    ExactTermScope scope;
    value = CasEvaluate(CasCopyTree(held));
  }
  const std::uint8_t opcode = (*slot)->opcode;
  CasNode* result = nullptr;
  if (value != nullptr && value->opcode == kOpList && value->count > 0 && value->u.links.first != nullptr) {
    std::vector<CasNode*> results;
    for (const CasNode* element : cas::OperandsOf(value)) {
      CasNode* one = WideDegreeTrigOfExact(opcode, element);
      if (one == nullptr) break;
      results.push_back(one);
    }
    if (results.size() == value->count) {
      result = CasNewNodeOver(kOpList, results);
    } else {
      for (CasNode* one : results) CasFreeTree(one);
    }
  } else if (value != nullptr) {
    result = WideDegreeTrigOfExact(opcode, value);
  }
  CasFreeTree(value);
  if (result == nullptr) return false;
  CasFreeTree(*slot);
  *slot = result;
  return true;
}

// sin, cos or tan at *slot of the degree angle read into read, whose sum
// stands at *at within the tree *owned: the function of the wide sum (or
// the pole) put at *slot. False, with *owned freed and *slot unchanged,
// where the wide sum is out of reach.
bool TakeDegreeTrigOfRead(CasNode** slot, const PiSum& read, CasNode** owned, CasNode** at) {
  const BcdDegreeFunction function = DegreeFunctionOf((*slot)->opcode);
  const auto value = [&read, function](const std::vector<BcdReal>& terms, BcdReal* out) {
    return BcdDegreeTrigOfPiMultipleSum(function, read.exact, terms.data(), static_cast<int>(terms.size()), *out) ==
           kBcdDegreeDone;
  };
  // The pi parts cancelled on an odd multiple of 90 (tan(1000pi-(1000pi-630.))):
  // the pole, as tan(630.) has it.
  BcdReal unused{};
  if (read.list == nullptr &&
      BcdDegreeTrigOfPiMultipleSum(function, read.exact, read.reals.data(), static_cast<int>(read.reals.size()),
                                   unused) == kBcdDegreePole) {
    CasFreeTree(*owned);
    CasFreeTree(*slot);
    *slot = CasNewUnsignedInfinity();
    return true;
  }
  if (!TakePiSumValue(read, at, value)) {
    CasFreeTree(*owned);
    return false;
  }
  CasNode* result = *at;
  if (at != owned) {
    *at = CasNewZero();
    CasFreeTree(*owned);
  }
  CasFreeTree(*slot);
  *slot = result;
  return true;
}

// sin, cos or tan in degrees of a held angle that is a sum of multiples of
// pi beside typed reals and rationals (2224168pi+6987430.), or a whole
// multiple of one: the function is taken on the wide sum in degrees, as
// the exact sum is above; the sum rounded once first kept too few digits
// of a large angle. Also element by element beside a list of reals. False,
// with nothing changed, for any other angle, or where the wide sum is out
// of reach (the usual degree road then serves).
bool EvaluateDegreePiSumTrig(CasNode** slot) {
  CasNode* trig = *slot;
  const CasNode* angle = trig->u.links.first;
  if (IsFinal(angle) || angle->opcode == kOpError) return false;
  const CasNode* held = CasHeldDegreeAngle(angle);
  if (held == nullptr) return false;
  // Kept exact for the bounds, as DegreeTrigOfValue keeps it.
  if (CasKeepConstantsBesideReals() != 0 && IsExactPiAngle(held)) return false;
  if (IsPiTerm(held)) return PiMultipleDegreeTrig(slot, held);
  if (NamedPiDegreeTrig(slot, held)) return true;
  if (held->opcode != kOpSum && held->opcode != kOpProduct) return false;
  // A quotient's m/n is taken inside the wide sum, as the plain quotient
  // takes it: the quotient rounded first and its sine rounded again was a
  // unit off (sin((0.1415926535901-(pi+-15/5))/17)).
  if (IsQuotientPiSumToRead(const_cast<CasNode*>(held), false)) {
    CasNode* copy = CasCopyTree(held);
    PiSum read;
    CasNode** sum = ReadQuotientPiSum(copy, &read, true);
    if (sum != nullptr) return TakeDegreeTrigOfRead(slot, read, &copy, sum);
    CasFreeTree(copy);
  }
  CasNode* degrees = CasCopyTree(held);
  FlattenNestedPiSum(&degrees);
  PiSum read;
  const PiSumReading reading =
      degrees->opcode == kOpProduct ? ReadScaledPiSum(&degrees, &read, true) : ReadPiSum(&degrees, &read, true);
  if (reading != PiSumReading::kRead) {
    CasFreeTree(degrees);
    return false;
  }
  return TakeDegreeTrigOfRead(slot, read, &degrees, &degrees);
}

// A power or root has its operands valued with no quotient of a pi sum
// read as one sum below it: that quotient, rounded once, was then rounded
// again by the power, where the quotient's dividend rounded first and the
// divisor taken in the power's own steps kept the last digit
// (((2.232501744501-(pi+-10/11))/11)^2 ended in 898 for 899).
bool EvaluateRootOrPower(CasNode** slot) {
  QuotientReadScope below(true);
  const cas::WalkOperandScope work(*slot);
  CasMapOperands(slot, CasEvaluate);
  return true;
}

// A product: a quotient of a pi sum read as one sum, else the usual
// quotient and product roads. After a failed read these leave the
// quotients nested in it to the usual road: the read valued them already.
// So do the plain operands of a product none of them takes (2*(pi-ss)/7,
// its 2/7 a fraction): valued outside the scope, each nested quotient was
// read again on its copy, and a chain of them cost the square of its depth.
bool EvaluateDecimalProduct(CasNode** slot, bool degrees) {
  if (degrees && EvaluateDegreeInverse(slot)) return true;
  if (!degrees && EvaluateScaledPiSum(slot)) return true;
  bool tried = false;
  if (EvaluateQuotientPiSum(slot, degrees, &tried)) return true;
  QuotientReadScope once(tried);
  if (EvaluateQuotient(slot) || EvaluateConstantProduct(slot) || EvaluateWrittenProduct(slot)) return true;
  if (!tried) return false;
  const cas::WalkOperandScope work(*slot);
  CasMapOperands(slot, CasEvaluate);
  return true;
}

}  // namespace
}  // namespace decimal_walk

namespace cas {

bool EvaluateDecimalOperands(CasNode** slot) {
  using namespace decimal_walk;
  CasNode* node = *slot;
  if (node == nullptr || CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return false;
  const bool degrees = CasGetAngleMode() == 0;
  switch (node->opcode) {
    case kOpProduct:
      if (SettleComplexExpression(slot) || SettleScaledExpFactors(slot) || SettleImaginaryPower(slot) ||
          SettleProductOfRoots(slot) || SettleComplexConstant(slot))
        return true;
      if (MergeExpFactors(slot)) return SettleExpOfQuarterTurns(slot) || EvaluateRootOrPower(slot);
      return EvaluateDecimalProduct(slot, degrees);
    case kOpSum:
      return SettleComplexExpression(slot) || EvaluatePiSum(slot) || SettleComplexConstant(slot) ||
             EvaluateConstantSum(slot);
    case kOpPower: {
      if (SettleComplexExpression(slot) || SettleExpOfQuarterTurns(slot) || SettleImaginaryPower(slot) ||
          SettleProductOfRoots(slot) || SettleComplexConstant(slot))
        return true;
      const WholePowerBaseScope base(*slot);
      return EvaluateRootOrPower(slot);
    }
    case kOpSqrt:
      return SettleComplexExpression(slot) || SettleComplexConstant(slot) || EvaluateRootOrPower(slot);
    case kOpAbs:
    case kOpArg:
    case kOpSignum:
      return SettleComplexExpression(slot) || SettleModulusOrAngle(slot);
    case kOpLn:
      return SettleLogOfComplexPower(slot) || SettleComplexExpression(slot) || SettleModulusOrAngle(slot);
    case kOpLog:
      return node->count == 1 && SettleLogOfComplexPower(slot);
    case kOpSinh:
    case kOpCosh:
    case kOpTanh:
    case kOpConjg:
    case kOpRe:
    case kOpIm:
      return node->count == 1 && SettleComplexExpression(slot);
    case kOpSin:
    case kOpCos:
    case kOpTan:
      if (node->count != 1) return false;
      if (DistributeTrigOverPiList(slot) || SettleComplexExpression(slot)) return true;
      if (!degrees && SettleTrigOfPiComplex(slot)) return true;
      if (SettleComplexTrig(slot)) return true;
      return degrees ? EvaluateDegreePiSumTrig(slot) || EvaluateDegreeTrig(slot) : EvaluateRadianPiTrig(slot);
    default:
      return false;
  }
}

CasNode* RadianPiSumOf(CasNode* node) {
  using namespace decimal_walk;
  const auto operands = [](const CasNode* n) {
    return n != nullptr && !CasIsLeaf(n) && n->count > 0 && n->u.links.first != nullptr;
  };
  if (!operands(node)) return nullptr;
  if (node->opcode == kOpSin || node->opcode == kOpCos || node->opcode == kOpTan) {
    if (node->count != 1) return nullptr;
    node = node->u.links.first;
    if (!operands(node)) return nullptr;
  }
  std::int64_t m = 0;
  if (CasNode** sum = ScaledPiSum(node, &m)) return *sum;
  return node->opcode == kOpSum && HasPiTerm(node) ? node : nullptr;
}

bool SettleDegreePiSumTrig(CasNode** slot) { return decimal_walk::EvaluateDegreePiSumTrig(slot); }

CasNode* SettleHeldDegreeTrig(CasNode* trig) {
  using namespace decimal_walk;
  CasNode* angle = trig->u.links.first;
  CasNode* degrees = angle->u.links.cells->operand;
  angle->u.links.cells->operand = CasNewZero();
  const std::uint8_t opcode = trig->opcode;
  CasFreeTree(trig);
  return DegreeTrigOfValue(opcode, degrees);
}

}  // namespace cas
