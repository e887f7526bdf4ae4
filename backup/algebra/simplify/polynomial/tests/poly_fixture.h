#pragma once
// Test helpers of the polynomial code: coefficient lists from dense
// coefficient text and back, and a guarded run that shows a raise.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace polytest {

// "3 0 -1" (leading first) as the coefficient list [(2, 3), (0, -1)].
inline CasNode* DenseList(const std::string& coefficients) {
  std::istringstream in(coefficients);
  std::vector<std::string> values;
  for (std::string v; in >> v;) values.push_back(v);
  std::string text = "(list";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] == "0") continue;
    text += " (list " + std::to_string(values.size() - 1 - i) + " " + values[i] + ")";
  }
  return treetext::Tree(text + ")");
}

// Integer-coefficient list back to dense text; "bad" for another shape.
inline std::string DenseText(const CasNode* list) {
  if (list == nullptr || list->opcode != kOpList) return "bad";
  auto terms = numtest::Operands(list);
  if (terms.empty()) return "";
  std::vector<std::string> out;
  long long expected = -1;
  for (const CasNode* term : terms) {
    auto parts = numtest::Operands(term);
    if (parts.size() != 2 || parts[0]->opcode != kOpInteger) return "bad";
    const long long e = std::stoll(numtest::Show(parts[0]));
    if (expected >= 0)
      for (long long k = expected; k > e; --k) out.push_back("0");
    out.push_back(treetext::Text(parts[1]));
    expected = e - 1;
  }
  for (long long k = expected; k >= 0; --k) out.push_back("0");
  std::string s;
  for (const auto& v : out) s += (s.empty() ? "" : " ") + v;
  return s;
}

// The tree with every node's opcode and flags beside its text, so that a
// difference in a flag shows as well as one in shape.
inline std::string NodesWithFlags(const CasNode* node) {
  if (node == nullptr) return "null";
  std::string text = std::to_string(node->opcode) + "/" + std::to_string(node->flags);
  if (CasIsLeaf(node) || node->u.links.first == nullptr) return text + ":" + treetext::Text(node);
  text += "(" + NodesWithFlags(node->u.links.first);
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    text += " " + NodesWithFlags(cell->operand);
  return text + ")";
}

// A small generator for generated cases: one draw per call, the same on
// every compiler.
struct Draws {
  std::uint32_t state;
  int Next(int n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(n));
  }
};

// The text of work(), or "raise N".
template <class Work>
std::string Outcome(Work&& work) {
  std::string shown;
  const CasErrorCode code = cas::RunGuarded([&] { shown = work(); });
  return code == kCasOk ? shown : "raise " + std::to_string(code);
}

}  // namespace polytest
