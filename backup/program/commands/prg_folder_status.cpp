/*
 * Translates memory-store statuses into program error numbers and gives stored items their short
 * type names. A type lookup finds the item first, then looks into its contents for a stored real,
 * an expression or a program, while the remaining types are named from the type byte alone.
 * Contents that do not prove to be a finite number are called EXPR, and a program whose header
 * cannot be read is called ERR.
 */
#include "backup/program/commands/prg_folder_status.h"

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/store/mcs_items.h"

// Several statuses share one error, so the original status cannot be recovered from the result:
// both '2' and 'F' give 47.
int PrgFolderStatusToError(int status) {
  switch (status) {
    case 0: return 0;
    case '0': return 65;
    case '1': return 24;
    case '2': case '5': case 'F': case 'G': return 47;
    case '3': return 32;
    case '4': case 'I': return 64;
    case '?': case 'O': return 35;
    case '@': return 111;
    case 'A': return 38;
    case 'B': return 66;
    case 'C': return 91;
    case 'E': return 59;
    case 'H': return 67;
    case 'P': case 'Q': case 'R': case 'S': case '_': return 4;
    default: return 104;
  }
}

namespace {

constexpr std::uint16_t kStatusUndefinedMarkerCode = 31;

const char* RealName(const std::uint8_t* data, std::uint32_t size) {
  if (size < sizeof(BcdReal)) return "EXPR";
  BcdReal value{};
  for (std::size_t i = 0; i < sizeof value.bytes; ++i) value.bytes[i] = data[i];
  const BcdKind kind = BcdKindOf(value);
  // An item that exists can still answer NONE, when it holds the error value with this marker
  // code.
  if (kind == BcdKind::Error && BcdErrorCode(value) == kStatusUndefinedMarkerCode) return "NONE";
  return kind == BcdKind::Finite ? "NUM" : "EXPR";
}

const char* ExpressionName(const std::uint8_t* data, std::uint32_t size) {
  // An expression that claims more bytes than its item holds is refused before the conversion
  // could read past the end.
  if (size < 2 || CasReadStoredExprSize(data) > size) return "EXPR";
  // Whatever expression converts to a finite real is a number: 7, 5/2 and
  // the square root of 2 as a statement stores them, not only a decimal.
  std::uint8_t* slot = const_cast<std::uint8_t*>(data);
  BcdComplex value{};
  if (CasConvertStoredNumber(&slot, &value, 0) != 0) return "EXPR";
  return BcdKindOf(value.re) == BcdKind::Finite && BcdComplexKind(value) == BcdComplexIsReal ? "NUM" : "EXPR";
}

}  // namespace

const char* PrgTypeName(const char* folder, const char* name) {
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  // A failed lookup of whatever cause reads as NONE, not as an error.
  if (McsFindItem(folder, name, &type, nullptr, &data, &size) != 0) return "NONE";
  switch (type) {
    case 1: return RealName(data, size);
    case 2: case 6: return "EXPR";
    case 18: return ExpressionName(data, size);
    case 71: {
      int kind = -1;
      // The kind starts at -1, so a header that parses without giving a known kind also ends in
      // ERR.
      if (TokParseProgramHeader(data, size, type, nullptr, nullptr, &kind) != 0) return "ERR";
      if (kind == 0) return "PRGM";
      if (kind == 1) return "EXE";
      if (kind == 2) return "TEXT";
      return "ERR";
    }
    default: return PrgPlainTypeName(type);
  }
}

const char* PrgPlainTypeName(std::uint8_t type) {
  switch (type) {
    case 3: return "INT";
    case 4: return "FLT";
    case 5: return "STR";
    case 9: return "FILE";
    case 10: return "LIST";
    case 11: return "VECT";
    case 12: return "MAT";
    case 72: return "FUNC";
    case 77: return "PICT";
    case 78: return "MEM";
    case 79: return "EXEC";
    case 80: return "GMEM";
    case 81: return "G3D";
    case 83: return "CONT";
    case 84: return "GEO";
    case 85: return "REG";
    default: return "OTHR";
  }
}
