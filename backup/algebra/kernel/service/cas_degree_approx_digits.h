#pragma once
// approx of a constant with sin, cos or tan of exact angles in degree mode,
// its terms cancelling, and the same constant in Decimal mode without
// approx: folded first, each function kept 13 digits and the difference
// their noise (approx(1-sin(8997/100)) showed 1.370777999998E-7 for
// 1.370778357723E-7). Radian mode's approx of exact angles shows the
// digits bounds on the exact form fix, but its Decimal mode and typed
// decimals took the steps too (1-sin(1.57)). Here the bounds are taken on
// the angles as typed, with whole quarter turns off exactly.
//
// Reads its argument only; the evaluation it makes is guarded, so an error
// is left to the usual road, which raises it again.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// For approx of such a constant (tree borrowed, not yet folded or scaled),
// in a decimal command in degree mode: the digits the bounds fix, a real
// leaf, where they prove the 13-digit steps off or fix all 13 digits and
// round them otherwise; where the long-double bounds fix fewer digits than
// the value shows, or none, the big-integer bounds' 13. Null where the
// usual road stands. *read (when given) is set where the constant was
// read as a whole, settled or not.
CasNode* DegreeApproxSureDigits(const CasNode* tree, bool* read = nullptr);

// The same for such a constant itself (borrowed), wherever a decimal
// command in degree mode works one out: Decimal mode approximates every
// value without approx, and the graph readouts ask for one value. Null
// where the usual road stands, or outside such a command.
CasNode* DegreeConstantSureDigits(const CasNode* constant, bool* read = nullptr);

// In a decimal command in radian mode (not Assistant), the same reading of
// each largest such constant in the tree (taken over), before its typed
// decimals are folded: 1-sin(1.57) showed its steps' 3.170682000286E-7 for
// 3.170681653798E-7. Relations, signum, arg, number parts and withs keep
// their own roads.
CasNode* RadianConstantsSureDigits(CasNode* tree);

// While one that is on lives, the two above decline: the parts of a
// constant read as a whole are left to the steps (read one by one, a
// quotient's divisor was rounded before the division, which rounded again).
class DegreeConstantParts {
 public:
  explicit DegreeConstantParts(bool on);
  ~DegreeConstantParts();
  DegreeConstantParts(const DegreeConstantParts&) = delete;
  DegreeConstantParts& operator=(const DegreeConstantParts&) = delete;

 private:
  bool on_;
};

}  // namespace cas
