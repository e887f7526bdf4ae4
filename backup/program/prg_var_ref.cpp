// Variable references and names.

#include "backup/program/prg_var_ref.h"

#include <cstring>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/text/name_check.h"
#include "backup/memstore/tokens/tok_name_table.h"
#include "backup/memstore/tokens/tok_system_name.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_scan.h"
#include "backup/program/prg_status_error.h"
#include "backup/program/prg_value.h"

namespace {

using prg::IsLead;

constexpr std::uint8_t kVarRefStringItemType = 5;

// Plain char may be signed, and then a byte such as 0xE4 would compare as negative and miss the
// range tests in this file.
std::uint8_t Byte(const char* p, int i) { return static_cast<std::uint8_t>(p[i]); }

// A two-byte token code lead (commands, functions, variables).
bool IsTokenLead(std::uint8_t b) { return b >= 0xE0 && b <= 0xEB; }

// An index may be any expression text. It is evaluated approximately, and a result that stays an
// expression is approximated once more into a number, so only a real reaches PrgToIndex. An empty
// text, as in a[] or a[1,], is an argument error.
int ParseIndex(const char* text, int length, std::int32_t* index) {
  if (length == 0) return prg::kArgument;
  BcdComplex number{};
  std::uint8_t expr[kPrgExprBytes];
  int kind = 0;
  if (const int code = PrgEvaluateText(text, length, &number, expr, sizeof expr, &kind, 1); code != 0) return code;
  if (kind == kValueExpression) {
    if (const int code = PrgConvertValue(&number, expr, sizeof expr, &kind); code != 0) return code;
    if (BcdComplexKind(number) == BcdComplexIsError) return BcdErrorCode(number.re);
    kind = BcdComplexKind(number) == BcdComplexIsReal ? kValueReal : kValueComplex;
  }
  if (kind != kValueReal) return prg::kDataType;
  return PrgToIndex(number.re, index);
}

// Reads the indexes between '[' and the closing ']' (which must end the
// text): 0 or an error.
int ParseIndexes(const char* text, int length, PrgVarRef* out) {
  int start = 0;
  int parens = 0;
  int count = 0;
  for (int i = 0; i < length; ++i) {
    const std::uint8_t b = Byte(text, i);
    // The second byte of a two-byte character may have the value of a comma, bracket or
    // parenthesis, so both bytes are passed over together.
    if (IsLead(b)) {
      ++i;
      continue;
    }
    if (b == '(') ++parens;
    if (b == ')') --parens;
    // Separators inside parentheses belong to a call: in a[f(1,2),3] the first index text is
    // f(1,2) and the second is 3.
    if (parens != 0) continue;
    if (b != ',' && b != ']') continue;
    // Two slots are already filled, so a[1,2,3] fails when the closing bracket would end a third
    // index.
    if (count == 2) return prg::kArgument;
    std::int32_t* slot = count == 0 ? &out->index1 : &out->index2;
    if (const int code = ParseIndex(text + start, i - start, slot); code != 0) return code;
    ++count;
    // Each index read moves the kind up one step, and the else chain keeps it to one step per
    // index. For a[2,3] the comma stores index1 = 2 and makes the plain name an element, then the
    // bracket stores index2 = 3 and makes it a matrix element.
    if (out->kind == kRefSystem) out->kind = kRefSystemElement;
    else if (out->kind == kRefPlain || out->kind == kRefGraphFunction) out->kind = kRefElement;
    else if (out->kind == kRefSystemElement) out->kind = kRefSystemMatrixElement;
    else if (out->kind == kRefElement) out->kind = kRefMatrixElement;
    if (b == ']') return i + 1 == length ? 0 : prg::kSyntax;
    start = i + 1;
  }
  return prg::kSyntax;
}

// The usage table: 0 or the error for a reference of this kind.
int CheckUsage(const PrgVarRef& ref, int usage) {
  const bool folder = ref.folder[0] != 0;
  const int kind = ref.kind;
  if (usage == kUsageStore) {
    // User names may carry a folder here, with or without indexes; system variables and graph
    // functions are accepted only without one.
    if (kind == kRefPlain || kind == kRefElement || kind == kRefMatrixElement) return 0;
    return folder ? prg::kInvalidPath : 0;
  }
  if (usage == kUsageExisting) {
    if (kind == kRefPlain) return 0;
    if (kind == kRefElement || kind == kRefMatrixElement) return prg::kInvalidName;
    if (folder) return prg::kInvalidPath;
    // System variables and graph functions pass when they stand alone; an indexed system variable
    // does not.
    return (kind == kRefSystem || kind == kRefGraphFunction) ? 0 : prg::kInvalidName;
  }
  if (usage == kUsageUser) {
    if (kind == kRefPlain) return 0;
    if (kind == kRefElement || kind == kRefMatrixElement) return prg::kInvalidName;
    return folder ? prg::kInvalidPath : prg::kReservedName;
  }
  // Usages 5 and 6: no folder part at all.
  if (folder) return prg::kInvalidPath;
  if (kind == kRefPlain) return 0;
  if (kind == kRefElement || kind == kRefMatrixElement) return prg::kInvalidName;
  return prg::kReservedName;
}

}  // namespace

