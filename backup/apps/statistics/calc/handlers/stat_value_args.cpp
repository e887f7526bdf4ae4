/*
 * Turns the argument text of a statistics command into numbers, list references and option codes;
 * a non-zero return is the error code to report. The numeric parsers share Evaluate, which reads
 * one argument and refuses an empty one, and each then maps the kind of the result to its own
 * errors. PrgParseStatNumbers runs the single-value parser in a loop and steps from one argument
 * to the next with PrgNextArg. The flags tell whether an argument was present and whether it was
 * the last, and a parsed value counts only after a return of 0.
 */
#include "backup/apps/statistics/calc/handlers/stat_value_args.h"

#include <cstring>
#include <string>

#include "backup/apps/statistics/calc/commands/stat_prg_commands.h"
#include "backup/apps/statistics/calc/handlers/stat_list_args.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/program/prg_args.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_scan.h"
#include "backup/program/prg_value.h"

namespace statcmd {

namespace {

using statcalc::Real;

bool IsListItem(const PrgVarRef& ref) {
  std::uint8_t type = 0;
  return McsFindItem(ref.folder, ref.name, &type, nullptr, nullptr, nullptr) == 0 && type == kValueList;
}

// One evaluated argument in numeric mode; 2 when empty.
int Evaluate(const char** cursor, BcdComplex* number, int* kind, std::uint8_t* flags) {
  std::uint8_t expr[kPrgExprBytes];
  if (const int code = PrgParseArgValue(cursor, number, expr, sizeof expr, kind, flags, 1); code != 0) return code;
  return (*flags & kArgPresent) == 0 ? prg::kSyntax : 0;
}

int CheckReal(const BcdReal& value, bool allowInfinity) {
  switch (BcdKindOf(value)) {
    case BcdKind::Finite: return 0;
    case BcdKind::PlusInfinity:
    case BcdKind::MinusInfinity: return allowInfinity ? 0 : prg::kArgumentType;
    case BcdKind::Error: return BcdErrorCode(value);
    default: return prg::kArgumentType;
  }
}

}  // namespace

int PrgParseStatValueArg(const char** cursor, int mode, bool allowInfinity, StatValueArg* out, std::uint8_t* flags) {
  out->isList = false;
  int listError = 0;
  if (mode != kModeNumber) {
    // The list attempt runs on a copy of the cursor, so when it fails or names no list the numeric
    // parse below starts again from the same argument. The caller's cursor takes the copy's
    // position only once a list is accepted.
    const char* attempt = *cursor;
    listError = StatParseListArg(kListX | kListRequired, &attempt, &out->list, flags);
    if (listError == 0 && IsListItem(out->list)) {
      out->isList = true;
      *cursor = attempt;
      return 0;
    }
    if (mode == kModeList) return listError != 0 ? listError : prg::kArgumentType;
  }
  // In number-or-list mode listError still holds the failed attempt's code here, and the choice
  // between the two list errors below depends on it.
  BcdComplex number{};
  int kind = 0;
  if (const int code = Evaluate(cursor, &number, &kind, flags); code != 0) return code;
  if (kind == kValueComplex) return prg::kDomain;
  // A list of a local folder named in place says so; any other list 43.
  if (kind == kValueList && listError == prg::kInvalidName && StatIsLocalFolderName(out->list.folder))
    return prg::kInvalidName;
  if (kind != kValueReal) return prg::kArgumentType;
  if (const int code = CheckReal(number.re, allowInfinity); code != 0) return code;
  out->number = Real(number.re);
  return 0;
}

int PrgParseStatFreqArg(const char** cursor, Real* out, std::uint8_t* flags) {
  BcdComplex number{};
  int kind = 0;
  if (const int code = Evaluate(cursor, &number, &kind, flags); code != 0) return code;
  if (kind == kValueComplex) return prg::kDomain;
  if (kind != kValueReal) return prg::kDataType;
  *out = Real(number.re);
  return 0;
}

int PrgParseStatFreqList(const char** cursor, PrgVarRef* out, bool* present, std::uint8_t* flags) {
  const int code = StatParseListArg(kListFreq, cursor, out, flags);
  *present = code == 0 && (*flags & kArgPresent) != 0 && out->folder[0] != 0 && out->name[0] != 0;
  return code;
}

int PrgParseStatChoiceArg(const char** cursor, bool tail, std::int32_t* code, std::uint8_t* flags) {
  const char* start = nullptr;
  int length = 0;
  PrgParseArgText(cursor, &start, &length, flags);
  // The shortest text accepted is two quotes around one character, so an empty pair is refused
  // before the lookup.
  if (length < 3 || start[0] != '"' || start[length - 1] != '"') return prg::kSyntax;
  const std::string inner(start + 1, static_cast<size_t>(length - 2));
  const int value = tail ? statcalc::StatTailCode(inner.c_str()) : statcalc::PrgStatAlternativeCode(inner.c_str());
  // Only -2 means an unknown choice; -1 is a valid code and must not be treated as a failure.
  if (value == -2) return prg::kSyntax;
  *code = value;
  return 0;
}

int PrgParseOnOffArg(const char** cursor, std::int32_t* value, std::uint8_t* flags) {
  StatCommandOption option;
  if (const int code = StatParseCommandOption(kOptionOnOff, &option, cursor, flags); code != 0) return code;
  *value = option.option;
  return 0;
}

int PrgParseStatNumbers(const char** cursor, int count, unsigned infinities, Real* out) {
  prg::SkipBlanks(cursor);
  if (prg::TerminatorAt(*cursor, prg::kScanPlain) != prg::kTermNone) return prg::kArgumentCount;
  for (int i = 0; i < count; ++i) {
    StatValueArg value;
    std::uint8_t flags = 0;
    if (const int code = PrgParseStatValueArg(cursor, kModeNumber, (infinities >> i & 1) != 0, &value, &flags);
        code != 0)
      return code;
    out[i] = value.number;
    const bool last = (flags & kArgLast) != 0;
    // The last-argument flag must come up exactly at the final number. With count 3, a flag at i =
    // 1 means too few arguments and no flag at i = 2 means too many; both answer kArgumentCount.
    if (last != (i == count - 1)) return prg::kArgumentCount;
    PrgNextArg(cursor);
  }
  return 0;
}

}  // namespace statcmd
