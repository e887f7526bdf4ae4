/*
 * Turns application names into numbers by their position in a fixed table, ignoring ASCII case.
 */
#include "backup/memstore/link_registry.h"

#include <cstddef>

namespace {

bool equalNoCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    const char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
    const char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
    if (x != y) {
      return false;
    }
  }
  // At least one string has ended here, so this holds only if both have: "Stat" against "Stats"
  // compares the terminator with 's'.
  return *a == *b;
}

}  // namespace

void LinkRegisterAll() {}

void LinkProcessAll() { LinkResetEntries(nullptr); }

void LinkResetEntries(const char*) {}

int LinkAppNumber(const char* name) {
  // The order is the numbering: "runcas" matches index 2 and gives 3.
  static const char* const kNames[] = {"Graph", "Stat", "Runcas", "Solve", "Calc", "Setup"};
  if (name == nullptr) {
    return 0;
  }
  for (std::size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i) {
    if (equalNoCase(name, kNames[i])) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}
