/*
 * Turns the raw text of a command argument into a list reference, an option record or a mark
 * number. The three parsers first let PrgParseArgText cut out the text and move the cursor, then
 * judge it by start and length. Empty text selects a default unless the list is marked required.
 * List arguments are resolved to a folder and name, and a frequency is also evaluated, because it
 * may be a plain number. The parsers return 0 on success and a prg error code otherwise.
 */
#include "backup/apps/statistics/calc/handlers/stat_list_args.h"

#include <cstring>

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/memstore/text/calc_text.h"
#include "backup/memstore/tokens/tok_graph_function.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/program/prg_args.h"
#include "backup/program/prg_command_table.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_value.h"

namespace statcmd {

namespace {

// The cleared record leaves folder and name empty, which is how "no frequency list" is told apart
// from a named list.
void FillDefault(int kind, PrgVarRef* out) {
  std::memset(out, 0, sizeof *out);
  out->kind = kRefDefaulted;
  if (kind == kListFreq) return;
  std::strcpy(out->folder, "system");
  // list1 and list2 in their stored form.
  out->name[0] = static_cast<char>(0xE4);
  // The memset above supplies the zero that ends this two-byte name.
  out->name[1] = static_cast<char>(kind == kListX ? 0x5D : 0x5E);
}

// The reference named by the argument text, resolved for reading.
int ParseReference(const char* start, int length, PrgVarRef* out) {
  // The checks run in a fixed order: kinds above kRefSystem are refused before the folder is
  // looked up, and the local-folder test sees the folder as it stands after resolving. An
  // unresolvable item therefore reports kUndefinedVariable even when its folder is local.
  if (const int code = PrgParseVarRef(start, length, out, kUsageStore, true); code != 0) return code;
  if (out->kind > kRefSystem) return prg::kArgumentType;
  if (McsResolveReadFolder(out->folder, out->name) != 0) return prg::kUndefinedVariable;
  if (StatIsLocalFolderName(out->folder)) return prg::kInvalidName;
  return 0;
}

// What a frequency argument evaluates to: -1 for the number 1 (no
// frequency list), 0 for a list, else the error the value gives.
int FrequencyValue(const char* start, int length) {
  BcdComplex number{};
  std::uint8_t expr[kPrgExprBytes];
  int valueKind = 0;
  // kStatementDone is not an error a list argument can report, so it becomes kSyntax; other codes
  // pass through.
  if (const int code = PrgEvaluateText(start, length, &number, expr, sizeof expr, &valueKind, 1); code != 0)
    return code == prg::kStatementDone ? prg::kSyntax : code;
  // An expression gets one conversion attempt, so that a result which is really a number or a list
  // is judged as such below.
  if (valueKind == kValueExpression && PrgConvertValue(&number, expr, sizeof expr, &valueKind) != 0)
    return prg::kDataType;
  if (valueKind == kValueReal) {
    BcdReal one{};
    BcdFromInt32(1, one);
    BcdReal copy = number.re;
    // The kind is tested first, so only finite numbers reach the comparison: 1 gives -1, while 2
    // or a non-finite value gives kDomain.
    return BcdKindOf(copy) == BcdKind::Finite && BcdCompare(copy, one) == BcdEqual ? -1 : prg::kDomain;
  }
  if (valueKind == kValueComplex) return prg::kDomain;
  return valueKind == kValueList ? 0 : prg::kDataType;
}

}  // namespace

bool StatIsLocalFolderName(const char* text) {
  static const char kLocal[] = "@local";
  // The loop stops at the first mismatch, so a shorter zero-terminated text is not read past its
  // end. Only the prefix counts: "@LOCALx" matches too.
  for (int i = 0; i < 6; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kLocal[i]) return false;
  }
  return true;
}

bool StatIsKeyword(const char* text, int length, const char* keyword) {
  // Keywords reach the argument text as two-byte tokens, high byte first: a code of 0x1234 matches
  // the bytes 0x12 0x34. Code 0 is refused, so it cannot match two zero bytes.
  const std::uint16_t code = PrgCommandCode(keyword);
  return code != 0 && length == 2 && static_cast<std::uint8_t>(text[0]) == (code >> 8) &&
         static_cast<std::uint8_t>(text[1]) == (code & 0xFF);
}

int StatParseListArg(int kind, const char** cursor, PrgVarRef* out, std::uint8_t* flags) {
  const bool required = (kind & kListRequired) != 0;
  // Strips the flag so that the comparisons below see the bare kind: 0x8001 becomes kListX.
  kind &= ~kListRequired;
  std::memset(out, 0, sizeof *out);
  const char* start = nullptr;
  int length = 0;
  PrgParseArgText(cursor, &start, &length, flags);
  if (length == 0) {
    if (required) return prg::kSyntax;
    FillDefault(kind, out);
    return 0;
  }
  if (kind != kListFreq) return ParseReference(start, length, out);
  // The frequency is evaluated before it is read as a reference, so a variable holding 1 also
  // means no frequency list, and out keeps the zeros set above.
  const int value = FrequencyValue(start, length);
  if (value == -1) return 0;  // frequency 1: empty folder and name
  const int reference = ParseReference(start, length, out);
  if (reference == 0) return 0;
  // When both readings fail, the value's error goes first: a text that is no reference but
  // evaluates to 2 gives kDomain. A literal list evaluates well and so gets the reference error.
  return value != 0 ? value : reference;
}

int StatParseCommandOption(int kind, StatCommandOption* option, const char** cursor, std::uint8_t* flags) {
  const char* start = nullptr;
  int length = 0;
  PrgParseArgText(cursor, &start, &length, flags);
  if (kind == kOptionOnOff) {
    if (length == 0 || StatIsKeyword(start, length, "Off")) {
      option->option = 0;
      return 0;
    }
    if (!StatIsKeyword(start, length, "On")) return prg::kSyntax;
    option->option = 1;
    return 0;
  }
  if (kind != kOptionGraphFunction) return prg::kArgumentCount;
  option->option = 1;
  if (length == 0) {
    *option = StatCommandOption{};
    return 0;
  }
  // The upper limit of 4 leaves room for the closing zero in the five-byte name field, and the
  // length test comes first so that start[1] exists when it is read.
  if (length < 2 || length > 4 || start[0] != 'y' || start[1] == 't' ||
      !TokGraphFunctionVariable(start, length, nullptr))
    return prg::kSyntax;
  std::memset(option->name, 0, sizeof option->name);
  std::memcpy(option->name, start, static_cast<size_t>(length));
  // The number is parsed from the text after "y", which is "12" for y12.
  option->number = TxtParseInt(option->name + 1);
  return 0;
}

int StatParseMark(const char** cursor, std::uint8_t* flags, int* mark) {
  const char* start = nullptr;
  int length = 0;
  PrgParseArgText(cursor, &start, &length, flags);
  // The order is part of the result: Ldot at index 2 returns 3 through i + 1, so reordering the
  // table changes the marks.
  static const char* const kMarks[] = {"Square", "Cross", "Ldot", "Dot"};
  if (length == 0) {
    *mark = 1;
    return 0;
  }
  for (int i = 0; i < 4; ++i) {
    if (StatIsKeyword(start, length, kMarks[i])) {
      *mark = i + 1;
      return 0;
    }
  }
  return prg::kSyntax;
}

}  // namespace statcmd
