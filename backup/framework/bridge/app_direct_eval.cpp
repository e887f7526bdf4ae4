// The direct numeric evaluator and its binding table.

#include "backup/framework/bridge/app_direct_eval.h"

#include <cstring>

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal_math/bcd_degree_trig.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/algebra/kernel/decimal_math/bcd_hyperbolic.h"
#include "backup/algebra/kernel/decimal_math/bcd_pow.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/shell/shell_break.h"

namespace {

// The first name byte is also the slot's state: '0' ends the table, 0 marks a free slot, and
// anything else is a bound name. The value counts only in a bound slot.
struct Binding {
  CasName name;
  BcdReal value;
};

// Starting with '0' in each slot makes lookups find nothing even before AppClearBindings is
// called.
Binding table[kAppBindingSlots] = {{{{'0'}}, {}}, {{{'0'}}, {}}, {{{'0'}}, {}}};

// Errors travel as ordinary return values here, so a caller has to test each operand before
// computing with it.
BcdReal ErrorValue(std::uint16_t code) {
  BcdReal x{};
  BcdMakeError(code, x);
  return x;
}

bool HasError(const BcdReal& x) { return BcdErrorCode(x) != 0; }

// The first operand is held apart from the cell chain: index 1 is the chain's head and index 2 the
// cell after it. A missing operand gives null, which AppDirectEvaluate turns into error value 4.
// The node must not be a leaf.
const CasNode* Operand(const CasNode* node, int i) {
  if (i == 0) return node->u.links.first;
  const CasOperandCell* cell = node->u.links.cells;
  for (int k = 1; k < i && cell != nullptr; ++k) cell = cell->next;
  return cell != nullptr ? cell->operand : nullptr;
}

// Adds up the magnitude bytes, lowest first, each times a power of 256. For 1000 the bytes are 232
// and 3: 232*1 + 3*256 = 1000. The sign is applied at the end.
BcdReal IntegerValue(const CasNode* leaf) {
  if (ShellPollBreak() != 0) return ErrorValue(1);
  const BigInt* big = leaf->u.integer;
  if (big == nullptr) return ErrorValue(4);
  const std::uint8_t* m = BigMagnitude(big);
  const int length = BigLength(big);
  BcdReal acc{};
  BcdReal weight{};
  BcdReal base{};
  BcdFromInt16(0, acc);
  BcdFromInt16(1, weight);
  BcdFromInt16(256, base);
  for (int i = 0; i < length; ++i) {
    BcdReal term{};
    BcdFromInt16(m[i], term);
    if (BcdMul(term, weight) != 0 || BcdAdd(acc, term) != 0 || HasError(acc)) return ErrorValue(4);
    // The weight grows only when another byte follows, so a number that fits is not refused
    // because of a power it never uses.
    if (i + 1 < length && (BcdMul(weight, base) != 0 || HasError(weight))) return ErrorValue(4);
  }
  return BigIsNegative(big) ? CasRealNegate(acc) : acc;
}

using Unary = BcdStatus (*)(BcdReal&);
using Binary = BcdStatus (*)(BcdReal&, const BcdReal&);

// An operand's error is returned unchanged. The routine works in place, so its own error or
// undefined result is already in v and the status need not be read.
BcdReal ApplyUnary(const CasNode* node, Unary op) {
  BcdReal v = AppDirectEvaluate(Operand(node, 0));
  if (!HasError(v)) op(v);
  return v;
}

// The angle unit is read at each call, so the same tree can give another value after the mode
// changes.
BcdReal ApplyTrig(const CasNode* node, BcdStatus (*op)(BcdReal&, std::uint16_t)) {
  BcdReal v = AppDirectEvaluate(Operand(node, 0));
  if (!HasError(v)) op(v, static_cast<std::uint16_t>(CasGetAngleMode()));
  return v;
}

// sin, cos and tan. In degrees the angle is reduced exactly first, so sin
// 180 is 0 and tan 90 undefined, as the engine answers, instead of the
// residue of a binary pi/180.
BcdReal ApplyCircular(const CasNode* node, BcdDegreeFunction function, BcdStatus (*op)(BcdReal&, std::uint16_t)) {
  BcdReal v = AppDirectEvaluate(Operand(node, 0));
  if (HasError(v)) return v;
  const int unit = CasGetAngleMode();
  if (unit == 0) {
    // The reduction works on a copy. When it reports neither a value nor a pole, the general
    // routine below still needs the original angle.
    BcdReal reduced = v;
    const int outcome = BcdDegreeTrig(function, reduced);
    if (outcome == kBcdDegreeDone) return reduced;
    if (outcome == kBcdDegreePole) {
      BcdMakeUndefined(v);
      return v;
    }
  }
  op(v, static_cast<std::uint16_t>(unit));
  return v;
}

// The sign of zero is undefined, as the engine has it.
BcdStatus SignumOfNonZero(BcdReal& x) {
  if (BcdKindOf(x) == BcdKind::Finite && BcdToDouble(x) == 0.0) {
    BcdMakeUndefined(x);
    return 0;
  }
  return BcdSignum(x);
}

// Both operands are evaluated before either is tested; if both fail, the left one's error is
// returned.
BcdReal ApplyBinary(const CasNode* node, Binary op) {
  BcdReal a = AppDirectEvaluate(Operand(node, 0));
  const BcdReal b = AppDirectEvaluate(Operand(node, 1));
  if (HasError(a)) return a;
  if (HasError(b)) return b;
  op(a, b);
  return a;
}

BcdReal Zero() {
  BcdReal zero{};
  BcdFromInt16(0, zero);
  return zero;
}

// The angle u of a node tan(u) in degree mode, when u has a value.
bool DegreeTangentAngle(const CasNode* node, BcdReal* angle) {
  // Also false when the angle itself fails. The caller then takes the ordinary path, which meets
  // the same failure and reports it.
  if (node == nullptr || node->opcode != kOpTan || node->count != 1 || CasGetAngleMode() != 0) return false;
  *angle = AppDirectEvaluate(Operand(node, 0));
  return !HasError(*angle);
}

// A shifted tangent is held as a reciprocal (tan(90-u) as 1/tan(u)), so
// tan(u)^-n and a/tan(u) at a pole of tan(u) are its zero: 0, as the
// unrewritten tangent gives, not Undefined.
BcdReal ApplyPower(const CasNode* node) {
  // Has to come before the ordinary power, which would evaluate the tangent first. For tan(90)^-1
  // the angle is 90 and the exponent -1, so the answer is 0 although tan(90) is undefined.
  BcdReal angle{};
  if (DegreeTangentAngle(Operand(node, 0), &angle)) {
    const BcdReal exponent = AppDirectEvaluate(Operand(node, 1));
    if (!HasError(exponent) && BcdDegreeCotangentZero(angle, exponent)) return Zero();
  }
  return ApplyBinary(node, BcdPow);
}

BcdReal ApplyDivide(const CasNode* node) {
  BcdReal angle{};
  BcdReal minusOne{};
  BcdFromInt16(-1, minusOne);
  // Dividing by tan(u) is tested as tan(u)^-1, hence the exponent -1: 5/tan(90) gives 0.
  if (DegreeTangentAngle(Operand(node, 1), &angle) && BcdDegreeCotangentZero(angle, minusOne)) {
    const BcdReal numerator = AppDirectEvaluate(Operand(node, 0));
    // Zero holds only for a finite numerator. An error is passed on, and an infinite numerator
    // against this zero is undefined.
    if (HasError(numerator) || BcdKindOf(numerator) == BcdKind::Finite) {
      return HasError(numerator) ? numerator : Zero();
    }
    BcdReal undefined{};
    BcdMakeUndefined(undefined);
    return undefined;
  }
  return ApplyBinary(node, BcdDiv);
}

// Folds the operands from left to right: 2+3+4 goes 2, 5, 9. The loop stops as soon as the running
// value is an error, and that error is returned.
BcdReal ApplyNary(const CasNode* node, Binary op) {
  if (ShellPollBreak() != 0) return ErrorValue(1);
  // No empty sums or products reach here from answers; treat one as unknown.
  if (node->count == 0) return ErrorValue(4);
  BcdReal acc = AppDirectEvaluate(node->u.links.first);
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr && !HasError(acc); cell = cell->next) {
    const BcdReal v = AppDirectEvaluate(cell->operand);
    if (HasError(v)) return v;
    op(acc, v);
  }
  return acc;
}

