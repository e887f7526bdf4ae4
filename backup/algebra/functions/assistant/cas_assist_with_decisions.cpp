#include "backup/algebra/functions/assistant/cas_assist_with_decisions.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

#include <vector>

namespace {

// The names a with's condition gives values (x = v, alone, in a list or
// joined by and), kept symbolic for the scope's life as the algebra
// parser's binding keeps them: the Assistant binds none, and a name with a
// stored value was read in the condition (9 = 1.047197551197, no solution)
// or in the body, and the decision fell to 13-digit steps.
class WithNamesKept {
 public:
  explicit WithNamesKept(const CasNode* condition) {
    try {
      Keep(condition);
    } catch (...) {
      Release();
      throw;
    }
  }
  ~WithNamesKept() { Release(); }
  WithNamesKept(const WithNamesKept&) = delete;
  WithNamesKept& operator=(const WithNamesKept&) = delete;

 private:
  void Keep(const CasNode* condition) {
    if (condition == nullptr || CasIsLeaf(condition) || condition->count == 0) return;
    if (condition->opcode == kOpEqual) {
      const CasNode* name = condition->u.links.first;
      if (condition->count != 2 || name->opcode != kOpName) return;
      // A copy: the evaluation takes the with's tree over.
      kept_.push_back(CasCopyTree(name));
      // A reserved name is refused; its with fails as before.
      if (CasNode* refusal = CasProtectName(kept_.back())) {
        CasFreeTree(refusal);
        CasFreeTree(kept_.back());
        kept_.pop_back();
      }
      return;
    }
    if (condition->opcode != kOpList && condition->opcode != kOpAnd) return;
    for (const CasNode* operand : cas::OperandsOf(condition)) Keep(operand);
  }

  void Release() {
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
      CasUnprotectName(*it);
      CasFreeTree(*it);
    }
    kept_.clear();
  }

  std::vector<CasNode*> kept_;
};

// kOpen: the values leave it Undefined; kKeep: any other answer (an error
// of the judge's own), which the body's own steps give.
// A copy of the with whose body (under any protect marks) is replaced by
// body (taken over).
CasNode* WithCopyHolding(const CasNode* with, CasNode* body) {
  CasNode* probe = CasCopyTree(with);
  CasNode** slot = &probe->u.links.first;
  while ((*slot)->opcode == kOpProtect && (*slot)->count >= 1) slot = &(*slot)->u.links.first;
  CasFreeTree(*slot);
  *slot = body;
  return probe;
}

enum class Decision { kTrue, kFalse, kOpen, kKeep };

// The condition put under a copy of the with, its reals read as the exact
// decimals they are and worked exactly outside the Assistant, as a decimal
// command works such a with: stepped on 13-digit values, xw<pi+4/9 at
// xw=3.586037098034 met pi+4/9 rounded to that very real and came out false.
Decision DecideUnder(const CasNode* condition, const CasNode* with) {
  CasNode* probe = WithCopyHolding(with, CasNewUnaryRaw(kOpJudge, CasCopyTree(condition)));
  CasNode* value = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::ModeScope scope;
    scope.AssistMode(0).DecimalCommand(0);
    const WithNamesKept names(CasSecondOperand(probe));
    value = CasEvaluate(CasRealsToRationals(probe));
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  Decision decision = Decision::kKeep;
  if (code == kCasOk && value != nullptr) {
    if (CasIsTrueValue(value)) decision = Decision::kTrue;
    if (CasIsFalseValue(value)) decision = Decision::kFalse;
    if (CasIsUndefinedValue(value)) decision = Decision::kOpen;
  }
  CasFreeTree(value);
  return decision;
}

// A limit under a copy of the with, taken outside the Assistant as the
// evaluator takes it: of the body with the values in. Taken first and read
// at the values, lim(a*ln(x),x,0,1) came out -inf*signum(a), shown at a = 0
// as -inf*signum(0) for a limit of 0. Null where it is not taken.
CasNode* LimitUnder(const CasNode* limit, const CasNode* with) {
  CasNode* probe = WithCopyHolding(with, CasCopyTree(limit));
  CasNode* value = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::ModeScope scope;
    scope.AssistMode(0);
    const WithNamesKept names(CasSecondOperand(probe));
    value = CasEvaluate(probe);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code == kCasOk && value != nullptr && CasTreeHasOpcodePair(value, kOpLim, kOpWith) == 0) return value;
  CasFreeTree(value);
  return nullptr;
}

// seq, a sum, a product or an integral: its first operand, the body, is
// worked over the name its second operand binds.
bool BindsIndex(std::uint8_t opcode) {
  return opcode == kOpSeq || opcode == kOpSumSign || opcode == kOpProductSign || opcode == kOpIntegral;
}

// Walks a with's body, deciding on the with's values each judge and
// piecewise whose condition holds no name an inner seq, sum, product or
// integral binds: such a condition turns on the with's values alone
// (sum(piecewise(xw<c,k,-k),k,1,4) takes one branch for every k), while one
// on the index is left to the body's steps.
class BodyDecider {
 public:
  explicit BodyDecider(CasNode* with) : with_(with) {}

