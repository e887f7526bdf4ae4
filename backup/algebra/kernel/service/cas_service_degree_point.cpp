// Point evaluation and approximation in degree mode. Scaling a decimal
// angle by pi/180 before the function sees it rounds the product, so sin 180
// came out as a tiny number and tan 90 as a huge one. Here each sine, cosine
// and tangent whose argument comes out a finite real takes its value from
// the angle in degrees, reduced exactly by whole and quarter turns before
// the rest becomes radians; a tangent pole makes the whole value Undefined,
// as on a command line (a zero factor must not turn it into 0), except
// under a reciprocal power, where it is the zero of the shifted tangent
// that the reciprocal stands for (tan(90-u) is held as 1/tan(u)). Read as
// an answer's value, a pole is the unsigned infinity instead, as on the
// command line that showed the answer. The inverse
// functions of a real in their domain answer in degrees directly.
//
// The passes keep their state in one file-level record: the engine is
// single-threaded and not re-entrant.

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_degree_trig.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/service/cas_degree_approx_digits.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/service/cas_service_internal.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

// Named: unity builds put this file beside others with helpers of the same
// names.
namespace degree_point_detail {

// How the pass reduces an argument, and what it does with an angle that
// stays symbolic: evaluation scales it to radians for the evaluator; an
// approximation keeps it in degrees, so that the numeric copy holds its
// coefficients as typed and is read in degrees like the exact tree.
struct SettlePass {
  CasNode* (*reduce)(CasNode*) = CasEvaluate;
  bool scaleRest = true;
  // Reading an answer at its value: a pole is the unsigned infinity the
  // typed line gives there, so 1/(tan 90+1) reads 0 as the line showed.
  bool poleAsInfinity = false;
  bool pole = false;
};

SettlePass& Pass() {
  static SettlePass pass;
  return pass;
}

bool IsInverseTrig(std::uint8_t opcode) { return opcode == kOpAsin || opcode == kOpAcos || opcode == kOpAtan; }

bool DegreeFunctionOf(std::uint8_t opcode, BcdDegreeFunction* function) {
  switch (opcode) {
    case kOpSin: *function = BcdDegreeFunction::kSin; return true;
    case kOpCos: *function = BcdDegreeFunction::kCos; return true;
    case kOpTan: *function = BcdDegreeFunction::kTan; return true;
    default: return false;
  }
}

// The angle as a decimal real: a real leaf as it is; under approximate
// arithmetic (a point's value) also a whole number or fraction, which a
// constant term or a point at 0 leaves (tan 90 typed, sin(x+30) at 0).
// Scaled to radians there, it was rounded first: 0.4999999999999, and a
// large number for the pole. Exact work keeps its own road.
bool AngleValue(const CasNode* angle, BcdReal* value) {
  if (angle->opcode == kOpReal) {
    *value = angle->u.real;
    return true;
  }
  if (CasIsApproxArith() == 0 || CasIsRationalNumber(angle) == 0) return false;
  CasNode* approximated = CasApproximate(CasCopyTree(angle));
  const bool real = approximated->opcode == kOpReal && BcdKindOf(approximated->u.real) == BcdKind::Finite;
  if (real) *value = approximated->u.real;
  CasFreeTree(approximated);
  return real;
}

// The value of the function node at its real argument in degrees, or null
// when the argument is no finite real in range (the caller then scales as
// before).
CasNode* DegreeValue(const CasNode* node, BcdDegreeFunction function) {
  BcdReal value{};
  if (!AngleValue(node->u.links.first, &value)) return nullptr;
  const int status = BcdDegreeTrig(function, value);
  if (status == kBcdDegreePole) {
    if (Pass().poleAsInfinity) return CasNewUnsignedInfinity();
    Pass().pole = true;
    return cas::service::NewWord(kOpUndefined);
  }
  if (status != kBcdDegreeDone) return nullptr;
  return CasNewRealLeaf(value);
}

// An inverse function of a finite real, answered in degrees by the decimal
// routine: the engine's radian value times a 13-digit 180/pi left acos 0.5
// at 60.00000000004. Null when the argument is no such real or lies
// outside the function's domain (the caller then scales as before).
CasNode* InverseDegreeValue(CasNode* node) {
  node->u.links.first = Pass().reduce(node->u.links.first);
  const CasNode* argument = node->u.links.first;
  if (argument->opcode != kOpReal || BcdKindOf(argument->u.real) != BcdKind::Finite) return nullptr;
  BcdReal value = argument->u.real;
  const BcdStatus status = node->opcode == kOpAsin   ? BcdAsin(value, BcdDegrees)
                           : node->opcode == kOpAcos ? BcdAcos(value, BcdDegrees)
                                                     : BcdAtan(value, BcdDegrees);
  if (status != 0 || BcdKindOf(value) != BcdKind::Finite) return nullptr;
  return CasNewRealLeaf(value);
}

CasNode* SettleDegreeTrig(CasNode* tree);

// The exponent of a power as a decimal when it is a plain number; only its
// sign and wholeness are read, so an integer stands as -1 or 1.
bool ExponentValue(const CasNode* exponent, BcdReal* value) {
  if (exponent == nullptr) return false;
  if (exponent->opcode == kOpReal) {
    *value = exponent->u.real;
    return true;
  }
  if (exponent->opcode != kOpInteger || exponent->u.integer == nullptr) return false;
  BcdFromInt16(BigIsNegative(exponent->u.integer) ? -1 : 1, *value);
  return true;
}

// tan(u)^-n whose angle comes out an odd multiple of 90: a shifted tangent
// (tan(90-u) is held as 1/tan(u)) at its zero, so 0 rather than the pole
// of tan(u). The angle is tried on a copy, so that the node itself is
// settled once, as any other, when it is no such zero.
bool IsCotangentZero(const CasNode* power) {
  if (power->opcode != kOpPower || power->count != 2) return false;
  const CasNode* base = power->u.links.first;
  const CasOperandCell* cell = power->u.links.cells;
  // An answer's text holds 1/tan(u)^2 as (tan(u)^2)^-1, a whole power
  // inside the reciprocal.
  if (base != nullptr && base->opcode == kOpPower && base->count == 2 && base->u.links.cells != nullptr &&
      base->u.links.cells->operand->opcode == kOpInteger && base->u.links.cells->operand->u.integer != nullptr &&
      !BigIsNegative(base->u.links.cells->operand->u.integer) && CasIsSmallInt(base->u.links.cells->operand, 0) == 0)
    base = base->u.links.first;
  BcdReal exponent{};
  if (base == nullptr || base->opcode != kOpTan || base->count != 1 || base->u.links.first == nullptr ||
      cell == nullptr || !ExponentValue(cell->operand, &exponent)) {
    return false;
  }
  if (BcdKindOf(exponent) != BcdKind::Finite || !(BcdToDouble(exponent) < 0)) return false;
  const bool outerPole = Pass().pole;
  CasNode* angle = Pass().reduce(SettleDegreeTrig(CasCopyTree(base->u.links.first)));
  Pass().pole = outerPole;
  BcdReal value{};
  const bool zero = AngleValue(angle, &value) && BcdDegreeCotangentZero(value, exponent);
  CasFreeTree(angle);
  return zero;
}

// An element of a list or matrix holding a pole is Undefined by itself, as
// a typed {tan 90, 1} gives {Undefined, 1}; its neighbours keep their values.
CasNode* SettleElement(CasNode* element) {
  const bool outer = Pass().pole;
  Pass().pole = false;
  element = SettleDegreeTrig(element);
  const bool pole = Pass().pole;
  Pass().pole = outer;
  if (!pole) return element;
  CasFreeTree(element);
  return cas::service::NewWord(kOpUndefined);
}

CasNode* SettleDegreeTrig(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  if (tree->opcode == kOpList || tree->opcode == kOpMatrix) {
    CasMapOperands(&tree, SettleElement);
    return tree;
  }
  if (IsCotangentZero(tree)) {
    CasFreeTree(tree);
    return CasNewIntegerFromByte(0);
  }
  // approx of a constant whose terms cancel, as Main's line shows it (a
  // number table's value cell at 89.97 degrees is approx(1-sin(8997/100))).
  if (CasNode* sure = cas::DegreeApproxSureDigits(tree)) {
    CasFreeTree(tree);
    return sure;
  }
  CasMapOperands(&tree, SettleDegreeTrig);
  if (IsInverseTrig(tree->opcode)) {
    if (tree->count == 1 && tree->u.links.first != nullptr) {
      if (CasNode* value = InverseDegreeValue(tree); value != nullptr) {
        CasFreeTree(tree);
        return value;
      }
    }
    return Pass().scaleRest ? CasScaleToDegrees(tree) : tree;
  }
  BcdDegreeFunction function{};
  if (!DegreeFunctionOf(tree->opcode, &function) || tree->count != 1 || tree->u.links.first == nullptr) return tree;
  tree->u.links.first = Pass().reduce(tree->u.links.first);
  if (CasNode* value = DegreeValue(tree, function); value != nullptr) {
    CasFreeTree(tree);
    return value;
  }
  if (!Pass().scaleRest) return tree;
  tree->u.links.first = CasScaleToRadians(tree->u.links.first);
  CasUpdateConstFlag(tree);
  return tree;
}

// An angle of a tree with no name, worked out to a number: an approximation
// alone leaves 3*260 or a sum of reals as it is, and the function would
// then stay unsettled.
CasNode* WorkOutAngle(CasNode* angle) { return CasApproximate(CasEvaluate(angle)); }

}  // namespace degree_point_detail

