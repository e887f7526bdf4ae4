/*
 * Maps an item's type byte to a display name held in a string literal, so the caller must not free
 * or change it.
 */
#include "backup/memstore/store/mcs_item_type.h"

const char* McsItemTypeName(uint8_t type) {
  switch (type) {
    case kMcsTypeFolder: return "Folder";
    // Four codes (1, 2, 6 and 18) share one name, so the type cannot be recovered from the text.
    case kMcsTypeReal:
    case kMcsTypeComplex:
    case kMcsTypeExpression6:
    case kMcsTypeStoredExpr: return "Expression";
    case kMcsTypeInteger: return "Integer";
    case kMcsTypeFloat: return "Float";
    case kMcsTypeString: return "String";
    case kMcsTypeFile: return "File";
    case kMcsTypeList: return "List";
    case kMcsTypeVector: return "Vector";
    case kMcsTypeMatrix: return "Matrix";
    case kMcsTypeProgram: return "Program";
    case kMcsTypeFunction: return "Function";
    case kMcsTypePicture: return "Picture";
    case kMcsTypeMem: return "Mem";
    case kMcsTypeExe: return "Exe";
    case kMcsTypeGMem: return "GMem";
    case kMcsTypeG3D: return "G3D";
    case kMcsTypeContainer: return "Container";
    case kMcsTypeGeometry: return "Geometry";
    case kMcsTypeRegistry: return "Registry";
    // Any byte may be passed: codes the enum leaves out, such as 7 or 8, end here.
    default: return "Unknown";
  }
}
