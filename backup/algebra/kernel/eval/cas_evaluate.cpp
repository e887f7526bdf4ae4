// The evaluator's walk, re-evaluation of marked paths, the break poll and
// the service-call marker.

#include "backup/algebra/kernel/eval/cas_evaluate.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/calculus/limits/cas_limit.h"
#include "backup/algebra/calculus/solve/cas_solve_domain.h"
#include "backup/algebra/functions/complex/cas_re_im.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/functions/truth/cas_truth_commands.h"
#include "backup/algebra/kernel/eval/cas_complex_constant_settle.h"
#include "backup/algebra/kernel/eval/cas_decimal_operands.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_solution_angles.h"
#include "backup/algebra/kernel/eval/cas_dispatch_table.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/eval/cas_typed_abs.h"
#include "backup/algebra/kernel/eval/cas_approx_named_form.h"
#include "backup/algebra/kernel/eval/cas_exact_number_part_terms.h"
#include "backup/algebra/kernel/eval/cas_typed_index_terms.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"
#include "backup/algebra/simplify/approx/cas_solution_digits.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/approx/cas_decimal_relation.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/kernel/eval/cas_with_limit_values.h"
#include "backup/algebra/kernel/eval/cas_with_sign_bounds.h"
#include "backup/algebra/kernel/eval/cas_with_undefined.h"
#include "backup/algebra/simplify/operators/cas_root_reading.h"
#include "backup/algebra/simplify/operators/cas_simple_rationals.h"
#include "backup/algebra/simplify/sets/cas_error_search.h"

namespace {

bool IsFinal(const CasNode* node) { return (node->flags & kCasFlagFinal) != 0; }
void ClearReevaluate(CasNode* node) { node->flags &= static_cast<std::uint8_t>(~kCasFlagReevaluate); }
bool Marked(const CasNode* node) { return (node->flags & kCasFlagReevaluate) != 0; }

// A handler of the symbol evaluation, through the table so that a missing
// one is reported by name.
CasNode* CallSymbolHandler(CasNode* node) { return cas::CallHandler(cas::HandlerFor(node->opcode), node); }

// Marks, for its lifetime, the operands of seq, a sum, a product, an
// integral or a with as an indexed body (see CasHoldIndexedDegreeAngles):
// the with puts its value in after its body is evaluated. In the bodies of
// seq, a with, a sum and a product a piecewise waits for those values
// (cas::ValueBodyScope).
class IndexedBody {
 public:
  explicit IndexedBody(const CasNode* node)
      : on_(node->opcode == kOpSeq || node->opcode == kOpSumSign || node->opcode == kOpProductSign ||
            node->opcode == kOpIntegral || node->opcode == kOpWith),
        values_(node) {
    if (on_) ++cas::TheEngine().indexedBodyDepth;
  }
  ~IndexedBody() {
    if (on_) --cas::TheEngine().indexedBodyDepth;
  }
  IndexedBody(const IndexedBody&) = delete;
  IndexedBody& operator=(const IndexedBody&) = delete;

 private:
  bool on_;
  cas::ValueBodyScope values_;
};

// Keeps the index of a seq, a sum or a product protected, for its lifetime,
// while that node is worked out again. The protection the parser wrapped
// around its body was spent on the first evaluation; without it the index
// read as the value stored under its name (after 3->k, the sum over k of
// piecewise(k>j,1,0) at j = 1 was the same 3 at every k).
class BoundIndex {
 public:
  // The name is copied: the node is freed when it is dispatched.
  explicit BoundIndex(const CasNode* node) {
    const CasNode* index = IndexOf(node);
    if (index == nullptr) return;
    if (CasNode* refusal = CasProtectName(index)) {
      CasFreeTree(refusal);
      return;
    }
    index_ = CasCopyTree(index);
  }
  ~BoundIndex() {
    if (index_ == nullptr) return;
    CasUnprotectName(index_);
    CasFreeTree(index_);
  }
  BoundIndex(const BoundIndex&) = delete;
  BoundIndex& operator=(const BoundIndex&) = delete;