BcdStatus Subtract(BcdReal& a, const BcdReal& b) { return BcdSub(a, b); }

}  // namespace

// Only the first name bytes change; old values stay but cannot be reached. Each slot is marked, so
// binding slot 0 later does not bring an old name in slot 1 back.
void AppClearBindings() {
  for (Binding& b : table) b.name.bytes[0] = '0';
}

// After a clear, fill the slots from 0 upward. With slot 1 bound and slot 0 still '0', the lookup
// stops at slot 0 and misses the name. A name that itself starts with '0' would end the table too.
void AppBindSlot(int slot, const char* name, const BcdReal& value) {
  if (slot < 0 || slot >= kAppBindingSlots) return;
  Binding& b = table[slot];
  if (name == nullptr || name[0] == '\0') {
    b.name.bytes[0] = '\0';
    return;
  }
  // Zeroed first so that no bytes of a longer earlier name remain. A name of 8 bytes fills the
  // field and has no terminator.
  std::memset(b.name.bytes, 0, sizeof b.name.bytes);
  for (std::size_t i = 0; i < sizeof b.name.bytes && name[i] != '\0'; ++i) b.name.bytes[i] = name[i];
  b.value = value;
}

// The slot is marked free rather than as the end, so names in later slots can still be found.
void AppUnbindSlot(int slot) {
  if (slot >= 0 && slot < kAppBindingSlots) table[slot].name.bytes[0] = '\0';
}

