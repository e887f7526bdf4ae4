/*
 * Checks that LinkAppNumber maps six names to the numbers 1 to 6 whatever their case, and gives 0
 * for a prefix, a longer word, an inner space or null.
 */
#include "backup/memstore/link_registry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LinkAppNumber, NamesMatchWithoutRegardToCase) {
  struct Row {
    const char* name;
    int number;
  };
  const std::vector<Row> rows = {
      {"Graph", 1}, {"graph", 1}, {"STAT", 2},  {"Runcas", 3}, {"sOlVe", 4}, {"Calc", 5},
      {"Setup", 6}, {"", 0},      {"Grap", 0},  {"Graphs", 0}, {"Set up", 0}, {nullptr, 0},
      {"\xEC\x47raph", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name == nullptr ? "(null)" : row.name);
    EXPECT_EQ(LinkAppNumber(row.name), row.number);
  }
}

}  // namespace