 private:
  static const CasNode* IndexOf(const CasNode* node) {
    if (node->opcode != kOpSeq && node->opcode != kOpSumSign && node->opcode != kOpProductSign) return nullptr;
    if (CasIsLeaf(node) || node->count < 2 || node->u.links.cells == nullptr) return nullptr;
    const CasNode* index = node->u.links.cells->operand;
    return index != nullptr && index->opcode == kOpName ? index : nullptr;
  }
  CasNode* index_ = nullptr;
};

// Re-dispatches the marked nodes below *slot and their ancestors; true when
// *slot was dispatched again (so its parent must be too).
bool ReevaluateMarked(CasNode** slot);

// sin, cos or tan of a held degree angle in a decimal command: the angle
// inside the hold is evaluated again and the function settled in degrees;
// dispatched as it is, the hold would multiply out to a rounded radian
// angle (tan(k*90.) of seq at k = 1 a large number, not Undefined).
bool IsHeldDegreeTrig(const CasNode* node) {
  return (node->opcode == kOpSin || node->opcode == kOpCos || node->opcode == kOpTan) && node->count == 1 &&
         CasDecimalCommand() != 0 && CasGetAngleMode() == 0 && CasHeldDegreeAngle(node->u.links.first) != nullptr;
}

bool HasMark(const CasNode* node) {
  if (node == nullptr) return false;
  if (Marked(node)) return true;
  if (CasIsLeaf(node)) return false;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (HasMark(operand)) return true;
  return false;
}

bool ReevaluateHeldDegreeTrig(CasNode** slot) {
  // A sum of multiples of pi and typed reals, once the index is in, is taken
  // wide as the typed line takes it: its angle rounded to 13 digits first,
  // seq(tan(j*pi+(90-25.13274123)),j,8,8) was wrong from the third digit.
  if (HasMark(*slot) && cas::SettleDegreePiSumTrig(slot)) {
    *slot = CasDispatch(*slot);
    return true;
  }
  CasNode* node = *slot;
  CasNode* hold = node->u.links.first;
  CasNode** angle = &hold->u.links.cells->operand;
  const bool marked = ReevaluateMarked(angle) || Marked(node) || Marked(hold);
  if (CasFindRealError(*angle) != kCasOk) {
    CasNode* failure = CasCopyTree(*angle);
    CasFreeTree(node);
    *slot = failure;
    return false;
  }
  if (!marked) return false;
  *slot = CasDispatch(cas::SettleHeldDegreeTrig(node));
  return true;
}

// A value put in (the index of seq, a sum or a product) turns pi/2*k-0.1 into
// a sum of a multiple of pi and a typed real: in a decimal command in
// radians it is read as the typed line reads it, with a wide pi rounded
// once, and sin, cos and tan of it likewise. Dispatched as it was, the sum
// took a 13-digit pi and seq(k*pi/2-1.5707963,k,1,1) kept four digits.
CasNode* RadianPiSumToRead(CasNode* node) {
  if (CasDecimalCommand() == 0 || CasIsAssistMode() != 0) return nullptr;
  // In degrees the sum alone, unit-free, reads the same (seq(j*pi-25.13274123)
  // kept five digits); sin, cos and tan there hold their angle in degrees.
  if (CasGetAngleMode() == 0 && (node->opcode == kOpSin || node->opcode == kOpCos || node->opcode == kOpTan))
    return nullptr;
  return cas::RadianPiSumOf(node);
}

bool ReevaluateMarked(CasNode** slot) {
  CasNode* node = *slot;
  if (node == nullptr) return false;
  cas::RecursionGuard guard;
  if (IsHeldDegreeTrig(node)) return ReevaluateHeldDegreeTrig(slot);
  bool marked = Marked(node);
  // The sum's terms are settled first, the rest by the walk.
  CasNode* sum = RadianPiSumToRead(node);
  const bool piSum = sum != nullptr;
  CasNode* visited = piSum ? sum : node;
  marked = marked || Marked(visited);
  const BoundIndex index(visited);
  if (!CasIsLeaf(visited) && visited->u.links.first != nullptr) {
    // A sign or seq still held because its mod met an outer index as a
    // name: that index has its value now, the inner one has not, and mod
    // must not take it for an integer (the sum of mod(k,j) at j = 2 became
    // the sum of k), as the first evaluation did not.
    cas::RealNamesScope realNames(CasWithGivesModulusValues(visited) != 0 ||
                                  CasIndexGivesModulusValues(visited) != 0);
    // So a piecewise on an inner index waits for that index's values as on
    // the first evaluation: decided on it as a bare name, every term took
    // its false branch (the sum of piecewise(k>j,1,0) at j = 2 was 0).
    IndexedBody body(visited);
    auto visit = [&](CasNode** operandSlot) {
      if (ReevaluateMarked(operandSlot)) marked = true;
      if (CasFindRealError(*operandSlot) != kCasOk) {
        CasNode* failure = CasCopyTree(*operandSlot);
        CasFreeTree(node);
        *slot = failure;
        return false;
      }
      return true;
    };
    if (!visit(&visited->u.links.first)) return false;
    for (CasOperandCell* cell = visited->u.links.cells; cell != nullptr; cell = cell->next)
      if (!visit(&cell->operand)) return false;
  }
  if (!marked) return false;
  if (piSum) {
    cas::EvaluateDecimalOperands(slot);
    *slot = CasDispatch(*slot);
    return true;
  }
  *slot = CasDispatch(node);
  return true;
}

// Whether the operands of node are judged as a relation's sides are (see
// cas::RelationSideScope): signum(sqrt(2)-1.41421356237309) folded to one
// decimal first took the sign of that rounding (-8.99E-14; truly
// +5.05E-15). So is the operand of tan^-1, whose rule for a reciprocal
// turns on its sign: tan^-1(1/(sqrt(2)-1.41421356237309)) came out -pi/2.
bool JudgedBySign(const CasNode* node) {
  return CasIsRelation(node) != 0 ||
         ((node->opcode == kOpSignum || node->opcode == kOpArg || node->opcode == kOpAtan) && node->count == 1);
}

bool SideHoldsReal(const CasNode* side) { return !CasIsLeaf(side) && CasTreeHasOpcode(side, kOpReal) != 0; }

bool HoldsName(const CasNode* side) {
  return CasTreeHasOpcodeTriple(side, kOpName, kOpConst, kOpConstn) != 0 || CasTreeHasOpcode(side, kOpAns) != 0;
}

// A side that kept its constants beside reals, approximated once the
// relation is decided: what the command shows is the decimal value, and a
// real printed to the display's digits beside an exact constant would
// read back as that rounding's noise.
// A name-free side whose reals were made exact beside a constant (3/2+√2 of
// √2+1.5) is settled too.
void SettleSide(CasNode** side) {
  if (SideHoldsReal(*side) || (!CasIsLeaf(*side) && !HoldsName(*side) && CasIsNumber(*side) == 0))
    *side = CasApproximate(*side);
}

// A relation between constants is settled only where its decimal sides
// show the truth its bounds decided: ln(3)-1.098612288668>0 settled as 0>0,
// which not, judge and If then read as false. Otherwise its exact sides stay
// for those readers, and the command's result shows what it stands for.
CasNode* SettleRelationSides(CasNode* relation) {
  CasNode*& first = relation->u.links.first;
  CasNode*& second = relation->u.links.cells->operand;
  const bool names = HoldsName(first) || HoldsName(second);
  if (!SideHoldsReal(first) && !SideHoldsReal(second) && !names) return relation;
  CasNode* left = nullptr;
  CasNode* right = nullptr;
  switch (CasDecimalRelationOf(relation, &left, &right)) {
    case CasDecimalRelation::kSides:
      CasFreeTree(first);
      CasFreeTree(second);
      first = left;
      second = right;
      return relation;
    // Names that cancel (x+sqrt(2)>x+1.41421356237309): settled side by
    // side, x+1.414213562>x+1.414213562 read false. Decided, the relation
    // is its truth value; undecided, it keeps its exact sides.
    case CasDecimalRelation::kTruth:
      if (!names) return relation;
      CasFreeTree(relation);
      return CasNewErrorNode(kCasErrTrue);
    case CasDecimalRelation::kRefuted:
      // As the relation handlers answer a relation their sides refute.
      CasFreeTree(relation);
      return CasNewErrorNode(kCasErrNoSolution);
    case CasDecimalRelation::kUndecided:
      if (names) relation->flags |= kCasFlagUndecided;
      return relation;
    default:
      break;
  }
  // Names that get their values later keep a near tie's exact sides, the
  // typed reals as the exact decimals they are: settled,
  // x+k+cos(2)+0.416146836547=0 became x+k-9.997558337E-14=0, and at
  // x = -1, k = 1 the rounding, not the gap, decided it; a real kept, the
  // k = 0 of seq added to it rounded it to 13 digits.
  if (names && CasKeepsWaitingTieExact(relation) != 0 && CasIsNearTie(relation)) {
    first = CasRealsToRationals(first);
    second = CasRealsToRationals(second);
    return relation;
  }
  SettleSide(&first);
  SettleSide(&second);
  return relation;
}

// A relation typed with a constant whose sides came out numbers (e^0/25.2
// is 5/126) and that its exact sides prove: TRUE now. Read again later,
// the fraction would be promoted to 13 digits and the relation shown as
// 0.03968253968<0.03968253968.
bool HoldsOnExactNumbers(const CasNode* relation) {
  if (CasCompareSidesExactly() == 0 || CasIsRealNumber(relation->u.links.first) == 0 ||
      CasIsRealNumber(relation->u.links.cells->operand) == 0)
    return false;
  return CasDecimalRelationKind(relation) == CasDecimalRelation::kTruth;
}

CasNode* SettleKeptSides(CasNode* tree) {
  if (CasIsRelation(tree) != 0 && tree->count == 2 && tree->u.links.first != nullptr &&
      tree->u.links.cells != nullptr) {
    if (HoldsOnExactNumbers(tree)) {
      CasFreeTree(tree);
      return CasNewErrorNode(kCasErrTrue);
    }
    return SettleRelationSides(tree);
  }
  // A chain a<b<c became the conjunction of its two pairs.
  if (tree->opcode == kOpAnd && tree->count > 0 && tree->u.links.first != nullptr) {
    tree->u.links.first = SettleKeptSides(tree->u.links.first);
    for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
      cell->operand = SettleKeptSides(cell->operand);
  }
  return tree;
}

// solve(equation, name) in a decimal command: the equation is evaluated
// and solved exactly, its reals made exact first, and the answer is then
// approximated. Evaluated as a decimal, a real anywhere in the equation
// turns x^(1/3) into x^0.3333333333, whose exact form has a huge
// denominator: roots are lost or the solver overflows.
// So is lim: its decimal operands made exact, e^(0.2765) stays exact, and
// the numerator of a difference quotient at 0.2765 vanishes there. As 13-digit
// decimals it left a rounding-size remainder that, divided by (x-0.2765)^2,
// came out -10.0014 for e^0.2765/2. In degrees only where no angle is read:
// there the decimal command holds its angles in degrees (see
// IsHeldDegreeTrig), and the lim handler reads them as such. A name other
// than the variable, or a call, may hold an angle.
bool ReadsAngles(const CasNode* node, const CasNode* variable) {
  switch (node->opcode) {
    case kOpSin:
    case kOpCos:
    case kOpTan:
    case kOpAsin:
    case kOpAcos:
    case kOpAtan:
    case kOpArg:
    case kOpAngle:
    case kOpAngleMark:
    case kOpExpToTrig:
    case kOpTrigToExp:
    case kOpCompToTrig:
    case kOpCall:
      return true;
    case kOpName:
      return variable == nullptr || CasTreesEqual(node, variable) == 0;
    default:
      break;
  }
  if (CasIsLeaf(node)) return false;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (ReadsAngles(operand, variable)) return true;
  return false;
}

// A solve (or a limit) in a decimal command is worked exactly and only its
// answer approximated. A with over one puts its values into that exact
// answer first: put into the approximated answer, a value met coefficients
// already rounded (1/12 as 0.08333333333333, times a large y) and roots
// whose cancelling the decimal steps could not follow. The parser wraps a
// with's body in the protection of the names it binds.
bool IsExactSolve(const CasNode* node) {
  if (CasDecimalCommand() == 0) return false;
  if (node->opcode == kOpWith && node->count == 2) {
    const CasNode* body = node->u.links.first;
    while (body->opcode == kOpProtect && body->count >= 1) body = body->u.links.first;
    return IsExactSolve(body);
  }
  if (node->opcode == kOpSolve) return node->count == 2;
  if (node->opcode != kOpLim || node->count < 3) return false;
  const CasNode* variable = CasSecondOperand(node);
  return CasGetAngleMode() != 0 || (variable->opcode == kOpName && !ReadsAngles(node, variable));
}

// A condition of a with that gives a name a value: name = v, alone, in a
// list or joined by and.
bool GivesAValue(const CasNode* condition) {
  if (condition->opcode == kOpEqual) return condition->count == 2 && condition->u.links.first->opcode == kOpName;
  if ((condition->opcode != kOpList && condition->opcode != kOpAnd) || CasIsLeaf(condition)) return false;
  for (const CasNode* operand : cas::OperandsOf(condition))
    if (operand != nullptr && GivesAValue(operand)) return true;
  return false;
}

class ExactCommandScope {
 public:
  ExactCommandScope() { CasSetDecimalCommand(0); }
  ~ExactCommandScope() { CasSetDecimalCommand(1); }
  ExactCommandScope(const ExactCommandScope&) = delete;
  ExactCommandScope& operator=(const ExactCommandScope&) = delete;
};

// The equation handler marks x = v undecided (its truth turns on x), and
// approximation leaves such a relation standing; a solution that a with
// evaluated again is an answer all the same. A periodic family keeps its
// exact form, as the solve alone shows it.
void UnmarkSolution(CasNode* entry) {
  if (entry != nullptr && entry->opcode == kOpEqual && entry->count == 2 && entry->u.links.first != nullptr &&
      entry->u.links.first->opcode == kOpName && CasTreeHasOpcodePair(entry, kOpConst, kOpConstn) == 0)
    entry->flags &= static_cast<std::uint8_t>(~kCasFlagUndecided);
}

void UnmarkSolutions(CasNode* answer) {
  if (answer->opcode != kOpList) {
    UnmarkSolution(answer);
    return;
  }
  UnmarkSolution(answer->u.links.first);
  for (CasOperandCell* cell = answer->u.links.cells; cell != nullptr; cell = cell->next) UnmarkSolution(cell->operand);
}

// The body of a with, out of the protection of the names it binds.
const CasNode* WithBody(const CasNode* with) {
  const CasNode* body = with->u.links.first;
  while (body->opcode == kOpProtect && body->count >= 1) body = body->u.links.first;
  return body;
}

// A with in a decimal command whose body decides on the values it puts in
// (a piecewise or judge): put in as their 13-digit values, a cancelling
// constant such as (pi+1)^2-(pi^2+2pi+1) came in as 1.00009E-12 and was
// decided positive. Worked exactly instead, and its answer approximated.
bool DecidesOnValues(const CasNode* node) {
  return CasDecimalCommand() != 0 && CasIsAssistMode() == 0 && CasWithDecidesOnValues(node) != 0;
}

bool IsSolution(const CasNode* entry) {
  return entry->opcode == kOpEqual && entry->count == 2 && entry->u.links.first != nullptr &&
         entry->u.links.first->opcode == kOpName;
}

bool IsSolutionList(const CasNode* value) {
  if (IsSolution(value)) return true;
  if (value->opcode != kOpList || value->count == 0 || value->u.links.first == nullptr) return false;
  for (const CasNode* entry : cas::OperandsOf(value))
    if (!IsSolution(entry)) return false;
  return true;
}

// A stored value: a name or ans, or an element of one.
bool IsStoredValue(const CasNode* body) {
  if (body->opcode == kOpElement && body->count >= 1) body = body->u.links.first;
  return body->opcode == kOpName || body->opcode == kOpAns;
}

// The body of a with over a stored solve answer (x = v entries in a name, in
// ans or an element of them) in a decimal command, read back exactly; else
// null. The with is then worked as over the unstored solve: exactly, with
// the typed decimals of its values exact, and only its answer approximated.
// A decimal answer was stored as its 13-digit form, whose rounded
// coefficients a large value multiplies into noise (-y/6 - sqrt(9y^2+360)/18
// at y = -6E9 came out 1.2E-4 for -5.6E-10). It is read back only when
// every decimal is: one coefficient exact beside a related one left as its
// rounding cancels worse than both roundings do, and only when the
// reading leaves no part of a root that the solve's answer cancels. Else
// *spelled (when null is returned for a stored answer) takes the answer as
// the exact decimals its 13 digits spell.
CasNode* StoredAnswerReadBack(const CasNode* node, CasNode** spelled) {
  if (CasDecimalCommand() == 0 || node->opcode != kOpWith || node->count != 2) return nullptr;
  if (!IsStoredValue(WithBody(node))) return nullptr;
  CasNode* value = CasEvaluate(CasCopyTree(node->u.links.first));
  if (value == nullptr || !IsSolutionList(value)) {
    CasFreeTree(value);
    return nullptr;
  }
  CasNode* stored = CasCopyTree(value);
  int unread = 0;
  value = CasRealsToSimpleRationals(value, &unread);
  if (unread == 0 && !CasRootReadingLeavesNoise(value)) {
    CasFreeTree(stored);
    return value;
  }
  CasFreeTree(value);
  *spelled = CasRealsToRationals(stored);
  return nullptr;
}

// A with over a stored answer that is not read back, worked on the exact
// decimals its 13 digits spell (spelled, taken over) and valued from
// bounds: worked on the decimals in 13-digit steps, a value put in met the
// cancelling of the roundings' products (a small root of 2.8E-10 came out
// 2.85214E-10 for 2.85216E-10, one of 5.2E-6 came out -2.8E-4). Null, and
// the with is worked on the decimals as before, where an entry comes out
// no real constant whose digits the bounds fix.
CasNode* StoredAnswerBySureDigits(const CasNode* with, CasNode* spelled) {
  CasNode* tree = CasCopyTree(with);
  CasFreeTree(tree->u.links.first);
  tree->u.links.first = spelled;
  {
    ExactCommandScope exact;
    tree = CasRealsToRationals(tree);
    CasMapOperands(&tree, CasEvaluate);
    tree = CasDispatch(tree);
  }
  if (tree == nullptr || !IsSolutionList(tree) || !CasSolutionsBySureDigits(tree)) {
    CasFreeTree(tree);
    return nullptr;
  }
  UnmarkSolutions(tree);
  return CasApproximate(tree);
}

// The with over another body, its names protected as they were (a value
// stored under a bound name stays out).
CasNode* WithOver(const CasNode* with, const CasNode* body) {
  CasNode* copy = CasCopyTree(with);
  CasNode** slot = &copy->u.links.first;
  while ((*slot)->opcode == kOpProtect && (*slot)->count >= 1) slot = &(*slot)->u.links.first;
  CasFreeTree(*slot);
  *slot = CasCopyTree(body);
  return copy;
}

// The bounds of a sum or product sign with the with's values put in, as
// numbers; false where either is no number.
bool SignBounds(const CasNode* sign, const CasNode* with, double* lower, double* upper) {
  const std::vector<const CasNode*> operands = cas::OperandsOf(sign);
  if (operands.size() != 4) return false;
  double* out[2] = {lower, upper};
  for (int i = 0; i < 2; ++i) {
    CasNode* value = nullptr;
    const CasErrorCode code = cas::RunGuarded([&] {
      cas::ModeScope exact;
      exact.DecimalCommand(0);
      value = CasApproximate(CasEvaluate(WithOver(with, operands[2 + i])));
    });
    const bool number = code == kCasOk && value != nullptr && value->opcode == kOpReal &&
                        BcdKindOf(value->u.real) == BcdKind::Finite;
    if (number) *out[i] = BcdToDouble(value->u.real);
    if (code == kCasOk) CasFreeTree(value);
    if (!number) return false;
  }
  return true;
}

// Every sum or product sign in node keeps a range that is not empty once
// the with's values are in. Worked inside the approx, an empty one came out
// as noise (approx(sum(sin(7j)^2,j,-72,hb))|hb=-73 showed 1.7E-12 for 0);
// worked after it, a bound the approx took to 13 digits put the index off
// its exact values (a lower bound of 976/7 under cos(7j)).
bool SignRangesStayFull(const CasNode* node, const CasNode* with) {
  if (CasIsLeaf(node) || node->count == 0) return true;
  if (node->opcode == kOpSumSign || node->opcode == kOpProductSign) {
    double lower = 0;
    double upper = 0;
    if (!SignBounds(node, with, &lower, &upper) || upper < lower) return false;
  }
  cas::RecursionGuard guard;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (!SignRangesStayFull(operand, with)) return false;
  return true;
}

// approx of sin, cos or tan in degrees under a with that gives values:
// approximated first, the angle's pi/180 became 13 digits
// before the value was put in (approx(sin(x))|x=30 showed 0.4999999999999),
// so the with is worked inside the approx. True when *tree was rearranged.
bool ApproxInsideWith(CasNode** tree) {
  CasNode* with = *tree;
  if (CasGetAngleMode() != 0 || CasIsAssistMode() != 0 || with->opcode != kOpWith ||
      with->count != 2 || !GivesAValue(CasSecondOperand(with)))
    return false;
  CasNode** slot = &with->u.links.first;
  while ((*slot)->opcode == kOpProtect && (*slot)->count >= 1) slot = &(*slot)->u.links.first;
  CasNode* approx = *slot;
  if (approx->opcode != kOpApprox || approx->count != 1 ||
      (CasTreeHasOpcodePair(approx, kOpSin, kOpCos) == 0 && CasTreeHasOpcode(approx, kOpTan) == 0))
    return false;
  // What works a value out by steps of its own keeps its order; a sum or
  // product sign too, unless its range stays full.
  for (const std::uint8_t opcode : {kOpDiff, kOpIntegral, kOpSeq, kOpWith})
    if (CasTreeHasOpcode(approx, opcode) != 0) return false;
  if (!SignRangesStayFull(approx, with)) return false;
  *slot = approx->u.links.first;
  approx->u.links.first = with;
  CasUpdateConstFlag(with);
  CasUpdateConstFlag(approx);
  *tree = approx;
  return true;
}

bool IsNumberPart(const CasNode* node) {
  return node->opcode == kOpMod || node->opcode == kOpInt || node->opcode == kOpIntg || node->opcode == kOpFrac;
}

bool HoldsNumberPart(const CasNode* node) {
  return CasTreeHasOpcodePair(node, kOpMod, kOpInt) != 0 || CasTreeHasOpcodePair(node, kOpIntg, kOpFrac) != 0;
}

// In a decimal command, a number part, or a with that gives values to a
// body holding one, is worked out exactly and approximated once: a floor
// taken of 13 digits makes up the digits after them (10^13+5.12 is
// 1.000000000001E13 there, and its mod 7 came out 6 for 1.12), and a value
// given as pi/3 was rounded before the mod multiplied its error by 10^10.
bool IsExactNumberPart(const CasNode* node) {
  if (CasDecimalCommand() == 0 || CasIsLeaf(node) || node->count == 0) return false;
  if (IsNumberPart(node)) return true;
  return node->opcode == kOpWith && node->count == 2 && HoldsNumberPart(WithBody(node)) &&
         GivesAValue(CasSecondOperand(node));
}

// Typed decimals made exact, but for one that may be the rounding of a
// longer number typed: one whose digits reach no further than its units
// (4112724479431000.7 keeps 4.1127244794310E15, 680040797855218.9 keeps
// 680040797855219). It stays a real, which the number part takes for a
// rounding.
bool MayBeRoundedTyped(const BcdReal& value) {
  constexpr int kRoundedDigits = 11;
  constexpr int kUnitsExponent = 14;  // the 15th digit is the units digit
  return BcdSignificantDigits(value) >= kRoundedDigits && BcdExponent(value) >= kUnitsExponent;
}

void TypedDecimalsExact(CasNode** slot) {
  CasNode* node = *slot;
  if (node == nullptr) return;
  if (node->opcode == kOpReal) {
    if (!MayBeRoundedTyped(node->u.real)) *slot = CasRealLeafToRational(node);
    return;
  }
  if (node->opcode == kOpPi || node->opcode == kOpE || CasIsLeaf(node) || node->u.links.first == nullptr) return;
  cas::RecursionGuard guard;
  TypedDecimalsExact(&node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) TypedDecimalsExact(&cell->operand);
}

// The floor taken, x - m*floor(x/m) cancels its large terms: in 13-digit
// steps pi^2*10^12 - 9869604401089 left nothing right. Its value (taken
// over) comes from bounds that every digit shown is sure of where they can
// be had, else from the decimal steps, held to the digits its bounds fix.
CasNode* SureRealValue(CasNode* value) {
  if (CasNode* digits = CasConstantByDigits(value)) {
    CasFreeTree(value);
    return digits;
  }
  CasNode* exact = CasCopyTree(value);
  CasClearFinalFlags(value);
  value = CasEvaluate(value);
  value = CasKeepBoundedDigits(exact, value);
  CasFreeTree(exact);
  return value;
}

// A complex value part by part: worked out whole in 13-digit steps, one
// part's cancelling blurred the other's digits or left it out (frac of
// pi*10^13 + 5.12i showed 0.12i, its real 0.9323846264338 gone), and the
// bounds read no i. The parts are split in exact steps: split in decimal
// steps, a sum's sine in degrees was folded to 13 digits before the bounds
// saw it (frac(sin(20)*10^3+5.25i) showed 0.02014332570002).
CasNode* SureComplexValue(CasNode* value) {
  CasNode* re = nullptr;
  CasNode* im = nullptr;
  {
    ExactCommandScope exact;
    re = CasRealPartTree(CasCopyTree(value));
    im = CasImagPartTree(value);
  }
  re = SureRealValue(re);
  im = SureRealValue(im);
  if (re->opcode == kOpError || im->opcode == kOpError) {
    const bool realFailed = re->opcode == kOpError;
    CasFreeTree(realFailed ? im : re);
    return realFailed ? re : im;
  }
  return CasEvaluate(CasMakeSum(re, CasMakeProduct(im, CasNewImagUnit())));
}

// The value of a number part's exact result (taken over); a list or matrix
// element by element, as a whole one gave its elements the 13-digit steps.
CasNode* SureNumberPartValue(CasNode* value) {
  if (value->opcode == kOpList || value->opcode == kOpMatrix) {
    cas::RecursionGuard guard;
    if (value->u.links.first != nullptr) value->u.links.first = SureNumberPartValue(value->u.links.first);
    for (CasOperandCell* cell = value->u.links.cells; cell != nullptr; cell = cell->next)
      cell->operand = SureNumberPartValue(cell->operand);
    return value;
  }
  if (CasTreeHasOpcodePair(value, kOpImagUnit, kOpComplex) != 0) return SureComplexValue(value);
  return SureRealValue(value);
}

// A number part over a typed list or matrix, one per element, each to be worked out as if typed alone:
// taken whole, a name in one element (frac({pi*10^15,x})) sent every
// element to the 13-digit steps. Null where no operand is typed so, or two
// differ in kind or length.
CasNode* NumberPartPerElement(const CasNode* tree) {
  if (!IsNumberPart(tree)) return nullptr;
  const std::vector<const CasNode*> operands = cas::OperandsOf(tree);
  std::vector<std::vector<const CasNode*>> arrays(operands.size());
  std::uint8_t kind = 0;
  std::size_t length = 0;
  for (std::size_t i = 0; i < operands.size(); ++i) {
    const CasNode* operand = operands[i];
    if ((operand->opcode != kOpList && operand->opcode != kOpMatrix) || CasIsLeaf(operand) ||
        operand->u.links.first == nullptr)
      continue;
    if (operand->opcode == kOpMatrix && tree->opcode == kOpMod) return nullptr;  // mod refuses a matrix
    arrays[i] = cas::OperandsOf(operand);
    if (length != 0 && (arrays[i].size() != length || operand->opcode != kind)) return nullptr;
    kind = operand->opcode;
    length = arrays[i].size();
  }
  if (length == 0) return nullptr;
  std::vector<CasNode*> parts;
  for (std::size_t k = 0; k < length; ++k) {
    std::vector<CasNode*> arguments;
    for (std::size_t i = 0; i < operands.size(); ++i)
      arguments.push_back(CasCopyTree(arrays[i].empty() ? operands[i] : arrays[i][k]));
    CasNode* part = CasNewNodeOver(tree->opcode, arguments);
    // A matrix's rows are matrices of one row: a row's number part is
    // taken apart again.
    if (kind == kOpMatrix) {
      if (CasNode* row = NumberPartPerElement(part)) {
        CasFreeTree(part);
        part = row;
      }
    }
    parts.push_back(part);
  }
  return CasNewNodeOver(kind, parts);
}

// A number, or a list or matrix of numbers only.
bool IsNumberOrArrayOfThem(const CasNode* value) {
  if (CasIsNumber(value) != 0) return true;
  if ((value->opcode != kOpList && value->opcode != kOpMatrix) || CasIsLeaf(value) || value->u.links.first == nullptr) return false;
  for (const CasNode* element : cas::OperandsOf(value))
    if (!IsNumberOrArrayOfThem(element)) return false;
  return true;
}

// A stored value or the answer read back: a rounded decimal.
bool ReadsBack(const CasNode* node) {
  return CasTreeAnyNode(node, [](const CasNode* n) {
           return n->opcode == kOpAns || (n->opcode == kOpName && CasNameKeepsItself(n) == 0) ? 1 : 0;
         }) != 0;
}

// Whole numbers and fractions joined by sums, products, whole powers, lists
// and the number part itself: nothing a decimal could stand for.
bool RationalArithmeticOnly(const CasNode* node, int depth = 0) {
  if (node->opcode == kOpInteger || node->opcode == kOpFraction) return true;
  if (CasIsLeaf(node) || depth > 32 || node->count == 0 || node->u.links.first == nullptr) return false;
  const bool joins = node->opcode == kOpSum || node->opcode == kOpProduct || node->opcode == kOpPower ||
                     node->opcode == kOpNegate || node->opcode == kOpList || node->opcode == kOpMatrix ||
                     (depth == 0 && IsExactNumberPart(node));
  if (!joins || (node->opcode == kOpPower && (node->count != 2 || node->u.links.cells->operand->opcode != kOpInteger)))
    return false;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (!RationalArithmeticOnly(operand, depth + 1)) return false;
  return true;
}

CasNode* PlainNumberPartValue(CasNode* tree);

// The value of such a number part (taken over when there is one), the
// exact result worked out again as the decimal command works a typed value
// out (10^10 - 9549296585*pi/3 with a wide pi); null, with the tree as it
// was, where the exact answer is symbolic: mod(x+2.5,3) keeps the usual
// road and its form.
CasNode* NumberPartValue(CasNode* tree) {
  if (CasTreeHasOpcodePair(tree, kOpName, kOpString) != 0) {
    if (CasNode* parts = NumberPartPerElement(tree)) {
      CasFreeTree(tree);
      return CasEvaluate(parts);
    }
  }
  // Assistant display keeps the forms as written, which the exact floor
  // needs worked out: it is worked out plainly, and a number or an error
  // stands; anything else takes the Assistant's road as before. A stored
  // name or ans holds the Assistant's shown form, its decimals cut to the
  // display (pi*10^14+0.7 stored read 0.7 for frac), and whole numbers and
  // fractions alone keep their exact value on that road (frac(3/4)^2).
  if (CasIsAssistMode() != 0) {
    if (ReadsBack(tree) || RationalArithmeticOnly(tree)) return nullptr;
    CasNode* copy = CasCopyTree(tree);
    CasNode* value = nullptr;
    const CasErrorCode code = cas::RunGuarded([&] {
      cas::ModeScope plain;
      plain.AssistMode(0);
      value = PlainNumberPartValue(copy);
    });
    if (code != kCasOk) CasRaiseError(code);
    if (value == nullptr) {
      CasFreeTree(copy);
      return nullptr;
    }
    if (value->opcode != kOpError && !IsNumberOrArrayOfThem(value)) {
      CasFreeTree(value);
      return nullptr;
    }
    CasFreeTree(tree);
    return value;
  }
  return PlainNumberPartValue(tree);
}

// The value of a number part worked out exactly (tree taken over when
// there is one); null, with the tree as it was, where it is symbolic.
CasNode* PlainNumberPartValue(CasNode* tree) {
  // An angle of degrees whose pi cancels in the scale to radians (180/pi is
  // 1 radian) leaves a pi-free radian angle, which degree mode reads as
  // degrees (frac(sin(180/pi)*10) was -7.8): the part is worked out in
  // radian mode, every angle scaled, and what else gives or takes an angle
  // read in degrees first (arg(i) is 90, not pi/2; 3ʳ is 540/pi). A polar
  // form has no such reading: its part keeps the decimal steps.
  cas::ModeScope unit;
  CasNode* value = CasCopyTree(tree);
  if (CasGetAngleMode() == 0 && CasHoldsCancelledDegreeAngle(value) != 0) {
    if (CasReadsPolarAngleUnit(value) != 0) {
      CasFreeTree(value);
      return nullptr;
    }
    value = CasReleaseHeldDegreeAngles(CasReadAnglesInDegrees(value));
    unit.AngleMode(1);
  }
  {
    ExactCommandScope exact;
    cas::RoundedRealsScope rounded;
    TypedDecimalsExact(&value);
    value = CasEvaluate(value);
  }
  if (value == nullptr || CasTreeHasOpcodePair(value, kOpName, kOpString) != 0 || HoldsNumberPart(value)) {
    CasFreeTree(value);
    return nullptr;
  }
  CasFreeTree(tree);
  return SureNumberPartValue(value);
}

// With sureDigits (a with over a stored answer read back), the entries
// whose exact values bounds settle take those digits: the read-back roots
// of large numbers cancel past what 13-digit steps keep (-6.003x^2 +
// 6/sqrt(2) yx - 18 at y = -4E9 showed -2.8E-4 for a root of 1.1E-9).
// The names of the tree are all the one name.
bool OnlyName(const CasNode* tree, const CasNode* name) {
  if (tree->opcode == kOpName) return CasTreesEqual(tree, name) != 0;
  if (CasIsLeaf(tree)) return true;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (!OnlyName(operand, name)) return false;
  return true;
}

// The limit (borrowed, operands evaluated) of an expression of the one
// variable continuous at a number, free of angles: its value there from
// bounds on the exact digits of its numbers, rounded once; null where that
// does not apply or the bounds do not settle.
CasNode* ContinuousLimitValue(const CasNode* lim) {
  const CasNode* e = lim->u.links.first;
  const CasNode* x = CasSecondOperand(lim);
  const CasNode* a = CasThirdOperand(lim);
  if (x->opcode != kOpName || CasIsRealNumber(a) == 0 || !OnlyName(e, x) ||
      CasTreeHasOpcodeTriple(e, kOpSin, kOpCos, kOpTan) != 0 || CasTreeHasOpcodePair(e, kOpSinh, kOpCosh) != 0 ||
      CasIsContinuousIn(e, x, a) == 0)
    return nullptr;
  CasNode* point = CasRealsToRationals(CasCopyTree(a));
  CasNode* constant = CasRealsToRationals(CasCopyTree(e));
  CasReplaceSubtree(&constant, x, point);
  CasNode* value = CasConstantOfLongPowersByDigits(constant, 13);
  CasFreeTree(constant);
  CasFreeTree(point);
  return value;
}

// A limit worked out exactly (tree taken over). Where that passes the
// integers' size, a limit at a number of an expression continuous there is
// its value from bounds, rounded once: exactly, lim(1.001^x,x,1000) met
// 1001^1000 and gave Overflow, though 1.001^1000 has a value (the 13-digit
// steps of the power lose its last digits). Any other raise goes on.
CasNode* LimitExactlyOrByBounds(CasNode* tree) {
  cas::PoolMark mark;
  CasNode* value = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    ExactCommandScope exact;
    value = CasRealsToRationals(CasCopyTree(tree));
    CasMapOperands(&value, CasEvaluate);
    value = CasDispatch(value);
  });
  if (code == kCasOk) {
    CasFreeTree(tree);
    return value;
  }
  if (code != kCasErrOverflow) CasRaiseError(code);
  mark.ReleaseNewBlocks();
  CasMapOperands(&tree, CasEvaluate);
  value = tree->count >= 3 ? ContinuousLimitValue(tree) : nullptr;
  if (value == nullptr) CasRaiseError(code);
  CasFreeTree(tree);
  return value;
}

