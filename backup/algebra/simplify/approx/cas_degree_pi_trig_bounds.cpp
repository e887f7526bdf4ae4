/*
 * Evaluates sin, cos or tan of an angle tree by first reducing it to exact rational parts, then
 * handing those to the wide BCD trigonometry. Both entry points share one helper, whose flag
 * selects degree scaling and the matching reader. A failure at either stage comes back as false.
 */
#include "backup/algebra/simplify/approx/cas_degree_pi_trig_bounds.h"

#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/simplify/approx/cas_pi_rational_sum.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

// The angle (in degrees when scaled) as its exact parts; false when it is
// no such sum.
bool ExactAngle(const CasNode* angle, bool scaled, BcdPiSumExact* exact) {
  CasNode* value = nullptr;
  {
    // Decimal mode is off only for this block: a pi worked out to digits would leave no exact
    // multiple to read.
    cas::ModeScope exactly;
    exactly.DecimalCommand(0);
    CasNode* typed = CasRealsToRationals(CasCopyTree(angle));
    // In degree use, pi/180 times 12.345 becomes 2469/200 here.
    value = CasEvaluate(scaled ? CasScaleToDegrees(typed) : typed);
  }
  const bool read = scaled ? CasReadPiRationalValue(value, exact) : CasReadRadianAngleValue(value, exact);
  // The tree goes before the caller uses the parts, so they must not point into it.
  CasFreeTree(value);
  return read;
}

}  // namespace

bool CasDegreePiTrigValue(std::uint8_t opcode, const CasNode* angle, BcdWideValue* out) {
  if (angle == nullptr || (opcode != kOpSin && opcode != kOpCos && opcode != kOpTan)) return false;
  BcdPiSumExact exact;
  if (!ExactAngle(angle, true, &exact)) return false;
  // The opcode check above leaves only tangent for the last branch.
  const BcdDegreeFunction function = opcode == kOpSin   ? BcdDegreeFunction::kSin
                                     : opcode == kOpCos ? BcdDegreeFunction::kCos
                                                        : BcdDegreeFunction::kTan;
  return BcdDegreeTrigOfPiMultipleSumWide(function, exact, nullptr, 0, out) == kBcdDegreeDone;
}

bool CasRadianPiTrigValue(std::uint8_t opcode, const CasNode* angle, BcdWideValue* out) {
  if (angle == nullptr || (opcode != kOpSin && opcode != kOpCos && opcode != kOpTan)) return false;
  BcdPiSumExact exact;
  if (!ExactAngle(angle, false, &exact)) return false;
  const BcdPiSumFunction function = opcode == kOpSin   ? BcdPiSumFunction::kSin
                                    : opcode == kOpCos ? BcdPiSumFunction::kCos
                                                       : BcdPiSumFunction::kTan;
  // This routine reports success directly, while the degree one returns a status to compare.
  return BcdTrigOfPiMultipleSumWide(function, exact, nullptr, 0, out);
}
