// Argument parsing for the command handlers.

#include "backup/program/prg_args.h"

#include <cstring>

#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_scan.h"
#include "backup/program/prg_status_error.h"
#include "backup/program/prg_value.h"

namespace {

constexpr int kDecimalFlag = 4;

// Blanks skipped; 0x00 for an empty argument before a comma, 0x10 at a
// terminator, else -1 (an argument follows).
int EmptyArgument(const char** cursor) {
  // Blanks go first, so an argument made only of blanks counts as empty, and the cursor stays past
  // them.
  prg::SkipBlanks(cursor);
  if (**cursor == ',') return 0x00;
  if (prg::TerminatorAt(*cursor, prg::kScanPlain) != prg::kTermNone) return kArgLast;
  return -1;
}

int TrimmedLength(const char* start, int length) {
  while (length > 0 && start[length - 1] == ' ') --length;
  return length;
}

}  // namespace

void PrgNextArg(const char** cursor) {
  if (**cursor == ',') ++*cursor;
}

// An empty argument sets only the flags: number, expr and kind stay as the caller left them, so
// kArgPresent must be tested before they are read. On an error return the cursor still stands at
// the start of the argument, because it advances only as the last step.
int PrgParseArgValue(const char** cursor, BcdComplex* number, std::uint8_t* expr, std::uint32_t capacity, int* kind,
                     std::uint8_t* flags, int mode) {
  if (const int empty = EmptyArgument(cursor); empty >= 0) {
    *flags = static_cast<std::uint8_t>(empty);
    return 0;
  }
  int length = 0;
  const int end = prg::ArgumentEnd(*cursor, &length);
  *flags = end == prg::kTermComma ? kArgPresent : kArgPresent | kArgLast;
  // The evaluator gets the text without its trailing blanks, but the cursor later moves by the
  // full length, so it lands on the comma or terminator and not on a blank.
  const int evalLength = TrimmedLength(*cursor, length);
  if (const int code = PrgEvaluateText(*cursor, evalLength, number, expr, capacity, kind, mode); code != 0)
    return code == prg::kStatementDone ? prg::kSyntax : code;
  // Mode 0 is never numeric, so a real or complex result goes through the conversion below; mode 2
  // follows the setup flag.
  const bool numeric = mode == 1 || (mode == 2 && SysGetSetupFlag(kDecimalFlag) != 0);
  if (!numeric && (*kind == kValueReal || *kind == kValueComplex)) {
    if (const int code = PrgConvertValue(number, expr, capacity, kind); code != 0) return code;
  } else if (numeric && *kind == kValueExpression) {
    const int code = PrgConvertValue(number, expr, capacity, kind);
    // A symbolic value stays an expression in Decimal mode.
    if (code != 0 && !(mode == 2 && code == prg::kUndefinedVariable)) return code;
    // Set again so that the reported kind does not depend on what the failed conversion left in
    // it.
    if (code != 0) *kind = kValueExpression;
  }
  *cursor += length;
  return 0;
}

int PrgParseArgVarRef(const char** cursor, PrgVarRef* ref, std::uint8_t* flags, int usage) {
  // Cleared before any return, so an absent argument yields an all-zero reference.
  std::memset(ref, 0, sizeof *ref);
  if (const int empty = EmptyArgument(cursor); empty >= 0) {
    *flags = static_cast<std::uint8_t>(empty);
    return 0;
  }
  int length = 0;
  const int end = prg::ArgumentEnd(*cursor, &length);
  *flags = end == prg::kTermComma ? kArgPresent : kArgPresent | kArgLast;
  if (const int code = PrgParseVarRef(*cursor, TrimmedLength(*cursor, length), ref, usage, true); code != 0)
    return code;
  // Only a reference with its folder filled in is looked up here; status 0 and the character '0'
  // both pass.
  if (ref->folder[0] != 0 && usage != kUsageFolder) {
    const int status = McsFindItem(ref->folder, ref->name, nullptr, nullptr, nullptr, nullptr);
    if (status != 0 && status != '0') return PrgMcsStatusToError(status);
  }
  *cursor += length;
  return 0;
}

// The start pointer refers to the scanned text itself, so the span has no NUL of its own and needs
// its length. With "abc  ," the span is 5, the length 3, the flags 0x01, and the cursor ends on
// the comma.
int PrgParseArgText(const char** cursor, const char** start, int* length, std::uint8_t* flags) {
  prg::SkipBlanks(cursor);
  int span = 0;
  const int end = prg::ArgumentEnd(*cursor, &span);
  *start = *cursor;
  *length = TrimmedLength(*cursor, span);
  *flags = static_cast<std::uint8_t>((*length > 0 ? kArgPresent : 0) | (end == prg::kTermComma ? 0 : kArgLast));
  *cursor += span;
  return 0;
}

int PrgParseArgNumber(const char** cursor, BcdReal* value, std::uint8_t* flags) {
  BcdComplex number{};
  std::uint8_t expr[kPrgExprBytes];
  int kind = 0;
  if (const int code = PrgParseArgValue(cursor, &number, expr, sizeof expr, &kind, flags, 1); code != 0) return code;
  // Presence is tested before the kind, because an empty argument returns 0 without setting one.
  if ((*flags & kArgPresent) == 0) return prg::kSyntax;
  if (kind != kValueReal) return prg::kDataType;
  *value = number.re;
  return 0;
}