CasNode* EvaluateSolveExactly(CasNode* tree, bool sureDigits = false) {
  const bool with = tree->opcode == kOpWith;
  cas::ModeScope unit;
  if (CasSolveInRadians(tree) != 0) {
    unit.AngleMode(1);
    tree = CasSolveTreeForRadians(tree);
  }
  if (tree->opcode == kOpLim && CasErrorDepth() < kCasErrorFrameSlots) {
    tree = LimitExactlyOrByBounds(tree);
  } else {
    ExactCommandScope exact;
    tree = CasRealsToRationals(tree);
    CasMapOperands(&tree, CasEvaluate);
    tree = CasDispatch(tree);
  }
  if (with) UnmarkSolutions(tree);
  if (sureDigits && IsSolutionList(tree)) CasSolutionsBySureDigits(tree);
  if (!with) CasTinyInequalityBoundsBySureDigits(tree);
  return CasApproximate(tree);
}

// Null where the exact work fails, or cannot decide a condition that the
// 13-digit values can: the decimal steps then serve.
CasNode* EvaluateDecisionExactly(const CasNode* with, CasErrorCode* failure = nullptr) {
  CasNode* value = nullptr;
  const unsigned undecidedBefore = CasUndecidedChoices();
  // An angle whose pi cancels is worked out in radian mode, as a number
  // part's is: exact, its pi-free radian form was read as degrees again
  // (judge(x>0.665)|x=sin(133/pi) took the sine of 133/180 degrees).
  cas::ModeScope unit;
  const bool inRadians = CasGetAngleMode() == 0 && CasHoldsOnlyCancelledDegreeAngles(with) != 0;
  if (inRadians) unit.AngleMode(1);
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* tree = CasCopyTree(with);
    if (inRadians) tree = CasReleaseHeldDegreeAngles(CasReadUnitMarksInDegrees(tree));
    ExactCommandScope exact;
    value = CasEvaluate(CasRealsToRationals(tree));
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (failure != nullptr) *failure = code;
  if (code != kCasOk || value == nullptr) return nullptr;
  const bool undecided = CasUndecidedChoices() != undecidedBefore;
  if (failure != nullptr && (undecided || CasErrorNodeHasCode(value, kCasErrUndefined))) *failure = kCasErrUndefined;
  if (undecided) {
    CasFreeTree(value);
    return nullptr;
  }
  return CasApproximate(value);
}