std::uint16_t PrgNameToken(const char* name) {
  // The first byte is the high one: 0xE4 followed by 0x10 gives 0xE410. Both bytes are read, so
  // the name needs at least two.
  return static_cast<std::uint16_t>(Byte(name, 0) << 8 | Byte(name, 1));
}

bool PrgIsSystemVariableCode(const char* name) {
  const std::uint8_t lead = Byte(name, 0);
  // The test on the first byte comes first, so the second byte of an empty name is not looked at;
  // a name of one character fails on its NUL.
  if (lead == 0 || Byte(name, 1) == 0) return false;
  return (lead == 0xE4 && Byte(name, 1) >= 0x0A) || (lead >= 0xE5 && lead <= 0xE7);
}

int PrgSystemVariableClass(std::uint16_t token) {
  if ((token >= 0xE410 && token <= 0xE425) || (token >= 0xE42C && token <= 0xE42E) ||
      (token >= 0xE445 && token <= 0xE446) || (token >= 0xE449 && token <= 0xE454) ||
      (token >= 0xE494 && token <= 0xE495) || token == 0xE4D0)
    return 0;
  switch (token) {
    case 0xE437: case 0xE438: case 0xE43C: case 0xE43D: case 0xE441: case 0xE442:
    case 0xE455: case 0xE456: case 0xE457: case 0xE45C:
      return 3;
    default:
      break;
  }
  if (token >= 0xE45D && token <= 0xE462) return 9;
  return 255;
}

int PrgSystemVariableWritable(std::uint16_t token) {
  // Writability follows from the class table: a token given a class there also becomes writable
  // here.
  return PrgSystemVariableClass(token) != 255 ? 0 : prg::kLocked;
}

int PrgCheckName(const char* text, int length, char* out9) {
  // Clearing all nine bytes ends even an eight-byte name with a NUL and leaves an empty name
  // behind after an error.
  std::memset(out9, 0, 9);
  if (length <= 0) return prg::kInvalidName;
  // A command or function name arrives as its token.
  if (IsTokenLead(Byte(text, 0))) return prg::kReservedName;
  // Reserved names are looked for before the length is checked, so a long command name is reported
  // as reserved and not as too long. An answer of 1 passes, the value PrgParseVarRef takes as a
  // graph-function name.
  if (TokLookupNameN(text, length, nullptr) > 1) return prg::kReservedName;
  if (length > 8) return prg::kNameTooLong;
  // One two-byte variable letter is kept as its ASCII letter.
  if (length == 2 && Byte(text, 1) >= 0xA1 && Byte(text, 1) <= 0xBA) {
    // Lead 0xEC holds the capitals and 0xED the small letters: 0xEC 0xA1 gives 0x41, 'A', and 0xED
    // 0xA1 gives 0x61, 'a'.
    if (Byte(text, 0) == 0xEC) {
      out9[0] = static_cast<char>(Byte(text, 1) - 0x60);
      return 0;
    }
    if (Byte(text, 0) == 0xED) {
      out9[0] = static_cast<char>(Byte(text, 1) - 0x40);
      return 0;
    }
  }
  if (const int code = TxtCheckName(text, length, nullptr); code != 0) return code;
  std::memcpy(out9, text, static_cast<std::size_t>(length));
  return 0;
}

int PrgToIndex(const BcdReal& value, std::int32_t* index) {
  // The fraction is taken in place, so it works on a copy of the value.
  BcdReal fraction = value;
  std::int32_t n = 0;
  const BcdStatus status = BcdToInt32(value, n);
  // An infinite value keeps its own code, while the other conversion failures become a domain
  // error.
  if (status == BcdErrInfiniteOperand) return status;
  if (status != 0) return prg::kDomain;
  // 2.5 leaves a fraction of 0.5 and is refused; 3 leaves zero and goes on to the sign check.
  // *index is written only once all checks have passed.
  if (BcdFracPart(fraction) != 0 || BcdIsZero(fraction) != BcdEqual) return prg::kDomain;
  if (n <= 0) return prg::kDomain;
  *index = n;
  return 0;
}

