#include "backup/algebra/functions/truth/cas_judge_relation.h"

#include <algorithm>
#include <vector>

#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/functions/trig/cas_trig_quarter_turns.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_exact_zero.h"
#include "backup/algebra/simplify/approx/cas_decimal_relation.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/calculus/solve/cas_solve_command.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

namespace {

CasNode* Left(const CasNode* node) { return node->u.links.first; }
CasNode* Right(const CasNode* node) { return node->u.links.cells->operand; }

CasNode* Decided(CasNode* judge, CasErrorCode code) { return CasTruthFrom(judge, code); }

// Zero in the judge's sense: an exact or real zero, or a real below 10^-14.
bool CountsAsZero(const CasNode* d) {
  if (CasIsZero(d)) return true;
  return d->opcode == kOpReal && CasRealIsTiny14(d->u.real) != 0;
}

bool HasConstant(const CasNode* tree) { return CasTreeHasOpcodePair(tree, kOpConst, kOpConstn) != 0; }

// The first name met in a pre-order walk, or null.
const CasNode* FirstName(const CasNode* tree) {
  if (tree->opcode == kOpName) return tree;
  if (CasIsLeaf(tree)) return nullptr;
  cas::RecursionGuard guard;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (const CasNode* name = FirstName(operand)) return name;
  return nullptr;
}

bool IsTrueLike(const CasNode* tree) {
  return CasIsTrueValue(tree) || CasErrorNodeHasCode(tree, kCasErrIdentity);
}

bool IsFalseLike(const CasNode* tree) {
  return CasIsFalseValue(tree) || CasErrorNodeHasCode(tree, kCasErrNoSolution);
}

// A one-element solution list a = a (every value) or a <> a (none).
bool IsSelfRelation(const CasNode* list, std::uint8_t opcode) {
  const CasNode* s = list->u.links.first;
  return s->opcode == opcode && s->count == 2 && CasTreesEqual(Left(s), Right(s)) != 0;
}

// Several solutions as one formula: {s1, s2, s3} gives (s2 op s1) op s3.
CasNode* JoinSolutions(CasNode* list, std::uint8_t op) {
  std::vector<CasNode*> solutions;
  while (list->count > 0) solutions.push_back(CasPopFirstOperand(list));
  CasFreeTree(list);
  CasNode* joined = CasNewBinaryRaw(op, solutions[1], solutions[0]);
  for (std::size_t k = 2; k < solutions.size(); ++k) joined = CasNewBinaryRaw(op, joined, solutions[k]);
  return joined;
}

// What the solver found, as a decision.
CasNode* SolverAnswer(CasNode* answer, std::uint8_t relation) {
  if (answer->opcode == kOpError || answer->opcode == kOpTrue || answer->opcode == kOpFalse) {
    if (CasErrorNodeHasCode(answer, kCasErrBreak)) return answer;
    if (IsFalseLike(answer)) return Decided(answer, kCasErrFalse);
    if (IsTrueLike(answer)) return Decided(answer, kCasErrTrue);
    if (CasIsUndefinedValue(answer)) return Decided(answer, kCasErrUndefined);
    return answer;
  }
  if (answer->opcode != kOpList || answer->count == 0) return answer;
  if (answer->count == 1) {
    if (IsSelfRelation(answer, kOpEqual)) return Decided(answer, kCasErrTrue);
    if (IsSelfRelation(answer, kOpNotEqual)) return Decided(answer, kCasErrFalse);
    return answer;
  }
  return JoinSolutions(answer, relation == kOpNotEqual ? kOpAnd : kOpOr);
}

// A relation the differences left open: solved for its first name (x when
// it holds none) without the numeric fallback, which could only guess.
CasNode* DecideBySolving(CasNode* judge) {
  const CasNode* e = judge->u.links.first;
  const std::uint8_t relation = e->opcode;
  const CasNode* name = FirstName(e);
  CasNode* variable = name != nullptr ? CasCopyTree(name) : CasNewNameX();
  judge->opcode = kOpSolve;
  CasAppendOperand(judge, variable);
  int numericAllowed = 0;
  return SolverAnswer(CasSolveCore(judge, &numericAllowed), relation);
}

// An equation or not-equal on names that get their values later (the body
// of seq or a with, a sum's index): solving it may say no value or every
// value holds, yet the values put in decide it exactly. Solving
// -5+k/10^3+2*ln(3)<>0 in a decimal command gathered the logs into an
// overflowing power and found no solution, so the sum of
// piecewise(...,1,2) at k = 0 took the 2 of a false relation. Such an
// answer is left undecided for the values to decide.
CasNode* DecideEqualityBySolving(CasNode* judge) {
  const bool waits = CasNamesAwaitValues() != 0 || CasHoldsSignIndex(judge->u.links.first) != 0;
  CasNode* decided = DecideBySolving(judge);
  if (!waits || (CasErrorNodeHasCode(decided, kCasErrTrue) == 0 && CasErrorNodeHasCode(decided, kCasErrFalse) == 0))
    return decided;
  return Decided(decided, kCasErrUndefined);
}

// A relation between real constants decided by the guaranteed bounds the
// relation handlers use, never by rounded approximations; one the bounds
// cannot decide is undefined, so that no reader takes it as a truth value.
bool IsBoundsValue(const CasNode* e) {
  return CasTreeHasOpcode(e, kOpName) == 0 && CasTreeHasOpcodeTriple(e, kOpError, kOpUndefined, kOpInfinity) == 0 &&
         CasContainsNonReal(e) == 0;
}

bool IsBoundsRelation(const CasNode* e) { return IsBoundsValue(Left(e)) && IsBoundsValue(Right(e)); }

// The sign of a constant (taken over) that is exactly a rational number:
// (e+pi)^3-(e^3+3e^2pi+3e*pi^2+pi^3)+10^-16 is 10^-16, nearer to 0 than
// the bounds reach. kCasSignUnknown for any other.
int ExpandedRationalSign(CasNode* d) {
  int sign = kCasSignUnknown;
  if (CasNode* value = CasExactRationalValue(d)) {
    sign = CasCompareWithZero(value);
    CasFreeTree(value);
  }
  CasFreeTree(d);
  return sign;
}

CasNode* DecideValue(CasNode* judge) {
  CasNode* e = judge->u.links.first;
  if (CasIsLogicalOp(e->opcode)) return CasUnwrap(judge);
  if (CasIsAssistMode()) {
    cas::ModeScope scope;
    scope.AssistMode(0);
    judge->u.links.first = CasEvaluate(e);
    e = judge->u.links.first;
  }
  if (CasIsFalseValue(e) || CasErrorNodeHasCode(e, kCasErrNoSolution)) return Decided(judge, kCasErrFalse);
  if (CasIsTrueValue(e) || CasErrorNodeHasCode(e, kCasErrIdentity)) return Decided(judge, kCasErrTrue);
  if (e->opcode == kOpError) {
    if (CasIsUndefinedValue(e)) return Decided(judge, kCasErrUndefined);
    return CasUnwrap(judge);
  }
  // The Undefined leaf is the same value as error 201: a stored Undefined
  // reads back as it.
  if (e->opcode == kOpUndefined) return Decided(judge, kCasErrUndefined);
  if (CasContainsNonReal(e)) return Decided(judge, kCasErrDomain);
  if ((e->flags & kCasFlagConstant) == 0) return CasUnwrap(judge);
  // A real constant is decided like the relation e <> 0, by guaranteed
  // bounds and the exact-zero test: a rounded value of a zero such as
  // (pi+1)^2-(pi^2+2pi+1) is noise, not a sign. Only what the bounds cannot
  // follow (cosh(1)-(e+1/e)/2) falls to its value below.
  if (IsBoundsValue(e)) {
    CasNode* zero = CasNewZero();
    int sign = kCasSignUnknown;
    {
      cas::RelationSideScope sides(true);
      sign = CasCompareByDifference(e, zero);
    }
    CasFreeTree(zero);
    if (sign == kCasSignUnknown) sign = ExpandedRationalSign(CasCopyTree(e));
    if (sign != kCasSignUnknown) return Decided(judge, sign == kCasSignZero ? kCasErrFalse : kCasErrTrue);
  }
  CasNode* value = CasIsExactConstantExpr(e) ? CasExpand(CasCopyTree(e)) : CasApproximate(CasCopyTree(e));
  CasErrorCode code = kCasErrUndefined;
  if (CountsAsZero(value)) {
    code = kCasErrFalse;
  } else {
    const int sign = CasCompareWithZero(value);
    if (sign == kCasSignPositive || sign == kCasSignNegative) code = kCasErrTrue;
  }
  CasFreeTree(value);
  return Decided(judge, code);
}

// l - r: exact where both sides are exact constants or the expanded
// difference is one, else from the approximations of the sides.
CasNode* SideDifference(const CasNode* relation) {
  CasNode* d = CasExpand(CasMakeDifference(CasCopyTree(Left(relation)), CasCopyTree(Right(relation))));
  if (CasIsExactConstantExpr(d)) return d;
  CasFreeTree(d);
  return CasMakeDifference(CasApproximate(CasCopyTree(Left(relation))),
                           CasApproximate(CasCopyTree(Right(relation))));
}

bool HoldsByCode(std::uint8_t opcode, int code) {
  switch (opcode) {
    case kOpEqual: return code == kCasSignZero;
    case kOpNotEqual: return code != kCasSignZero;
    case kOpLess: return code == kCasSignNegative;
    case kOpGreater: return code == kCasSignPositive;
    case kOpLessEqual: return code != kCasSignPositive;
    default: return code != kCasSignNegative;
  }
}

CasNode* DecideByBounds(CasNode* judge) {
  const CasNode* e = judge->u.links.first;
  int code = CasCompareReadBackSides(Left(e), Right(e));
  if (code == kCasSignUnknown)
    code = ExpandedRationalSign(CasMakeDifference(CasCopyTree(Left(e)), CasCopyTree(Right(e))));
  if (code == kCasSignUnknown) return Decided(judge, kCasErrUndefined);
  return Decided(judge, HoldsByCode(e->opcode, code) ? kCasErrTrue : kCasErrFalse);
}

// Sides whose names cancel: a relation between real constants after all
// (judge(x+ln(26)>x+3258096538021482045471/10^21) was solved for x, found
// to hold for every x and came out TRUE for a false relation).
bool NamesCancel(const CasNode* e) {
  if (CasContainsNonReal(Left(e)) != 0 || CasContainsNonReal(Right(e)) != 0) return false;
  CasNode* d = CasExpand(CasMakeDifference(CasCopyTree(Left(e)), CasCopyTree(Right(e))));
  const bool cancel = CasTreeHasOpcodeTriple(d, kOpName, kOpConst, kOpConstn) == 0 &&
                      CasTreeHasOpcodeTriple(d, kOpError, kOpUndefined, kOpInfinity) == 0 && CasIsNumericConstant(d) != 0;
  CasFreeTree(d);
  return cancel;
}

// Sides whose difference keeps a name: f(1/3) against f(1/3+10^-15), two
// applications of a function the calculator does not know, or sin(x+1/3)
// against sin(x+1/3+10^-15). Their approximations round the arguments to
// the same 13 digits, and a difference of 0 or a constant there is the
// rounding's, not the relation's.
bool NamesStay(const CasNode* e) {
  if (CasTreeHasOpcode(Left(e), kOpName) == 0 && CasTreeHasOpcode(Right(e), kOpName) == 0) return false;
  CasNode* d = CasExpand(CasMakeDifference(CasCopyTree(Left(e)), CasCopyTree(Right(e))));
  const bool stay = CasTreeHasOpcode(d, kOpName) != 0;
  CasFreeTree(d);
  return stay;
}

// The arguments of the calls in tree (owned) evaluated as the algebra
// does: a call of a function not stored comes back with them as written.
CasNode* CallArgumentsEvaluated(CasNode* tree) {
  if (CasIsLeaf(tree) || tree->count == 0 || tree->u.links.first == nullptr) return tree;
  cas::RecursionGuard guard;
  if (tree->opcode == kOpCall && tree->count == 2) {
    CasNode* arguments = tree->u.links.cells->operand;
    tree->u.links.cells->operand = CasEvalInAlgebraMode(arguments);
    CasFreeTree(arguments);
    return tree;
  }
  tree->u.links.first = CallArgumentsEvaluated(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = CallArgumentsEvaluated(cell->operand);
  return tree;
}

// A side with its typed decimals the exact fractions they are, evaluated
// as the algebra does: the Assistant display keeps 2/4 as written.
CasNode* ExactSide(const CasNode* side) {
  CasNode* exact = CallArgumentsEvaluated(CasRealsToRationals(CasCopyTree(side)));
  CasNode* value = CasEvalInAlgebraMode(exact);
  CasFreeTree(exact);
  return value;
}

// The sides are the same value: the same tree once typed decimals are the
// exact fractions they are (f(1/2), f(2/4) and f(0.5)), or a difference
// that simplifies to 0 exactly.
// Calls of one function on arguments that are the same values, each pair
// exactly (the Assistant keeps the fraction 2/4 beside 1/2).
bool SameCalls(const CasNode* a, const CasNode* b) {
  if (a->opcode != kOpCall || b->opcode != kOpCall || a->count != 2 || b->count != 2 ||
      CasTreesEqual(a->u.links.first, b->u.links.first) == 0)
    return false;
  const CasNode* p = a->u.links.cells->operand;
  const CasNode* q = b->u.links.cells->operand;
  if (p->count != q->count) return false;
  const auto ps = cas::OperandsOf(p);
  const auto qs = cas::OperandsOf(q);
  return std::equal(ps.begin(), ps.end(), qs.begin(),
                    [](const CasNode* u, const CasNode* v) { return CasDifferenceIsExactlyZero(u, v); });
}

bool SameValue(const CasNode* e) {
  CasNode* a = ExactSide(Left(e));
  CasNode* b = ExactSide(Right(e));
  const bool same = CasTreesEqual(a, b) != 0 || SameCalls(a, b) || CasDifferenceIsExactlyZero(a, b);
  CasFreeTree(a);
  CasFreeTree(b);
  return same;
}

// A relation whose names stay, decided on its sides as they are: where they
// are not the same value, left to the solver, as a relation on names is.
CasNode* DecideOnTypedNames(CasNode* judge) {
  CasNode* e = judge->u.links.first;
  if (e->opcode == kOpEqual || e->opcode == kOpNotEqual) return DecideEqualityBySolving(judge);
  if (CasContainsNonReal(Left(e)) || CasContainsNonReal(Right(e))) return Decided(judge, kCasErrUndefined);
  return DecideBySolving(judge);
}

// The sides of sin, cos and tan brought to quarter turns: the same value
// where shifts by whole quarter and half turns are all that tell them apart
// (cos(y+123.5) against -cos(y+303.5) in degrees). Otherwise, when the
// rewrite changed a side, the relation takes the rewritten sides, which the
// solver's trigonometric methods can work: unrewritten, cos(y+1)+cos(179-y)
// = 0 met a quadratic whose leading coefficient cos(179)+cos(1) is zero
// without being seen to be, and came out with no solution. The judge is
// taken and decided on those sides; null, the judge left as it was, when
// the rewrite changed nothing.
CasNode* DecideInQuarterTurns(CasNode* judge) {
  CasNode* e = judge->u.links.first;
  CasNode* a = CasTrigInQuarterTurns(CasCopyTree(Left(e)));
  CasNode* b = CasTrigInQuarterTurns(CasCopyTree(Right(e)));
  if (CasTreesEqual(a, Left(e)) != 0 && CasTreesEqual(b, Right(e)) != 0) {
    CasFreeTree(a);
    CasFreeTree(b);
    return nullptr;
  }
  a = CasEvaluate(a);
  b = CasEvaluate(b);
  if (CasTreesEqual(a, b) != 0 || CasDifferenceIsExactlyZero(a, b)) {
    CasFreeTree(a);
    CasFreeTree(b);
    return Decided(judge, HoldsByCode(e->opcode, kCasSignZero) ? kCasErrTrue : kCasErrFalse);
  }
  CasFreeTree(e->u.links.first);
  e->u.links.first = a;
  CasFreeTree(e->u.links.cells->operand);
  e->u.links.cells->operand = b;
  return DecideOnTypedNames(judge);
}

// The quarter-turn decision on a copy of the judge; null where it does not
// apply, changes nothing, fills the pool or ends in an error rather than a
// decision. The rewritten sides are not always the easier ones: cos(y+pi/5)
// against cos(y+pi/5+pi/2+1/1000) filled the pool in the solver, where the
// typed sides come out undefined. The copy is made under the mark, so a
// full pool gives back all the attempt took.
CasNode* DecidedInQuarterTurns(const CasNode* judge) {
  // Decimals have no exact turns to take, and a decimal command works the
  // rewritten sides out in 13 digits again. The Assistant keeps sides as
  // written.
  const CasNode* e = judge->u.links.first;
  if (CasTreeHasOpcodeTriple(e, kOpSin, kOpCos, kOpTan) == 0 || CasTreeHasOpcode(e, kOpReal) != 0 ||
      CasDecimalCommand() != 0 || CasIsApproxArith() != 0 || CasIsAssistMode() != 0)
    return nullptr;
  cas::PoolMark mark;
  CasNode* decided = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* copy = CasCopyTree(judge);
    decided = DecideInQuarterTurns(copy);
    if (decided == nullptr) CasFreeTree(copy);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk) {
    mark.ReleaseNewBlocks();
    return nullptr;
  }
  if (decided == nullptr || decided->opcode != kOpError || CasErrorNodeHasCode(decided, kCasErrTrue) != 0 ||
      CasErrorNodeHasCode(decided, kCasErrFalse) != 0 || CasErrorNodeHasCode(decided, kCasErrUndefined) != 0 ||
      CasErrorNodeHasCode(decided, kCasErrBreak) != 0)
    return decided;
  CasFreeTree(decided);
  return nullptr;
}

// A relation whose names stay: decided only where the sides are the same
// value, else left to the solver, as a relation on names is.
CasNode* DecideOnNames(CasNode* judge) {
  CasNode* e = judge->u.links.first;
  if (SameValue(e)) return Decided(judge, HoldsByCode(e->opcode, kCasSignZero) ? kCasErrTrue : kCasErrFalse);
  if (CasNode* decided = DecidedInQuarterTurns(judge)) {
    CasFreeTree(judge);
    return decided;
  }
  return DecideOnTypedNames(judge);
}

CasNode* DecideRelation(CasNode* judge) {
  const CasNode* e = judge->u.links.first;
  if (e->count != 2) CasRaiseError(kCasErrInternal);
  // A side holding Undefined has no value to compare: a stored Undefined
  // read back as the Undefined leaf was solved for x, found no solution,
  // and tan(90)->c made If c>5 take Else.
  if (CasTreeHasOpcode(e, kOpUndefined) != 0) return Decided(judge, kCasErrUndefined);
  {
    // The difference of the sides keeps its constants beside the reals.
    cas::RelationSideScope sides(true);
    if (IsBoundsRelation(e) || NamesCancel(e)) return DecideByBounds(judge);
  }
  const bool identical = CasTreesEqual(Left(e), Right(e)) != 0;
  // Names that get their values later (a seq's or a sum's index) are
  // decided as before, the values put in deciding them.
  const bool waits = CasNamesAwaitValues() != 0 || CasHoldsSignIndex(e) != 0;
  if (!identical && !waits && NamesStay(e)) return DecideOnNames(judge);
  CasNode* d = SideDifference(e);
  if (d->opcode == kOpError || (d->opcode == kOpInfinity && CasIsUnsignedInfinity(d))) {
    CasFreeTree(d);
    return Decided(judge, kCasErrUndefined);
  }
  const bool zero = CountsAsZero(d);
  const bool constant = (d->flags & kCasFlagConstant) != 0 && CasTreeHasOpcode(d, kOpName) == 0;
  int sign = kCasSignUnknown;
  if (zero) {
    sign = kCasSignZero;
  } else if (CasIsInequalityOp(e->opcode)) {
    sign = CasCompareWithZero(d);
  }
  CasFreeTree(d);
  switch (e->opcode) {
    case kOpEqual:
      if (identical || zero) return Decided(judge, kCasErrTrue);
      if (constant) return Decided(judge, kCasErrFalse);
      return DecideEqualityBySolving(judge);
    case kOpNotEqual:
      if (identical || zero) return Decided(judge, kCasErrFalse);
      if (constant) return Decided(judge, kCasErrTrue);
      return DecideEqualityBySolving(judge);
    default:
      break;
  }
  if (CasContainsNonReal(Left(e)) || CasContainsNonReal(Right(e))) return Decided(judge, kCasErrUndefined);
  if (sign == kCasSignUnknown) return DecideBySolving(judge);
  bool holds = false;
  switch (e->opcode) {
    case kOpLess: holds = sign == kCasSignNegative; break;
    case kOpGreater: holds = sign == kCasSignPositive; break;
    case kOpLessEqual: holds = sign != kCasSignPositive; break;
    default: holds = sign != kCasSignNegative; break;
  }
  return Decided(judge, holds ? kCasErrTrue : kCasErrFalse);
}

}  // namespace

