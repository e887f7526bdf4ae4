// The names a command uses, stored as a list of texts for the program
// editor, and a variable's value as text.

#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/numbers/cas_exponent.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/service/cas_service_internal.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/eval/cas_var_bridge.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace {

// Lists the distinct variable names of a command in a memory-store list, and fetches a variable's
// value as text. The command is turned into tokens, copied to the shared scratch buffer and
// parsed; CollectNames then walks the tree and gathers the names as strings, so the tree can be
// freed before the list is created. Both public functions work under RunGuarded, clear the
// protected names afterwards and reset the pool when they have nothing to return.
constexpr int kKindText = 5;
// Serves as both the element width and the longest name accepted; a name of exactly 8 bytes fills
// its field and has no terminator.
constexpr std::uint32_t kNameFieldBytes = 8;

int IsRelationOrError(const CasNode* node) { return CasIsRelation(node) != 0 || node->opcode == kOpError ? 1 : 0; }

// The first equation counts with both sides: it becomes their sum.
void FirstEquationToSum(CasNode* tree) {
  // Only the root is relabelled, in place. A=B+1 becomes the sum of A and B+1 and passes the
  // relation test, while an equation deeper in the tree is still refused.
  if (tree->opcode == kOpEqual && tree->count == 2) tree->opcode = kOpSum;
}

std::string PrintedName(CasNode* leaf) {
  // The name is printed into a buffer of its own because ScratchText still holds the shared one
  // during the walk.
  std::vector<char> buffer(kCasOutputBufferBytes);
  CasPrintToBuffer(leaf, buffer.data());
  return buffer.data();
}

// Distinct names in order of first use: arguments of call forms count,
// the called names do not, and system variables are left out.
void CollectNames(CasNode* tree, std::vector<std::string>& names) {
  cas::RecursionGuard guard;
  if (tree->opcode == kOpName) {
    const std::string text = PrintedName(tree);
    if (CasCheckReservedName(text.c_str()) != nullptr) return;
    // The linear search keeps the order of first use, which a sorted set would lose.
    for (const std::string& known : names)
      if (known == text) return;
    names.push_back(text);
    return;
  }
  // Must precede any use of u.links, which holds operands only in nodes that are not leaves.
  if (CasIsLeaf(tree) || tree->count == 0) return;
  // In a call form the first link is the called name: F(X,Y) yields X and Y but not F.
  if (tree->opcode != kOpCall && tree->u.links.first != nullptr) CollectNames(tree->u.links.first, names);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    CollectNames(cell->operand, names);
}

CasErrorCode ListNamesWork(const char* text, const char* folder, const char* name) {
  std::vector<char> tokens(kTokLineBytes);
  if (int code = TokTextToTokens(text, tokens.data(), nullptr, nullptr); code != 0)
    return static_cast<CasErrorCode>(code);
  cas::service::ScratchText scratch(tokens.data());
  CasExpandExponentTokens(scratch.text());
  CasNode* tree = cas::service::ParseByMode(scratch.text());
  FirstEquationToSum(tree);
  // Runs after the root equation was turned into a sum. The early return leaves the tree in the
  // pool, and CasListVariableNames resets the pool for any nonzero code.
  if (CasTreeAnyNode(tree, IsRelationOrError) != 0 || cas::service::HasFactorisation(tree)) return kCasErrSyntax;
  std::vector<std::string> names;
  CollectNames(tree, names);
  CasFreeTree(tree);
  // Checked before the list is created, so a name that is too long leaves no list behind, and the
  // memcpy below cannot pass the end of its field.
  for (const std::string& text : names)
    if (text.size() > kNameFieldBytes) return kCasErrNameTooLong;

  if (McsCreateList(folder, name, kNameFieldBytes, static_cast<std::uint32_t>(names.size()), kKindText) != 0)
    return kCasErrMemory;
  for (std::uint32_t i = 0; i < names.size(); ++i) {
    // Zero-filled for each name, so "AB" is stored as two letters and six zero bytes.
    char field[kNameFieldBytes] = {};
    std::memcpy(field, names[i].data(), names[i].size());
    if (McsSetListElement(folder, name, kNameFieldBytes, i, kKindText, field) != 0) {
      // A half-filled list is removed rather than left in the store.
      McsDeleteItem(folder, name);
      return kCasErrMemory;
    }
  }
  return kCasOk;
}

}  // namespace

CasErrorCode CasListVariableNames(const char* text, const char* folder, const char* name) {
  // Without text the call succeeds and creates no list.
  if (text == nullptr) return kCasOk;
  if (folder == nullptr || name == nullptr) return kCasErrMemory;
  CasErrorCode code = kCasOk;
  const CasErrorCode raised = cas::RunGuarded([&] { code = ListNamesWork(text, folder, name); });
  // After a raise, code still holds its initial kCasOk, so the raised code has to replace it.
  if (raised != kCasOk) code = raised;
  CasClearProtectedNames();
  if (code != kCasOk) CasResetPool();
  return code;
}

// Returns null for a null name, for a variable without a value and after a raise; the caller
// cannot tell these apart.
char* CasVariableText(const char* folder, const char* name) {
  if (name == nullptr) return nullptr;
  char* result = nullptr;
  const CasErrorCode raised = cas::RunGuarded([&] {
    CasErrorCode code = kCasOk;
    const std::uint8_t* value = CasFetchVariable(name, folder, &code, nullptr);
    if (value == nullptr) return;
    result = CasStoredExprToText(value);
  });
  if (raised != kCasOk) result = nullptr;
  CasClearProtectedNames();
  if (result == nullptr) CasResetPool();
  return result;
}
