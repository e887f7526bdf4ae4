/*
 * Walks a statement's arguments through the caller's text cursor and turns them into values,
 * strings, numbers or variable references, with 0 for success and an error code otherwise. Value
 * and Reference are the two paths that parse: both run Begin, then a parser, then Check, and the
 * typed readers narrow what Value delivers. Check keeps the count and the last-argument mark that
 * Begin, More and End answer from, so arguments are read in order and End comes after them. Two
 * helpers store results in variables.
 */
#include "backup/program/commands/prg_arg_reader.h"

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/program/prg_args.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_scan.h"
#include "backup/program/prg_store.h"
#include "backup/program/prg_value.h"
#include "backup/shell/shell_break.h"

namespace {

// A null from the engine gives no reason, so the break poll decides between a user break and lack
// of memory.
int EngineFailure() { return ShellPollBreak() != 0 ? prg::kBreak : prg::kMemory; }

}  // namespace

bool PrgArgReader::More() const {
  if (read_ > 0) return !last_;
  const char* p = *cursor_;
  prg::SkipBlanks(&p);
  return prg::TerminatorAt(p, prg::kScanPlain) == prg::kTermNone;
}

int PrgArgReader::Begin() {
  if (read_ > 0) {
    // Reading past the last argument is the count error while required ones are still missing,
    // otherwise a syntax error.
    if (last_) return read_ < required_ ? countError_ : prg::kSyntax;
    PrgNextArg(cursor_);
  }
  if (read_ >= allowed_) return countError_;
  return 0;
}

int PrgArgReader::Check(std::uint8_t flags) {
  // Counted even when the argument turns out empty, so read_ == 1 below means the very first one.
  ++read_;
  last_ = (flags & kArgLast) != 0;
  if ((flags & kArgPresent) == 0) {
    // Nothing at all after the command: too few arguments.
    if (read_ == 1 && last_ && required_ > 0) return countError_ == 8 ? prg::kArgument : prg::kSyntax;
    return prg::kSyntax;
  }
  return 0;
}

int PrgArgReader::Value(BcdComplex* number, std::uint8_t* expr, int* kind, int mode) {
  if (const int code = Begin(); code != 0) return code;
  std::uint8_t flags = 0;
  if (const int code = PrgParseArgValue(cursor_, number, expr, kPrgExprBytes, kind, &flags, mode); code != 0)
    return code;
  return Check(flags);
}

int PrgArgReader::String(std::string* text) {
  BcdComplex number{};
  std::uint8_t expr[kPrgExprBytes];
  int kind = 0;
  if (const int code = Value(&number, expr, &kind, 1); code != 0) return code;
  if (kind != kValueString) return prg::kDataType;
  char* block = CasStoredStringText(expr, 1);
  if (block == nullptr) return EngineFailure();
  // The text is copied before the block is released; the block belongs to this function.
  text->assign(block);
  CasFree(block);
  return 0;
}

int PrgArgReader::Number(BcdComplex* value, int* kind) {
  std::uint8_t expr[kPrgExprBytes];
  if (const int code = Value(value, expr, kind, 1); code != 0) return code;
  if (*kind != kValueReal && *kind != kValueComplex) return prg::kDataType;
  return 0;
}

int PrgArgReader::Real(BcdReal* value) {
  BcdComplex number{};
  int kind = 0;
  if (const int code = Number(&number, &kind); code != 0) return code;
  if (kind != kValueReal) return prg::kDataType;
  *value = number.re;
  return 0;
}

int PrgArgReader::Integer(std::int32_t* value) {
  BcdReal real{};
  if (const int code = Real(&real); code != 0) return code;
  // BcdFracPart works in place, so it gets a copy and real stays whole for the conversion: 2.5
  // leaves 0.5 here and gives kDomain.
  BcdReal fraction = real;
  if (BcdFracPart(fraction) != 0 || BcdIsZero(fraction) != BcdEqual) return prg::kDomain;
  if (const BcdStatus status = BcdToInt32(real, *value); status != 0) return status;
  return 0;
}

int PrgArgReader::Reference(PrgVarRef* ref, int usage) {
  if (const int code = Begin(); code != 0) return code;
  std::uint8_t flags = 0;
  if (const int code = PrgParseArgVarRef(cursor_, ref, &flags, usage); code != 0) return code;
  return Check(flags);
}

// Before a first read last_ is false, so this fails even with required_ 0; commands with optional
// arguments call it only after reading one.
int PrgArgReader::End() const {
  if (read_ < required_) return countError_;
  return last_ ? 0 : countError_;
}

int PrgStoreText(const PrgVarRef& ref, const std::string& text) {
  std::uint8_t* block = CasStringToStoredExpr(text.c_str());
  if (block == nullptr) return EngineFailure();
  const int code = PrgStoreValue(BcdComplex{}, block, ref, kValueString);
  CasFree(block);
  return code;
}

int PrgStoreInteger(const PrgVarRef& ref, std::int32_t value) {
  BcdComplex number{};
  BcdFromInt32(value, number.re);
  return PrgStoreValue(number, nullptr, ref, kValueReal);
}
