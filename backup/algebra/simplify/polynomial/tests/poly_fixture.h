#pragma once
// Test helpers of the polynomial code: coefficient lists from dense
// coefficient text and back, and a guarded run that shows a raise.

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

// The text of work(), or "raise N".
template <class Work>
std::string Outcome(Work&& work) {
  std::string shown;
  const CasErrorCode code = cas::RunGuarded([&] { shown = work(); });
  return code == kCasOk ? shown : "raise " + std::to_string(code);
}

}  // namespace polytest
