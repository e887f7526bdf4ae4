// The value of a stored expression with one variable bound to a value, the
// worker behind the point-evaluation entry points: conditions of "with"
// are tested at the value, companion names of graph variables are kept
// symbolic, and results carrying No Solution become FALSE or Undefined.

#include <cstring>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/service/cas_service_internal.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

using cas::service::IsFalse;
using cas::service::IsNoSolution;
using cas::service::NewWord;

constexpr int kMaxWithLevels = 4;
constexpr int kMaxCompanions = 2;

// Names protected for one evaluation; released again however the
// evaluation ends, so an error cannot leave a graph variable symbolic for
// the commands that follow.
class Protections {
 public:
  Protections() = default;
  ~Protections() {
    for (int i = count_ - 1; i >= 0; --i) {
      CasUnprotectName(names_[i]);
      CasFreeTree(names_[i]);
    }
  }
  Protections(const Protections&) = delete;
  Protections& operator=(const Protections&) = delete;

  // 0, or 35 for a reserved name (not protected).
  CasErrorCode Protect(const char* text) { return Protect(CasNewNameLeaf(text)); }
  CasErrorCode Protect(CasNode* name) {
    if (CasNode* refusal = CasProtectName(name); refusal != nullptr) {
      CasFreeTree(refusal);
      CasFreeTree(name);
      return kCasErrReservedName;
    }
    names_[count_++] = name;
    return kCasOk;
  }

 private:
  CasNode* names_[1 + kMaxCompanions] = {};
  int count_ = 0;
};

// The names kept symbolic beside a graph variable: the other coordinate of
// the same graph type.
int CompanionsOf(const CasNode* variable, const char* out[kMaxCompanions]) {
  char text[sizeof(CasName) + 1] = {};
  std::memcpy(text, variable->u.name.bytes, sizeof(CasName));
  if (std::strcmp(text, "t") == 0) {
    out[0] = "xt";
    out[1] = "yt";
    return 2;
  }
  if (std::strcmp(text, "x") == 0) {
    out[0] = "y";
    return 1;
  }
  if (std::strcmp(text, "y") == 0) {
    out[0] = "x";
    return 1;
  }
  if (std::strcmp(text, "\xED\x6E") == 0) {
    out[0] = "r";
    return 1;
  }
  return 0;
}

bool MentionsAny(const CasNode* tree, const char* const names[], int count) {
  for (int i = 0; i < count; ++i) {
    CasNode* name = CasNewNameLeaf(names[i]);
    const bool found = CasTreeContains(name, tree) != 0;
    CasFreeTree(name);
    if (found) return true;
  }
  return false;
}

CasNode* Substituted(CasNode* tree, const CasNode* oldTree, const CasNode* newTree) {
  CasSubstitute(&tree, oldTree, newTree, 0);
  return tree;
}

// A condition that turned out not to hold: the expression has no value
// there.
bool Fails(const CasNode* condition) { return IsNoSolution(condition) || IsFalse(condition); }

CasNode* NoSolutionToFalse(CasNode* tree) {
  if (tree->opcode == kOpList) {
    CasNode** slot = &tree->u.links.first;
    for (CasOperandCell* cell = tree->u.links.cells;; cell = cell->next) {
      if (*slot != nullptr && IsNoSolution(*slot)) {
        CasFreeTree(*slot);
        *slot = CasNewErrorNode(kCasErrFalse);
      }
      if (cell == nullptr) break;
      slot = &cell->operand;
    }
    return tree;
  }
  if (IsNoSolution(tree)) {
    CasFreeTree(tree);
    return CasNewErrorNode(kCasErrFalse);
  }
  return tree;
}

CasNode* Undefined(CasNode* discard) {
  CasFreeTree(discard);
  return NewWord(kOpUndefined);
}

}  // namespace

CasNode* CasEvalWithVariable(CasNode* expr, const CasNode* variable, const CasNode* value, int rationalise) {
  if (expr == nullptr || variable == nullptr || variable->opcode != kOpName || value == nullptr)
    CasRaiseError(kCasErrInternal);
  const bool approximate = CasIsApproxArith() != 0;
  CasClearApproxArith();
  // In degree mode the body is evaluated from its form before the pass, so
  // that its angles can be settled exactly (conditions keep the pass).
  CasNode* plain = CasGetAngleMode() == 0 ? CasCopyTree(expr) : nullptr;
  expr = cas::service::DegreePass(expr);
  if (rationalise != 0) {
    expr = CasRealsToRationals(expr);
    if (plain != nullptr) plain = CasRealsToRationals(plain);
  }
  if (approximate) CasSetApproxArith();

  if (expr->opcode == kOpList && CasHasOperandOpcode(expr, kOpWith) != 0) CasRaiseError(kCasErrSyntax);

  Protections protections;
  const char* companions[kMaxCompanions] = {};
  int companionCount = 0;
  CasNode* kept[kMaxWithLevels] = {};
  int keptCount = 0;
  CasNode* body = expr;
  if (expr->opcode == kOpWith) {
    if (protections.Protect(CasCopyTree(variable)) != kCasOk) CasRaiseError(kCasErrReservedName);
    companionCount = CompanionsOf(variable, companions);
    for (int i = 0; i < companionCount; ++i) protections.Protect(companions[i]);
    for (int level = 0; body->opcode == kOpWith; ++level) {
      if (level == kMaxWithLevels || body->count != 2) CasRaiseError(kCasErrSyntax);
      const CasNode* inner = body->u.links.first;
      const CasNode* condition = body->u.links.cells->operand;
      if (CasIsRelation(inner) != 0 || CasIsRelation(condition) == 0) CasRaiseError(kCasErrSyntax);
      CasNode* tested = CasEvaluate(CasSubstituteFreeAndEval(CasCopyTree(condition), variable, value));
      if (Fails(tested)) {
        CasFreeTree(tested);
        for (int i = 0; i < keptCount; ++i) CasFreeTree(kept[i]);
        CasFreeTree(plain);
        return Undefined(expr);
      }
      if (CasErrorCode failure = cas::service::ErrorNodeFailure(tested); failure != kCasOk) CasRaiseError(failure);
      if (CasIsRelation(tested) != 0 && MentionsAny(tested, companions, companionCount)) {
        kept[keptCount++] = tested;
      } else {
        const bool named = CasTreeHasOpcode(tested, kOpName) != 0;
        CasFreeTree(tested);
        if (named) CasRaiseError(kCasErrUndefinedVariable);
      }
      body = body->u.links.first;
    }
  }

  CasNode* result = nullptr;
  if (plain != nullptr) {
    CasNode* plainBody = plain;
    while (plainBody->opcode == kOpWith) plainBody = plainBody->u.links.first;
    result = cas::service::EvaluateInDegrees(Substituted(CasCopyTree(plainBody), variable, value));
    CasFreeTree(plain);
  } else {
    result = CasEvaluate(Substituted(CasCopyTree(body), variable, value));
  }
  result = CasSubstituteFreeAndEval(result, variable, value);
  CasFreeTree(expr);
  result = NoSolutionToFalse(result);

  bool undefined = false;
  for (int i = 0; i < keptCount; ++i) {
    CasNode* condition = kept[i];
    for (int c = 0; c < companionCount; ++c) {
      CasNode* name = CasNewNameLeaf(companions[c]);
      condition = Substituted(condition, name, result);
      CasFreeTree(name);
    }
    condition = CasEvaluate(condition);
    undefined = undefined || Fails(condition);
    CasFreeTree(condition);
  }
  return undefined ? Undefined(result) : result;
}
