#pragma once
// What a decimal command does with a relation between real constants: the
// sides' 13-digit values are shown only where they show the relation's
// truth. Close together they do not: (ln(19)-294443897916644045/10^17)>0
// holds but its decimal side came out -9.996448114E-13, and
// ln(3)-1.098612288668>0 (truly 1.1E-13) came out 0>0, which not, judge and
// If then read as false; pi>3.14159265358979, its pi a typed 13-digit
// value, showed 3.141592654>3.141592654. Such a relation that holds stands
// for the truth value its bounds proved; one the bounds cannot decide keeps
// its exact sides.
//
// Reads its argument only; approximating a side may raise as CasApproximate
// raises.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Sides whose names cancel (x+sqrt(2)>x+1.41421356237309) count as the
// relation of their difference to 0, but are never kSides.
enum class CasDecimalRelation {
  kOther,      // names that do not cancel, or a side that is no real constant
  kUndecided,  // the bounds cannot tell the sides apart: exact sides
  kRefuted,    // the bounds prove it false
  kSides,      // it holds and the decimal sides show it
  kTruth,      // it holds, and the decimal sides do not show it
};

// The case of relation; for kSides, *left and *right are the approximated
// sides (the caller takes them over), else null.
CasDecimalRelation CasDecimalRelationOf(const CasNode* relation, CasNode** left, CasNode** right);
// a against b (borrowed) as CasCompareByDifference compares them, but
// beside a stored value or ans read back (cas::StoredValueJudgeScope), the rounded
// decimal a command left: where the sides' values rounded once to 13 digits
// meet, or part by less than 10^-14, they are equal (kCasSignZero), and the
// bounds' finer sign, the rounding's own, is no proof that they differ:
// tan(15/4)->r, then r=tan(15/4), was refuted 1.8E-15 apart in degrees.
int CasCompareReadBackSides(const CasNode* a, const CasNode* b);

namespace cas {

// Marks, for its lifetime, a decimal command whose relations read back a
// stored value or ans that no with of the command gives a value (a with's
// typed value is a typed decimal, compared as its exact digits). Off when
// on is false. CasCompareReadBackSides applies its rule only inside one.
class StoredValueJudgeScope {
 public:
  explicit StoredValueJudgeScope(bool on);
  ~StoredValueJudgeScope();
  StoredValueJudgeScope(const StoredValueJudgeScope&) = delete;
  StoredValueJudgeScope& operator=(const StoredValueJudgeScope&) = delete;

 private:
  bool on_;
};

}  // namespace cas
// The kind alone, its sides given back.
CasDecimalRelation CasDecimalRelationKind(const CasNode* relation);

// A command's result in a decimal command: a relation of kTruth, alone or
// as an element of a list, becomes TRUE, before the result is stored or
// printed (printed to the display's digits and read back, its sides would
// be noise again); anything else is returned as it is. Takes over tree.
CasNode* CasDecimalRelationResult(CasNode* tree);
