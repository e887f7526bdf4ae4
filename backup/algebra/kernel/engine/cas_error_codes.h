#pragma once
// Codes raised inside the algebra engine and handed back by its entry
// points. 0 means no error. Codes 18, 106 and those of 200 and above are
// result words rather than failures where they appear in results.

#include <cstdint>

using CasErrorCode = std::uint16_t;

enum : CasErrorCode {
  kCasOk = 0,
  kCasErrBreak = 1,
  kCasErrSyntax = 2,
  kCasErrMemory = 4,
  kCasErrArgument = 8,
  kCasErrDimension = 9,
  kCasErrOverflow = 15,
  kCasErrDomain = 16,
  kCasErrNonReal = 17,
  kCasErrNoSolution = 18,
  kCasErrNotFound = 21,
  kCasErrCantSolve = 27,
  kCasErrTimedOut = 29,
  kCasErrDataType = 32,
  kCasErrVariableReference = 33,
  kCasErrReservedName = 35,
  kCasErrNameTooLong = 39,
  kCasErrArgumentType = 43,
  kCasErrArgumentCount = 45,
  kCasErrDependentValue = 46,
  kCasErrLocked = 47,
  kCasErrNonAlgebraic = 58,
  kCasErrUndefinedVariable = 65,
  kCasErrNotFunctionName = 68,
  kCasErrUndefinedCondition = 69,
  kCasErrCircularReference = 75,
  kCasErrDone = 106,
  kCasErrLimitSignal = 155,
  kCasErrInternal = 156,
  kCasErrStack = 157,
  kCasErrSeriesSignal = 199,
  kCasErrOwnText = 200,
  kCasErrUndefined = 201,
  kCasErrInfinity = 202,
  kCasErrIdentity = 241,
  kCasErrTrue = 246,
  kCasErrFalse = 247,
};
