/*
 * Holds the inputs of a statistics calculation and runs it. The setters store list names and the
 * type; Calculate then prepares the lists, clears old results on request and hands over to the
 * method for calcType. Preparation may convert a list into a copy in "@APLWORK" and point the
 * record's own names at it, so the methods read whichever list is usable. A failed calculation
 * removes the copies again. Publishing the result variables is a separate step, StoreResults,
 * which belongs after a successful Calculate.
 */
#include "backup/apps/statistics/calc/record/stat_calc_record.h"

#include <cstring>

#include "backup/apps/statistics/calc/record/stat_prepare_list.h"
#include "backup/apps/statistics/calc/record/stat_result_vars.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/text/calc_text.h"

namespace statcalc {

namespace {

// Takes at most 8 characters plus the terminator. A null or longer text gives an empty name and is
// not cut short, so a nine-letter name cannot end up naming a different list.
void CopyName(char out[9], const char* text) {
  if (text == nullptr || std::strlen(text) > 8) {
    out[0] = '\0';
    return;
  }
  std::strcpy(out, text);
}

// "1" in any case, or empty: no frequency list.
bool NoFrequencyName(const char* name) {
  return name[0] == '\0' || (name[0] == '1' && name[1] == '\0');
}

// Indexed by role: 0 for x, 1 for y, 2 for the frequencies.
const char* const kWorkNames[3] = {"staHCALX", "staHCALY", "staHCALF"};

}  // namespace

void StatCalcRecord::SetXList(const char* folder, const char* name, uint8_t clear) {
  if (clear) ClearResults();
  CopyName(xFolder, folder);
  CopyName(xName, name);
}

void StatCalcRecord::SetYList(const char* folder, const char* name, uint8_t clear) {
  if (clear) ClearResults();
  CopyName(yFolder, folder);
  CopyName(yName, name);
}

void StatCalcRecord::SetFreqList(const char* folder, const char* name, uint8_t freqOne, uint8_t clear) {
  if (clear) ClearResults();
  // A null folder or name means that every element counts once. The calculation methods look only
  // at freqIsOne, while WorkList looks only at freqName, so the two have to agree.
  if (folder == nullptr || name == nullptr) {
    freqFolder[0] = freqName[0] = '\0';
    freqIsOne = 1;
    return;
  }
  CopyName(freqFolder, folder);
  CopyName(freqName, name);
  freqIsOne = freqOne;
}

void StatCalcRecord::SetCalcType(int16_t type, uint8_t clear) {
  calcType = type;
  if (clear) ClearResults();
}

// Reaches beyond the record: the stored state, the result variables and STATANS go too. The slots
// in results are not wiped; resultsPresent is what marks them as void.
void StatCalcRecord::ClearResults() {
  resultsPresent = 0;
  fitFrameDegree = 0;
  StatCalcStateReset();
  StatDeleteResultVars();
  StatAnsDelete();
}

// Mode 1 deletes the role's work copy, any other mode prepares its list. Returns 0 when there is
// nothing to do, or the error of the preparation.
uint16_t StatCalcRecord::WorkList(int role, int mode) {
  char* folders[3] = {xFolder, yFolder, freqFolder};
  char* names[3] = {xName, yName, freqName};
  if (role < 0 || role > 2) return 0;
  if (role == 2 && NoFrequencyName(freqName)) return 0;
  if (mode == 1) {
    McsDeleteItem("@APLWORK", kWorkNames[role]);
    return 0;
  }
  int converted = 0;
  const uint16_t e =
      StatPrepareRealList({folders[role], names[role]}, {"@APLWORK", kWorkNames[role]}, &converted);
  // The names change only when a copy was really made. Both new names have exactly 8 characters,
  // which just fits the 9-byte fields.
  if (e == 0 && converted) {
    std::strcpy(folders[role], "@APLWORK");
    std::strcpy(names[role], kWorkNames[role]);
  }
  return e;
}

// x is always prepared. Types 1, 20 and 21 add the frequencies, 2 to 11 add y and the frequencies,
// 12 and 13 add y alone. The first error ends the preparation.
uint16_t StatCalcRecord::PrepareWorkLists(int16_t type) {
  uint16_t e = WorkList(0, 0);
  if (e != 0) return e;
  if (type == 1 || type == 20 || type == 21) return WorkList(2, 0);
  if (type >= 2 && type <= 11) {
    e = WorkList(1, 0);
    if (e == 0) e = WorkList(2, 0);
    return e;
  }
  if (type == 12 || type == 13) return WorkList(1, 0);
  return 0;
}

void StatCalcRecord::DeleteWorkLists() {
  WorkList(0, 1);
  WorkList(1, 1);
  WorkList(2, 1);
}

uint16_t StatCalcRecord::Calculate(uint8_t clear) {
  // The sinusoidal model works in the angle unit of the moment, whoever
  // runs the calculation (command, dialog or graph).
  angleUnit = SysGetSetupFlag(2);
  DeleteWorkLists();
  uint16_t e = PrepareWorkLists(calcType);
  // This return comes before ClearResults, so lists that cannot be prepared leave the earlier
  // published results in place.
  if (e != 0) {
    DeleteWorkLists();
    return e;
  }
  SysBusyClockStart();
  if (clear) ClearResults();
  switch (calcType) {
    case kCalcOneVariable: e = CalcOneVariable(1); break;
    case kCalcTwoVariable: e = CalcTwoVariable(); break;
    case kCalcLinear: e = CalcPolyRegression(1); break;
    case kCalcQuadratic: e = CalcPolyRegression(2); break;
    case kCalcCubic: e = CalcPolyRegression(3); break;
    case kCalcQuartic: e = CalcPolyRegression(4); break;
    case kCalcLogarithmic:
    case kCalcExponential:
    case kCalcAbExponential:
    case kCalcPower: e = CalcLinearisedRegression(calcType); break;
    case kCalcMedMed: e = CalcMedMed(); break;
    case kCalcSinusoidal: e = CalcSinRegression(); break;
    case kCalcLogistic: e = CalcLogisticRegression(); break;
    case kCalcMedBox: e = CalcBoxPlot(0); break;
    case kCalcModBox: e = CalcBoxPlot(1); break;
    default: return 0;
  }
  if (e != 0) {
    DeleteWorkLists();
    // A failure part-way (ModeStat written, a break) must not leave part of
    // a result set published.
    if (clear) ClearResults();
  }
  return e;
}

// Errors 1 and 4 end a whole calculation; others may stay in a slot as its value. code receives
// the error number in either case.
bool StatCalcRecord::IsFatalResult(const Real& value, uint16_t* code) {
  const uint16_t c = value.ErrorCode();
  if (code != nullptr) *code = c;
  return c == 1 || c == 4;
}

int StatAlternativeCode(uint32_t optionFlags) {
  // Bits 8 to 10 select the alternative: 0x100 gives 2, 0x200 gives 3, and any other pattern, 0
  // included, gives 1.
  const uint32_t bits = (optionFlags >> 8) & 7;
  if (bits == 1) return 2;
  if (bits == 2) return 3;
  return 1;
}

}  // namespace statcalc
