#pragma once
// A constant with i in it in a Complex decimal command, read whole by the
// complex-constant reader: each part rounded once from bounds on its exact
// pieces. Worked out operand by operand in 13-digit steps, (a + b i)
// e^(q pi i) rounded the sum and the turn and then their product, and a
// root of a + b i came out of rounded logarithms; both were off by units
// in the last digits.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// True, *slot replaced by the value, for a node not yet evaluated that is
// free of names, typed reals, lists and angles and whose sums, products,
// quotients, powers and roots the reader takes; false, with nothing
// changed, for any other node or where the bounds fix no 13 digits (the
// operand walk then stands).
bool SettleComplexConstant(CasNode** slot);

// True, *slot replaced by the value, for abs, arg or signum of a complex
// constant that SettleComplexConstant would take (a rational a + b i is
// left to the operand walk, which keeps it exact), or ln of any complex
// constant it reads (the walk takes ln of a + b i in 13-digit steps), read
// whole: worked out
// from the parts rounded first, abs(sqrt(4-3i)) came out 2.236067977499
// for 2.2360679775. False, with nothing changed, for any other node.
bool SettleModulusOrAngle(CasNode** slot);

// True, *slot replaced by the value, for ln or log of a rational to a
// complex power of rational parts (kept exact by the number arithmetic),
// read whole from its exact logarithm: the power settled first left a
// rounded value whose logarithm showed a real part of 7.8E-15 where it is
// 0 (log(10^(2i))). False, with nothing changed, for any other node.
bool SettleLogOfComplexPower(CasNode** slot);

// True, *slot replaced by the value, for sin, cos or tan of a complex
// constant angle (in degrees or radians) that SettleComplexConstant would
// take: each part rounded once where the bounds fix it. Worked out in
// 13-digit steps, sin x cosh y and cos x sinh y were rounded apiece and a
// part that is 0 (tan(pi + pi i)) showed noise. False, with nothing
// changed, for any other node.
bool SettleComplexTrig(CasNode** slot);

// True, *slot replaced by the value, for a constant that is the answer
// (or held by a list, approx or a store) and holds sin, cos, tan, sinh,
// cosh, tanh, ln, abs, arg or signum of a complex value below it (or is
// sinh, cosh or tanh of one), read whole: each part rounded once from
// bounds on the exact pieces (angles in degrees turned into radians
// exactly). Worked out step by step, each step rounded to 13 digits:
// 2 sin(pi + pi i), sin(-i)/3 and abs(sin(z)) in degrees lost their last
// digits, and sinh(-pi + pi i) showed an imaginary part of -2.4E-12 for 0.
// False, with nothing changed, for any other node, for one a later step
// works on, or where the bounds fix no 13 digits (the steps then stand,
// the functions below left to them as well).
bool SettleComplexExpression(CasNode** slot);

// The same reading of a typed tree (borrowed) before the degree pass, its
// angles in degrees as typed: the value, or null where it is not taken.
// There sin, cos and tan of an angle of numbers are folded one by one
// before the steps work on them (2 sin(i) in degrees a unit off).
CasNode* TypedComplexExpressionValue(const CasNode* tree);

// The value of sin, cos or tan (opcode) of such a complex constant angle
// (borrowed), in degrees or radians, each part rounded once to 13 digits;
// null where it is not taken.
CasNode* ComplexTrigValue(std::uint8_t opcode, const CasNode* angle, bool degrees);

// While held, the root that is the base of a whole power the reader did
// not take is left to the usual road, which takes the power back to a
// power of the radicand ((z^(1/6))^18 is z^3); the root rounded first was
// rounded again by the power, and a part that is 0 came out as noise.
class WholePowerBaseScope {
 public:
  explicit WholePowerBaseScope(const CasNode* power);
  ~WholePowerBaseScope();
  WholePowerBaseScope(const WholePowerBaseScope&) = delete;
  WholePowerBaseScope& operator=(const WholePowerBaseScope&) = delete;

 private:
  const CasNode* saved_;
};

// Marks, for its lifetime, the operands being evaluated as the operands of
// a node that works a new value out of theirs (abs, arg, ln, a sum, a
// power...), or clears that mark for the operands of one that only holds
// them (a list, approx, a store). A value rounded to 13 digits per part
// made an outer function worked out from those parts lose its last digit
// (abs(sqrt(-i)) came out 0.9999999999999): there the operand walk keeps
// its guard digits, and only the answer itself is settled.
class SettleOperandScope {
 public:
  explicit SettleOperandScope(const CasNode* parent);
  ~SettleOperandScope();
  SettleOperandScope(const SettleOperandScope&) = delete;
  SettleOperandScope& operator=(const SettleOperandScope&) = delete;

 private:
  bool saved_;
  bool savedWalk_;
};

// The same mark for the operands the decimal walk evaluates itself, heeded
// only by the functions read whole (sin, cos, tan, ln, abs, arg, signum):
// their value is rounded to 13 digits per part, so worked on further it
// was rounded twice (sin(-i)/3 came out one unit off). There the walk
// keeps its guard digits, and only the answer itself is read whole.
class WalkOperandScope {
 public:
  explicit WalkOperandScope(const CasNode* parent);
  ~WalkOperandScope();
  WalkOperandScope(const WalkOperandScope&) = delete;
  WalkOperandScope& operator=(const WalkOperandScope&) = delete;

 private:
  bool saved_;
};

}  // namespace cas