// A bare relation under a with that gives values, in a decimal algebra
// command: put in as 13-digit values, 2pi came in as 6.283185307180 and
// x>6.283185307179586|x=2pi was FALSE, though 2pi>6.283185307179586 typed
// bare is TRUE. It is decided as its judge decides, exactly.
bool IsBareRelationOnValues(const CasNode* node) {
  return CasDecimalCommand() != 0 && CasIsAssistMode() == 0 && CasWithRelatesOnValues(node) != 0;
}

// TRUE or FALSE as the judge of the relation decides; left undecided, the
// relation of constants the values make stands as typed bare (a relation
// that keeps a name goes the usual way: null).
CasNode* BareRelationOnValues(const CasNode* with) {
  // The judge goes inside the protection of the names the with binds: out
  // of it, a stored x was read in place of the with's value.
  CasNode* judged = CasCopyTree(with);
  CasNode** body = &judged->u.links.first;
  while ((*body)->opcode == kOpProtect && (*body)->count >= 1) body = &(*body)->u.links.first;
  *body = CasNewUnary(kOpJudge, *body);
  CasNode* value = EvaluateDecisionExactly(judged);
  CasFreeTree(judged);
  if (value != nullptr && (CasErrorNodeHasCode(value, kCasErrTrue) || CasErrorNodeHasCode(value, kCasErrFalse)))
    return value;
  CasFreeTree(value);
  CasNode* standing = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    ExactCommandScope exact;
    standing = CasEvaluate(CasRealsToRationals(CasCopyTree(with)));
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk || standing == nullptr) return nullptr;
  if (CasIsRelation(standing) != 0 && CasTreeHasOpcodeTriple(standing, kOpName, kOpString, kOpAns) == 0)
    return standing;
  CasFreeTree(standing);
  return nullptr;
}

