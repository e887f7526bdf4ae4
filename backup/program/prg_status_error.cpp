#include "backup/program/prg_status_error.h"

std::uint16_t PrgMcsStatusToError(int status) {
  switch (status) {
    case 0:
      return 0;
    case '0':  // item not found
      return 65;
    case '2':  // locked
    case '4':  // in use
    case '5':  // a type that may not be replaced
    case 'G':  // folder locked
    case 'I':  // folder holds an item in use
      return 47;
    case '3':
    case '`':  // element kind refused
      return 32;
    case '?':
    case 'F':  // reserved folder
    case 'O':
      return 35;
    case '@':  // folder not found
      return 111;
    case 'A':
      return 38;
    case 'C':  // no folder slot free
      return 91;
    case 'D':
      return 104;
    case 'E':  // folder not empty
      return 59;
    case 'H':  // current folder
      return 67;
    case 'b':  // not a list or matrix
      return 8;
    case 'c':  // index out of range
      return 16;
    case 'p':  // 40 local levels in use
      return 6;
    default:
      return 4;
  }
}
