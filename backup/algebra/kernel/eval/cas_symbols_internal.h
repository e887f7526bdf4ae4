#pragma once
// Internal to symbol evaluation: the printed key of a name and a saved copy
// of the protected-names table (a program run from a call form starts with
// an empty table and gets the caller's back afterwards).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// Whether a memory store is open. An engine used without one (a bare
// engine in a tool or a test) has no variables, answer or functions: names
// and calls then stand for themselves.
bool StoreIsOpen();

// The text the printer writes for the node (a name leaf, a prime form).
std::string PrintedKey(const CasNode* node);

// PrintedKey of a name leaf. Every name looked up needs it: a name whose
// bytes are all plain characters (printable, not '*') prints as itself and
// is read without the printer.
class NameKey {
 public:
  explicit NameKey(const CasNode* name);
  const char* c_str() const { return plain_ ? bytes_ : printed_.c_str(); }

 private:
  char bytes_[9];
  bool plain_ = true;
  std::string printed_;
};

// The table's entries as they were.
struct ProtectedNamesSnapshot {
  std::vector<std::pair<std::string, std::uint8_t>> entries;
};

// Returns the table's entries and empties it.
ProtectedNamesSnapshot SaveAndClearProtectedNames();
// Replaces the table by the saved entries.
void RestoreProtectedNames(const ProtectedNamesSnapshot& saved);

}  // namespace cas
