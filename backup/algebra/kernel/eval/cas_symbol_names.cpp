// Names and the last answer: a name leaf becomes the value of its variable,
// "ans" the value of the stored answer text; values are prepared the same
// way wherever they come from and evaluated with their own name kept
// symbolic, so that a variable defined through itself cannot loop.

#include <cstring>
#include <vector>

#include "backup/algebra/calculus/rsolve/cas_rec_names.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/eval/cas_symbols_internal.h"
#include "backup/algebra/kernel/eval/cas_var_bridge.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/cas_holds.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace {

constexpr std::size_t kTextBytes = kCasOutputBufferBytes;

CasNode* EvaluateByMode(CasNode* tree) { return CasIsAssistMode() ? CasEvalNoSimplify(tree) : CasEvaluate(tree); }

// In a decimal command, a copy of a stored exact answer with functions of
// angles in it, to settle its worked-out value on: whose terms cancel (the
// closed form of a long sum of sin(j)^2 in degrees) it shows only the
// digits its bounds fix, as the answer typed whole does.
class FetchedExactForm {
 public:
  explicit FetchedExactForm(const CasNode* stored)
      : copy_(CasDecimalCommand() != 0 && !CasIsAssistMode() && stored != nullptr && !CasIsLeaf(stored) &&
                      (CasTreeHasOpcodePair(stored, kOpSin, kOpCos) != 0 || CasTreeHasOpcode(stored, kOpTan) != 0)
                  ? CasCopyTree(stored)
                  : nullptr) {}
  ~FetchedExactForm() { CasFreeTree(copy_); }
  FetchedExactForm(const FetchedExactForm&) = delete;
  FetchedExactForm& operator=(const FetchedExactForm&) = delete;
  CasNode* Settle(CasNode* value) const { return copy_ == nullptr ? value : CasKeepSureDigitsOf(copy_, value); }

 private:
  CasNode* copy_;
};

// The fetched value of a stored answer or expression: prepared, and
// evaluated unless it holds a call form (which runs only when asked for).
CasNode* EvaluateFetchedValue(CasNode* tree) {
  const FetchedExactForm stored(tree);
  tree = CasPrepareFetchedValue(tree);
  if (CasTreeHasOpcode(tree, kOpCall)) return tree;
  return stored.Settle(EvaluateByMode(tree));
}

// The store's item name of a name leaf: its own bytes, at most 8.
void LeafBytes(const CasNode* name, char (&out)[9]) {
  std::memcpy(out, name->u.name.bytes, 8);
  out[8] = '\0';
}

}  // namespace

CasNode* CasPrepareFetchedValue(CasNode* tree) {
  if (CasDecimalCommand()) {
    // A stored real is the double it was when stored: made exact and
    // approximated again, sin(a) of a stored 3.14159265358979 lost its sign.
    tree = CasPrepareReals(tree);
    if (CasGetAngleMode() == 0) tree = CasApplyDegreeMode(CasPrepareDegreeTrig(tree));
  } else {
    if (CasGetAngleMode() == 0) tree = CasApplyDegreeMode(tree);
    // A stored real is the value its 13 digits spell, in a decimal
    // command's exact number part too: mod(10^10,y) of a stored pi/3 is the
    // remainder of that stored value.
    tree = CasPrepareReals(tree);
  }
  tree = CasReleaseHolds(tree);
  return CasUnwrapInertForms(tree);
}

CasNode* CasEvaluateVariableValue(CasNode* value, const CasNode* name, int local) {
  const FetchedExactForm stored(value);
  value = CasPrepareFetchedValue(value);
  if (CasTreeContains(name, value) || CasTreeHasOpcode(value, kOpCall)) return value;
  bool guarded = false;
  if (CasNode* refusal = CasProtectName(name))
    CasFreeTree(refusal);
  else
    guarded = true;
  CasNode* kept = local ? CasCopyTree(value) : nullptr;
  value = stored.Settle(EvaluateByMode(value));
  if (guarded) CasUnprotectName(name);
  if (local) {
    if (CasTreeContains(name, value)) {
      CasFreeTree(value);
      return kept;
    }
    CasFreeTree(kept);
  }
  return value;
}

CasNode* CasAnswerValue() {
  if (!cas::StoreIsOpen()) return CasNewZero();
  std::vector<char> text(kTextBytes);
  const int loaded = CasLoadAnswerText(text.data(), kTextBytes);
  if (loaded == -1) return CasNewZero();
  if (loaded != 0) return CasNewErrorNode(static_cast<CasErrorCode>(loaded));

  std::vector<char> tokens(kTokLineBytes);
  if (const int status = TokTextToTokens(text.data(), tokens.data(), nullptr, nullptr); status != 0)
    return CasNewErrorNode(static_cast<CasErrorCode>(status));

  int position = 0;
  CasErrorCode code = kCasOk;
  CasNode* tree = CasIsAssistMode() ? CasParseInputAssist(tokens.data(), &position, &code)
                                    : CasParseInput(tokens.data(), &position, &code);
  if (tree == nullptr) return CasNewErrorNode(code != kCasOk ? code : static_cast<CasErrorCode>(kCasErrSyntax));
  if (CasTreeHasOpcode(tree, kOpAns)) {
    CasFreeTree(tree);
    return CasNewErrorNode(kCasErrVariableReference);
  }
  return EvaluateFetchedValue(tree);
}

