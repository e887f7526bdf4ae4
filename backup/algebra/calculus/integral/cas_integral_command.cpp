// The integral command: checks on the operands, lists, the numeric form,
// the pre-passes and the approximate mode around the symbolic path.

#include <optional>
#include <utility>
#include <vector>

#include "backup/algebra/calculus/integral/cas_definite_integral.h"
#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/calculus/integral/cas_integral_decimal.h"
#include "backup/algebra/calculus/integral/cas_integrate_piecewise.h"
#include "backup/algebra/calculus/shared/cas_answer_room.h"
#include "backup/algebra/calculus/shared/cas_within_pool.h"
#include "backup/algebra/functions/trig/cas_tan_to_sin_cos.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_complex_constant_value.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"

namespace {

int IsIntegral(const CasNode* node) { return node->opcode == kOpIntegral ? 1 : 0; }

CasNode* Final(CasNode* node) {
  node->flags |= kCasFlagFinal;
  return node;
}

bool IsCantSolve(const CasNode* node) {
  return node->opcode == kOpError && CasErrorNodeHasCode(node, kCasErrCantSolve) != 0;
}

// 10^(5 * -1), the tolerance of the numeric fallback.
CasNode* DefaultTolerance() {
  return CasEvaluate(CasNewBinary(kOpPower, CasNewTen(), CasNewBinary(kOpProduct, CasNewFive(), CasNewMinusOne())));
}

// The pre-passes that bring trigonometric and exponential integrands to
// the forms the rules know.
void PrePasses(CasNode** slot) {
  CasNode* node = *slot;
  const CasNode* x = CasSecondOperand(node);
  if (CasTreeHasOpcode(node->u.links.first, kOpTan) != 0 && CasIntegrandWantsSinCos(node->u.links.first, x) != 0) {
    *slot = CasTanToSinCos(node);
  } else if (CasCountSinCosTerms(node->u.links.first) > 0) {
    CasNode* integrand = CasChooseSimplestForm(CasCopyTree(node->u.links.first));
    CasFreeTree(node->u.links.first);
    node->u.links.first = integrand;
  }
  node = *slot;
  if (node->opcode == kOpIntegral && CasIntegrandWantsExpToTrig(node->u.links.first) != 0) {
    CasNode* integrand = CasExpToTrig(CasCopyTree(node->u.links.first));
    CasFreeTree(node->u.links.first);
    node->u.links.first = integrand;
  }
}

// +/-infinity for the sign 1 or -1, Undefined for 2, the error Timed out
// for 3, else null.
CasNode* DivergenceOfSign(int sign) {
  switch (sign) {
    case 1: return CasNewPlusInfinity();
    case -1: return CasNewMinusInfinity();
    case 2: return CasNewNode(kOpUndefined, 0);
    // A pole too close to a bound to tell on which side: no answer.
    case 3: return CasNewErrorNode(kCasErrTimedOut);
    default: return nullptr;
  }
}

// +/-infinity when f diverges with one sign at its poles inside the range,
// Undefined when it has a pole there otherwise, else null; a break passes.
CasNode* DivergenceAtPoles(const CasNode* node) {
  // A rational f is read exactly; where it has no pole in the range the
  // readings of f's values below could only mistake a steep spike for one.
  bool noPole = false;
  if (CasNode* value = CasRationalPoleValue(node, &noPole)) return value;
  if (noPole) return nullptr;
  const int solved = CasPoleDivergenceSign(node);
  if (solved == 1) return CasNewPlusInfinity();
  if (solved == -1) return CasNewMinusInfinity();
  if (solved == 0) {
    if (CasHasInteriorPole(node) != 0) return CasNewNode(kOpUndefined, 0);
    // Poles of a periodic family (sec(t) from 0 to 135 degrees), at a bound
    // too, which the solver gives with a constant of its own.
    if (CasNode* value = DivergenceOfSign(CasPoleDivergenceInRange(node))) return value;
  }
  // Poles the solver gives no exact value for, or none at all: the root of
  // t - cos(t) in 0..1 went uncounted and the sum across it showed 1.
  return DivergenceOfSign(CasScannedPoleDivergence(node));
}

// DivergenceAtPoles of a periodic f over the first and the last two of its
// periods in the range, combined: null when neither diverges.
CasNode* DivergenceAtEndPeriods(const CasNode* node) {
  CasNode* first = nullptr;
  CasNode* last = nullptr;
  if (!CasEndPeriodWindows(node, &first, &last)) return nullptr;
  CasNode* one = DivergenceAtPoles(first);
  CasNode* other = DivergenceAtPoles(last);
  CasFreeTree(first);
  CasFreeTree(last);
  if (one == nullptr) std::swap(one, other);
  if (other != nullptr) {
    const bool same = CasTreesEqual(one, other) != 0;
    CasFreeTree(other);
    if (!same) {
      CasFreeTree(one);
      return CasNewNode(kOpUndefined, 0);
    }
  }
  // The windows run upward; exchanged bounds negate.
  if (one != nullptr && one->opcode != kOpUndefined &&
      CasBoundBelow(CasFourthOperand(node), CasThirdOperand(node)) != 0) {
    const bool plus = CasIsPlusInfinity(one) != 0;
    CasFreeTree(one);
    one = plus ? CasNewMinusInfinity() : CasNewPlusInfinity();
  }
  return one;
}

// DivergenceAtPoles where the check itself may run out of room: then the
// poles of a periodic f are judged near the ends of the range only, and
// otherwise no pole counts as found and the value found otherwise stands.
CasNode* DivergenceWithinPool(const CasNode* node) {
  CasNode* divergent = nullptr;
  if (CasRunWithinPool([&] { divergent = DivergenceAtPoles(node); }, true)) return divergent;
  if (!CasRunWithinPool([&] { divergent = DivergenceAtEndPeriods(node); }, true)) return nullptr;
  return divergent;
}

// The divergence of the definite integral (consumed) at its poles, else its
// finest numeric value; null when it has neither.
CasNode* NumericInPlaceOfExact(CasNode* definite) {
  CasNode* value = DivergenceWithinPool(definite);
  if (value == nullptr) value = CasNumericDefiniteValue(definite);
  CasFreeTree(definite);
  return value;
}

// Whether the exact value (only read) fits the answer's room in the form it
// is handed back: in Degree mode its angles go back to degrees first, which
// takes their factors pi/180 away again.
bool FitsAnswerRoomAsShown(const CasNode* value) {
  if (CasGetAngleMode() != 0) return CasFitsAnswerRoom(value);
  bool fits = false;
  if (!CasRunWithinPool([&] {
        CasNode* shown = CasUndoDegreeMode(CasCopyTree(value));
        fits = CasFitsAnswerRoom(shown);
        CasFreeTree(shown);
      }, true))
    return false;
  return fits;
}

// DivergenceWithinPool of the five-operand node read without its tolerance.
CasNode* NumericFormDivergence(const CasNode* node) {
  std::vector<CasNode*> operands;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (operands.size() < 4) operands.push_back(CasCopyTree(operand));
  CasNode* definite = CasNewNodeOver(kOpIntegral, operands);
  CasNode* divergent = DivergenceWithinPool(definite);
  CasFreeTree(definite);
  return divergent;
}

// The integral (only read) worked in Real mode, for an integral real for
// certain in a Complex decimal command: the Complex road finds the same
// value, but its symbolic steps solve for poles and simplify
// antiderivatives among complex constants, ten times as slowly. An exact
// command keeps the Complex road: its exact forms differ from Real mode's,
// and some (an arctangent sum over the whole line) only it finds. Null
// where Real mode answers with an error (the Complex road then answers as
// it always has); a break passes.
CasNode* RealRoadValue(const CasNode* node) {
  CasNode* value = nullptr;
  std::optional<cas::PoolMark> mark(std::in_place);
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::ModeScope real;
    real.ComplexMode(1).ComplexAllowed(0);
    value = CasIntegrate(CasCopyTree(node));
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  // A refused attempt gives back all it took, its leftovers included: the
  // Complex road after it needs the room (a peak then ran out of memory).
  if (code != kCasOk || value->opcode == kOpError) {
    mark->ReleaseNewBlocks();
    return nullptr;
  }
  return value;
}

}  // namespace