// If two slots hold the same name, the lower one wins.
int AppLookupBinding(const CasName& name, BcdReal* value) {
  for (const Binding& b : table) {
    if (b.name.bytes[0] == '0') return 0;
    if (b.name.bytes[0] == '\0') continue;
    bool same = true;
    for (std::size_t i = 0; i < sizeof name.bytes; ++i) {
      if (b.name.bytes[i] != name.bytes[i]) {
        same = false;
        break;
      }
      // Both names end here, so the bytes after the terminator do not matter.
      if (name.bytes[i] == '\0') break;
    }
    if (same) {
      if (value != nullptr) *value = b.value;
      return 1;
    }
  }
  return 0;
}

// Recurses through the Apply helpers, and the break is polled at every node so that a large tree
// can be stopped. With x bound to 3, 2*x+1 evaluates the product to 6 and then the sum to 7.
BcdReal AppDirectEvaluate(const CasNode* tree) {
  if (ShellPollBreak() != 0) return ErrorValue(1);
  if (tree == nullptr || tree->opcode == 0 || tree->opcode > kOpFrac) return ErrorValue(4);
  switch (tree->opcode) {
    case kOpInteger: return IntegerValue(tree);
    case kOpReal: return tree->u.real;
    case kOpName: {
      BcdReal v{};
      // An unbound name gives error 4, the same as an unsupported operator.
      return AppLookupBinding(tree->u.name, &v) != 0 ? v : ErrorValue(4);
    }
    case kOpPi:
    case kOpE: {
      // The constant's decimal value is read from the node's first operand; without a real leaf
      // there, the result is error 4.
      const CasNode* value = tree->count > 0 ? tree->u.links.first : nullptr;
      return value != nullptr && value->opcode == kOpReal ? value->u.real : ErrorValue(4);
    }
    case kOpFraction: return ApplyBinary(tree, BcdDiv);
    case kOpDivide: return ApplyDivide(tree);
    case kOpSubtract: return ApplyBinary(tree, Subtract);
    case kOpPower: return ApplyPower(tree);
    case kOpProduct:
    case kOpInertTimes: return ApplyNary(tree, BcdMul);
    case kOpSum: return ApplyNary(tree, BcdAdd);
    case kOpSignum: return ApplyUnary(tree, SignumOfNonZero);
    case kOpAbs: return ApplyUnary(tree, BcdAbs);
    case kOpExp: return ApplyUnary(tree, BcdExp);
    case kOpLn: return ApplyUnary(tree, BcdLn);
    case kOpLog: return ApplyUnary(tree, BcdLog10);
    case kOpSin: return ApplyCircular(tree, BcdDegreeFunction::kSin, BcdSin);
    case kOpCos: return ApplyCircular(tree, BcdDegreeFunction::kCos, BcdCos);
    case kOpTan: return ApplyCircular(tree, BcdDegreeFunction::kTan, BcdTan);
    case kOpAsin: return ApplyTrig(tree, BcdAsin);
    case kOpAcos: return ApplyTrig(tree, BcdAcos);
    case kOpAtan: return ApplyTrig(tree, BcdAtan);
    case kOpSinh: return ApplyUnary(tree, BcdSinh);
    case kOpCosh: return ApplyUnary(tree, BcdCosh);
    case kOpTanh: return ApplyUnary(tree, BcdTanh);
    case kOpAsinh: return ApplyUnary(tree, BcdAsinh);
    case kOpAcosh: return ApplyUnary(tree, BcdAcosh);
    case kOpAtanh: return ApplyUnary(tree, BcdAtanh);
    case kOpNegate: return ApplyUnary(tree, BcdNegate);
    case kOpDisplay123: return ApplyUnary(tree, BcdReciprocal);
    case kOpSqrt: return ApplyUnary(tree, BcdSqrt);
    case kOpInt: return ApplyUnary(tree, BcdIntPart);
    case kOpFrac: return ApplyUnary(tree, BcdFracPart);
    // Opcodes inside the accepted range but without a case end here, so the caller can turn to the
    // engine.
    default: return ErrorValue(4);
  }
}
