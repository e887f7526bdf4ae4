#pragma once
// The fixed rows of the command table: code, name and owner of each of the
// 249 command codes 0xE829 to 0xE921.

#include <cstdint>

inline constexpr std::uint16_t kPrgFirstTableCode = 0xE829;
inline constexpr std::uint16_t kPrgLastTableCode = 0xE921;
inline constexpr int kPrgCommandSlots = kPrgLastTableCode - kPrgFirstTableCode + 1;

// Who answers for a row: the program core, the graph applications, the
// statistics application, nobody (a keyword of another command or a code
// without a command: the statement is skipped), or no command at all.
enum PrgCommandOwner : std::uint8_t {
  kOwnerCore = 0,
  kOwnerGraph = 1,
  kOwnerStatistics = 2,
  kOwnerSkip = 3,
  kOwnerNone = 4,
};

struct PrgCommandRow {
  std::uint16_t code;
  const char* name;
  PrgCommandOwner owner;
};

// kPrgCommandSlots rows in code order.
const PrgCommandRow* PrgCommandRows();