CasNode* CasEvalIntegral(CasNode* node) {
  if (node == nullptr || node->opcode != kOpIntegral) CasRaiseError(kCasErrInternal);
  if (CasIsStrictVariant() != 0 && node->count < 4) return CasReplaceByError(node, kCasErrArgumentCount);
  CasNode* result = CasIntegrate(node);
  if (CasIsStrictVariant() != 0 && CasTreeAnyNode(result, IsIntegral) != 0)
    return CasReplaceByError(result, kCasErrCantSolve);
  return result;
}

CasNode* CasIntegrate(CasNode* node) {
  if (node == nullptr || node->opcode != kOpIntegral || node->count < 2) CasRaiseError(kCasErrInternal);
  const CasComplexDigitsRefineOff quickConstants;
  if (CasCheckOperandsStrict(&node) != 0) return node;
  if (CasCollapseErrors(&node) != 0) return node;
  if (CasTreeAnyNode(node, CasIsRelation) != 0 && CasTreeHasOpcode(node, kOpPiecewise) == 0)
    return CasReplaceByError(node, kCasErrArgumentType);
  const int n = node->count;
  std::vector<const CasNode*> operands = cas::OperandsOf(node);
  if (n == 5 && CasIsRealNumber(operands[4]) == 0) return CasReplaceByError(node, kCasErrArgumentType);
  for (const CasNode* operand : operands)
    if (operand->opcode == kOpMatrix) return CasReplaceByError(node, kCasErrArgumentType);
  for (const CasNode* operand : operands)
    if (operand->opcode == kOpList) return CasThreadOverLists(node, kOpList);
  // The variable must be a name: anything else cannot be integrated over.
  if (operands[1]->opcode != kOpName) return CasReplaceByError(node, kCasErrArgumentType);
  // Equal bounds, the same number typed as 0 and 0. included: an empty
  // range, whatever the integrand does there (1/t from 0 to 0. was +inf).
  const bool equalNumbers = n >= 4 && CasIsRealNumber(operands[2]) != 0 && CasIsRealNumber(operands[3]) != 0 &&
                            CasCompareValues(operands[2], operands[3]) == kCasSignZero;
  if (n >= 4 && (equalNumbers || CasTreesEqual(operands[2], operands[3]) != 0)) {
    CasFreeTree(node);
    return CasNewZero();
  }
  if (n == 4 && CasDecimalCommand() != 0 && CasGetComplexMode() == 2 && CasDefiniteIntegralIsReal(node) != 0) {
    if (CasNode* value = RealRoadValue(node)) {
      CasFreeTree(node);
      return value;
    }
  }
  if (CasNode* split = CasIntegratePiecewise(node)) return split;
  if (n == 5) {
    // A negative tolerance is the caller's error whatever the integrand.
    if (CasCompareWithZero(operands[4]) == kCasSignNegative) return CasReplaceByError(node, kCasErrArgument);
    // The back end sums across a pole as across a steep slope and shows a
    // finite value (sec(t) from 0 to 2 gave -7): a divergent integral takes
    // the answer of the four-operand form.
    CasNode* divergent = NumericFormDivergence(node);
    if (divergent != nullptr) {
      CasFreeTree(node);
      return divergent;
    }
    // The tolerance typed asks for the value within it: its sure digits
    // stand as they always have.
    CasNode* result = CasIntegrateNumeric(CasCopyTree(node), false);
    if (IsCantSolve(result)) {
      CasFreeTree(result);
      result = node;
    } else {
      CasFreeTree(node);
    }
    return result->opcode == kOpIntegral ? Final(result) : result;
  }
  if (node->u.links.first->opcode != kOpDiff && CasFreezeIfOperandInert(&node) != 0) return node;
  // A definite integral in a decimal command takes the shortcut below, on
  // its exact form: taken here, with the decimal bounds, sin(t)/cos(t)
  // from 0.01 to 0.02 degrees subtracted two rounded logarithms near 0 and
  // showed 13 digits wrong from the 5th.
  const bool decimalDefinite = CasDecimalCommand() != 0 && n == 4;
  if (!decimalDefinite && CasIntegrateChainPower(&node) != 0) return node;
  // The pre-pass and the driver collect the same integrand.
  CasTrigCollectScope collectScope;
  PrePasses(&node);
  if (node->opcode != kOpIntegral) return node;

  // Approximate mode: integrate the exact form, approximate the answer.
  CasNode* kept = nullptr;
  if (CasDecimalCommand() != 0) {
    kept = CasCopyTree(node);
    node = CasRealsToRationals(node);
  }
  CasNode* r = nullptr;
  CasNode* numericValue = nullptr;
  if (kept != nullptr && kept->count == 4) {
    // A definite integral whose exact form needs more memory than there is
    // still has a numeric value. It is taken first: a failed exact attempt
    // leaves the pool full.
    numericValue = CasNumericDefiniteValue(kept);
    // The exact form is kept exact to the end, so that its cancellation
    // can be judged before it is approximated.
    CasNode* input = node;
    CasSetDecimalCommand(0);
    std::optional<cas::PoolMark> mark(std::in_place);
    const CasErrorCode code = cas::RunGuarded([&] {
      if (CasIntegrateChainPower(&input) != 0) r = input;
      else r = CasIntegrateSymbolic(input);
    });
    CasSetDecimalCommand(1);
    // A failed attempt gives back what it took: the pole check below needs
    // room, and in a full pool it found none.
    if (code != kCasOk) mark->ReleaseNewBlocks();
    mark.reset();
    if (code != kCasOk) {
      if (code != kCasErrMemory) CasRaiseError(code);
      // The numeric value stands in only where no pole lies in the range;
      // a pole there answers without it.
      CasNode* divergent = DivergenceWithinPool(kept);
      CasFreeTree(kept);
      if (divergent != nullptr) {
        CasFreeTree(numericValue);
        return divergent;
      }
      if (numericValue == nullptr) CasRaiseError(code);
      return numericValue;
    }
  } else if (n == 4) {
    CasNode* definite = CasCopyTree(node);
    if (!CasRunWithinPool([&] { r = CasIntegrateSymbolic(node); }, false)) {
      // No exact form for want of room (t/cos(t)^2 in degrees by parts):
      // the numeric value stands, as for an integrand no rule knows, where
      // no pole lies in the range.
      CasNode* value = NumericInPlaceOfExact(definite);
      if (value == nullptr) CasRaiseError(kCasErrMemory);
      return value;
    }
    // An exact value too large to be handed back (1/cos(3t) in degrees,
    // its tangents of half angles written out) gives way the same.
    if (r->opcode != kOpIntegral && CasTreeHasOpcode(r, kOpName) == 0 && !FitsAnswerRoomAsShown(r)) {
      if (CasNode* value = NumericInPlaceOfExact(definite)) {
        CasFreeTree(r);
        return value;
      }
      return r;
    }
    CasFreeTree(definite);
  } else {
    r = CasIntegrateSymbolic(node);
  }
  if (r->opcode == kOpIntegral && r->count == 4) {
    // The numeric back end would sum across a pole (an infinite bound
    // hides it from its own checks) and show a finite value.
    CasNode* divergent = DivergenceWithinPool(r);
    if (divergent != nullptr) {
      CasFreeTree(kept);
      CasFreeTree(numericValue);
      CasFreeTree(r);
      return divergent;
    }
  }
  if (r->opcode == kOpIntegral) {
    CasFreeTree(numericValue);
    if (r->count == 4) {
      CasNode* numeric = CasCopyTree(r);
      CasAppendOperand(numeric, DefaultTolerance());
      numeric->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
      CasNode* value = CasIntegrateNumeric(numeric);
      if (value->opcode != kOpIntegral && !IsCantSolve(value)) {
        CasFreeTree(kept);
        CasFreeTree(r);
        return value;
      }
      CasFreeTree(value);
    }
    if (kept != nullptr) {
      CasFreeTree(r);
      r = std::exchange(kept, nullptr);
    }
    return Final(r);
  }
  if (kept == nullptr) return r;
  // The answer shows only the digits that guaranteed bounds on the exact
  // value fix: approximated term by term in 13-digit steps it may be off in
  // its last digit, and much more where terms of both signs cancel. The
  // numeric value is no better (a kink or a short range leaves it good to
  // about 1E-6 only) and stands in only where the terms cancel and no
  // bounds can be had, as before. Bounds that fix no digit leave the
  // integral unevaluated: any value shown would be noise.
  bool known = false;
  bool padded = false;
  CasNode* sure = CasSureDigitsValue(r, &known, &padded);
  if (sure != nullptr || known) {
    CasFreeTree(r);
    if (sure == nullptr) {
      CasFreeTree(numericValue);
      return Final(kept);
    }
    if (numericValue == nullptr) numericValue = CasNumericDefaultValueBesideFewDigits(kept, sure);
    if (CasNumericShowsMoreDigits(sure, numericValue)) {
      CasFreeTree(kept);
      CasFreeTree(sure);
      return numericValue;
    }
    CasFreeTree(numericValue);
    // Digits padded with zeros would read as more than are sure: the
    // integral stays as it is, as where the bounds fix none.
    if (padded) {
      CasFreeTree(sure);
      return Final(kept);
    }
    CasFreeTree(kept);
    return sure;
  }
  if (numericValue != nullptr && CasExactAnswerLosesDigits(r)) {
    CasFreeTree(kept);
    CasFreeTree(r);
    return numericValue;
  }
  CasFreeTree(numericValue);
  // In Complex mode a real answer may be written with logarithms of
  // negative constants, which no real bounds reach: approximated, ten
  // digits cancelled (-31634000 for 1530011.2). Bounds on its real part
  // judge the approximation.
  bool hold = false;
  if (CasNode* proven = CasSureDigitsWhereStepsProvenOff(r, &hold)) {
    CasFreeTree(kept);
    CasFreeTree(r);
    return proven;
  }
  if (hold) {
    CasFreeTree(r);
    return Final(kept);
  }
  CasFreeTree(kept);
  // In degree mode, in the body of a with, seq or sum that puts a value in
  // for a name of the answer later, the answer stays exact, its angles held
  // in degrees, until then: approximated now, a 13-digit pi/180 inside
  // sin(pi*x/180) left the integral of cos up to 180 at 4.5E-11.
  if (CasHoldIndexedDegreeAngles() != 0 && CasTreeHasOpcode(r, kOpName) != 0) return CasHoldRadianAngles(r);
  return CasApproximate(r);
}

CasNode* CasIntegrateIn(CasNode* expression, const CasNode* variable) {
  CasNode* node = CasNewBinaryRaw(kOpIntegral, expression, CasCopyTree(variable));
  return CasIntegrate(node);
}
