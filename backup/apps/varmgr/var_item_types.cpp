/*
 * Maps stored type numbers to row labels and filter codes. For type 71 the number alone is not
 * enough, so VarProgramKind reads a kind from the item's header, and the label and filter
 * functions take that kind as a second argument.
 */
#include "backup/apps/varmgr/var_item_types.h"

#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_status.h"
#include "backup/program/commands/prg_folder_status.h"

namespace {

// Indexed by code - 1, so the order must agree with the cases of VarTypePasses: code 3 is "LIST"
// here and tests for type 10 there.
const char* const kFilterNames[kVarFilterCount] = {"ALL", "EXPR", "LIST", "MAT",  "FUNC", "PRGM", "GEO",
                                                  "TEXT", "STR",  "PICT", "GMEM", "EXE",  "MEM"};

}  // namespace

const char* VarTypeLabel(std::uint8_t type, int kindCode) {
  switch (type) {
    case 1: case 2: case 6: case 18: return "EXPR";
    case 71:
      switch (kindCode) {
        case 0: return "PRGM";
        case 1: return "EXE";
        case 2: return "TEXT";
        case 3: case 4: return "ERR";
        default: return "OTHR";
      }
    default: return PrgPlainTypeName(type);
  }
}

int VarProgramKind(const std::uint8_t* data, std::uint32_t size, std::uint8_t type) {
  // Data of other types is not parsed as a program header.
  if (type != memstore::kItemTypeProgram && type != memstore::kItemTypeFunction) return -1;
  int kind = -1;
  if (TokParseProgramHeader(data, size, type, nullptr, nullptr, &kind) != 0) return -1;
  return kind;
}

// A type 71 item of kind 3 or 4, or with an unreadable header (-1), passes under code 1 alone,
// since codes 6, 8 and 12 ask for kinds 0, 2 and 1. A code outside 1 to 13 passes nothing.
bool VarTypePasses(int code, std::uint8_t type, int kindCode) {
  switch (code) {
    case 1: return true;
    case 2: return type == 1 || type == 2 || type == 6 || type == 18;
    case 3: return type == 10;
    case 4: return type == 12;
    case 5: return type == 72;
    case 6: return type == 71 && kindCode == 0;
    case 7: return type == 84;
    case 8: return type == 71 && kindCode == 2;
    case 9: return type == 5;
    case 10: return type == 77;
    case 11: return type == 80;
    case 12: return type == 71 && kindCode == 1;
    case 13: return type == 78;
    default: return false;
  }
}

bool VarTypeFilterMatch(const char* folder, const char* name, int code) {
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (McsFindItem(folder, name, &type, nullptr, &data, &size) != memstore::kOk) return false;
  return VarTypePasses(code, type, VarProgramKind(data, size, type));
}

const char* VarFilterName(int code) {
  return code >= 1 && code <= kVarFilterCount ? kFilterNames[code - 1] : nullptr;
}
