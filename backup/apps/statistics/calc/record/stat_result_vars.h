#pragma once
// The statistics result variables: items of folder "system" named by the
// two bytes of their token codes. Real results are type-1 items of one
// decimal real; residual and ModeStat are lists of reals.

#include <cstdint>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

enum StatVar : uint16_t {
  kVarResidual = 0xE463,
  kVarN = 0xE476,
  kVarMeanX = 0xE477,
  kVarSumX = 0xE478,
  kVarSumX2 = 0xE479,
  kVarSigmaNX = 0xE47A,
  kVarSigmaN1X = 0xE47B,
  kVarMinX = 0xE47C,
  kVarMaxX = 0xE47D,
  kVarMeanY = 0xE47E,
  kVarSumY = 0xE47F,
  kVarSumY2 = 0xE480,
  kVarSumXY = 0xE481,
  kVarSigmaNY = 0xE482,
  kVarSigmaN1Y = 0xE483,
  kVarMinY = 0xE484,
  kVarMaxY = 0xE485,
  kVarACoef = 0xE486,
  kVarBCoef = 0xE487,
  kVarCCoef = 0xE488,
  kVarDCoef = 0xE489,
  kVarECoef = 0xE48A,
  kVarRCorr = 0xE48B,
  kVarR2Corr = 0xE48C,
  kVarMSe = 0xE48D,
  kVarQ1 = 0xE48E,
  kVarMed = 0xE48F,
  kVarQ3 = 0xE490,
  kVarModeStat = 0xE491,
  kVarModeN = 0xE492,
  kVarModeF = 0xE493,
  kVarMedX1 = 0xE496,
  kVarMedY1 = 0xE499,
  kVarProb = 0xE49C,
  kVarZValue = 0xE49D,
  kVarMean1 = 0xE49E,
  kVarMean2 = 0xE49F,
  kVarSx1 = 0xE4A0,
  kVarSx2 = 0xE4A1,
  kVarSxp = 0xE4A2,
  kVarN1 = 0xE4A3,
  kVarN2 = 0xE4A4,
  kVarPHat = 0xE4A5,
  kVarPHat1 = 0xE4A6,
  kVarPHat2 = 0xE4A7,
  kVarTValue = 0xE4A8,
  kVarDf = 0xE4A9,
  kVarSStat = 0xE4AA,
  kVarChiValue = 0xE4AB,
  kVarExpected = 0xE4AC,
  kVarFValue = 0xE4AD,
  kVarDfA = 0xE4AE,
  kVarSumSA = 0xE4AF,
  kVarMeanSA = 0xE4B0,
  kVarFValueA = 0xE4B1,
  kVarProbA = 0xE4B2,
  kVarDfB = 0xE4B3,
  kVarSumSB = 0xE4B4,
  kVarMeanSB = 0xE4B5,
  kVarFValueB = 0xE4B6,
  kVarProbB = 0xE4B7,
  kVarDfAB = 0xE4B8,
  kVarSumSAB = 0xE4B9,
  kVarMeanSAB = 0xE4BA,
  kVarFValueAB = 0xE4BB,
  kVarProbAB = 0xE4BC,
  kVarDfErr = 0xE4BD,
  kVarSumSErr = 0xE4BE,
  kVarMeanSErr = 0xE4BF,
  kVarLInterval = 0xE4C0,
  kVarRInterval = 0xE4C1,
  kVarZLower = 0xE4C7,
  kVarZUpper = 0xE4C8,
  kVarX1InvN = 0xE4C9,
  kVarX2InvN = 0xE4CA,
  kVarTLower = 0xE4CB,
  kVarTUpper = 0xE4CC,
};

// Deletes the variable; unless the value is an error value stores it as a
// new real item (0, or 4 when it cannot be written). An error value is not
// stored and its code is the result.
uint16_t StatResultVarReplace(uint16_t code, const Real& value);

// Replaces the variable by a list of the values (0 or 4).
uint16_t StatResultListReplace(uint16_t code, const std::vector<Real>& values);

// Reads a real variable: the value, or the error value 14 (missing) or 32
// (not a real).
Real StatResultVarGet(uint16_t code);

// Deletes every result variable that a new calculation replaces: residual,
// nStat .. ModeFStat, the median-median points .. RInterval, zLower ..
// tUpper. HStart, HStep and the graph results stay.
void StatDeleteResultVars();

// True for a list of folder "system" that StatDeleteResultVars deletes
// (residual, ModeStat): an argument naming one must be read before.
bool StatIsResultList(const char* folder, const char* name);

}  // namespace statcalc
