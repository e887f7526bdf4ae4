/*
 * Reads the text of a string as a command line and evaluates the tree it stands for. The text goes
 * from the string node to a bare character buffer, then to a token line, then to a parsed tree,
 * and the preparation for the current modes is done on that tree just before CasEvaluate takes it.
 * Failures on the way return an error node, with the tree freed first. The same code supplies the
 * search that replaces a derivative of an integral by its integrand, which must run before
 * evaluation to be of use.
 */
#include "backup/algebra/functions/editing/cas_str_to_exp.h"

#include <cstring>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace {

// The string's text between its quotes, at most kCasStrToExpMaxChars
// characters: printed into a bounded buffer, then moved one place to the
// front over the opening quote up to the closing one.
std::vector<char> StringText(CasNode* string) {
  // Two places above the limit: one for the opening quote and one for the final zero. At full
  // length the closing quote no longer fits, so the loop below must also stop at a zero.
  std::vector<char> text(kCasStrToExpMaxChars + 2, '\0');
  CasPrintToBuffer(string, text.data(), text.size());
  std::size_t k = 0;
  // Reading runs one place ahead of writing: "x+1" in quotes becomes x+1. At the limit k is 3071
  // and the furthest read is index 3072, the last of the buffer.
  for (; text[k + 1] != '\0' && text[k + 1] != '"' && k < kCasStrToExpMaxChars; ++k) text[k] = text[k + 1];
  text[k] = '\0';
  return text;
}

CasNode* Refused(CasNode* tree, CasErrorCode code) {
  CasFreeTree(tree);
  return CasNewErrorNode(code);
}

bool IsOrderOne(const CasNode* node) { return node->opcode == kOpInteger && CasIsSmallInt(node, 1) != 0; }

// diff(integral(f, x), x), the order absent or 1.
bool IsDiffOfIntegral(const CasNode* node) {
  if (node->opcode != kOpDiff) return false;
  // An order above 1 would still leave a derivative of f to take, so only order 1 cancels the
  // integral completely.
  if (node->count != 2 && !(node->count == 3 && IsOrderOne(CasThirdOperand(node)))) return false;
  const CasNode* integral = node->u.links.first;
  // Exactly two operands rule out an integral with limits, and the variables must agree:
  // diff(integral(f, y), x) is left alone.
  return integral->opcode == kOpIntegral && integral->count == 2 &&
         CasTreesEqual(CasSecondOperand(integral), CasSecondOperand(node)) != 0;
}

bool ReplaceFirst(CasNode** slot) {
  CasNode* node = *slot;
  if (CasIsLeaf(node) || node->count == 0) return false;
  cas::RecursionGuard guard;
  // f lies inside the node about to be freed, so it is copied out first. Writing through the slot
  // relinks the parent, or the root, to the copy.
  if (IsDiffOfIntegral(node)) {
    *slot = CasCopyTree(node->u.links.first->u.links.first);
    CasFreeTree(node);
    return true;
  }
  // The node itself was tested before its operands, so of two nested matches the outer one is
  // replaced. The search stops at the first hit, and one call rewrites one place.
  if (ReplaceFirst(&node->u.links.first)) return true;
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (ReplaceFirst(&cell->operand)) return true;
  return false;
}

}  // namespace

CasNode* CasDiffOfIntegral(CasNode* tree) {
  if (tree == nullptr) return nullptr;
  // Null leaves the tree unchanged and still owned by the caller. When the root itself matches,
  // tree already points to the new root.
  return ReplaceFirst(&tree) ? tree : nullptr;
}

CasNode* CasEvalStrToExp(CasNode* node) {
  // A wrong node is a mistake of the caller and raises; a wrong operand is a mistake of the user
  // and becomes an error node.
  if (node == nullptr || node->opcode != kOpStrToExp || node->count != 1) CasRaiseError(kCasErrInternal);
  if (node->u.links.first->opcode != kOpString) return CasReplaceByError(node, kCasErrArgumentType);
  // The text is a copy, so the node can be freed before the text is parsed.
  const std::vector<char> text = StringText(node->u.links.first);
  CasFreeTree(node);

  std::vector<char> tokens(kTokLineBytes, '\0');
  if (const int status = TokTextToTokens(text.data(), tokens.data(), nullptr, nullptr); status != 0)
    return CasNewErrorNode(static_cast<CasErrorCode>(status));
  int position = 0;
  CasErrorCode code = kCasOk;
  CasNode* tree = CasIsAssistMode() ? CasParseInputAssist(tokens.data(), &position, &code)
                                    : CasParseInput(tokens.data(), &position, &code);
  // A tree that comes with an error code is not used. No tree and no code together count as a
  // syntax error.
  if (tree == nullptr || code != kCasOk) {
    CasFreeTree(tree);
    return CasNewErrorNode(code != kCasOk ? code : CasErrorCode{kCasErrSyntax});
  }
  // strToExp inside would read text forever; apply, LU and QR only stand at
  // the top of a command line.
  if (CasTreeHasOpcode(tree, kOpStrToExp)) return Refused(tree, kCasErrCircularReference);
  if (CasTreeHasOpcodeTriple(tree, kOpApply, kOpLU, kOpQR)) return Refused(tree, kCasErrSyntax);

  if (CasTreeHasOpcode(tree, kOpReal)) tree = CasRealsToRationals(tree);
  if (CasGetAngleMode() == 0) tree = CasApplyDegreeMode(tree);
  if (CasTreeHasOpcodeTriple(tree, kOpEigVl, kOpEigVc, kOpApprox)) CasSetDecimalCommand(1);
  if (CasIsAssistMode() && CasTreeHasOpcodePair(tree, kOpDiff, kOpIntegral)) {
    // Null means that no place fitted the pattern, and tree is still the one to evaluate.
    if (CasNode* rewritten = CasDiffOfIntegral(tree)) tree = rewritten;
  }
  return CasEvaluate(tree);
}
