#pragma once
// StatGraphSetting: the in-memory copy of one STATSYS record (record 0 the
// Previous Reg graph, 1 to 9 StatGraph1 to StatGraph9), and the upkeep of
// the Previous Reg graph after a calculation. STATSYS is read through its
// bounded reader, so a damaged item reads as missing.

#include <cstdint>

namespace statcalc {

struct StatCalcRecord;

struct StatGraphSetting {
  uint8_t on = 0;
  int32_t graphType = 1;
  char xFolder[9] = "system";
  char xName[9] = "\xe4\x5d";
  char yFolder[9] = "system";
  char yName[9] = "\xe4\x5e";
  char freqFolder[9] = "system";
  char freqName[9] = "";
  int32_t mark = 1;

  void SetDefaults() { *this = StatGraphSetting{}; }
  // 0; -1 (defaults kept) when index is not below the count; a store
  // status when STATSYS is missing or damaged.
  int Load(uint32_t index);
  int Store(uint32_t index) const;
  static int ResetAll(int count);
  static int RecreateAll(int count);
};

// Graph type of a calculation type: 3..13 give 9..19, others 0.
int StatCalcTypeToGraphType(int calcType);
// Record 0 switched off.
void StatPrevRegOff();
// Record 0 after a calculation: a regression switches it on with its type
// and the record's lists; a box plot switches it off; 1 and 2 leave it.
void StatPrevRegStore(const StatCalcRecord& record);

}  // namespace statcalc