namespace cas::service {

// One settling pass; a pole seen outside any list makes the whole tree
// Undefined.
CasNode* Settle(CasNode* tree, CasNode* (*reduce)(CasNode*), bool scaleRest, bool poleAsInfinity = false) {
  degree_point_detail::SettlePass& pass = degree_point_detail::Pass();
  const degree_point_detail::SettlePass outer = pass;
  pass = {reduce, scaleRest, poleAsInfinity, false};
  tree = degree_point_detail::SettleDegreeTrig(tree);
  const bool pole = pass.pole;
  pass = outer;
  if (!pole) return tree;
  CasFreeTree(tree);
  return NewWord(kOpUndefined);
}

bool IsUndefinedWord(const CasNode* tree) { return tree != nullptr && tree->opcode == kOpUndefined; }

CasNode* EvaluateInDegrees(CasNode* tree) {
  tree = Settle(tree, CasEvaluate, true);
  return IsUndefinedWord(tree) ? tree : CasEvaluate(tree);
}

// Approximated whole, a trig node whose angle only becomes a number then
// (sin(x-x+30)) is settled by the second pass.
CasNode* ApproximateInDegrees(CasNode* tree) {
  tree = Settle(tree, CasApproximate, false);
  if (IsUndefinedWord(tree)) return tree;
  return Settle(CasApproximate(tree), CasApproximate, false);
}

// Each function is settled at its worked-out angle in degrees, or has it
// scaled to radians, before the rest is evaluated, so every angle is
// converted once: a radian form such as sin(pi/18) is never read in degrees
// again. The answer read back must have the value its line showed, so a
// pole is the typed line's unsigned infinity, not an Undefined for the
// whole tree.
CasNode* ValueInDegrees(CasNode* tree) {
  tree = Settle(tree, degree_point_detail::WorkOutAngle, true, true);
  if (IsUndefinedWord(tree)) return tree;
  return CasApproximate(CasEvaluate(tree));
}

}  // namespace cas::service

CasNode* CasEvaluateInDegrees(CasNode* tree) { return cas::service::EvaluateInDegrees(tree); }
CasNode* CasApproximateInDegrees(CasNode* tree) { return cas::service::ApproximateInDegrees(tree); }
CasNode* CasValueInDegrees(CasNode* tree) { return cas::service::ValueInDegrees(tree); }
