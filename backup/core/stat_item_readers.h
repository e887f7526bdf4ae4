#pragma once
// Bounded readers of the statistics items of folder "system". These items
// arrive in restored backups, so every reader takes the item's bytes and
// size, checks the size and every count against it before it reads a
// field, and reports a short or damaged item as missing (false) instead of
// reading past it. Pure functions: no store access, no state.
//
// Layouts (fields little-endian like every field of the PC store; name
// fields 8 bytes, NUL-padded, an 8-byte name has no terminator):
//   STATSYS   u16 record count, u16 graph-function flag, then per record
//             u32 on, u32 graph type, X folder, X name, Y folder, Y name,
//             Freq folder, Freq name, u32 mark (60 bytes)
//   LISTSYS   u32 count, then for slot s = 1 to 99 the folder at 16 s - 12
//             and the item name at 16 s - 4 (1588 bytes)
//   STATCALC  u32 kind of the last calculation, u32 display flags (8 bytes)
//   STATANS   one 12-byte decimal real

#include <cstdint>

constexpr uint32_t kStatSysHeaderBytes = 4;
constexpr uint32_t kStatRecordBytes = 60;
constexpr uint32_t kListSysBytes = 1588;
constexpr int kListSysSlots = 99;
constexpr uint32_t kStatCalcBytes = 8;
constexpr uint32_t kStatAnsBytes = 12;

// One STATSYS record with its names terminated.
struct StatSysRecordImage {
  uint32_t on = 0;
  uint32_t graphType = 0;
  char xFolder[9] = {};
  char xName[9] = {};
  char yFolder[9] = {};
  char yName[9] = {};
  char freqFolder[9] = {};
  char freqName[9] = {};
  uint32_t mark = 0;
};

// The count and flag of STATSYS; false when the item is shorter than its
// header or than the records its count announces.
bool StatSysReadHeader(const uint8_t* data, uint32_t size, uint16_t* count, uint16_t* graphFlag);

// Record `index`; false when the header is unreadable, the index is not
// below the count, or the record lies outside the item.
bool StatSysReadRecord(const uint8_t* data, uint32_t size, uint32_t index, StatSysRecordImage& record);

// The slot table's count; false unless the item has exactly its 1588 bytes.
bool ListSysReadCount(const uint8_t* data, uint32_t size, uint32_t* count);

// The terminated folder and name of slot s (1 to 99); false for a slot
// outside 1..99 or an item of another size.
bool ListSysReadSlot(const uint8_t* data, uint32_t size, int slot, char folder[9], char name[9]);

// Kind and flags of STATCALC; false unless the item has its 8 bytes.
bool StatCalcRead(const uint8_t* data, uint32_t size, uint32_t* kind, uint32_t* flags);

// The 12 bytes of STATANS; false unless the item has exactly 12 bytes.
bool StatAnsRead(const uint8_t* data, uint32_t size, uint8_t value[12]);
