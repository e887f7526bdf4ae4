#pragma once
// Program error numbers: every statement, command and variable operation of
// the program language returns one. 0 is success; 105, 106 and 122 are
// internal results that never reach the user as errors; 135 is a failure
// that shows nothing.

namespace prg {

enum Error : int {
  kOk = 0,
  kBreak = 1,
  kSyntax = 2,
  kMemory = 4,
  kNesting = 6,
  kStack = 7,
  kArgument = 8,
  kDimension = 9,
  kCommunication = 10,
  kDomain = 16,
  kNameExists = 24,
  kDataType = 32,
  kReservedName = 35,
  kInvalidName = 38,
  kNameTooLong = 39,
  kOutsideProgram = 41,
  kInsideFunction = 42,
  kArgumentType = 43,
  kArgumentCount = 45,
  kLocked = 47,
  kNotEmptyFolder = 59,
  kInUse = 64,
  kUndefinedVariable = 65,
  kDuplicateName = 66,
  kCurrentFolder = 67,
  kUndecidable = 69,
  kCircular = 75,
  kNotLocal = 76,
  kTooManyFolders = 91,
  kException = 104,
  kSuspend = 105,
  kStatementDone = 106,
  kBadCall = 107,
  kInvalidPath = 109,
  kTextTooLong = 110,
  kFolder = 111,
  kStop = 122,
  kClosedDialog = 134,
  kSilent = 135,
  kOwnText = 200,
};

}  // namespace prg
