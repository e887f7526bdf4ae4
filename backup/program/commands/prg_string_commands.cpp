// The string commands and RandSeed: one or two strings (and sometimes a
// number) in, a string or a number stored into the variable named.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/number_text/txt_complex_format.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/numeric/num_random.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/memstore/text/char_class.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/program/commands/prg_arg_reader.h"
#include "backup/program/commands/prg_calc_chars.h"
#include "backup/program/prg_core_commands.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_value.h"
#include "backup/shell/shell_break.h"

namespace {

constexpr int kTooLongString = 128;
constexpr int kInvalidString = 112;
// Counted in bytes, not characters; the longest joined string that passes has 3063 bytes.
constexpr std::size_t kJoinLimit = 3064;
// Equals 3 * 256 + 255, the highest code that a two-byte character with lead 0xEE can give.
constexpr std::int32_t kLargestCode = 1023;

// Reads "string, variable": the common shape of the one-string commands.
int StringAndTarget(const char** cursor, std::string* text, PrgVarRef* ref, int allowed) {
  PrgArgReader args(cursor, 2, allowed);
  if (const int code = args.String(text); code != 0) return code;
  return args.Reference(ref, kUsageStore);
}

// Reads "string, number, variable", the start of StrLeft, StrRight and
// StrMid; a number below `least` is a domain error.
int StringNumberAndTarget(PrgArgReader& args, std::string* text, std::int32_t* number, std::int32_t least,
                          PrgVarRef* ref) {
  if (const int code = args.String(text); code != 0) return code;
  if (const int code = args.Integer(number); code != 0) return code;
  // The range is checked before the variable is read, so a number that is too small is reported
  // ahead of a bad variable name.
  if (*number < least) return prg::kDomain;
  return args.Reference(ref, kUsageStore);
}

// Reads "string, string, variable": the start of StrJoin, StrCmp and StrSrc.
int TwoStringsAndTarget(PrgArgReader& args, std::string* a, std::string* b, PrgVarRef* ref) {
  if (const int code = args.String(a); code != 0) return code;
  if (const int code = args.String(b); code != 0) return code;
  return args.Reference(ref, kUsageStore);
}

int StrJoin(const char** cursor) {
  PrgArgReader args(cursor, 3, 3);
  std::string a;
  std::string b;
  PrgVarRef ref{};
  if (const int code = TwoStringsAndTarget(args, &a, &b, &ref); code != 0) return code;
  if (const int code = args.End(); code != 0) return code;
  // The test comes before the strings are joined, and on failure the variable keeps its old value.
  if (a.size() + b.size() >= kJoinLimit) return kTooLongString;
  return PrgStoreText(ref, a + b);
}

int StrLen(const char** cursor) {
  std::string s;
  PrgVarRef ref{};
  if (const int code = StringAndTarget(cursor, &s, &ref, 2); code != 0) return code;
  // Counts characters: a two-byte character adds 1, not 2.
  return PrgStoreInteger(ref, static_cast<std::int32_t>(PrgSplitChars(s).size()));
}

int StrCmp(const char** cursor) {
  PrgArgReader args(cursor, 3, 3);
  std::string a;
  std::string b;
  PrgVarRef ref{};
  if (const int code = TwoStringsAndTarget(args, &a, &b, &ref); code != 0) return code;
  if (const int code = args.End(); code != 0) return code;
  // Unsigned bytes; a two-byte character compares lead first, then trail.
  const int order = std::strcmp(a.c_str(), b.c_str());
  // The comparison promises no more than a sign, so the result is reduced to -1, 0 or 1 before it
  // is stored.
  return PrgStoreInteger(ref, order < 0 ? -1 : (order > 0 ? 1 : 0));
}

int StrSrc(const char** cursor) {
  PrgArgReader args(cursor, 3, 4);
  std::string a;
  std::string b;
  PrgVarRef ref{};
  // Positions count from 1, and the search begins at the first character unless a fourth argument
  // says otherwise.
  std::int32_t start = 1;
  if (const int code = TwoStringsAndTarget(args, &a, &b, &ref); code != 0) return code;
  if (args.More()) {
    if (const int code = args.Integer(&start); code != 0) return code;
    if (start < 1) return prg::kDomain;
  }
  if (const int code = args.End(); code != 0) return code;
  const std::vector<std::string> ca = PrgSplitChars(a);
  const std::vector<std::string> cb = PrgSplitChars(b);
  std::int32_t found = 0;
  // The last position where the pattern still fits: 5 characters and a pattern of 2 give 4. The
  // sum is signed, so a longer pattern gives zero or less and the loop does not run; unsigned
  // sizes would wrap around.
  const long last = static_cast<long>(ca.size()) - static_cast<long>(cb.size()) + 1;
  // An empty pattern or a start beyond the text counts as not found and stores 0.
  if (!cb.empty() && static_cast<std::size_t>(start) <= ca.size()) {
    for (long at = start; at <= last; ++at) {
      // Comparing from character to character keeps a match from starting on the trail byte of a
      // two-byte character.
      if (PrgJoinChars(ca, static_cast<std::size_t>(at - 1), cb.size()) == b) {
        found = static_cast<std::int32_t>(at);
        break;
      }
    }
  }
  return PrgStoreInteger(ref, found);
}

// StrLeft and StrRight: string, count, variable.
int LeftOrRight(const char** cursor, bool left) {
  PrgArgReader args(cursor, 3, 3);
  std::string s;
  std::int32_t count = 0;
  PrgVarRef ref{};
  if (const int code = StringNumberAndTarget(args, &s, &count, 0, &ref); code != 0) return code;
  if (const int code = args.End(); code != 0) return code;
  const std::vector<std::string> chars = PrgSplitChars(s);
  // Limiting the count to the length keeps the start for StrRight from going below zero. Asking
  // for 9 characters of "ABC" returns all three.
  const std::size_t n = std::min(chars.size(), static_cast<std::size_t>(count));
  return PrgStoreText(ref, left ? PrgJoinChars(chars, 0, n) : PrgJoinChars(chars, chars.size() - n, n));
}

int StrLeft(const char** cursor) { return LeftOrRight(cursor, true); }
int StrRight(const char** cursor) { return LeftOrRight(cursor, false); }

int StrMid(const char** cursor) {
  PrgArgReader args(cursor, 3, 4);
  std::string s;
  std::int32_t start = 0;
  PrgVarRef ref{};
  if (const int code = StringNumberAndTarget(args, &s, &start, 1, &ref); code != 0) return code;
  const std::vector<std::string> chars = PrgSplitChars(s);
  // Without a count the rest of the string is taken: 5 characters from position 3 give 3. A start
  // past the end makes this zero or less, which is answered with an empty string below.
  std::int64_t count = static_cast<std::int64_t>(chars.size()) + 1 - start;
  if (args.More()) {
    std::int32_t given = 0;
    if (const int code = args.Integer(&given); code != 0) return code;
    if (given < 0) return prg::kDomain;
    count = given;
  }
  if (const int code = args.End(); code != 0) return code;
  if (static_cast<std::size_t>(start) > chars.size() || count <= 0) return PrgStoreText(ref, "");
  // A given count may reach past the end. PrgJoinChars has to stop at the last character, and
  // StrShift and StrRotate rely on that as well.
  return PrgStoreText(ref, PrgJoinChars(chars, static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

int ExpToStr(const char** cursor) {
  PrgArgReader args(cursor, 2, 2);
  BcdComplex number{};
  std::uint8_t expr[kPrgExprBytes];
  int kind = 0;
  PrgVarRef ref{};
  if (const int code = args.Value(&number, expr, &kind, 0); code != 0) return code;
  // Numbers and strings are refused; the command takes expressions, lists and matrices.
  if (kind != kValueExpression && kind != kValueList && kind != kValueMatrix) return prg::kDataType;
  if (const int code = args.Reference(&ref, kUsageStore); code != 0) return code;
  if (const int code = args.End(); code != 0) return code;
  char* linear = CasStoredExprToText(expr);
  // A null text can mean that the user broke off or that memory ran out; polling the break state
  // decides which error is returned.
  if (linear == nullptr) return ShellPollBreak() != 0 ? prg::kBreak : prg::kMemory;
  // The text is copied and freed at once, so the returns further down have nothing to release.
  const std::string tokens = linear;
  CasFree(linear);
  // Linear texts past the work buffer are refused as the display
  // conversion refuses its long texts.
  if (tokens.size() >= kPrgExprBytes) return prg::kTextTooLong;
  std::vector<char> display(kTokLineBytes, 0);
  // The linear form still contains tokens. The variable is written after they have been expanded
  // without an error.
  if (const int code = TokTokensToText(tokens.c_str(), display.data(), nullptr); code != 0) return code;
  return PrgStoreText(ref, display.data());
}

int ChrToNum(const char** cursor) {
  PrgArgReader args(cursor, 2, 3);
  std::string s;
  PrgVarRef ref{};
  std::int32_t position = 1;
  if (const int code = args.String(&s); code != 0) return code;
  if (const int code = args.Reference(&ref, kUsageStore); code != 0) return code;
  if (args.More()) {
    if (const int code = args.Integer(&position); code != 0) return code;
    if (position < 1) return prg::kDomain;
  }
  if (const int code = args.End(); code != 0) return code;
  const std::vector<std::string> chars = PrgSplitChars(s);
  // A position past the end, which includes any position in an empty string, stores 0 and is not
  // an error.
  if (static_cast<std::size_t>(position) > chars.size()) return PrgStoreInteger(ref, 0);
  const std::string& c = chars[static_cast<std::size_t>(position - 1)];
  const auto lead = static_cast<std::uint8_t>(c[0]);
  if (lead < 0x80) return PrgStoreInteger(ref, lead);
  // The reverse of NumToChr for two-byte characters: 0xEC 0x41 gives 1 * 256 + 65 = 321.
  // Characters with other leads have no number and end in an argument error.
  if (c.size() == 2 && lead >= 0xEC && lead <= 0xEE)
    return PrgStoreInteger(ref, (lead - 0xEB) * 256 + static_cast<std::uint8_t>(c[1]));
  return prg::kArgument;
}

int NumToChr(const char** cursor) {
  PrgArgReader args(cursor, 2, 2);
  std::int32_t code = 0;
  PrgVarRef ref{};
  if (const int e = args.Integer(&code); e != 0) return e;
  if (code < 0 || code > kLargestCode) return prg::kDomain;
  if (const int e = args.Reference(&ref, kUsageStore); e != 0) return e;
  if (const int e = args.End(); e != 0) return e;
  std::string c;
  // Codes below 255 are one byte, 255 is the pair 0xFF 0xFF, and from 256 on the lead carries the
  // upper part: 321 becomes 0xEC 0x41.
  if (code < 255) {
    c.assign(1, static_cast<char>(code));
  } else if (code == 255) {
    c = "\xFF\xFF";
  } else {
    c += static_cast<char>(0xEB + code / 256);
    c += static_cast<char>(code & 0xFF);
  }
  const std::string padded = c + std::string(2, '\0');
  // A single byte must also be below 0x80, so codes 128 to 254 store an empty string, as do codes
  // that cannot be displayed. The command still succeeds.
  const bool shown = memstore::IsDisplayable(static_cast<std::uint8_t>(padded[0]),
                                             c.size() == 2 ? static_cast<std::uint8_t>(padded[1]) : 0) &&
                     (c.size() == 2 || static_cast<std::uint8_t>(c[0]) < 0x80);
  return PrgStoreText(ref, shown ? c : "");
}

// The format text of NumToStr: 0 with Fix (false) or Sci (true) and the
// digit, else 112.
int ReadFormat(const std::string& format, bool* sci, int* digits) {
  // The text must be exactly four characters, such as "Fix3"; a blank before the digit makes it
  // too long.
  if (format.size() > 4 || format.size() < 4) return kInvalidString;
  std::string word = format.substr(0, 3);
  // Letters are raised to capitals first, so "fix3" and "FIX3" mean the same.
  for (char& ch : word) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  if (word != "FIX" && word != "SCI") return kInvalidString;
  if (format[3] < '0' || format[3] > '9') return kInvalidString;
  *sci = word == "SCI";
  *digits = format[3] - '0';
  return 0;
}

int NumToStr(const char** cursor) {
  PrgArgReader args(cursor, 3, 3);
  BcdComplex number{};
  int kind = 0;
  std::string format;
  PrgVarRef ref{};
  if (const int code = args.Number(&number, &kind); code != 0) return code;
  if (const int code = args.String(&format); code != 0) return code;
  if (const int code = args.Reference(&ref, kUsageStore); code != 0) return code;
  if (const int code = args.End(); code != 0) return code;
  bool sci = false;
  int digits = 0;
  // The format is examined after the arguments are complete, so a bad variable or an extra
  // argument is reported before a bad format.
  if (const int code = ReadFormat(format, &sci, &digits); code != 0) return code;
  char text[128] = {};
  const int ok = sci ? TxtFormatComplexSci(number, text, digits) : TxtFormatComplexFix(number, text, digits);
  // A number that cannot be formatted stores an empty string and raises no error.
  if (ok != 1) text[0] = 0;
  return PrgStoreText(ref, text);
}

// StrUpr and StrLwr.
int ChangeCase(const char** cursor, bool upper) {
  std::string s;
  PrgVarRef ref{};
  if (const int code = StringAndTarget(cursor, &s, &ref, 2); code != 0) return code;
  std::vector<std::string> chars = PrgSplitChars(s);
  for (std::string& c : chars) {
    const auto b = static_cast<std::uint8_t>(c[0]);
    // Single bytes change case by the ASCII distance of 32; bytes outside the letters stay as they
    // are.
    if (c.size() == 1) {
      if (upper && b >= 'a' && b <= 'z') c[0] = static_cast<char>(b - 32);
      if (!upper && b >= 'A' && b <= 'Z') c[0] = static_cast<char>(b + 32);
      continue;
    }
    // In two-byte characters the case lies in the lead: 0xEC for capitals, 0xED for small letters,
    // with the same trail. 0xED 0x41 thus becomes 0xEC 0x41. Trails outside 0x01 to 0xDF are left
    // alone.
    const auto trail = static_cast<std::uint8_t>(c[1]);
    if (trail < 0x01 || trail > 0xDF) continue;
    if (upper && b == 0xED) c[0] = static_cast<char>(0xEC);
    if (!upper && b == 0xEC) c[0] = static_cast<char>(0xED);
  }
  return PrgStoreText(ref, PrgJoinChars(chars, 0, chars.size()));
}

int StrUpr(const char** cursor) { return ChangeCase(cursor, true); }
int StrLwr(const char** cursor) { return ChangeCase(cursor, false); }

int StrInv(const char** cursor) {
  std::string s;
  PrgVarRef ref{};
  if (const int code = StringAndTarget(cursor, &s, &ref, 2); code != 0) return code;
  std::vector<std::string> chars = PrgSplitChars(s);
  // Whole characters are reversed; turning the bytes round would put trail bytes before their
  // leads.
  std::reverse(chars.begin(), chars.end());
  return PrgStoreText(ref, PrgJoinChars(chars, 0, chars.size()));
}

// StrShift and StrRotate: string, variable[, count].
int ReadShift(const char** cursor, std::string* s, PrgVarRef* ref, BcdReal* count) {
  PrgArgReader args(cursor, 2, 3);
  if (const int code = args.String(s); code != 0) return code;
  if (const int code = args.Reference(ref, kUsageStore); code != 0) return code;
  // Without a count the string moves by one place. The count is passed on as a decimal number
  // because StrRotate takes its remainder in that form.
  BcdFromInt32(1, *count);
  if (args.More()) {
    std::int32_t whole = 0;
    if (const int code = args.Integer(&whole); code != 0) return code;
    BcdFromInt32(whole, *count);
  }
  return args.End();
}

int StrShift(const char** cursor) {
  std::string s;
  PrgVarRef ref{};
  BcdReal countValue{};
  if (const int code = ReadShift(cursor, &s, &ref, &countValue); code != 0) return code;
  std::int32_t n = 0;
  BcdToInt32(countValue, n);
  const std::vector<std::string> chars = PrgSplitChars(s);
  const auto length = static_cast<std::int64_t>(chars.size());
  std::string out;
  // A positive count moves the text left and a negative one right, with blanks filling the gap, so
  // the number of characters stays the same. For "ABCDE", 2 gives "CDE" and two blanks, and -2
  // gives two blanks and "ABC".
  if (n > 0) {
    // Limited to the length, so a larger count leaves nothing but blanks and does not make the
    // string longer.
    const std::int64_t drop = std::min<std::int64_t>(n, length);
    out = PrgJoinChars(chars, static_cast<std::size_t>(drop), chars.size()) + std::string(static_cast<std::size_t>(drop), ' ');
  } else if (n < 0) {
    // Widened before the sign is changed, because the smallest 32-bit number has no positive
    // counterpart in 32 bits.
    const std::int64_t pad = std::min<std::int64_t>(-static_cast<std::int64_t>(n), length);
    out = std::string(static_cast<std::size_t>(pad), ' ') + PrgJoinChars(chars, 0, static_cast<std::size_t>(length - pad));
  } else {
    out = s;
  }
  return PrgStoreText(ref, out);
}

int StrRotate(const char** cursor) {
  std::string s;
  PrgVarRef ref{};
  BcdReal countValue{};
  if (const int code = ReadShift(cursor, &s, &ref, &countValue); code != 0) return code;
  const std::vector<std::string> chars = PrgSplitChars(s);
  // Returns early, since the length is the divisor below and must not be zero.
  if (chars.empty()) return PrgStoreText(ref, s);
  BcdReal length{};
  BcdFromInt32(static_cast<std::int32_t>(chars.size()), length);
  // Full turns change nothing, so the count is reduced by the length: 7 over five characters
  // leaves 2.
  if (const BcdStatus status = BcdIntRemainder(countValue, length); status != 0) return status;
  std::int32_t n = 0;
  BcdToInt32(countValue, n);
  // A negative remainder becomes the matching left turn: -2 over five characters gives 3, and
  // "ABCDE" turns into "DEABC".
  if (n < 0) n += static_cast<std::int32_t>(chars.size());
  const auto at = static_cast<std::size_t>(n);
  // The part from the split to the end comes first, then the part before it. A split at 0 gives
  // the string back unchanged.
  return PrgStoreText(ref, PrgJoinChars(chars, at, chars.size()) + PrgJoinChars(chars, 0, at));
}

int RandSeed(const char** cursor) {
  PrgArgReader args(cursor, 1, 1);
  std::int32_t seed = 0;
  if (const int code = args.Integer(&seed); code != 0) return code;
  if (const int code = args.End(); code != 0) return code;
  // Seeds are the whole numbers 0 to 9. The check follows the closing one, so an extra argument is
  // reported first.
  if (seed < 0 || seed > 9) return prg::kDomain;
  BcdReal value{};
  BcdFromInt32(seed, value);
  // Nothing is stored in a variable; the generator's own status is the result.
  return NumRandSeed(value);
}

constexpr PrgNamedCommand kStringRows[] = {
    {"RandSeed", RandSeed}, {"ChrToNum", ChrToNum}, {"ExpToStr", ExpToStr},   {"NumToChr", NumToChr},
    {"StrJoin", StrJoin},   {"StrCmp", StrCmp},     {"StrInv", StrInv},       {"StrLeft", StrLeft},
    {"StrLen", StrLen},     {"StrLwr", StrLwr},     {"StrMid", StrMid},       {"NumToStr", NumToStr},
    {"StrRight", StrRight}, {"StrRotate", StrRotate}, {"StrShift", StrShift}, {"StrSrc", StrSrc},
    {"StrUpr", StrUpr},
};

}  // namespace

// The table is constant and stays owned here; its length is worked out from its size.
int PrgStringCommandRows(const PrgNamedCommand** rows) {
  *rows = kStringRows;
  return static_cast<int>(sizeof kStringRows / sizeof kStringRows[0]);
}