// A judge of a relation over constants with sin, cos or tan in a decimal
// command, whose angles the exact work reads as the mode does (not a
// degree angle whose pi cancels beside arg or a polar form).
bool IsConstantTrigRelation(const CasNode* relation);

bool IsConstantTrigEquality(const CasNode* tree) {
  if (tree->opcode != kOpJudge || tree->count != 1) return false;
  return IsConstantTrigRelation(tree->u.links.first);
}

// The relation of such a judge, also typed bare.
bool IsConstantTrigRelation(const CasNode* relation) {
  if (CasDecimalCommand() == 0) return false;
  if (relation == nullptr || CasIsRelation(relation) == 0 || relation->count != 2 ||
      CasIsRelation(relation->u.links.first) != 0 || CasIsRelation(CasSecondOperand(relation)) != 0 ||
      CasTreeHasOpcodeTriple(relation, kOpSin, kOpCos, kOpTan) == 0 ||
      CasTreeHasOpcodeTriple(relation, kOpName, kOpString, kOpAns) != 0)
    return false;
  return CasGetAngleMode() != 0 || CasReadsAngleUnit(relation) == 0 || CasHoldsCancelledDegreeAngle(relation) == 0;
}

// Such a judge whose sides the exact work proves equal, decided so (tree
// taken over); else null. Worked out in 13 digits, sin(a+2pi)^2 rounds
// twice where sin(a)^2 rounds once, and sin(a+2pi)^2+cos(a+2pi)^2 <> 1 came
// out true; so did tan(0.9)>-tan(pi-0.9), a tie. An exact difference that
// is not zero proves nothing here. The exact work may run out of nodes
// ((18+242/pi)ʳ expands far): it gets a bounded share of the pool and gives
// back what it took, so that the decimal road still has its room.
CasNode* ProvenEquality(CasNode* tree) {
  const CasNode* relation = tree->u.links.first;
  const std::uint8_t opcode = relation->opcode;
  const bool tie = opcode != kOpEqual && opcode != kOpNotEqual;
  CasNode* equality = tie ? CasNewUnaryRaw(kOpJudge, CasNewBinaryRaw(kOpEqual, CasCopyTree(relation->u.links.first),
                                                                     CasCopyTree(CasSecondOperand(relation))))
                          : nullptr;
  const std::uint32_t freeBytes = kCasPoolBytes - cas::PoolBytesInUse();
  CasNode* value = nullptr;
  {
    cas::PoolMark mark;
    {
      cas::PoolBudget budget(freeBytes / 4 * 3);
      // Only the truth is asked for: with the Assistant display the sides
      // stayed as typed, and tan(5/pi+180)=tan(5/pi) was decided on a
      // 13-digit side beside an exact one.
      cas::ModeScope algebra;
      algebra.AssistMode(0);
      value = EvaluateDecisionExactly(tie ? equality : tree);
    }
    if (value == nullptr) mark.ReleaseNewBlocks();
  }
  CasFreeTree(equality);
  if (value == nullptr) return nullptr;
  const CasErrorCode proven = opcode == kOpNotEqual ? kCasErrFalse : kCasErrTrue;
  if (!CasErrorNodeHasCode(value, proven)) {
    CasFreeTree(value);
    return nullptr;
  }
  CasFreeTree(tree);
  if (!tie) return value;
  CasFreeTree(value);
  // Equal sides: only the relations that admit equality hold.
  return CasNewErrorNode(opcode == kOpLessEqual || opcode == kOpGreaterEqual ? kCasErrTrue : kCasErrFalse);
}

