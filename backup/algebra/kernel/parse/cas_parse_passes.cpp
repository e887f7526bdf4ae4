// The parse entry points of the command driver and the service entry
// points, with the checks and passes over the finished tree.

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/parse/cas_parse_build.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/engine/engine.h"

namespace {

bool Holds(const CasNode* node, bool (*test)(const CasNode*)) {
  cas::RecursionGuard guard;
  if (node == nullptr) return false;
  if (test(node)) return true;
  if (CasIsLeaf(node)) return false;
  for (const CasNode* operand : cas::ParseOperands(node))
    if (Holds(operand, test)) return true;
  return false;
}

bool IsEditorCommand(const CasNode* node) {
  return node->opcode == kOpMove || node->opcode == kOpCursor || node->opcode == kOpSelect ||
         CasErrorNodeHasCode(node, kCasErrIdentity);
}

bool IsComplexLiteral(const CasNode* node) { return node->opcode == kOpComplex; }

// compToPol and compToTrig give way to their first operand.
CasNode* DropComplexForms(CasNode* node) {
  cas::RecursionGuard guard;
  while ((node->opcode == kOpCompToPol || node->opcode == kOpCompToTrig) && node->count > 0) {
    std::vector<CasNode*> operands = cas::ParseOperands(node);
    for (std::size_t k = 1; k < operands.size(); ++k) CasFreeTree(operands[k]);
    CasNode* first = operands[0];
    cas::ParseFreeShell(node);
    node = first;
  }
  if (CasIsLeaf(node) || node->count == 0) return node;
  node->u.links.first = DropComplexForms(node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = DropComplexForms(cell->operand);
  return node;
}

bool HeadedByAngle(const CasNode* node) { return node->opcode == kOpAngleMark; }

// The elements of a vector of two or three elements, as one row or as a
// column of one-element rows; empty for any other shape.
std::vector<CasNode*> VectorElements(const CasNode* matrix) {
  std::vector<CasNode*> elements;
  if (matrix->opcode != kOpMatrix) return elements;
  const std::vector<CasNode*> rows = cas::ParseOperands(matrix);
  if (rows.size() == 1 && rows[0]->opcode == kOpMatrix) {
    elements = cas::ParseOperands(rows[0]);
  } else if (rows.size() == 2 || rows.size() == 3) {
    for (CasNode* row : rows) {
      if (row->opcode != kOpMatrix || row->count != 1) return {};
      elements.push_back(row->u.links.first);
    }
  }
  if (elements.size() != 2 && elements.size() != 3) return {};
  return elements;
}

// True when an angle sign stands where it may not: only the second element
// of a polar or spherical vector, and the third when the second is one,
// may be headed by it, and never one angle sign inside another.
bool MisplacedAngle(const CasNode* node, bool allowed, bool insideAngle) {
  cas::RecursionGuard guard;
  const bool angle = HeadedByAngle(node);
  if (angle && (!allowed || insideAngle)) return true;
  if (CasIsLeaf(node) || node->count == 0) return false;
  const std::vector<CasNode*> elements = VectorElements(node);
  if (!elements.empty()) {
    for (std::size_t k = 0; k < elements.size(); ++k) {
      const bool slot = k == 1 || (k == 2 && HeadedByAngle(elements[1]));
      if (MisplacedAngle(elements[k], slot, insideAngle)) return true;
    }
    return false;
  }
  for (const CasNode* operand : cas::ParseOperands(node))
    if (MisplacedAngle(operand, false, insideAngle || angle)) return true;
  return false;
}

bool IsTrig(const CasNode* node) {
  return node->opcode == kOpSin || node->opcode == kOpCos || node->opcode == kOpTan;
}

// Angle marks inside an exponent become their in-exponent kinds, except
// under sin, cos and tan.
void MarkExponentAngles(CasNode* node, bool inExponent) {
  cas::RecursionGuard guard;
  if (CasIsLeaf(node) || node->count == 0) return;
  if (inExponent && IsTrig(node)) inExponent = false;
  if (inExponent && node->opcode == kOpDegreeMark) node->opcode = kOpDegreeMarkInExponent;
  if (inExponent && node->opcode == kOpRadianMark) node->opcode = kOpRadianMarkInExponent;
  const std::vector<CasNode*> operands = cas::ParseOperands(node);
  for (std::size_t k = 0; k < operands.size(); ++k)
    MarkExponentAngles(operands[k], inExponent || (node->opcode == kOpPower && k == 1));
}

// The placeholder of an escaped quote becomes the quote again.
void RestoreQuotes(CasNode* node) {
  cas::RecursionGuard guard;
  if (node->opcode == kOpString) {
    if (node->u.text == nullptr) return;
    bool trail = false;
    for (char* p = node->u.text; *p != '\0'; ++p) {
      const auto byte = static_cast<unsigned char>(*p);
      if (!trail && byte == 5) *p = '"';
      trail = !trail && byte >= 0xE0;
    }
    return;
  }
  if (CasIsLeaf(node)) return;
  for (CasNode* operand : cas::ParseOperands(node)) RestoreQuotes(operand);
}

CasNode* AfterParse(CasNode* tree, int* position, CasErrorCode* code) {
  if (tree == nullptr) return nullptr;
  if (Holds(tree, IsEditorCommand)) {
    CasFreeTree(tree);
    if (position != nullptr) *position = 0;
    if (code != nullptr) *code = kCasErrReservedName;
    return nullptr;
  }
  if (CasGetParserVariant() == kCasParseAlgebra) tree = DropComplexForms(tree);
  if (MisplacedAngle(tree, false, false)) {
    CasFreeTree(tree);
    return CasNewErrorNode(kCasErrArgumentType);
  }
  MarkExponentAngles(tree, false);
  RestoreQuotes(tree);
  if (CasGetComplexMode() == 2) {
    CasSetComplexAllowed(1);
  } else {
    CasSetComplexAllowed(0);
    if (Holds(tree, IsComplexLiteral)) {
      CasFreeTree(tree);
      return CasNewErrorNode(kCasErrNonReal);
    }
  }
  return tree;
}

}  // namespace

CasNode* CasParseInput(const char* text, int* position, CasErrorCode* code) {
  CasSetParserVariant(kCasParseAlgebra);
  return AfterParse(CasParseText(text, position, code), position, code);
}

CasNode* CasParseInputAssist(const char* text, int* position, CasErrorCode* code) {
  CasSetParserVariant(kCasParseAssistant);
  return AfterParse(CasParseText(text, position, code), position, code);
}

CasNode* CasParseByMode(const char* text, int* position, CasErrorCode* code) {
  CasNode* tree = CasIsAssistMode() ? CasParseInputAssist(text, position, code)
                                    : CasParseInput(text, position, code);
  return tree != nullptr ? tree : CasNewErrorNode(kCasErrSyntax);
}

CasNode* CasParseChecked(const char* text, int* position, CasErrorCode* code) {
  CasNode* tree = CasParseInputAssist(text, position, code);
  if (tree == nullptr) CasRaiseError(code != nullptr && *code != kCasOk ? *code : static_cast<CasErrorCode>(kCasErrSyntax));
  if (CasIsRealNumber(tree)) return tree;
  CasFreeTree(tree);
  return CasNewErrorNode(kCasErrNonReal);
}
