#pragma once
// The output window's stored copy, @APLWORK\PrgWinWk (a string item): the
// top of the last Print line, then one record a label, oldest first, up
// to a zero kind word. Each record: the kind word (0x10 Print or 0x20
// Locate in the top byte, the font byte, the text field's length in the
// low half), the label's top and left within the content, and the text
// NUL-padded to the field. Records are read within the item and checked
// (places inside the window, a field no longer than a label can be).
#include <cstdint>
#include <string>
#include <vector>

struct PrgWindowRecord {
  bool print = true;          // a Print line, else a Locate text
  std::uint8_t fontByte = 1;  // 1 medium, 2 large, else small
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::string text;
};

// The records of PrgWinWk up to the end mark or the first bad record;
// false when the item is missing or not a stored copy (*lineY untouched).
bool PrgReadWindowStore(std::int32_t* lineY, std::vector<PrgWindowRecord>* records);
