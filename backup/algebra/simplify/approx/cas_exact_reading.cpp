#include "backup/algebra/simplify/approx/cas_exact_reading.h"

#include <cmath>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_exact_zero.h"
#include "backup/algebra/simplify/approx/cas_inverse_trig_digits.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"
#include "backup/algebra/simplify/approx/cas_reading_estimate.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"

namespace {

// Past this size the bounds would cost more than a command is worth.
constexpr int kMostNodes = 64;

bool IsNumberLeaf(const CasNode* node) {
  if (node == nullptr) return false;
  if (node->opcode == kOpReal) return BcdKindOf(node->u.real) == BcdKind::Finite;
  return node->opcode == kOpInteger || node->opcode == kOpFraction;
}

// A number (owned), or null (freed) for anything else.
CasNode* NumberOrNull(CasNode* value) {
  if (IsNumberLeaf(value)) return value;
  CasFreeTree(value);
  return nullptr;
}

CasNode* StoredNumber(const CasNode* name) {
  CasNode* value = nullptr;
  CasErrorCode code = kCasOk;
  int local = 0;
  if (!CasReadStoredName(name, &value, &code, &local)) return nullptr;
  return NumberOrNull(value);
}

// A with's name and the number it is given.
struct Binding {
  const CasNode* name;
  const CasNode* value;
};

class Reader {
 public:
  // node (owned) read; the replacement (owned).
  CasNode* Read(CasNode* node) {
    switch (node->opcode) {
      case kOpName:
        for (auto at = bindings_.rbegin(); at != bindings_.rend(); ++at)
          if (CasCompareTrees(at->name, node) == 0) return Replace(node, CasCopyTree(at->value));
        return Replace(node, StoredNumber(node));
      case kOpAns:
        return Replace(node, NumberOrNull(CasAnswerValue()));
      case kOpUnprotect:
        return Unprotected(node);
      case kOpElement:
        // An element of a stored list or matrix, or of ans: the number it
        // holds.
        return Replace(node, NumberOrNull(CasEvaluate(CasCopyTree(node))));
      default:
        break;
    }
    if (node->opcode == kOpPi || node->opcode == kOpE) return Bare(node);
    if (CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return node;
    node->u.links.first = Read(node->u.links.first);
    for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
      cell->operand = Read(cell->operand);
    if ((node->opcode == kOpInt || node->opcode == kOpIntg) && node->count == 1 &&
        node->u.links.first->opcode == kOpReal && IsNumberLeaf(node->u.links.first))
      return WholePart(node);
    if ((node->opcode == kOpAsin || node->opcode == kOpAcos) && node->count == 1) return AsArcTan(node);
    if (node->opcode == kOpArg && node->count == 1) return ArgAsArcTan(node);
    if (node->opcode == kOpDivide && node->count == 2) return AsProduct(node);
    return node;
  }

 private:
  static CasNode* Replace(CasNode* node, CasNode* number) {
    if (number == nullptr) return node;
    CasFreeTree(node);
    return number;
  }

  // int or intg of a real: its whole part, which the real's digits hold
  // exactly.
  CasNode* WholePart(CasNode* node) {
    CasNode* whole = NumberOrNull(CasEvaluate(CasCopyTree(node)));
    if (whole != nullptr) wholePart_ = true;
    return Replace(node, whole);
  }

  // The Assistant writes pi and e with the value it shows beside them,
  // and a quotient as written: read as the constant, and as a product
  // with the divisor's reciprocal, the forms the bounds read.
  static CasNode* Bare(CasNode* node) {
    if (node->count == 0) return node;
    const bool pi = node->opcode == kOpPi;
    CasFreeTree(node);
    return pi ? CasNewPi() : CasNewE();
  }

  static CasNode* AsProduct(CasNode* node) {
    CasNode* dividend = CasCopyTree(node->u.links.first);
    CasNode* divisor = CasCopyTree(node->u.links.cells->operand);
    CasFreeTree(node);
    return CasNewBinary(kOpProduct, dividend, CasNewBinary(kOpPower, divisor, CasNewMinusOne()));
  }

  // sin^-1 and cos^-1 in the form the bounds read.
  static CasNode* AsArcTan(CasNode* node) {
    CasNode* form = CasArcSineAsArcTan(node);
    CasFreeTree(node);
    return form;
  }

  // arg of x + y i with real constant parts, off the axes: tan^-1(y/x),
  // moved by a half turn (180, or pi in Radian mode) where x < 0; the node
  // as it was where the parts or their signs are not known.
  static CasNode* ArgAsArcTan(CasNode* node) {
    CasNode* x = nullptr;
    CasNode* y = nullptr;
    if (!ComplexParts(node->u.links.first, &x, &y)) return node;
    CasBounds bx{};
    CasBounds by{};
    const bool known = CasValueBounds(x, &bx) && CasValueBounds(y, &by);
    const int sx = known ? CasBoundsSign(bx) : kCasSignUnknown;
    const int sy = known ? CasBoundsSign(by) : kCasSignUnknown;
    const auto offAxis = [](int sign) { return sign == kCasSignPositive || sign == kCasSignNegative; };
    if (!offAxis(sx) || !offAxis(sy)) {
      CasFreeTree(x);
      CasFreeTree(y);
      return node;
    }
    CasFreeTree(node);
    CasNode* angle = CasNewUnary(kOpAtan, CasNewBinary(kOpProduct, y, CasNewBinary(kOpPower, x, CasNewMinusOne())));
    if (sx == kCasSignPositive) return angle;
    CasNode* half = CasGetAngleMode() == 1 ? CasNewPi() : CasNewIntegerFromShort(180);
    if (sy == kCasSignNegative) half = CasNewUnary(kOpNegate, half);
    return CasNewBinary(kOpSum, angle, half);
  }

  // The parts (owned) of x + y i or x - y i written as a sum of a term
  // without i and a multiple of i; false for any other form.
  static bool ComplexParts(const CasNode* z, CasNode** x, CasNode** y) {
    if (IsComplexPair(z)) {
      *x = CasCopyTree(z->u.links.first);
      *y = CasCopyTree(z->u.links.cells->operand);
      return true;
    }
    if ((z->opcode != kOpSum && z->opcode != kOpSubtract) || z->count != 2) return false;
    const CasNode* first = z->u.links.first;
    const CasNode* second = z->u.links.cells->operand;
    // A sum may hold its terms either way round; x - y i only one.
    const bool imaginaryFirst = z->opcode == kOpSum && HoldsImaginary(first);
    const CasNode* real = imaginaryFirst ? second : first;
    CasNode* coefficient = ImaginaryCoefficient(imaginaryFirst ? first : second);
    if (coefficient == nullptr) return false;
    if (HoldsImaginary(real)) {
      CasFreeTree(coefficient);
      return false;
    }
    *x = CasCopyTree(real);
    *y = z->opcode == kOpSubtract ? CasNewUnary(kOpNegate, coefficient) : coefficient;
    return true;
  }

  // y (owned) of a term y i, i y or i; null where the term is no such
  // multiple or holds i elsewhere.
  static CasNode* ImaginaryCoefficient(const CasNode* term) {
    if (CasNode* unit = UnitMultiple(term)) return unit;
    if (term->opcode == kOpNegate && term->count == 1) {
      CasNode* coefficient = ImaginaryCoefficient(term->u.links.first);
      return coefficient == nullptr ? nullptr : CasNewUnary(kOpNegate, coefficient);
    }
    if (term->opcode != kOpProduct || term->count < 2 || term->u.links.first == nullptr) return nullptr;
    // One factor a multiple of i, the others real: their product times its y.
    CasNode* coefficient = nullptr;
    bool unitSeen = false;
    for (const CasNode* factor : cas::OperandsOf(term)) {
      CasNode* part = nullptr;
      if (!HoldsImaginary(factor)) {
        part = CasCopyTree(factor);
      } else if (!unitSeen && (part = UnitMultiple(factor)) != nullptr) {
        unitSeen = true;
      } else {
        CasFreeTree(coefficient);
        return nullptr;
      }
      coefficient = coefficient == nullptr ? part : CasNewBinary(kOpProduct, coefficient, part);
    }
    if (unitSeen) return coefficient;
    CasFreeTree(coefficient);
    return nullptr;
  }

  // A complex literal (x, y) whose parts hold no i.
  static bool IsComplexPair(const CasNode* z) {
    return (z->opcode == kOpComplex || z->opcode == kOpSymbolicComplex) && z->count == 2 &&
           !HoldsImaginary(z->u.links.first) && !HoldsImaginary(z->u.links.cells->operand);
  }

  static bool HoldsImaginary(const CasNode* x) {
    return CasTreeHasOpcodeTriple(x, kOpImagUnit, kOpComplex, kOpSymbolicComplex) != 0;
  }

  // y (owned) of i or of a literal (0, y); null for anything else.
  static CasNode* UnitMultiple(const CasNode* factor) {
    if (factor->opcode == kOpImagUnit) return CasNewOne();
    if (IsComplexPair(factor) && CasIsZero(factor->u.links.first)) return CasCopyTree(factor->u.links.cells->operand);
    return nullptr;
  }

  // The parser writes body | name = value as the with between a
  // protection of the name and its release: read, the body with the name
  // read as the value when that is a number; else the node as it was.
  CasNode* Unprotected(CasNode* node) {
    CasNode* with = node->count == 2 ? node->u.links.first : nullptr;
    if (with == nullptr || with->opcode != kOpWith || with->count != 2) return node;
    CasNode* body = with->u.links.first;
    if (body->opcode == kOpProtect && body->count == 2) body = body->u.links.first;
    const CasNode* condition = with->u.links.cells->operand;
    if (condition->opcode != kOpEqual || condition->count != 2 || condition->u.links.first->opcode != kOpName)
      return node;
    CasNode* value = Read(CasCopyTree(condition->u.links.cells->operand));
    if (!IsNumberLeaf(value)) {
      CasFreeTree(value);
      return node;
    }
    bindings_.push_back({condition->u.links.first, value});
    CasNode* read = Read(CasCopyTree(body));
    bindings_.pop_back();
    CasFreeTree(value);
    CasFreeTree(node);
    return read;
  }

  std::vector<Binding> bindings_;

 public:
  // Whether the reading put in the whole part of a real.
  bool wholePart_ = false;
};

// Where a value comes from that the 13-digit steps round: pi, e, a
// function, a root or a fraction. Reals with whole numbers alone are left
// to the steps, one rounding per operation in the grouping written (ans-1
// after 1.0000000000001 is the double difference); so are the fractions
// 1/10^k that a typed exponent becomes.
bool IsSource(const CasNode* node) {
  int tens = 0;
  switch (node->opcode) {
    case kOpPi:
    case kOpE:
    case kOpSin:
    case kOpCos:
    case kOpTan:
    case kOpAtan:
    case kOpLn:
    case kOpSqrt:
      return true;
    case kOpFraction:
      return node->count == 2 && !CasIntegerPowerOfTen(node->u.links.cells->operand, &tens);
    case kOpPower:
      // A whole power is one operation; a root is a source. So is a whole
      // power past the square of a sum, which multiplies the rounding of
      // the sum by its exponent: (1+0.05/365)^10950 was off from its 8th
      // digit.
      if (node->count != 2) return false;
      if (node->u.links.cells->operand->opcode != kOpInteger) return true;
      return (node->u.links.first->opcode == kOpSum || node->u.links.first->opcode == kOpSubtract) &&
             BigCompareAbsUShort(node->u.links.cells->operand->u.integer, 2) == 1;
    default:
      return false;
  }
}

bool HoldsSource(const CasNode* node) {
  if (IsSource(node)) return true;
  if (CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return false;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (HoldsSource(operand)) return true;
  return false;
}

// A whole number or fraction written as a factor: 3, 2/7, 10^-3, 3^-1.
bool IsRationalFactor(const CasNode* node) {
  if (node->opcode == kOpInteger || node->opcode == kOpFraction) return true;
  return node->opcode == kOpPower && node->count == 2 && IsRationalFactor(node->u.links.first) &&
         node->u.links.cells->operand->opcode == kOpInteger;
}

bool ScalesASumByRationals(const CasNode* node);

// A sum, abs or minus, or a whole power or root of one or of a product
// that scales one ((r-sin(7))^2, (3*(r-sin(7)))^2, abs((r-sin(7))/3)^(1/2)).
bool IsOneSum(const CasNode* node) {
  const std::uint8_t op = node->opcode;
  if (op == kOpPower && node->count == 2)
    return (IsOneSum(node->u.links.first) || ScalesASumByRationals(node->u.links.first)) &&
           (node->u.links.cells->operand->opcode == kOpInteger || node->u.links.cells->operand->opcode == kOpFraction);
  return op == kOpSum || op == kOpSubtract || op == kOpAbs || op == kOpNegate;
}

// A product of rational factors and one such sum, or a whole power of one:
// the sum is worked out before it is scaled, so a difference under it
// (3*(r-e^8), -(r-sin(7)), (r-sin(7))/3, 2*abs(r-sin(7)), (r-sin(7))^2)
// is read as it is alone. A real or a source among the factors
// (67/21*130.9) is another matter: the steps scale it as written.
bool ScalesASumByRationals(const CasNode* node) {
  if (node->opcode == kOpPower) return IsOneSum(node);
  if (node->opcode != kOpProduct) return false;
  int sums = 0;
  for (const CasNode* operand : cas::OperandsOf(node)) {
    if (IsRationalFactor(operand)) continue;
    if (!IsOneSum(operand)) return false;
    ++sums;
  }
  return sums == 1;
}

// A real in the tree other than inside a tan^-1 (whose angle the reading
// takes whole).
bool RealOutsideArcTan(const CasNode* node) {
  if (node->opcode == kOpReal) return true;
  // pi and e carry their value as a real of their own, which no one typed.
  if (node->opcode == kOpAtan || node->opcode == kOpPi || node->opcode == kOpE) return false;
  if (CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return false;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (RealOutsideArcTan(operand)) return true;
  return false;
}

// A source times or over a real (pi/0.7, e/3.0) is worked out in steps in
// the order written, pi taken as its 13 digits: the reading is for sums.
bool RealScalesSource(const CasNode* node) {
  if (CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return false;
  // An inverse function's angle shows the reading's digits whatever its
  // argument: a real scaling a source there, tan^-1((4/8)/8.6055), is
  // still a rounding of the argument.
  if (node->opcode == kOpAtan) return false;
  if ((node->opcode == kOpProduct || node->opcode == kOpDivide || node->opcode == kOpPower) &&
      !ScalesASumByRationals(node)) {
    bool real = false;
    bool source = false;
    for (const CasNode* operand : cas::OperandsOf(node)) {
      real = real || RealOutsideArcTan(operand);
      source = source || HoldsSource(operand);
    }
    if (real && source) return true;
  }
  for (const CasNode* operand : cas::OperandsOf(node))
    if (RealScalesSource(operand)) return true;
  return false;
}

// In Degree mode an angle with pi in it is read in degrees all the same
// (pi a number like any other), where the bounds read such an angle as
// radians: the reading (owned) with each such angle A written as
// A*pi/180, in place.
CasNode* DegreeAnglesWithPiAsRadians(CasNode* node) {
  if (CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return node;
  node->u.links.first = DegreeAnglesWithPiAsRadians(node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = DegreeAnglesWithPiAsRadians(cell->operand);
  if ((node->opcode == kOpSin || node->opcode == kOpCos || node->opcode == kOpTan) && node->count == 1 &&
      CasTreeHasOpcode(node->u.links.first, kOpPi) != 0)
    node->u.links.first = CasNewBinary(
        kOpProduct, node->u.links.first,
        CasNewBinary(kOpProduct, CasNewPi(), CasNewBinary(kOpPower, CasNewIntegerFromShort(180), CasNewMinusOne())));
  return node;
}

// More than a unit of the 13th digit of exact between the two reals.
bool OffByMoreThanAUnit(const BcdReal& exact, const BcdReal& stepped) {
  const double e = BcdToDouble(exact);
  const double s = BcdToDouble(stepped);
  if (e == 0) return s != 0;
  const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(e))) - 12);
  // Both hold 13 digits at most, so they differ by whole units; half a unit
  // more keeps the double's own rounding out of the count.
  return std::fabs(s - e) > 1.5 * unit;
}

bool PassesNamesThrough(std::uint8_t opcode) {
  switch (opcode) {
    case kOpJudge:
    case kOpNot:
    case kOpAnd:
    case kOpOr:
    case kOpXor:
    case kOpApprox:
    case kOpList:
    case kOpPiecewise:
    case kOpSum:
    case kOpProduct:
    case kOpPower:
    case kOpNegate:
      return true;
    default:
      return false;
  }
}

// What a reading needs before it can be worth its copy: a sum (or an
// inverse sin, cos or tan, whose angle shows the reading's digits), a real, and a source or a whole part;
// a name, ans or element may be read as a real or a fraction, and a
// with's value as well. Or a sum and two logarithms, which may cancel
// without any real typed.
struct Needs {
  bool sum = false;
  bool real = false;
  bool source = false;
  int logarithms = 0;

  bool All() const { return sum && ((real && source) || logarithms >= 2); }
};

void LookForNeeds(const CasNode* node, Needs* needs) {
  switch (node->opcode) {
    case kOpSum:
    case kOpSubtract:
      needs->sum = true;
      break;
    case kOpAsin:
    case kOpAcos:
    case kOpAtan:
    case kOpArg:
      needs->sum = true;
      needs->source = true;
      break;
    case kOpReal:
      needs->real = true;
      break;
    case kOpName:
    case kOpAns:
    case kOpElement:
    case kOpUnprotect:
      needs->real = true;
      needs->source = true;
      break;
    case kOpInt:
    case kOpIntg:
      needs->source = true;
      break;
    case kOpLn:
      needs->source = true;
      ++needs->logarithms;
      break;
    default:
      needs->source = needs->source || IsSource(node);
      break;
  }
  if (needs->All() || CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return;
  for (const CasNode* operand : cas::OperandsOf(node)) LookForNeeds(operand, needs);
}

// A sum of which two terms or more hold a logarithm: exact constants
// whose logarithms cancel, worked out in 13-digit steps, keep only the
// digits the cancelling leaves (10^14 (ln(pi - 3.141592) - ln(pi - 1) +
// ...) showed -31634000 for 1530011.2), and no typed real marks them.
bool LogarithmsInASum(const CasNode* node) {
  if (CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return false;
  if (node->opcode == kOpSum || node->opcode == kOpSubtract) {
    int terms = 0;
    for (const CasNode* operand : cas::OperandsOf(node))
      if (CasTreeHasOpcode(operand, kOpLn) != 0) ++terms;
    if (terms >= 2) return true;
  }
  for (const CasNode* operand : cas::OperandsOf(node))
    if (LogarithmsInASum(operand)) return true;
  return false;
}

bool MayBeWorthReading(const CasNode* command) {
  Needs needs;
  LookForNeeds(command, &needs);
  return needs.All();
}

// A relation of numbers alone that holds everywhere shows TRUE, and one
// with no solution FALSE.
bool ShowsTrue(const CasNode* value) {
  return value->opcode == kOpTrue || CasErrorNodeHasCode(value, kCasErrTrue) != 0 ||
         CasErrorNodeHasCode(value, kCasErrIdentity) != 0;
}

bool IsTruth(const CasNode* value) {
  return ShowsTrue(value) || value->opcode == kOpFalse || CasErrorNodeHasCode(value, kCasErrFalse) != 0 ||
         CasErrorNodeHasCode(value, kCasErrNoSolution) != 0;
}

// Whether a relation holds between sides whose bounds parted with sign.
bool Holds(std::uint8_t relation, int sign) {
  switch (relation) {
    case kOpLess:
    case kOpLessEqual:
      return sign == kCasSignNegative;
    case kOpGreater:
    case kOpGreaterEqual:
      return sign == kCasSignPositive;
    case kOpEqual:
      return false;
    default:
      return true;
  }
}

// A truth or a sign (value, owned) that the steps took from a difference
// come out as noise: 13*(6.49538718633-(e+(18/17+e)))/11<0 was TRUE for a
// difference of +1.4E-13. Where the bounds of the reading's sides part,
// their side is shown; elsewhere (sides the bounds cannot tell apart) the
// value as it was. Beside a value read back (r=sin(0.5)+1/3 after
// sin(0.5)+1/3->r) the decision is the 13-digit one, as the relation
// itself takes it.
CasNode* SettleDecision(const CasNode* reading, CasNode* value) {
  if (CasReadingBack() != 0) return value;
  const CasNode* relation = reading->opcode == kOpJudge && reading->count == 1 ? reading->u.links.first : reading;
  if (IsTruth(value) && CasIsRelation(relation) != 0 && relation->count == 2) {
    const int sign = CasCompareByDigits(relation->u.links.first, relation->u.links.cells->operand);
    if (sign != kCasSignPositive && sign != kCasSignNegative) return value;
    const bool holds = Holds(relation->opcode, sign);
    if (holds == ShowsTrue(value)) return value;
    if (value->opcode == kOpTrue || value->opcode == kOpFalse) {
      value->opcode = holds ? kOpTrue : kOpFalse;
      return value;
    }
    CasFreeTree(value);
    return CasNewErrorNode(holds ? kCasErrTrue : kCasErrFalse);
  }
  const bool number = (value->opcode == kOpReal && BcdKindOf(value->u.real) == BcdKind::Finite) ||
                      value->opcode == kOpInteger;
  if (reading->opcode != kOpSignum || reading->count != 1 || !number) return value;
  CasNode* zero = CasNewZero();
  const int sign = CasCompareByDigits(reading->u.links.first, zero);
  CasFreeTree(zero);
  if (sign != kCasSignPositive && sign != kCasSignNegative) return value;
  const bool positive = sign == kCasSignPositive;
  if (value->opcode == kOpReal ? (BcdToDouble(value->u.real) > 0) == positive && BcdToDouble(value->u.real) != 0
                               : CasIsOne(value) == positive && (CasIsOne(value) || CasIsMinusOne(value)))
    return value;
  CasFreeTree(value);
  return positive ? CasNewOne() : CasNewMinusOne();
}

}  // namespace

CasNode* CasExactReadingOf(const CasNode* command) {
  if (command == nullptr || CasIsLeaf(command) || CasCountNodes(command) > kMostNodes) return nullptr;
  // approx of the whole command reads as the command.
  if (command->opcode == kOpApprox && command->count == 1) command = command->u.links.first;
  // A cheap walk first: most lines hold no sum or no real at all.
  if (!MayBeWorthReading(command)) return nullptr;
  Reader reader;
  CasNode* reading = reader.Read(CasCopyTree(command));
  const bool reals = CasTreeHasOpcode(reading, kOpReal) != 0;
  const bool sources = reals ? (reader.wholePart_ || HoldsSource(reading)) && !RealScalesSource(reading)
                             : LogarithmsInASum(reading);
  // An inverse function's angle is worth it without a sum: its argument may
  // be a rounding (a quotient of reals).
  const bool worth = sources &&
                     (CasTreeHasOpcodePair(reading, kOpSum, kOpSubtract) != 0 || CasTreeHasOpcode(reading, kOpAtan) != 0) &&
                     CasCountNodes(reading) <= kMostNodes;
  if (worth) return CasGetAngleMode() == 0 ? DegreeAnglesWithPiAsRadians(reading) : reading;
  CasFreeTree(reading);
  return nullptr;
}

CasNode* CasSettleOnExactReading(CasNode* reading, CasNode* value) {
  if (reading == nullptr) return value;
  // A list settles element by element: {(6.936563656918-(e+(3/2+e)))/17}
  // showed {0}.
  if (value != nullptr && value->opcode == kOpList && reading->opcode == kOpList && value->count == reading->count &&
      value->count > 0 && value->u.links.first != nullptr) {
    value->u.links.first = CasSettleOnExactReading(CasCopyTree(reading->u.links.first), value->u.links.first);
    const CasOperandCell* read = reading->u.links.cells;
    for (CasOperandCell* cell = value->u.links.cells; cell != nullptr && read != nullptr;
         cell = cell->next, read = read->next)
      cell->operand = CasSettleOnExactReading(CasCopyTree(read->operand), cell->operand);
    CasFreeTree(reading);
    return value;
  }
  if (value != nullptr && (IsTruth(value) || reading->opcode == kOpSignum)) {
    value = SettleDecision(reading, value);
    CasFreeTree(reading);
    return value;
  }
  BcdReal stepped{};
  const bool real = value != nullptr && value->opcode == kOpReal && BcdKindOf(value->u.real) == BcdKind::Finite;
  // Undefined where the steps divided by a difference that came out 0
  // (1/(3.2360679775-(sqrt(5)+1))): the bounds find the value there is.
  const bool zero = value != nullptr && ((value->opcode == kOpInteger && CasIsZero(value)) ||
                                         value->opcode == kOpUndefined || value->opcode == kOpInfinity);
  if (real) stepped = value->u.real;
  // A root of a difference shows the reading's own 13 digits: a step
  // off them is more than half a unit of the root, and the root of a
  // quotient rounded first, (abs((7.141592653591-(pi+8/2))/13))^(1/2),
  // ended in 427 for 427.55.
  const bool root = reading->opcode == kOpSqrt ||
                    (reading->opcode == kOpPower && reading->count == 2 &&
                     reading->u.links.cells->operand->opcode == kOpFraction);
  // An inverse function's angle shows the reading's own 13 digits too: the
  // kernel rounds it once from its argument, and an argument that is itself
  // a rounding (sin^-1(sin(0.842)) took sin 0.842 to 13 digits) moves it by
  // a unit: 0.8419999999999.
  const bool inverse = CasTreeHasOpcode(reading, kOpAtan) != 0;
  // Most lines are settled without the bounds: their value is proven
  // within a step of the one shown.
  if (real && !root && !inverse && CasReadingWithinAStep(reading, stepped)) {
    CasFreeTree(reading);
    return value;
  }
  // The reading's tan^-1 is the command's, in the angle unit of the mode.
  CasNode* exact = real || zero ? CasConstantByDigits(reading, 13, true) : nullptr;
  // The bounds never settle on a value that is 0: an inverse function's
  // identity, tan(tan^-1(0.000001))-0.000001, is shown 0 where the reading
  // works out to 0 exactly.
  if (exact == nullptr && inverse && real && CasIsSumOrScaledSum(reading)) {
    CasNode* rational = CasExactRationalValue(reading);
    if (rational != nullptr && CasIsZero(rational)) {
      CasFreeTree(reading);
      CasFreeTree(value);
      return rational;
    }
    CasFreeTree(rational);
  }
  CasFreeTree(reading);
  if (exact == nullptr) return value;
  const bool off = root || inverse ? BcdToDouble(exact->u.real) != BcdToDouble(stepped)
                                   : OffByMoreThanAUnit(exact->u.real, stepped);
  if (!off) {
    CasFreeTree(exact);
    return value;
  }
  CasFreeTree(value);
  return exact;
}

CasNode* CasNumbersForNames(CasNode* tree) {
  if (tree == nullptr) return tree;
  Reader reader;
  return reader.Read(tree);
}

CasNode* CasReadNamesOfNumberRelations(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0 || tree->u.links.first == nullptr) return tree;
  const bool judged = CasIsRelation(tree) != 0 || tree->opcode == kOpSignum || tree->opcode == kOpArg;
  if (judged && CasTreeHasOpcodePair(tree, kOpName, kOpAns) != 0 && CasCountNodes(tree) <= kMostNodes) {
    CasNode* read = CasNumbersForNames(CasCopyTree(tree));
    // Beside a fraction only: with whole numbers alone (sqrt(2)->r, then
    // r^2=2) the steps decide, as they do for typed reals.
    if (CasIsExactNumberRelation(read) != 0 && HoldsSource(read)) {
      CasFreeTree(tree);
      return read;
    }
    CasFreeTree(read);
  }
  // Only through nodes that give no name a value of their own: inside a
  // with, solve, sum or integral a name may be bound, and a stored 5 read
  // into x|x=1/3 or solve(x^2=1/3,x) gave FALSE and No Solution.
  if (!PassesNamesThrough(tree->opcode)) return tree;
  tree->u.links.first = CasReadNamesOfNumberRelations(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = CasReadNamesOfNumberRelations(cell->operand);
  return tree;
}

namespace {

// The engine is not re-entrant: one count for the command being worked.
int exactReadingDepth = 0;

}  // namespace

cas::ExactReadingScope::ExactReadingScope(bool on) : on_(on) {
  if (on_) ++exactReadingDepth;
}

cas::ExactReadingScope::~ExactReadingScope() {
  if (on_) --exactReadingDepth;
}

int CasHasExactReading() { return exactReadingDepth > 0 ? 1 : 0; }
