// The condition operands of dSolve: short forms (y(a) = b, one x-condition
// shared by several values) rewritten into pairs (x-condition, value), and
// the pairs checked before use.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve_util.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_search.h"

using namespace dsolve;

namespace {

CasNode* FailCondition(CasNode* node, CasErrorCode code) {
  CasFreeTree(node);
  return CasNewErrorNode(code);
}

int ConditionOrder(const CasNode* equation) {
  if (CasTreeHasOpcode(equation, kOpDerivative3)) return 3;
  if (CasTreeHasOpcode(equation, kOpDerivative2)) return 2;
  return 1;
}

bool IsCall(const CasNode* e) { return IsEquation(e) && LeftSide(e)->opcode == kOpCall && LeftSide(e)->count == 2; }

// The call's function is y or a mark of y with at most maxPrimes primes,
// and its argument list holds one argument.
bool IsCallOf(const CasNode* e, const CasNode* y, int maxPrimes) {
  const CasNode* call = LeftSide(e);
  const CasNode* f = call->u.links.first;
  const CasNode* args = CasSecondOperand(call);
  const bool oneArgument = args->opcode != kOpList || args->count == 1;
  if (!oneArgument) return false;
  if (CasTreesEqual(f, y)) return true;
  for (int primes = 1; primes <= maxPrimes; ++primes) {
    CasNode* mark = Mark(primes, y);
    const bool same = CasTreesEqual(f, mark) != 0;
    CasFreeTree(mark);
    if (same) return true;
  }
  return false;
}

const CasNode* CallArgument(const CasNode* e) {
  const CasNode* args = CasSecondOperand(LeftSide(e));
  return args->opcode == kOpList ? args->u.links.first : args;
}

// f = b and x = a from the call form f(a) = b.
void AppendCallPair(std::vector<CasNode*>& out, const CasNode* e, const CasNode* x) {
  out.push_back(Equation(CasCopyTree(LeftSide(e)->u.links.first), CasCopyTree(RightSide(e))));
  out.push_back(Equation(CasCopyTree(x), CasCopyTree(CallArgument(e))));
}

// Rewrites the conditions of every call form into pairs; 0 or the error.
CasErrorCode CallPairs(const std::vector<const CasNode*>& conditions, const CasNode* x, const CasNode* y,
                       int maxPrimes, std::vector<CasNode*>& out) {
  for (const CasNode* e : conditions)
    if (!IsCall(e)) return kCasErrArgumentCount;
  for (const CasNode* e : conditions)
    if (!IsCallOf(e, y, maxPrimes)) return kCasErrArgumentType;
  for (const CasNode* e : conditions) AppendCallPair(out, e, x);
  return kCasOk;
}

// Index of the x-condition among the conditions: the first with x on the
// left, else the first with x on the right; -1 when none.
int FindXCondition(const std::vector<const CasNode*>& conditions, const CasNode* x) {
  for (std::size_t i = 0; i < conditions.size(); ++i)
    if (IsEquation(conditions[i]) && CasTreesEqual(LeftSide(conditions[i]), x)) return static_cast<int>(i);
  for (std::size_t i = 0; i < conditions.size(); ++i)
    if (IsEquation(conditions[i]) && CasTreesEqual(RightSide(conditions[i]), x)) return static_cast<int>(i);
  return -1;
}

// The node with the conditions replaced (operands 1 to 3 kept).
CasNode* WithConditions(CasNode* node, std::vector<CasNode*> conditions) {
  std::vector<CasNode*> operands;
  const std::vector<const CasNode*> old = cas::OperandsOf(node);
  for (std::size_t i = 0; i < 3; ++i) operands.push_back(CasCopyTree(old[i]));
  for (CasNode* c : conditions) operands.push_back(c);
  CasNode* rebuilt = CasNewNodeOver(kOpDSolve, operands);
  rebuilt->flags = node->flags;
  CasFreeTree(node);
  return rebuilt;
}

// The conditions in the order the pattern names them: 'X' the x-condition,
// 'A', 'B', 'C' the others in order.
std::vector<CasNode*> Arrange(const std::vector<const CasNode*>& conditions, int xAt, const char* pattern) {
  std::vector<const CasNode*> others;
  for (std::size_t i = 0; i < conditions.size(); ++i)
    if (static_cast<int>(i) != xAt) others.push_back(conditions[i]);
  std::vector<CasNode*> out;
  for (const char* p = pattern; *p != '\0'; ++p)
    out.push_back(CasCopyTree(*p == 'X' ? conditions[static_cast<std::size_t>(xAt)] : others[static_cast<std::size_t>(*p - 'A')]));
  return out;
}

}  // namespace

