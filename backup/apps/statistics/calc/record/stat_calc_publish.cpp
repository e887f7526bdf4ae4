// Publishing a record's results as the result variables, and rebuilding a
// record from them for display.
#include <vector>

#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/record/stat_result_vars.h"
#include "backup/core/stat_items.h"

namespace statcalc {

namespace {

// Ties a result variable to its index in results. The indices must match the slots the calculation
// methods fill, because storing and loading both go through this table.
struct VarSlot {
  uint16_t code;
  int slot;
};

// The variables of a calculation type, in the order they are written.
std::vector<VarSlot> VariablesOf(int type) {
  switch (type) {
    case kCalcOneVariable:
      return {{kVarN, 0},      {kVarMeanX, 1}, {kVarSumX, 2}, {kVarSumX2, 3}, {kVarSigmaNX, 4},
              {kVarSigmaN1X, 5}, {kVarMinX, 6},  {kVarQ1, 7},   {kVarMed, 8},   {kVarQ3, 9},
              {kVarMaxX, 10},  {kVarModeN, 11}, {kVarModeF, 12}};
    case kCalcTwoVariable:
      return {{kVarN, 0},        {kVarMeanX, 1},   {kVarSumX, 2}, {kVarSumX2, 3},  {kVarSigmaNX, 4},
              {kVarSigmaN1X, 5}, {kVarMeanY, 6},   {kVarSumY, 7}, {kVarSumY2, 8},  {kVarSigmaNY, 9},
              {kVarSigmaN1Y, 10}, {kVarSumXY, 11}, {kVarMinX, 12}, {kVarMaxX, 13}, {kVarMinY, 14},
              {kVarMaxY, 15}};
    // These five share one layout; slots 2 to 4 are not published for them, although a linear fit
    // also writes them.
    case kCalcLinear:
    case kCalcLogarithmic:
    case kCalcExponential:
    case kCalcAbExponential:
    case kCalcPower:
      return {{kVarACoef, 0}, {kVarBCoef, 1}, {kVarRCorr, 5}, {kVarR2Corr, 6}, {kVarMSe, 7}};
    // Slots 8 to 13 are the six values CalcMedMed regroups. The two coefficients have to stay in
    // front, as LoadResults stops at the first slot above 1.
    case kCalcMedMed:
      return {{kVarACoef, 0}, {kVarBCoef, 1}, {0xE496, 8}, {0xE497, 9}, {0xE498, 10},
              {0xE499, 11},   {0xE49A, 12},   {0xE49B, 13}};
    // From the quadratic on, r in slot 5 is not published; only r² and MSe accompany the
    // coefficients.
    case kCalcQuadratic: return {{kVarACoef, 0}, {kVarBCoef, 1}, {kVarCCoef, 2}, {kVarR2Corr, 6}, {kVarMSe, 7}};
    case kCalcCubic:
      return {{kVarACoef, 0}, {kVarBCoef, 1}, {kVarCCoef, 2}, {kVarDCoef, 3}, {kVarR2Corr, 6}, {kVarMSe, 7}};
    case kCalcQuartic:
      return {{kVarACoef, 0}, {kVarBCoef, 1}, {kVarCCoef, 2}, {kVarDCoef, 3},
              {kVarECoef, 4}, {kVarR2Corr, 6}, {kVarMSe, 7}};
    case kCalcSinusoidal:
      return {{kVarACoef, 0}, {kVarBCoef, 1}, {kVarCCoef, 2}, {kVarDCoef, 3}, {kVarMSe, 7}};
    case kCalcLogistic: return {{kVarACoef, 0}, {kVarBCoef, 1}, {kVarCCoef, 2}, {kVarMSe, 7}};
    // A type without an entry, such as the two box plots, gets an empty list: StoreResults then
    // records the state and writes no variables.
    default: return {};
  }
}

// Layouts of the test kinds: A values only; B alternative then values; C
// option, pooled, alternative, values; D option, pooled, values.
enum Layout { kA, kB, kC, kD };

// A value read back: code, or 0 for STATANS; read only when option is 0
// (opt) or pooled is 1 (pool).
struct LoadField {
  uint16_t code;
  bool opt = false;
  bool pool = false;
};

// Both markers share the code field with real variable codes, so neither value may ever be used as
// one.
constexpr uint16_t kFromAns = 0;
constexpr uint16_t kSkipped = 1;

// A field's position in the vector is its index in results, so inserting or removing one shifts
// every later value.
struct KindTable {
  Layout layout;
  std::vector<LoadField> fields;
};

// Gives the fields to read back for a test kind, or false for a kind without a table, such as 123.
// In each entry the first flag ties the field to option 0, the second to pooled being 1.
bool TableOf(uint32_t kind, KindTable& t) {
  using F = LoadField;
  switch (kind) {
    // The answer marker has to be the first field wherever it is used, because LoadResults looks
    // only at position 0 to decide whether to load STATANS.
    case 100: t = {kC, {F{kFromAns}, F{kVarZValue}, F{kVarProb}, F{kVarMeanX}, F{kVarSigmaN1X, true}, F{kVarN}}}; return true;
    case 101:
      t = {kC, {F{kVarZValue}, F{kVarProb}, F{kVarMean1}, F{kVarMean2}, F{kVarSx1, true}, F{kVarSx2, true}, F{kVarN1},
                F{kVarN2}}};
      return true;
    case 102: t = {kB, {F{kFromAns}, F{kVarZValue}, F{kVarProb}, F{kVarPHat}, F{kVarN}}}; return true;
    case 103:
      t = {kB, {F{kVarZValue}, F{kVarProb}, F{kVarPHat1}, F{kVarPHat2}, F{kVarPHat}, F{kVarN1}, F{kVarN2}}};
      return true;
    case 104: t = {kC, {F{kFromAns}, F{kVarTValue}, F{kVarProb}, F{kVarMeanX}, F{kVarSigmaN1X}, F{kVarN}}}; return true;
    case 105:
      t = {kC, {F{kVarTValue}, F{kVarProb}, F{kVarDf}, F{kVarMean1}, F{kVarMean2}, F{kVarSx1}, F{kVarSx2},
                F{kVarSxp, false, true}, F{kVarN1}, F{kVarN2}}};
      return true;
    case 106:
      t = {kB, {F{kVarTValue}, F{kVarProb}, F{kVarDf}, F{kVarACoef}, F{kVarBCoef}, F{kVarSStat}, F{kVarRCorr},
                F{kVarR2Corr}}};
      return true;
    case 107: t = {kA, {F{kVarChiValue}, F{kVarProb}, F{kVarDf}}}; return true;
    case 108:
      t = {kC, {F{kVarFValue}, F{kVarProb}, F{kVarMean1, true}, F{kVarMean2, true}, F{kVarSx1}, F{kVarSx2}, F{kVarN1},
                F{kVarN2}}};
      return true;
    case 109:
      t = {kA, {F{kVarDfA}, F{kVarDfErr}, F{kVarSumSA}, F{kVarSumSErr}, F{kVarMeanSA}, F{kVarMeanSErr}, F{kVarFValueA},
                F{kVarProbA}}};
      return true;
    case 110:
    case 111: {
      // Both kinds keep the same 18 places: a skipped field still takes its position, so the error
      // degrees of freedom are at index 3 with or without interaction.
      const bool ab = kind == 110;
      // Without interaction the five interaction places are left unread.
      auto orSkip = [ab](uint16_t code) { return ab ? code : kSkipped; };
      t = {kA, {F{kVarDfA}, F{kVarDfB}, F{orSkip(kVarDfAB)}, F{kVarDfErr}, F{kVarSumSA}, F{kVarSumSB},
                F{orSkip(kVarSumSAB)}, F{kVarSumSErr}, F{kVarMeanSA}, F{kVarMeanSB},
                F{orSkip(kVarMeanSAB)}, F{kVarMeanSErr}, F{kVarFValueA}, F{kVarFValueB},
                F{orSkip(kVarFValueAB)}, F{kVarProbA}, F{kVarProbB}, F{orSkip(kVarProbAB)}}};
      return true;
    }
    case 112: t = {kD, {F{kVarLInterval}, F{kVarRInterval}, F{kVarMeanX}, F{kVarSigmaN1X, true}, F{kVarN}}}; return true;
    case 113:
      t = {kD, {F{kVarLInterval}, F{kVarRInterval}, F{kVarMean1}, F{kVarMean2}, F{kVarSx1, true}, F{kVarSx2, true},
                F{kVarN1}, F{kVarN2}}};
      return true;
    case 114: t = {kA, {F{kVarLInterval}, F{kVarRInterval}, F{kVarPHat}, F{kVarN}}}; return true;
    case 115: t = {kA, {F{kVarLInterval}, F{kVarRInterval}, F{kVarPHat1}, F{kVarPHat2}, F{kVarN1}, F{kVarN2}}}; return true;
    case 116: t = {kD, {F{kVarLInterval}, F{kVarRInterval}, F{kVarMeanX}, F{kVarSigmaN1X}, F{kVarN}}}; return true;
    case 117:
      t = {kD, {F{kVarLInterval}, F{kVarRInterval}, F{kVarDf}, F{kVarMean1}, F{kVarMean2}, F{kVarSx1}, F{kVarSx2},
                F{kVarSxp, false, true}, F{kVarN1}, F{kVarN2}}};
      return true;
    case 118: t = {kA, {F{kVarProb}}}; return true;
    case 119: t = {kA, {F{kVarProb}, F{kVarZLower}, F{kVarZUpper}}}; return true;
    // For this kind the option comes from bit 0x10 of the flags, and the second value is read only
    // when that bit is clear.
    case 120: t = {kD, {F{kVarX1InvN}, F{kVarX2InvN, true}}}; return true;
    case 121: t = {kA, {F{kVarProb}}}; return true;
    case 122: t = {kA, {F{kVarProb}, F{kVarTLower}, F{kVarTUpper}}}; return true;
    default:
      if (kind >= 124 && kind <= 133) {
        t = {kA, {F{kVarProb}}};
        return true;
      }
      return false;
  }
}

}  // namespace

// Writes the type with flags 0 first, then each variable of that type from its slot. Call it after
// a calculation has succeeded, as resultsPresent is not checked here.
uint16_t StatCalcRecord::StoreResults() {
  StatCalcStateStore(static_cast<uint32_t>(calcType), 0);
  for (const VarSlot& v : VariablesOf(calcType)) {
    // Only 4 counts as a failure. Everything is then withdrawn, including the variables already
    // written, so no partial set stays published; other codes are ignored and the loop goes on.
    if (StatResultVarReplace(v.code, results[v.slot]) == 4) {
      DeleteWorkLists();
      ClearResults();
      resultsPresent = 0;
      return 4;
    }
  }
  return 0;
}

// Kinds 1 to 13 are calculations and go back through VariablesOf; any other kind needs a table
// from TableOf. Returns 0, or 33 when the kind has no table, STATANS cannot be loaded or nothing
// could be read.
uint16_t StatCalcRecord::LoadResults() {
  const uint32_t flags = StatCalcStateFlags();
  const uint32_t kind = StatCalcStateKind();
  optionFlags = static_cast<int16_t>(flags);
  calcType = static_cast<int16_t>(kind);
  if (kind >= 1 && kind <= 13) {
    for (const VarSlot& v : VariablesOf(static_cast<int>(kind))) {
      // Only the two coefficients are read back for this type; slots 8 to 13 keep what they held.
      if (kind == kCalcMedMed && v.slot > 1) break;
      results[v.slot] = StatResultVarGet(v.code);
    }
    // Values are not examined for these kinds: a variable that came back as an error sits in its
    // slot and the result is still 0.
    return 0;
  }
  KindTable table;
  if (!TableOf(kind, table)) return 33;
  BcdReal answer{};
  const bool usesAns = !table.fields.empty() && table.fields[0].code == kFromAns;
  if (usesAns) {
    uint8_t bytes[12];
    if (!StatAnsLoad(bytes)) return 33;
    std::copy(bytes, bytes + 12, answer.bytes);
  }
  // With flags 0x209 and kind 105, bit 0x01 gives option 1, bit 0x08 gives pooled 1, and bits 8 to
  // 10 hold 2, which becomes alternative 3.
  loadedOption = (flags & (kind == 120 ? 0x10u : 0x01u)) != 0 ? 1 : 0;
  loadedPooled = (flags & 0x08u) != 0 ? 1 : 0;
  loadedAlternative = StatAlternativeCode(flags);
  bool anyRead = false;
  int slot = 0;
  for (const LoadField& field : table.fields) {
    // The position advances before any of the skips below, so a field left out does not move the
    // later ones. For kind 100 with option 1, slot 4 stays untouched and n still lands in slot 5.
    const int place = slot++;
    if (place >= kStatResultSlots) break;
    if (field.opt && loadedOption != 0) continue;
    if (field.pool && loadedPooled != 1) continue;
    if (field.code == kSkipped) continue;
    if (field.code == kFromAns) {
      results[place] = Real(answer);
      anyRead = true;
      continue;
    }
    results[place] = StatResultVarGet(field.code);
    // Error 14 is the one outcome that does not count as read. A value holding another error does
    // count, so 33 is returned only when every field tried gave 14.
    if (!results[place].IsError() || results[place].ErrorCode() != 14) anyRead = true;
  }
  return anyRead ? 0 : 33;
}

}  // namespace statcalc