// A condition of a decimal piecewise as judge(condition) would decide it:
// one the exact work proves (an = whose sides are equal, or such a <>)
// becomes 0=0 or 0<>0, so that the piecewise and the judge agree where the
// 13-digit sides differ in the last digit. Others stay as they are.
CasNode* ProveEqualityCondition(CasNode* condition) {
  if (condition == nullptr || (condition->opcode != kOpEqual && condition->opcode != kOpNotEqual)) return condition;
  CasNode* judge = CasNewUnary(kOpJudge, CasCopyTree(condition));
  if (!IsConstantTrigEquality(judge)) {
    CasFreeTree(judge);
    return condition;
  }
  CasNode* proven = ProvenEquality(judge);
  if (proven == nullptr) {
    CasFreeTree(judge);
    return condition;
  }
  CasFreeTree(proven);
  const std::uint8_t opcode = condition->opcode;
  CasFreeTree(condition);
  return CasNewBinary(opcode, CasNewIntegerFromShort(0), CasNewIntegerFromShort(0));
}

// The conditions of a piecewise: its odd operands that a value follows.
void ProveEqualityConditions(CasNode* tree) {
  if (tree->opcode != kOpPiecewise || tree->u.links.first == nullptr || tree->u.links.cells == nullptr) return;
  tree->u.links.first = ProveEqualityCondition(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells->next; cell != nullptr && cell->next != nullptr;
       cell = cell->next->next)
    cell->operand = ProveEqualityCondition(cell->operand);
}

// A bare = or <> of such constants, decided as its judge is (relation
// taken over where proven); else null. Its sides in 13 digits through the
// degree pass put sin(1/pi)^2+cos(1/pi)^2=1 as FALSE, while judge of it is
// TRUE; in radians sin(0.7)=sin(pi-0.7) was FALSE, pi-0.7 rounded first.
CasNode* ProvenBareEquality(CasNode* relation) {
  CasNode* judge = CasNewUnaryRaw(kOpJudge, CasCopyTree(relation));
  CasNode* value = ProvenEquality(judge);
  if (value == nullptr) {
    CasFreeTree(judge);
    return nullptr;
  }
  CasFreeTree(relation);
  return value;
}

// A logarithm or a power of e.
int IsLogOrExp(const CasNode* node) {
  return node->opcode == kOpLn || node->opcode == kOpLog || node->opcode == kOpExp ||
                 (node->opcode == kOpPower && node->count == 2 && node->u.links.first != nullptr &&
                  node->u.links.first->opcode == kOpE)
             ? 1
             : 0;
}

// Sides closer than this, relative to the larger, are past what the
// 13-digit steps of a logarithm keep in order.
constexpr double kWithinDigits = 1e-11;

// Whether the two sides of a relation of constants come out within what
// their 13-digit values can tell apart.
bool SidesWithinDigits(const CasNode* relation) {
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    a = CasApproximate(CasEvaluate(CasCopyTree(relation->u.links.first)));
    b = CasApproximate(CasEvaluate(CasCopyTree(CasSecondOperand(relation))));
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk) return false;
  bool close = false;
  if (a->opcode == kOpReal && b->opcode == kOpReal) {
    const double u = BcdToDouble(a->u.real);
    const double v = BcdToDouble(b->u.real);
    close = std::fabs(u - v) <= kWithinDigits * std::max(std::fabs(u), std::fabs(v));
  }
  CasFreeTree(a);
  CasFreeTree(b);
  return close;
}

// A relation of constants in a decimal command, typed with reals inside
// logarithms or powers of e, whose sides come out within 13 digits of each
// other: the 13-digit steps of ln and e^ do not keep the order of such
// near arguments (ln(0.3) came out above ln(0.3-2*10^-15)). Its judge is
// decided as the exact values decide it, and Undefined where they cannot
// (tree, a judge, taken over); else null.
bool IsDecimalLogTie(const CasNode* relation) {
  return CasDecimalCommand() != 0 && CasIsAssistMode() == 0 && CasIsRelation(relation) != 0 && relation->count == 2 &&
         CasIsRelation(relation->u.links.first) == 0 && CasIsRelation(CasSecondOperand(relation)) == 0 &&
         CasTreeHasOpcode(relation, kOpReal) != 0 && CasTreeAnyNode(relation, IsLogOrExp) != 0 &&
         CasTreeHasOpcodeTriple(relation, kOpName, kOpString, kOpAns) == 0 &&
         CasTreeHasOpcodeTriple(relation, kOpList, kOpMatrix, kOpConst) == 0 &&
         CasTreeHasOpcodeTriple(relation, kOpSin, kOpCos, kOpTan) == 0 && SidesWithinDigits(relation);
}

// The argument of an increasing function (ln, log, e^, sqrt; the exponent
// of a power of e), or null.
const CasNode* IncreasingArgument(const CasNode* side, std::uint8_t* function) {
  if (side->count == 1 && (side->opcode == kOpLn || side->opcode == kOpLog || side->opcode == kOpExp ||
                           side->opcode == kOpSqrt)) {
    *function = side->opcode;
    return side->u.links.first;
  }
  if (side->opcode == kOpPower && side->count == 2 && side->u.links.first->opcode == kOpE) {
    *function = kOpExp;
    return CasSecondOperand(side);
  }
  return nullptr;
}

bool ExactlyTrue(CasNode* judge) {
  CasNode* value = EvaluateDecisionExactly(judge);
  CasFreeTree(judge);
  const bool holds = value != nullptr && CasErrorNodeHasCode(value, kCasErrTrue);
  CasFreeTree(value);
  return holds;
}

// f(a) op f(b) for one increasing f holds as a op b does, where a and b
// lie in f's domain: exact numbers compare exactly, however close, where
// the bounds of f(a) and f(b) run out of digits (e^(0.07) against
// e^(0.07+2*10^-18)). Null when the sides are no such pair.
CasNode* ByIncreasingFunction(const CasNode* relation) {
  std::uint8_t f = 0;
  std::uint8_t g = 0;
  const CasNode* a = IncreasingArgument(relation->u.links.first, &f);
  const CasNode* b = IncreasingArgument(CasSecondOperand(relation), &g);
  if (a == nullptr || b == nullptr || f != g) return nullptr;
  if (f != kOpExp) {
    const std::uint8_t low = f == kOpSqrt ? kOpGreaterEqual : kOpGreater;
    for (const CasNode* u : {a, b})
      if (!ExactlyTrue(CasNewUnaryRaw(kOpJudge, CasNewBinaryRaw(low, CasCopyTree(u), CasNewZero())))) return nullptr;
  }
  CasNode* judge = CasNewUnaryRaw(kOpJudge, CasNewBinaryRaw(relation->opcode, CasCopyTree(a), CasCopyTree(b)));
  CasNode* value = EvaluateDecisionExactly(judge);
  CasFreeTree(judge);
  if (value != nullptr && (CasErrorNodeHasCode(value, kCasErrTrue) || CasErrorNodeHasCode(value, kCasErrFalse)))
    return value;
  CasFreeTree(value);
  return nullptr;
}

CasNode* DecimalLogTieJudged(CasNode* tree) {
  if (tree->opcode != kOpJudge || tree->count != 1 || !IsDecimalLogTie(tree->u.links.first)) return nullptr;
  if (CasNode* value = ByIncreasingFunction(tree->u.links.first)) {
    CasFreeTree(tree);
    return value;
  }
  CasNode* value = EvaluateDecisionExactly(tree);
  CasFreeTree(tree);
  if (value != nullptr && (CasErrorNodeHasCode(value, kCasErrTrue) || CasErrorNodeHasCode(value, kCasErrFalse)))
    return value;
  CasFreeTree(value);
  return CasNewErrorNode(kCasErrUndefined);
}

// The same typed bare: decided where the exact values decide it (relation
// taken over); else null.
CasNode* DecimalLogTieBare(CasNode* relation) {
  if (!IsDecimalLogTie(relation)) return nullptr;
  CasNode* value = ByIncreasingFunction(relation);
  if (value == nullptr) {
    CasNode* judge = CasNewUnaryRaw(kOpJudge, CasCopyTree(relation));
    value = EvaluateDecisionExactly(judge);
    CasFreeTree(judge);
  }
  if (value != nullptr && CasErrorNodeHasCode(value, kCasErrFalse)) {
    // A bare relation refuted answers as the relation handlers do.
    CasFreeTree(value);
    value = CasNewErrorNode(kCasErrNoSolution);
  }
  if (value != nullptr && (CasErrorNodeHasCode(value, kCasErrTrue) || CasErrorNodeHasCode(value, kCasErrNoSolution))) {
    CasFreeTree(relation);
    return value;
  }
  CasFreeTree(value);
  return nullptr;
}

}  // namespace

// pi, e, or a root or power of a number, as typed.
bool HasTypedConstant(const CasNode* node) {
  if (node == nullptr) return false;
  if (node->opcode == kOpPi || node->opcode == kOpE || node->opcode == kOpSqrt) return true;
  if (CasIsLeaf(node)) return false;
  if (node->opcode == kOpPower && node->count == 2 && node->u.links.cells != nullptr &&
      node->u.links.cells->operand->opcode == kOpFraction)
    return true;
  if (HasTypedConstant(node->u.links.first)) return true;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (HasTypedConstant(cell->operand)) return true;
  return false;
}

