// The messages for the error codes of item files and storage files.
#include "backup/memstore/files/data_file.h"

namespace {

constexpr int kExceptionError = 415;  // "Exception Error Occurred"

}  // namespace

int McsItemErrorMessage(int code) {
  switch (code) {
    case '#': case '?': case 'F': case 'O': return 361;  // Reserved Name or System Variable
    case '&': case 'A': return 399;                      // Invalid Name
    case '\'': return 398;                               // Name is up to 8 bytes
    case '0': return 387;                                // Undefined Variable
    case '1': case 'B': return 388;                      // Duplicate Name
    case '2': case '5': case 'G': return 357;            // Locked or Protected
    case '3': return 366;                                // Invalid Data Type
    case '4': case 'I': return 386;                      // Variable in Use
    case ';': case 'E': return 381;                      // Not an Empty Folder
    case '<': return 382;                                // Can't Delete
    case '=': return 383;                                // Can't Rename
    case '>': return 384;                                // Can't Create
    case '@': return 370;                                // Not Found
    case 'C': return 420;                                // Exceeds Maximum Number of Folders
    case 'H': return 121;                                // Current Folder
    case 'J': return 400;                                // Exceeds Maximum Number of Variables
    case 'P': case 'Q': case 'R': case 'S': case '_': return 353;  // Insufficient Memory
    case 'm': return 423;                                // Invalid Path
    case 'n': return 422;                                // Exceeds Maximum Length of Line
    case 'o': return 424;                                // Folder
    case 'p': return 425;                                // Invalid String
    case 'r': return 470;                                // Too Many Worklore Files
    default: return kExceptionError;
  }
}

int StorageErrorMessage(int code) {
  switch (code) {
    case -39: case -13: return 358;                              // This name already exists
    case -38: case -12: case -4: return 353;                     // Insufficient Memory
    case -35: return 386;                                        // Variable in Use
    case -34: return 366;                                        // Invalid Data Type
    case -33: case -26: case -1: return 370;                     // Not Found
    case -30: case -14: case -11: case -9: case -8: return 357;  // Locked or Protected
    case -20: case -19: case -15: case -10: case -7: case -6: case -5: case -3: case -2: return 399;  // Invalid Name
    default: break;
  }
  if (code >= -39 && code <= -1) return kExceptionError;
  return McsItemErrorMessage(code);
}
