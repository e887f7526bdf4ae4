#pragma once
// The body a program or function level runs: a private copy of the item's
// data (so that stores moving the memory store never move the text under
// the cursor), checked before the first statement: the header words, the
// parameter text and the body with its end mark lie inside the item. The
// jump and look-ahead checks of the block statements use its bounds.

#include <cstdint>
#include <string>
#include <vector>

struct PrgBody {
  char folder[9] = {};
  char name[9] = {};
  std::uint8_t type = 0;
  std::vector<char> data;         // the item's data and NUL padding after it
  std::uint32_t size = 0;         // the item's own bytes
  std::uint32_t word0 = 0;        // jump operands count from here
  std::uint32_t kindWord = 0;
  std::uint32_t parameterOffset = 0;  // the normalised parameter list
  std::uint32_t bodyOffset = 0;       // first statement
  std::uint32_t endOffset = 0;        // the 0xFF end mark

  const char* At(std::uint32_t offset) const { return data.data() + offset; }
  std::uint32_t OffsetOf(const char* cursor) const { return static_cast<std::uint32_t>(cursor - data.data()); }
  // True when a cursor lies within the body (the end mark included).
  bool Holds(const char* cursor) const {
    return cursor >= data.data() + bodyOffset && cursor <= data.data() + endOffset;
  }
};

// Loads and checks the item (folder resolved for reading when empty): 0, a
// mapped store status, 32 for an item of another type than `type`, 104 for
// an item whose layout does not hold (never compiled, lengths or marks
// outside the item).
int PrgLoadBody(const char* folder, const char* name, std::uint8_t type, PrgBody* body);

// The body of the innermost running level; null when none runs.
const PrgBody* PrgRunningBody();
void PrgSetRunningBody(const PrgBody* body);