namespace {

// A whole exponent as written or evaluated, an integer or its negation, of
// at most 200: the exact powers stay well inside the integers' size.
bool IsWholeExponent(const CasNode* exponent) {
  if (exponent->opcode == kOpNegate && exponent->count == 1) {
    exponent = exponent->u.links.first;
  } else if (exponent->opcode == kOpProduct && exponent->count == 2 &&
             CasIsNegSmallInt(exponent->u.links.first, 1) != 0) {
    exponent = CasSecondOperand(exponent);
  }
  return exponent->opcode == kOpInteger && BigCompareAbsUShort(exponent->u.integer, 200) != 1;
}

// Numbers worked out by sums, products, quotients and whole powers alone;
// with names, of names too.
bool IsRationalArithmetic(const CasNode* node, int depth = 0, bool names = false) {
  if (node->opcode == kOpReal || node->opcode == kOpInteger || node->opcode == kOpFraction) return true;
  if (names && node->opcode == kOpName) return true;
  if (depth > 32 || CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return false;
  switch (node->opcode) {
    case kOpPower:
      return node->count == 2 && IsWholeExponent(CasSecondOperand(node)) &&
             IsRationalArithmetic(node->u.links.first, depth + 1, names);
    case kOpSum:
    case kOpProduct:
    case kOpNegate:
    case kOpSubtract:
    case kOpDivide:
      break;
    default:
      return false;
  }
  for (const CasNode* operand : cas::OperandsOf(node))
    if (!IsRationalArithmetic(operand, depth + 1, names)) return false;
  return true;
}

bool IsSignOperand(const CasNode* node) {
  return (node->opcode == kOpSignum || node->opcode == kOpArg) && node->count == 1;
}

// Angles of typed decimals up to the kernel's own limits in degrees and in
// radians are kept exact: the digit bounds follow sin, cos and tan that
// far, and a larger angle is the kernel's to refuse. Kept only up to 1E5,
// cos(100001.5)<>-0.1063512337288 in radians was refuted on the 13-digit
// cosine. Other units keep the first limit.
double LargestKeptAngle() {
  switch (CasGetAngleMode()) {
    case 0: return 9e9;
    case 1: return 1.57079632679489e8;
    default: return 1e5;
  }
}

// The exact number an angle of typed decimals works out to (its decimals
// the exact decimals typed), or null. Worked out later, a sum as typed
// was added in decimal steps (0.5+0.5 to 1.) and its cosine taken to 13
// digits beside an exact other side.
CasNode* ExactAngleValue(const CasNode* angle) {
  const int decimal = CasDecimalCommand();
  CasSetDecimalCommand(0);
  CasNode* value = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { value = CasEvaluate(CasRealsToRationals(CasCopyTree(angle))); });
  CasSetDecimalCommand(decimal);
  if (code != kCasOk || value == nullptr) return nullptr;
  if (value->opcode == kOpInteger || value->opcode == kOpFraction) return value;
  CasFreeTree(value);
  return nullptr;
}

bool IsSmallAngle(const CasNode* angle) {
  CasNode* exact = ExactAngleValue(angle);
  if (exact == nullptr) return false;
  CasNode* value = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { value = CasApproximate(exact); });
  if (code != kCasOk || value == nullptr) return false;
  const bool small = value->opcode == kOpReal && BcdKindOf(value->u.real) == BcdKind::Finite &&
                     std::fabs(BcdToDouble(value->u.real)) <= LargestKeptAngle();
  CasFreeTree(value);
  return small;
}

// In a decimal command in radians, sin, cos and tan of an angle of typed
// decimals in a name-free relation, or in the operand of signum or arg:
// the angle is made the exact decimal typed, and the function stays for
// the bounds. Settled first, sin(0.5)<0.479425538604203 compared the
// 13-digit sine with the typed value (the sine is 2.7E-19 larger). A side
// with a name stays as it was: it shows its decimal value. In degrees the
// command's preparation does the same.
void KeepTypedAngles(CasNode* node) {
  if (CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return;
  cas::RecursionGuard guard;
  const bool trig = (node->opcode == kOpSin || node->opcode == kOpCos || node->opcode == kOpTan) && node->count == 1;
  if (trig && CasTreeHasOpcode(node->u.links.first, kOpReal) != 0) {
    if (CasIsKeptTypedAngle(node->u.links.first) != 0) node->u.links.first = CasExactTypedAngle(node->u.links.first);
    return;
  }
  KeepTypedAngles(node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) KeepTypedAngles(cell->operand);
}

bool KeepsTypedAngles(const CasNode* node) {
  return CasDecimalCommand() != 0 && CasGetAngleMode() == 1 && (CasIsRelation(node) != 0 || IsSignOperand(node)) &&
         !HoldsName(node) && CasTreeHasOpcodeTriple(node, kOpSin, kOpCos, kOpTan) != 0;
}

}  // namespace

int CasJudgesReadBack(const CasNode* tree) {
  if (tree == nullptr) return 0;
  return CasTreeAnyNode(tree, [](const CasNode* n) {
           return (CasIsRelation(n) != 0 || IsSignOperand(n)) && ReadsBack(n) ? 1 : 0;
         });
}

int CasNamesCancel(const CasNode* relation) {
  const bool sign = IsSignOperand(relation);
  if (!sign && (relation->count != 2 || CasIsRelation(relation->u.links.first) != 0 ||
                CasIsRelation(CasSecondOperand(relation)) != 0))
    return 0;
  // Only free names cancel: a stored value or the answer read back is a
  // rounded decimal, and its relation with the expression it came from
  // (tan(22.5)->r, then r=tan(22.5)) is decided as its 13 digits read.
  if (ReadsBack(relation)) return 0;
  CasNode* difference = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::RelationSideScope sides(true);
    difference = CasEvaluate(sign ? CasCopyTree(relation->u.links.first)
                                  : CasNewBinaryRaw(kOpSubtract, CasCopyTree(relation->u.links.first),
                                                    CasCopyTree(CasSecondOperand(relation))));
  });
  if (code != kCasOk || difference == nullptr) return 0;
  const bool cancel = CasTreeHasOpcodeTriple(difference, kOpName, kOpConst, kOpConstn) == 0 &&
                      CasTreeHasOpcodeTriple(difference, kOpError, kOpUndefined, kOpInfinity) == 0 &&
                      CasIsNumericConstant(difference) != 0;
  CasFreeTree(difference);
  return cancel ? 1 : 0;
}