bool CasReadStoredName(const CasNode* name, CasNode** value, CasErrorCode* code, int* local) {
  if (!cas::StoreIsOpen()) return false;
  char item[9];
  LeafBytes(name, item);
  std::uint8_t* block = CasFetchVariable(item, nullptr, code, local);
  if (block == nullptr) return false;
  *value = CasReadStoredExpr(block, CasReadStoredExprSize(block));
  CasFree(block);
  return true;
}

int CasNameValue(CasNode** slot) {
  CasNode* name = *slot;
  if (name == nullptr || name->opcode != kOpName) CasRaiseError(kCasErrInternal);
  if (CasDisplayDone()) return 0;
  const cas::NameKey key(name);
  if (CasIsKeyProtected(key.c_str())) return 0;
  // The solvers' temporary unknowns are never looked up.
  if (CasIsIndexedTempName(name)) return 0;
  // In an rSolve line the sequence names are the recurrence's unknowns, not
  // the Sequence application's stored terms.
  const bool sequenceName = CasRecSequenceNameId(name) >= 0;
  if (sequenceName && CasParsedRSolve() != 0) return 0;

  CasNode* result = nullptr;
  if (std::strcmp(key.c_str(), "ans") == 0) {
    result = CasAnswerValue();
  } else {
    if (!cas::StoreIsOpen()) return 0;
    CasErrorCode code = kCasOk;
    int local = 0;
    CasNode* value = nullptr;
    if (!CasReadStoredName(name, &value, &code, &local)) {
      if (code == 1) return 0;
      // A sequence name without a stored term is a symbol, as any unset name.
      if (sequenceName && code == kCasErrVariableReference) return 0;
      result = CasNewErrorNode(code);
    } else {
      result = CasEvaluateVariableValue(value, name, local);
    }
  }
  // A stored answer No Solution read back is that answer again: the words,
  // as the command that made it showed them, not the truth value FALSE.
  if (result != nullptr && (result->opcode == kOpNoSolution || CasErrorNodeHasCode(result, kCasErrNoSolution) != 0))
    CasSetSolveAnsweredNone(1);
  // The stored word is the answer No Solution, as the parser reads it: a
  // side or operand that is no value (s=s, s+1), not a name-like leaf.
  if (result != nullptr && result->opcode == kOpNoSolution) {
    CasFreeTree(result);
    result = CasNewErrorNode(kCasErrNoSolution);
  }
  CasFreeTree(name);
  *slot = result;
  return 1;
}

int CasNameKeepsItself(const CasNode* name) {
  if (name == nullptr || name->opcode != kOpName) return 0;
  // The same checks as CasNameValue, in its order, up to the store.
  if (CasDisplayDone()) return 1;
  const cas::NameKey key(name);
  if (CasIsKeyProtected(key.c_str())) return 1;
  if (CasIsIndexedTempName(name)) return 1;
  // Sequence names and the answer take the long way.
  if (CasRecSequenceNameId(name) >= 0 || std::strcmp(key.c_str(), "ans") == 0) return 0;
  if (!cas::StoreIsOpen()) return 1;
  char item[9];
  LeafBytes(name, item);
  return CasVariableIsUnset(item);
}

int CasIsStoredName(const CasNode* node) {
  return node != nullptr && node->opcode == kOpName && CasNameKeepsItself(node) == 0 ? 1 : 0;
}

int CasNameHoldsUndefined(const CasNode* node) {
  if (node == nullptr || node->opcode != kOpName) return 0;
  CasNode* value = CasCopyTree(node);
  bool undefined = false;
  const CasErrorCode code = cas::RunGuarded([&] {
    if (CasNameValue(&value) != 0) undefined = value != nullptr && value->opcode == kOpUndefined;
  });
  if (code == kCasOk && value != nullptr) CasFreeTree(value);
  return code == kCasOk && undefined ? 1 : 0;
}

CasNode* CasEvaluateName(CasNode* name) {
  if (CasNameValue(&name) && name != nullptr && name->opcode == kOpName) name->flags |= kCasFlagFinal;
  return name;
}

CasNode* CasEvalAns(CasNode* node) {
  if (node == nullptr || node->opcode != kOpAns) CasRaiseError(kCasErrInternal);
  CasFreeTree(node);
  return CasAnswerValue();
}

CasErrorCode CasStoreTreeVariable(CasNode* tree, const CasNode* name) {
  if (name == nullptr || name->opcode != kOpName || CasTreeContains(name, tree)) CasRaiseError(kCasErrInternal);
  const std::uint16_t size = CasStoredExprSize(tree);
  auto* block = static_cast<std::uint8_t*>(CasAlloc(size));
  CasWriteStoredExpr(&tree, block, size);
  CasFreeTree(tree);
  char item[9];
  LeafBytes(name, item);
  const CasErrorCode code = CasStoreExprVariable(block, item, size);
  CasFree(block);
  return code;
}

CasErrorCode CasStoreTreeInFolder(const CasNode* tree, const CasNode* name, const char* folder) {
  if (name == nullptr || name->opcode != kOpName) CasRaiseError(kCasErrInternal);
  CasNode* slot = const_cast<CasNode*>(tree);
  const std::uint16_t size = CasStoredExprSize(tree);
  auto* block = static_cast<std::uint8_t*>(CasAlloc(size));
  CasWriteStoredExpr(&slot, block, size);
  char item[9];
  LeafBytes(name, item);
  const CasErrorCode code = CasWriteExprItem(block, folder, item, size);
  CasFree(block);
  return code;
}
