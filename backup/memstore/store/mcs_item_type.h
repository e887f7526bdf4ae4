#pragma once
// McsItemType: the one-byte type code of an item, and the PC side's display
// name of each code.

#include <cstdint>

enum McsItemType : uint8_t {
  kMcsTypeFolder = 0,
  kMcsTypeReal = 1,           // decimal real, 12 bytes
  kMcsTypeComplex = 2,        // decimal complex, 24 bytes
  kMcsTypeInteger = 3,
  kMcsTypeFloat = 4,
  kMcsTypeString = 5,         // text, and raw settings blocks
  kMcsTypeExpression6 = 6,
  kMcsTypeFile = 9,
  kMcsTypeList = 10,
  kMcsTypeVector = 11,
  kMcsTypeMatrix = 12,
  kMcsTypeStoredExpr = 18,    // stored expression tree
  kMcsTypeProgram = 71,       // 'G'
  kMcsTypeFunction = 72,      // 'H'
  kMcsTypePicture = 77,       // 'M'
  kMcsTypeMem = 78,           // 'N'
  kMcsTypeExe = 79,           // 'O'
  kMcsTypeGMem = 80,          // 'P'
  kMcsTypeG3D = 81,           // 'Q'
  kMcsTypeContainer = 83,     // 'S'
  kMcsTypeGeometry = 84,      // 'T'
  kMcsTypeRegistry = 85,      // 'U'
};

// "Folder", "Expression", "Integer", ... ; "Unknown" for any other code.
const char* McsItemTypeName(uint8_t type);
