#pragma once
// Handlers driven with prefix trees, their outcomes compared in a readable
// form: rows of a tree and the outcome it must give.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

#include "backup/algebra/kernel/tests/cas_symbols_fixture.h"

namespace commandfixture {

// Relations, logic and the written operators by their signs, so that
// expected trees read as they are written.
inline std::string Readable(std::string text) {
  static const std::pair<const char*, const char*> kSigns[] = {
      {"(#71 ", "(< "},   {"(#72 ", "(> "},   {"(#73 ", "(<= "}, {"(#74 ", "(>= "},  {"(#174 ", "(!= "},
      {"(#75 ", "(and "}, {"(#76 ", "(or "}, {"(#120 ", "(neg "}, {"(#121 ", "(- "}, {"(#122 ", "(/ "}};
  for (const auto& [from, to] : kSigns)
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
      text.replace(at, std::string(from).size(), to);
  return text;
}

class CommandFixture : public symtest::SymbolTest {
 protected:
  struct Row {
    std::string tree;
    std::string expected;
  };
  template <class Handler>
  static void Check(Handler handler, std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.tree);
      EXPECT_EQ(Readable(Outcome([&] { return handler(treetext::Tree(row.tree)); })), row.expected);
    }
  }
};

}  // namespace commandfixture
