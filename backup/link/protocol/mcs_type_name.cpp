/*
 * Turns an item's type number into its display text with one switch. Several numbers share a text:
 * 1, 2, 6 and 18 give "Expression", so a text can't be mapped back. Numbers without a case, such
 * as 7, give "Unknown", never null.
 */
#include "backup/link/protocol/link_connection.h"

const char* McsTypeName(int type) {
  switch (type) {
    case 0:
      return "Folder";
    case 1:
    case 2:
    case 6:
    case 18:
      return "Expression";
    case 3:
      return "Integer";
    case 4:
      return "Float";
    case 5:
      return "String";
    case 9:
      return "File";
    case 10:
      return "List";
    case 11:
      return "Vector";
    case 12:
      return "Matrix";
    case 71:
      return "Program";
    case 72:
      return "Function";
    case 77:
      return "Picture";
    case 78:
      return "Mem";
    case 79:
      return "Exe";
    case 80:
      return "GMem";
    case 81:
      return "G3D";
    case 83:
      return "Container";
    case 84:
      return "Geometry";
    case 85:
      return "Registry";
    default:
      return "Unknown";
  }
}
