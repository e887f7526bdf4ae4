// Memory-store statuses to program error codes.

#include "backup/apps/main/prg_status_error.h"

std::uint16_t PrgMcsStatusToError(int status) {
  switch (status) {
    case 0:
      return 0;
    case '0':  // item not found
      return 65;
    case '2':  // locked
    case '4':  // in use
    case '5':
    case 'G':
    case 'I':
      return 47;
    case '3':
    case '`':
      return 32;
    case '?':
    case 'F':
    case 'O':
      return 35;
    case '@':  // folder not found
      return 111;
    case 'A':
      return 38;
    default:
      return 4;
  }
}