namespace {

// The reals of a tree made the exact decimals typed, but for the angles of
// sin, cos and tan, which are kept (or settled) as angles are, and the
// decimal values that pi and e carry.
CasNode* RealsExactBesideAngles(CasNode* node) {
  if (node->opcode == kOpReal) return CasRealsToRationals(node);
  if (CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return node;
  if (node->opcode == kOpSin || node->opcode == kOpCos || node->opcode == kOpTan || node->opcode == kOpPi ||
      node->opcode == kOpE)
    return node;
  node->u.links.first = RealsExactBesideAngles(node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = RealsExactBesideAngles(cell->operand);
  return node;
}

// In a decimal command, a relation whose names cancel
// (x+sin(0.5)>x+0.479425538604203, x+1/3>x+0.33333333333333), or signum
// or arg of such a difference, is one between its constants, and its typed
// decimals are read as a name-free one reads them: the exact decimals
// typed, in sin, cos and tan in radians the exact angle (in degrees the
// command's preparation keeps it). Worked out in 13-digit steps first,
// 0.24264068711929+z>=-4+3sqrt(2)+z was refuted on 4.24264068711929
// rounded, and x*0.796529918024196/x<=sin(52.8) on the typed real rounded.
void CancelledNamesExact(CasNode** relation) {
  CasNode* node = *relation;
  if (CasDecimalCommand() == 0 || CasIsAssistMode() != 0 || !HoldsName(node) ||
      CasTreeHasOpcode(node, kOpReal) == 0 || CasNamesCancel(node) == 0)
    return;
  if (CasGetAngleMode() == 1) KeepTypedAngles(node);
  *relation = RealsExactBesideAngles(node);
}

}  // namespace

int CasIsKeptTypedAngle(const CasNode* angle) {
  return CasTreeHasOpcode(angle, kOpReal) != 0 && IsRationalArithmetic(angle) && IsSmallAngle(angle) ? 1 : 0;
}

namespace {

// Whether every operand of a relation (the ends of a chain a<b<c among
// them) is a number worked out as above; notes a real and an operand more
// than a number.
bool NumberOperands(const CasNode* relation, bool* real, bool* worked, int depth = 0) {
  if (depth > 32) return false;
  for (const CasNode* operand : cas::OperandsOf(relation)) {
    if (CasIsInequalityOp(relation->opcode) && CasIsInequalityOp(operand->opcode) && !CasIsLeaf(operand) &&
        operand->count == 2 && operand->u.links.first != nullptr) {
      if (!NumberOperands(operand, real, worked, depth + 1)) return false;
      continue;
    }
    if (!IsRationalArithmetic(operand)) return false;
    *real = *real || CasTreeHasOpcode(operand, kOpReal) != 0;
    *worked = *worked || (operand->opcode != kOpReal && operand->opcode != kOpInteger);
  }
  return true;
}

}  // namespace

CasNode* CasExactTypedAngle(CasNode* angle) {
  CasNode* value = ExactAngleValue(angle);
  if (value == nullptr) return CasRealsToRationals(angle);
  CasFreeTree(angle);
  return value;
}

int CasIsExactNumberRelation(const CasNode* node) {
  if (CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return 0;
  if (!IsSignOperand(node) && (CasIsRelation(node) == 0 || node->count != 2)) return 0;
  bool real = false;
  bool worked = false;
  return NumberOperands(node, &real, &worked) && real && worked ? 1 : 0;
}

namespace {

// A judge, or a piecewise whose values hold no angle, that is decided in
// radian mode (see CasDecidedInRadians).
bool DecidesInRadians(const CasNode* tree) {
  if (tree->count == 0 || tree->u.links.first == nullptr) return false;
  if (tree->opcode == kOpJudge) return CasDecidedInRadians(tree) != 0;
  if (tree->opcode != kOpPiecewise || CasDecidedInRadians(tree->u.links.first) == 0) return false;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (CasTreeHasOpcodeTriple(cell->operand, kOpSin, kOpCos, kOpTan) != 0 || CasReadsAngleUnit(cell->operand) != 0)
      return false;
  return true;
}

}  // namespace

// Marks, for its lifetime, the decision of a relation in a decimal command
// a side of which was typed with a constant beside a real (see
// CasCompareSidesExactly); an error frame unwinding through it ends the
// mark too.
class ExactSides {
 public:
  explicit ExactSides(const CasNode* relation) : on_(IsExactSided(relation)) {
    if (on_) CasEnterExactSides();
  }
  ~ExactSides() {
    if (on_) CasLeaveExactSides();
  }
  ExactSides(const ExactSides&) = delete;
  ExactSides& operator=(const ExactSides&) = delete;

 private:
  static bool IsExactSided(const CasNode* relation) {
    if (CasDecimalCommand() == 0 || CasIsRelation(relation) == 0 || CasIsLeaf(relation)) return false;
    for (const CasNode* side : cas::OperandsOf(relation))
      if (CasTreeHasOpcode(side, kOpReal) != 0 && HasTypedConstant(side)) return true;
    return false;
  }
  bool on_;
};

CasNode* CasEvaluate(CasNode* tree) {
  CasPollBreak();
  if (tree == nullptr) return nullptr;
  cas::RecursionGuard guard;
  if (IsFinal(tree)) {
    ClearReevaluate(tree);
    return tree;
  }
  if (CasIsLeaf(tree)) return CasDispatch(tree);
  // The names are protected before anything below is evaluated, and what
  // the handler hands back is evaluated whole (it may be a further Protect).
  if (tree->opcode == kOpProtect) return CasEvaluate(CallSymbolHandler(tree));
  if (tree->opcode == kOpCall) {
    tree = CallSymbolHandler(tree);
    if (tree == nullptr || tree->opcode == kOpError) return tree;
    if (IsFinal(tree)) {
      ClearReevaluate(tree);
      return tree;
    }
  }
  // Assistant mode leaves names unread, so a stored Undefined u never
  // reached a judge: u*0=0 became 0=0, and a program condition on it took
  // a branch.
  if (tree->opcode == kOpJudge && CasIsAssistMode() && CasTreeAnyNode(tree, CasNameHoldsUndefined) != 0)
    return CasReplaceByError(tree, kCasErrUndefined);
  if (tree->opcode == kOpWith) {
    cas::NameUndefinedConditions(tree);
    cas::WithValuesIntoSignBounds(tree);
    cas::WithValuesIntoLimits(tree);
  }
  if (ApproxInsideWith(&tree)) return CasEvaluate(tree);
  // The equation as typed, before its evaluation cancels a factor that is
  // zero where it is undefined: the handler checks its roots against it.
  std::optional<CasTypedSolveScope> typedSolve;
  if (tree->opcode == kOpSolve) typedSolve.emplace(tree);
  if (IsExactSolve(tree)) return EvaluateSolveExactly(tree);
  if (DecidesOnValues(tree)) {
    CasErrorCode failure = kCasOk;
    CasNode* value = EvaluateDecisionExactly(tree, &failure);
    // A judge the exact work leaves undecided is not decided on the
    // 13-digit values either: their noise is wider than the gap.
    if (value == nullptr && failure == kCasErrUndefined && WithBody(tree)->opcode == kOpJudge)
      value = CasNewErrorNode(kCasErrUndefined);
    if (value != nullptr) {
      CasFreeTree(tree);
      return value;
    }
  }
  if (IsBareRelationOnValues(tree))
    if (CasNode* value = BareRelationOnValues(tree)) {
      CasFreeTree(tree);
      return value;
    }
  if (CasNode* value = DecimalLogTieJudged(tree)) return value;
  if (CasNode* value = DecimalLogTieBare(tree)) return value;
  if (IsConstantTrigEquality(tree))
    if (CasNode* value = ProvenEquality(tree)) return value;
  ProveEqualityConditions(tree);
  if (IsConstantTrigRelation(tree))
    if (CasNode* value = ProvenBareEquality(tree)) return value;
  if (IsExactNumberPart(tree))
    if (CasNode* value = NumberPartValue(tree)) return value;
  // A judge or piecewise decided in radian mode works its operands out
  // there too, every held angle scaled.
  cas::ModeScope unit;
  if (DecidesInRadians(tree)) {
    tree = CasReleaseHeldDegreeAngles(CasReadUnitMarksInDegrees(tree));
    unit.AngleMode(1);
  }
  // Read before the exact command, in which the stored reals would come out
  // as their exact decimals.
  CasNode* spelled = nullptr;
  if (CasNode* answer = StoredAnswerReadBack(tree, &spelled)) {
    CasFreeTree(tree->u.links.first);
    tree->u.links.first = answer;
    return EvaluateSolveExactly(tree, true);
  }
  if (spelled != nullptr)
    if (CasNode* value = StoredAnswerBySureDigits(tree, spelled)) {
      CasFreeTree(tree);
      return value;
    }
  if (CasNode* terms = cas::EvaluateTypedIndexTerms(tree)) return terms;
  if (CasNode* terms = cas::EvaluateExactNumberPartTerms(tree)) return terms;
  if (CasNode* value = cas::EvaluateTypedAbs(tree)) return value;
  const cas::ApproxNamedForm namedForm(tree);
  // The held forms are never evaluated inside.
  const bool held = tree->opcode == kOpInert || tree->opcode == kOpInertFixed || tree->opcode == kOpInertTimes;
  const bool relation = CasIsRelation(tree) != 0;
  if (relation || IsSignOperand(tree)) CancelledNamesExact(&tree);
  if (KeepsTypedAngles(tree)) KeepTypedAngles(tree);
  ExactSides exactSides(tree);
  const bool intoModulus = CasWithGivesModulusValues(tree) != 0 || CasIndexGivesModulusValues(tree) != 0;
  const bool givesValues = tree->opcode == kOpSeq || tree->opcode == kOpWith;
  // Also when a with put a value into the body and evaluates it again.
  const BoundIndex index(tree);
  if (!held) {
    cas::RealNamesScope realNames(intoModulus);
    cas::RelationSideScope sides(JudgedBySign(tree));
    IndexedBody body(tree);
    if (!(CasDecimalCommand() && cas::EvaluateDecimalOperands(&tree))) {
      cas::SettleOperandScope settle(tree);
      CasMapOperands(&tree, CasEvaluate);
    }
  }
  {
    // A relation's handler compares its sides as they are kept: folded
    // there, x+sqrt(2)>x+1.41421356237309 took the sign of the noise.
    cas::RelationSideScope sides(relation);
    tree = namedForm.Settle(CasDispatch(tree));
  }
  // A piecewise or judge that waited for a value the seq or with did not
  // give is decided as it stands, once no outer body may still give one.
  if (givesValues && CasNamesAwaitValues() == 0 && CasTreeHasOpcodePair(tree, kOpPiecewise, kOpJudge) != 0)
    tree = CasEvaluate(tree);
  // A mod whose names got no value is reduced as it would have been.
  if (intoModulus && CasTreeHasOpcode(tree, kOpMod) != 0) tree = CasEvaluate(tree);
  return relation && CasDecimalCommand() != 0 ? SettleKeptSides(tree) : tree;
}

int CasWithGivesModulusValues(const CasNode* node) {
  if (node->opcode != kOpWith || node->count != 2) return 0;
  return CasTreeHasOpcode(node->u.links.first, kOpMod) != 0 && GivesAValue(CasSecondOperand(node)) ? 1 : 0;
}

int CasWithDecidesOnValues(const CasNode* node) {
  if (node->opcode != kOpWith || node->count != 2) return 0;
  return GivesAValue(CasSecondOperand(node)) && CasTreeHasOpcodePair(WithBody(node), kOpPiecewise, kOpJudge) != 0;
}

int CasWithRelatesOnValues(const CasNode* node) {
  if (node->opcode != kOpWith || node->count != 2) return 0;
  const CasNode* body = WithBody(node);
  return CasIsRelation(body) != 0 && body->count == 2 && GivesAValue(CasSecondOperand(node)) &&
                 CasTreeHasOpcodePair(body, kOpPiecewise, kOpJudge) == 0
             ? 1
             : 0;
}

int CasWithTakesLimitOnValues(const CasNode* node) {
  if (node->opcode != kOpWith || node->count != 2) return 0;
  return GivesAValue(CasSecondOperand(node)) && CasTreeHasOpcode(WithBody(node), kOpLim) != 0 ? 1 : 0;
}

int CasIndexGivesModulusValues(const CasNode* node) {
  if (node->opcode != kOpSeq && node->opcode != kOpSumSign && node->opcode != kOpProductSign) return 0;
  return node->count >= 2 && CasTreeHasOpcode(node->u.links.first, kOpMod) != 0 ? 1 : 0;
}

CasNode* CasReevaluateMarked(CasNode* tree) {
  CasPollBreak();
  ReevaluateMarked(&tree);
  return tree;
}

CasNode* CasMakeUnary(std::uint8_t opcode, CasNode* operand) { return CasDispatch(CasNewUnary(opcode, operand)); }

int CasPollBreak() {
  cas::PollForBreak();
  return 0;
}

int CasCheckBreak() { return CasPollBreak(); }

void CasMarkServiceCall() { cas::TheEngine().serviceCallMarker = true; }
void CasClearServiceCall() { cas::TheEngine().serviceCallMarker = false; }
int CasServiceCallMarked() { return cas::TheEngine().serviceCallMarker ? 1 : 0; }

int CasNumberPartTakesAsRounding(const BcdReal& value) { return MayBeRoundedTyped(value) ? 1 : 0; }
