// Evaluating texts into values and values into texts.

#include "backup/program/prg_value.h"

#include <cstring>

#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_runner.h"
#include "backup/program/prg_status_error.h"
#include "backup/shell/shell_break.h"

namespace {

constexpr int kValueDecimalFlag = 4;
constexpr std::uint8_t kStringItemType = 5;

// Where the engine hands back no text it gives no code either, so a pending break is asked for
// first and the failure counts as lack of memory otherwise.
int EngineFailure() { return ShellPollBreak() != 0 ? prg::kBreak : prg::kMemory; }

}  // namespace

std::uint32_t PrgStoredSize(const std::uint8_t* expr, std::uint32_t capacity) {
  // The size word itself takes two bytes, so a smaller capacity is refused before anything is
  // read.
  if (expr == nullptr || capacity < 2) return 0;
  const std::uint32_t size = CasReadStoredExprSize(expr);
  return size <= capacity ? size : 0;
}

namespace {

// Inside a function body the engine is in the middle of its caller's
// evaluation: the text evaluation that hands failures to the waiting guard
// (instead of resetting the pool under the caller) is the one to use.
int EvaluateNested(const char* text, int length, BcdComplex* number, std::uint8_t* expr, std::uint32_t capacity,
                   int* error, char approximate) {
  // The engine call takes a NUL-terminated text, while callers pass a slice of a longer one, so
  // the slice is copied out first.
  const std::string copy(text, static_cast<std::size_t>(length));
  std::uint8_t* block = nullptr;
  const int result = CasEvalTextExact(copy.c_str(), number, &block, error, approximate);
  if (result == kCasEvalNumber) {
    // A number result can still carry an error code, which then wins over the number.
    if (*error != 0) return kCasCommandError;
    return kCasCommandNumber;
  }
  if (result == kCasEvalError) return kCasCommandError;
  const std::uint32_t size = CasReadStoredExprSize(block);
  // The block belongs to this function from here on: it is freed both when it is too large for
  // expr and after the copy.
  if (size > capacity) {
    CasFree(block);
    *error = prg::kMemory;
    return kCasCommandError;
  }
  std::memcpy(expr, block, size);
  CasFree(block);
  return kCasCommandExpression;
}

// A text of decimal digits alone, blanks around them allowed (at most
// nine digits, so it fits an int32):
// its value. Approximate evaluation gives such a literal as the same real
// the engine would make of it, without parsing and evaluating a tree; loop
// limits and indexes are mostly written this way.
bool DigitLiteral(const char* text, int length, BcdComplex* number) {
  while (length > 0 && text[0] == ' ') {
    ++text;
    --length;
  }
  while (length > 0 && text[length - 1] == ' ') --length;
  // Nine digits give at most 999999999, while ten could pass the int32 limit of 2147483647. An
  // empty or all-blank text also fails here and goes on to the engine. For example " 12 " is
  // trimmed to two digits and becomes 1 * 10 + 2 = 12.
  if (length <= 0 || length > 9) return false;
  std::int32_t value = 0;
  for (int i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  *number = BcdComplex{};
  BcdFromInt32(value, number->re);
  return true;
}

}  // namespace

// Tries the digit shortcut first, then one of two engine entries, and turns their common result
// codes into a kind. After a 0 the value is in number for kinds 1 and 2 and in expr for the
// others, so callers must look at *kind before reading either slot.
int PrgEvaluateText(const char* text, int length, BcdComplex* number, std::uint8_t* expr, std::uint32_t capacity,
                    int* kind, int mode) {
  char approximate = 0;
  if (mode == 1) approximate = 1;
  if (mode == 2) approximate = SysGetSetupFlag(kValueDecimalFlag) != 0 ? 1 : 0;
  // The limit also keeps the 16-bit cast below exact, since 15360 fits and a larger caller
  // capacity might not.
  if (capacity > kPrgAnswerBytes) capacity = kPrgAnswerBytes;
  int error = 0;
  if (length <= 0) return prg::kMemory;
  // Exact mode skips the shortcut, because it answers with a decimal real.
  if (approximate != 0 && DigitLiteral(text, length, number)) {
    *kind = kValueReal;
    return 0;
  }
  const int result = PrgInsideFunction()
                         ? EvaluateNested(text, length, number, expr, capacity, &error, approximate)
                         : CasRunCommandText(text, length, number, expr, &error, approximate,
                                             static_cast<std::uint16_t>(capacity));
  if (result == kCasCommandError) return error != 0 ? error : prg::kMemory;
  if (result == kCasCommandNumber) {
    // A number that is neither real nor complex holds an error code in its real part, which
    // becomes the result.
    const std::uint8_t numberKind = BcdComplexKind(*number);
    if (numberKind == BcdComplexIsReal) *kind = kValueReal;
    else if (numberKind == BcdComplexIsComplex) *kind = kValueComplex;
    else return BcdErrorCode(number->re);
    return 0;
  }
  // The value is in expr here, so the stored types 0, 1, 2 and 6 are all reported as 18. Passing
  // on 1 or 2 would send the caller to the number slot. Types such as 5, 10 and 12 stay as they
  // are.
  const int type = CasStoredExprVarType(expr);
  *kind = (type == 1 || type == 2 || type == 6 || type == 0) ? kValueExpression : type;
  return 0;
}

// Works as a switch between the two slots: a number moves into expr, an expression moves into
// number. *kind changes only on success, so after an error it still names the slot that held the
// input.
int PrgConvertValue(BcdComplex* number, std::uint8_t* expr, std::uint32_t capacity, int* kind) {
  if (*kind == kValueReal || *kind == kValueComplex) {
    std::uint8_t* block = nullptr;
    // The last argument picks the direction and form: 1 stores a complex number, 2 a real one, and
    // 0 in the branch below reads an expression back into a number.
    if (const CasErrorCode code = CasConvertStoredNumber(&block, number, *kind == kValueComplex ? 1 : 2); code != 0)
      return code;
    const std::uint32_t size = CasReadStoredExprSize(block);
    if (size > kPrgExprBytes || size > capacity) {
      CasFree(block);
      return prg::kStack;
    }
    std::memcpy(expr, block, size);
    CasFree(block);
    *kind = kValueExpression;
    return 0;
  }
  if (*kind == kValueExpression) {
    // The conversion wants the address of a pointer, so a local one is passed that points at the
    // caller's slot.
    std::uint8_t* slot = expr;
    if (const CasErrorCode code = CasConvertStoredNumber(&slot, number, 0); code != 0) return code;
    const std::uint8_t numberKind = BcdComplexKind(*number);
    // The call can return 0 and still leave an error value in the number, so the number itself is
    // checked too.
    if (numberKind == BcdComplexIsError) return BcdErrorCode(number->re);
    *kind = numberKind == BcdComplexIsReal ? kValueReal : kValueComplex;
    return 0;
  }
  return prg::kDataType;
}

int PrgValueText(const BcdComplex& number, const std::uint8_t* expr, int kind, bool bare, std::string* text) {
  std::uint8_t converted[kPrgExprBytes];
  if (kind == kValueReal || kind == kValueComplex) {
    // The conversion takes a writable number, so it gets a copy. The kind it changes is this
    // function's own parameter, and the caller's value stays as it was.
    BcdComplex copy = number;
    if (const int code = PrgConvertValue(&copy, converted, sizeof converted, &kind); code != 0) return code;
    expr = converted;
  }
  char* block = (kind == kValueString && bare) ? CasStoredStringText(expr, 1) : CasStoredExprToText(expr);
  if (block == nullptr) return EngineFailure();
  text->assign(block);
  CasFree(block);
  return 0;
}

int PrgStringItemText(const char* folder, const char* name, std::string* text) {
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (const int status = McsFindItem(folder, name, &type, nullptr, &data, &size); status != 0)
    return PrgMcsStatusToError(status);
  if (type != kStringItemType) return prg::kDataType;
  // The size bounds the scan, so an item without a NUL gives all its bytes instead of reading past
  // its end.
  std::uint32_t n = 0;
  while (n < size && data[n] != 0) ++n;
  text->assign(reinterpret_cast<const char*>(data), n);
  return 0;
}