void PrgPathText(const char* folder, const char* name, char* buffer) {
  buffer[0] = 0;
  if (folder[0] != 0) {
    // Each part adds at most eight bytes, so the longest result is 8 + 1 + 8 characters and a NUL,
    // 18 bytes in all.
    std::strncat(buffer, folder, 8);
    std::strcat(buffer, "\\");
  }
  std::strncat(buffer, name, 8);
}

// Works in a fixed order: take off a leading '#', split off the folder, classify the name, read
// the indexes, follow the indirection, and check the usage last, because the indexes have changed
// the kind by then. After an error *out may be partly filled and must not be used.
int PrgParseVarRef(const char* text, int length, PrgVarRef* out, int usage, bool allowIndirection) {
  if (length <= 0) return prg::kInvalidName;
  // Zero is also kRefPlain, so the branch for ordinary names below does not have to set the kind.
  std::memset(out, 0, sizeof *out);
  bool indirect = false;
  if (text[0] == '#') {
    if (!allowIndirection) return prg::kInvalidName;
    indirect = true;
    ++text;
    --length;
    if (length == 0) return prg::kInvalidName;
  }
  // Split folder\name[indexes].
  int nameStart = 0;
  int nameEnd = length;
  for (int i = 0; i < length; ++i) {
    const std::uint8_t b = Byte(text, i);
    if (IsLead(b)) {
      ++i;
      continue;
    }
    if (b == '\\') {
      // A nonzero start means a backslash was already seen, so a\b\c is refused. A leading
      // backslash gives an empty folder name, which PrgCheckName refuses.
      if (nameStart != 0) return prg::kInvalidName;
      char folder[9];
      if (const int code = PrgCheckName(text, i, folder); code != 0) return code;
      std::memcpy(out->folder, folder, 9);
      nameStart = i + 1;
    } else if (b == '[') {
      nameEnd = i;
      // The scan stops at the first bracket, so a backslash inside an index is left to the
      // evaluation of that index.
      break;
    }
  }
  const char* name = text + nameStart;
  const int nameLength = nameEnd - nameStart;
  if (nameLength == 2 && PrgIsSystemVariableCode(name)) {
    const std::uint16_t token = PrgNameToken(name);
    std::memcpy(out->name, name, 2);
    // A code that the token table does not know is treated as a plain name made of the same two
    // bytes.
    out->kind = TokFindCode(token) < 0 ? kRefPlain : kRefSystem;
  } else {
    char stored[9] = {};
    std::string copy(name, static_cast<std::size_t>(nameLength > 0 ? nameLength : 0));
    if (nameLength > 0 && nameLength <= 8 && TokLookupName(copy.c_str()) == 1) {
      // A graph-function name, kept in its normalised form.
      (void)TokSystemVariableName(copy.c_str(), stored);
      std::memcpy(out->name, stored, 9);
      out->kind = kRefGraphFunction;
    } else if (const int code = PrgCheckName(name, nameLength, out->name); code != 0) {
      return code;
    }
  }
  if (nameEnd < length) {
    if (indirect) return prg::kSyntax;
    // Store targets are the only usage that takes indexes; the others refuse them before any index
    // is evaluated.
    if (usage != kUsageStore) return prg::kInvalidName;
    if (const int code = ParseIndexes(text + nameEnd + 1, length - nameEnd - 1, out); code != 0) return code;
  }
  if (indirect) {
    char folder[9];
    char item[9];
    // The folder lookup works on copies, so *out is not touched by it.
    std::memcpy(folder, out->folder, 9);
    std::memcpy(item, out->name, 9);
    if (const int status = McsResolveReadFolder(folder, item); status != 0) return PrgMcsStatusToError(status);
    std::uint8_t type = 0;
    if (const int status = McsFindItem(folder, item, &type, nullptr, nullptr, nullptr); status != 0)
      return PrgMcsStatusToError(status);
    if (type != kVarRefStringItemType) return prg::kDataType;
    std::string target;
    if (const int code = PrgStringItemText(folder, item, &target); code != 0) return code;
    // The string's text is parsed as a fresh reference that clears *out and is checked against the
    // same usage. Indirection is off this time, so a string holding "#b" is refused and the
    // recursion ends after one level.
    return PrgParseVarRef(target.c_str(), static_cast<int>(target.size()), out, usage, false);
  }
  if (const int code = CheckUsage(*out, usage); code != 0) return code;
  // CheckUsage has already refused a folder part, so the parsed name is the folder name and moves
  // to its field.
  if (usage == kUsageFolder) {
    std::memcpy(out->folder, out->name, 9);
    std::memset(out->name, 0, 9);
  }
  // Tested after the move, so "system" is refused both as the folder of a variable and as a folder
  // name on its own.
  if (std::strcmp(out->folder, "system") == 0) return prg::kInvalidPath;
  return 0;
}