CasNode* CasDSolveNormaliseConditions(CasNode* node) {
  const std::vector<const CasNode*> operands = cas::OperandsOf(node);
  const std::size_t n = operands.size();
  if (n == 3) return node;
  const int order = ConditionOrder(node->u.links.first);
  const CasNode* x = operands[1];
  const CasNode* y = operands[2];
  const std::vector<const CasNode*> conditions(operands.begin() + 3, operands.end());
  std::vector<CasNode*> pairs;
  switch (n) {
    case 4: {
      if (order != 1) return FailCondition(node, kCasErrArgumentCount);
      if (!IsCall(conditions[0])) return FailCondition(node, kCasErrArgumentCount);
      if (!IsCallOf(conditions[0], y, 0)) return FailCondition(node, kCasErrArgumentType);
      AppendCallPair(pairs, conditions[0], x);
      return WithConditions(node, pairs);
    }
    case 5:
      if (order == 1) return node;
      if (order == 3) return FailCondition(node, kCasErrArgumentCount);
      if (CasErrorCode code = CallPairs(conditions, x, y, 1, pairs); code != kCasOk) {
        for (CasNode* p : pairs) CasFreeTree(p);
        return FailCondition(node, code);
      }
      return WithConditions(node, pairs);
    case 6: {
      if (order == 1) return FailCondition(node, kCasErrArgumentCount);
      if (order == 3) {
        if (CasErrorCode code = CallPairs(conditions, x, y, 2, pairs); code != kCasOk) return FailCondition(node, code);
        return WithConditions(node, pairs);
      }
      const int at = FindXCondition(conditions, x);
      if (at < 0) return node;
      return WithConditions(node, Arrange(conditions, at, at == 0 ? "XABX" : at == 1 ? "AXBX" : "AXXB"));
    }
    case 7: {
      if (order == 1) return FailCondition(node, kCasErrArgumentCount);
      if (order == 2) return node;
      const int at = FindXCondition(conditions, x);
      if (at < 0) return node;
      const char* pattern = at == 0 ? "XABXCX" : at == 2 ? "AXXBCX" : "AXBXCX";
      return WithConditions(node, Arrange(conditions, at, pattern));
    }
    case 9:
      if (order != 3) return FailCondition(node, kCasErrArgumentCount);
      return node;
    default:
      return FailCondition(node, kCasErrArgumentCount);
  }
}

namespace {

bool IsConditionSide(const CasNode* side, const CasNode* x, const CasNode* y) {
  if (CasTreesEqual(side, x) || CasTreesEqual(side, y)) return true;
  for (int primes = 1; primes <= 2; ++primes) {
    CasNode* mark = Mark(primes, y);
    const bool same = CasTreesEqual(side, mark) != 0;
    CasFreeTree(mark);
    if (same) return true;
  }
  return false;
}

bool PairIsValid(const CasNode* p, const CasNode* q, const CasNode* x, const CasNode* y) {
  if (!IsEquation(p) || !IsEquation(q)) return false;
  if (!IsConditionSide(LeftSide(p), x, y) || !IsConditionSide(LeftSide(q), x, y)) return false;
  if (CasTreesEqual(LeftSide(p), LeftSide(q))) return false;
  // Both values must be constants: a value of y holding x (y = x) would
  // otherwise be put into the solution as if it were a number.
  for (const CasNode* e : {p, q})
    if (Holds(RightSide(e), x) || Holds(RightSide(e), y)) return false;
  return true;
}

}  // namespace

void CasDSolveValidateConditions(CasNode* slots[6], const CasNode* x, const CasNode* y) {
  for (int pair = 0; pair < 3; ++pair) {
    if (slots[2 * pair] == nullptr) continue;
    if (PairIsValid(slots[2 * pair], slots[2 * pair + 1], x, y)) continue;
    for (int i = 0; i < 6; ++i) {
      CasFreeTree(slots[i]);
      slots[i] = nullptr;
    }
    return;
  }
}
