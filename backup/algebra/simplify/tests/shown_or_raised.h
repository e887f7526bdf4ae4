#pragma once
// The engine fixture with a runner that gives what the work showed, or
// "raise N" when it raised N, so a table of cases reads as text.

#include <string>

#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

// The tree as text with every node's opcode and flags, so that a difference
// in a flag the evaluator reads later shows as well as one in shape.
inline std::string TreeTextWithFlags(const CasNode* node) {
  if (node == nullptr) return "null";
  std::string text = std::to_string(node->opcode) + "/" + std::to_string(node->flags);
  if (CasIsLeaf(node) || node->u.links.first == nullptr) return text + ":" + treetext::Text(node);
  text += "(" + TreeTextWithFlags(node->u.links.first);
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    text += " " + TreeTextWithFlags(cell->operand);
  return text + ")";
}

class ShownOrRaisedTest : public EngineTest {
 protected:
  template <class Work>
  static std::string Run(Work&& work) {
    std::string shown;
    const CasErrorCode code = Raised([&] { shown = work(); });
    return code == kCasOk ? shown : "raise " + std::to_string(code);
  }
};
