#pragma once
// The stored history of a history sheet: a version byte 3, then per row
// the type code 82, the kind (u16: 0 input, 1 result), the display-mode
// byte, the evaluation flag and the row's tree, and a 0 end mark, written
// through a McsStream. The stored item comes back from restored backups,
// so the reader keeps only what makes a sound history: rows alternating
// from an input, kinds 0 and 1, flags 0 to 3 (a larger flag reads as 0),
// at most 61 rows (the oldest pairs dropped), and stops at the first row
// out of place or the first read failure, keeping the rows before it.
#include <cstdint>
#include <vector>

#include "backup/framework/editor_interface.h"

class McsStream;

inline constexpr std::uint8_t kHistoryVersion = 3;
inline constexpr std::uint8_t kHistoryRowType = 82;
inline constexpr int kHistoryMaxRows = 61;

struct HistoryRowRecord {
  int kind = 0;           // 0 input, 1 result
  std::uint8_t flag = 0;  // answer format 0 to 2, 3 an inserted result
  MathNodeHandle node;    // empty handle: an empty row
};

// Reads the rows; false when the stream cannot be read or its version is
// not 3 (rows then empty). The caller ends a history whose last row is a
// result (or that has no rows) with a new empty input row.
bool HistoryReadRows(McsStream& stream, std::vector<HistoryRowRecord>* rows);

// Writes the image of the rows (one pass of the stream).
void HistoryWriteRows(McsStream& stream, const std::vector<HistoryRowRecord>& rows);