  CasNode* Decided(CasNode* node) {
    if (CasIsLeaf(node) || node->count == 0 || node->opcode == kOpWith) return node;
    if (BindsIndex(node->opcode)) return IndexedDecided(node);
    // Totalled, a truth value is refused whatever it is: left so, the
    // refusal stays the one the body's steps give.
    if (node->opcode == kOpJudge && node->count == 1 && totals_ == 0 && Decidable(node->u.links.first)) {
      switch (DecideUnder(node->u.links.first, with_)) {
        case Decision::kTrue:
          return CasReplaceByError(node, kCasErrTrue);
        case Decision::kFalse:
          return CasReplaceByError(node, kCasErrFalse);
        case Decision::kOpen:
          return CasReplaceByError(node, kCasErrUndefined);
        case Decision::kKeep:
          break;
      }
    }
    if (node->opcode == kOpLim && totals_ == 0 && bound_.empty()) {
      if (CasNode* value = LimitUnder(node, with_)) {
        CasFreeTree(node);
        return value;
      }
    }
    if (node->opcode == kOpPiecewise && (node->count == 3 || node->count == 4) && Decidable(node->u.links.first)) {
      const Decision decision = DecideUnder(node->u.links.first, with_);
      if (decision == Decision::kTrue || decision == Decision::kFalse) {
        CasNode* branch = CasCopyTree(cas::OperandsOf(node).at(decision == Decision::kTrue ? 1 : 2));
        CasFreeTree(node);
        return Decided(branch);
      }
    }
    node->u.links.first = Decided(node->u.links.first);
    for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
      cell->operand = Decided(cell->operand);
    return node;
  }

 private:
  // The body over its index; the bounds and step outside it.
  CasNode* IndexedDecided(CasNode* node) {
    const CasNode* index = node->count >= 2 ? CasSecondOperand(node) : nullptr;
    if (index == nullptr || index->opcode != kOpName) return node;
    if (CasNode* list = Unrolled(node, index)) {
      CasFreeTree(node);
      return list;
    }
    const int total = node->opcode == kOpSeq ? 0 : 1;
    bound_.push_back(index);
    totals_ += total;
    node->u.links.first = Decided(node->u.links.first);
    totals_ -= total;
    bound_.pop_back();
    for (CasOperandCell* cell = node->u.links.cells->next; cell != nullptr; cell = cell->next)
      cell->operand = Decided(cell->operand);
    return node;
  }

  // seq of a judge or piecewise on its index, over a few integers, as the
  // list of its members with each decided on the exact values: stepped in
  // 13 digits, x+k*10^-14<c at x a hair below c came out false from k = 1.
  // Null where a member's decision is left open (the seq's steps then
  // take it as before).
  CasNode* Unrolled(const CasNode* seq, const CasNode* index) {
    const std::vector<const CasNode*> operands = cas::OperandsOf(seq);
    if (seq->opcode != kOpSeq || (operands.size() != 4 && operands.size() != 5)) return nullptr;
    if (!DecidesOn(operands[0], index)) return nullptr;
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::int64_t step = 1;
    if (!CasSmallIntegerValue(operands[2], &from) || !CasSmallIntegerValue(operands[3], &to) ||
        (operands.size() == 5 && !CasSmallIntegerValue(operands[4], &step)))
      return nullptr;
    if (step == 0 || (to - from) / step < 0 || (to - from) / step >= 64) return nullptr;
    std::vector<CasNode*> members;
    for (std::int64_t k = from; step > 0 ? k <= to : k >= to; k += step) {
      CasNode* value = CasNewIntegerFromInt(static_cast<std::int32_t>(k));
      CasNode* member = CasCopyTree(operands[0]);
      CasReplaceSubtree(&member, index, value);
      CasFreeTree(value);
      member = Decided(member);
      members.push_back(member);
      if (!Settled(member)) break;
    }
    if (members.empty() || !Settled(members.back())) {
      for (CasNode* member : members) CasFreeTree(member);
      return nullptr;
    }
    return CasNewNodeOver(kOpList, members);
  }

  // A member with every judge and piecewise decided; the rest is stepped as
  // the seq steps its members.
  static bool Settled(const CasNode* member) { return CasTreeHasOpcodePair(member, kOpJudge, kOpPiecewise) == 0; }

  // Whether the body is a judge or piecewise whose condition holds the index.
  static bool DecidesOn(const CasNode* body, const CasNode* index) {
    if (body->opcode != kOpJudge && body->opcode != kOpPiecewise) return false;
    return body->count >= 1 && CasTreeContains(index, body->u.links.first) != 0;
  }

  bool Decidable(const CasNode* condition) const {
    for (const CasNode* index : bound_)
      if (CasTreeContains(index, condition) != 0) return false;
    return true;
  }

  CasNode* with_;
  std::vector<const CasNode*> bound_;
  int totals_ = 0;  // sums, products and integrals around the node
};

}  // namespace

CasNode* CasAssistDecideOnValues(CasNode* with) {
  if (with == nullptr) return with;
  const bool relation = CasDecimalCommand() != 0 && CasWithRelatesOnValues(with) != 0;
  if (!relation && CasWithDecidesOnValues(with) == 0 && CasWithTakesLimitOnValues(with) == 0) return with;
  CasNode** slot = &with->u.links.first;
  while ((*slot)->opcode == kOpProtect && (*slot)->count >= 1) slot = &(*slot)->u.links.first;
  // A bare relation decides as its judge does: stepped on 13-digit values,
  // sin(x)=sin(180-x)|x=2.5 in degrees came out false. Left open, it is
  // stepped as before.
  if (relation) {
    const Decision decision = DecideUnder(*slot, with);
    if (decision == Decision::kTrue || decision == Decision::kFalse)
      *slot = CasReplaceByError(*slot, decision == Decision::kTrue ? kCasErrTrue : kCasErrFalse);
    return with;
  }
  // Out of the with while it changes: each decision puts its condition in
  // place of the body in a copy of the with.
  CasNode* body = *slot;
  *slot = CasNewNode(kOpUndefined, 0);
  body = BodyDecider(with).Decided(body);
  CasFreeTree(*slot);
  *slot = body;
  return with;
}