CasNode* CasJudgeRelation(CasNode* judgeNode) {
  if (judgeNode == nullptr || judgeNode->opcode != kOpJudge || judgeNode->count != 1 ||
      judgeNode->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
  const CasNode* e = judgeNode->u.links.first;
  if (CasErrorNodeHasCode(e, kCasErrSyntax) || CasTreeHasOpcode(e, kOpString))
    return Decided(judgeNode, kCasErrArgumentType);
  if (HasConstant(e)) {
    if (!CasIsRelation(e) || e->count != 2) return Decided(judgeNode, kCasErrUndefined);
    if (CasTreesEqual(Left(e), Right(e)) == 0) return Decided(judgeNode, kCasErrUndefined);
    const bool inclusive = e->opcode == kOpEqual || e->opcode == kOpLessEqual || e->opcode == kOpGreaterEqual;
    return Decided(judgeNode, inclusive ? kCasErrTrue : kCasErrFalse);
  }
  // A pi-free angle of the degree pass is a radian one whose pi cancelled
  // (sin(195/pi) is sin(13/12)): between constants it is decided in radian
  // mode, as the relation handlers decide it, not read as degrees again.
  cas::ModeScope unit;
  if (CasReadsPiFreeAnglesInRadians(e) != 0) unit.AngleMode(1);
  if (CasTreeHasOpcodeTriple(e, kOpSinh, kOpCosh, kOpTanh) != 0) {
    // As powers of e, which the bounds and the exact-zero test follow:
    // cosh(2)-2cosh(1)^2+1 is 0, and its rounded value -2E-13 no sign.
    cas::ModeScope scope;
    scope.AssistMode(0);
    judgeNode->u.links.first = CasConstantHyperbolicToExp(judgeNode->u.links.first);
    e = judgeNode->u.links.first;
  }
  if (!CasIsRelation(e)) return DecideValue(judgeNode);
  return DecideRelation(judgeNode);
}

CasNode* CasJudgeCopyOf(const CasNode* tree) {
  return CasJudgeRelation(CasNewUnaryRaw(kOpJudge, CasCopyTree(tree)));
}
