#pragma once
// The full answers of a history's result rows, kept in an item beside the
// history item. Under Fix and Sci a result row shows its answer rounded and
// the history item keeps only what is shown; this item keeps every digit,
// so that the Answer an input sees is the same after the history was read
// back. Each record names its row and the text that row showed: a record
// whose row shows something else (the history was replaced or restored
// without it) is not used. No I/O here; the item comes from the store, so
// the reader checks every count and length against the item's size.
#include <cstdint>
#include <string>
#include <vector>

struct HistoryAnswerRecord {
  std::uint16_t row = 0;  // index among the history's rows
  std::string shown;      // the row's text when it was written
  std::string full;       // the answer in full
};

inline constexpr std::uint8_t kHistoryAnswersVersion = 1;
inline constexpr std::uint32_t kHistoryAnswerTextBytes = 3072;

// The item's bytes: version, a zero byte, the record count (u16), then per
// record its row, the two text lengths (u16 each) and the two texts;
// zero-padded to a multiple of 4. Records with a row above 60 or a text
// longer than 3072 bytes are left out.
std::vector<std::uint8_t> HistoryEncodeAnswers(const std::vector<HistoryAnswerRecord>& records);

// false, and no records, when the bytes are not such an item: another
// version, more than 61 records, a row above 60, a text longer than 3072
// bytes or running past the end.
bool HistoryDecodeAnswers(const std::uint8_t* data, std::uint32_t size, std::vector<HistoryAnswerRecord>* records);
