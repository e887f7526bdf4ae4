/*
 * Works out sin, cos or tan of a complex number given in degrees. The real part is first reduced
 * by whole quarter turns in exact arithmetic. A decimal routine then gets the rest and the turn
 * count; if it declines, the rest is scaled to radians and evaluated as an ordinary node, and the
 * turns are put back through the quarter-turn identities.
 */
#include "backup/algebra/kernel/eval/cas_degree_complex_trig.h"

#include "backup/algebra/functions/complex/cas_complex_decimal_value.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

// The degree functions refuse angles from 9E9 degrees on: 10^8 quarter
// turns.
constexpr std::int64_t kMostQuarterTurns = 100000000;

bool IsNumberPart(const CasNode* part) {
  return part != nullptr &&
         (part->opcode == kOpInteger || part->opcode == kOpFraction ||
          (part->opcode == kOpReal && BcdKindOf(part->u.real) == BcdKind::Finite));
}

// a as q whole quarter turns and the rest r, |r| <= 45, both exact.
bool SplitQuarterTurns(const CasNode* a, std::int64_t* q, CasNode** rest) {
  // The quarter count is floor(a/90 + 1/2): 100 gives 1 and rest 10, -50 gives -1 and rest 40, and
  // 45 itself goes up to 1 with rest -45.
  CasNode* exact = CasRealsToRationals(CasCopyTree(a));
  CasNode* turns = CasNumberFloor(
      CasNumberAdd(CasNumberMul(CasCopyTree(exact), CasNumberReciprocal(CasNewIntegerFromByte(90))), CasNewFraction(1, 2)));
  if (!CasSmallIntegerValue(turns, q) || *q > kMostQuarterTurns || *q < -kMostQuarterTurns) {
    CasFreeTree(exact);
    CasFreeTree(turns);
    return false;
  }
  *rest = CasNumberAdd(exact, CasNumberMul(turns, CasNewIntegerFromShort(-90)));
  return true;
}

CasComplexFunction FunctionOf(std::uint8_t opcode) {
  return opcode == kOpSin ? CasComplexFunction::kSin
                          : opcode == kOpCos ? CasComplexFunction::kCos : CasComplexFunction::kTan;
}

}  // namespace

// On the null returns the argument is untouched and still the caller's; once the split succeeds it
// is freed here.
CasNode* CasDegreeTrigOfComplex(std::uint8_t opcode, CasNode* degrees) {
  if (degrees == nullptr || degrees->opcode != kOpComplex || degrees->count != 2 ||
      !IsNumberPart(degrees->u.links.first) || !IsNumberPart(degrees->u.links.cells->operand))
    return nullptr;
  std::int64_t q = 0;
  CasNode* rest = nullptr;
  if (!SplitQuarterTurns(degrees->u.links.first, &q, &rest)) return nullptr;
  // C++ remainders keep the sign, so 4 is added to bring negative counts into 0..3: q = -1 gives
  // 3.
  const int quarter = static_cast<int>(((q % 4) + 4) % 4);
  BcdComplex settled{};
  if (CasDecimalDegreeComplexTrig(FunctionOf(opcode), quarter, rest, degrees->u.links.cells->operand, &settled)) {
    CasFreeTree(rest);
    CasFreeTree(degrees);
    return CasDecimalComplexForm(settled);
  }
  // The imaginary part is copied because degrees is freed next, while rest moves into the new
  // node.
  CasNode* w = CasNewBinaryConst(kOpComplex, rest, CasCopyTree(degrees->u.links.cells->operand));
  CasFreeTree(degrees);
  CasNode* radians = CasEvaluate(CasScaleToRadians(w));
  // The function of the rest that the turns leave, and whether its sign
  // turns: sin(w+90) = cos w, sin(w+180) = -sin w, cos(w+90) = -sin w,
  // tan(w+180) = tan w, tan(w+90) = -1/tan w.
  std::uint8_t function = opcode;
  bool negate = false;
  if (opcode == kOpTan) {
    CasNode* value = CasDispatch(CasNewUnary(kOpTan, radians));
    if (quarter % 2 == 0) return value;
    return CasDispatch(CasMakeQuotient(CasNewMinusOne(), value));
  }
  if (quarter % 2 == 1) function = opcode == kOpSin ? kOpCos : kOpSin;
  // For cos with a real part of 200 degrees, q is 2 and the rest 20, so the function stays cos and
  // the sign turns.
  negate = opcode == kOpSin ? quarter >= 2 : quarter == 1 || quarter == 2;
  CasNode* value = CasDispatch(CasNewUnary(function, radians));
  return negate ? CasMultiplyExpand(CasNewMinusOne(), value) : value;
}
