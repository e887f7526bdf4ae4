/*
 * Checks a comma-separated parameter list name by name while copying it to the output. The output
 * is a valid list or, after an error, the empty string.
 */
#include "backup/memstore/program/prg_parameter_list.h"

#include <cstring>

#include "backup/memstore/text/name_check.h"
#include "backup/memstore/tokens/tok_errors.h"
#include "backup/memstore/tokens/tok_name_table.h"

using namespace memstore;

namespace {

// 98 commas separate 99 names.
constexpr int kMaxCommas = 98;

int CheckParameter(const char* name, int n) {
  const int status = TxtCheckName(name, n, nullptr);
  if (status != kTokOk) return status;
  // Asked after the name check, so a malformed name reports its own code and not
  // kTokErrReservedName.
  if (TokLookupNameN(name, n, nullptr) != 0) return kTokErrReservedName;
  return kTokOk;
}

}  // namespace

int PrgParseParameterList(const char* text, int length, char* out) {
  if (out == nullptr) return kTokErrInvalidName;
  out[0] = 0;
  if (text == nullptr || length <= 0) return kTokOk;
  const int n = static_cast<int>(strnlen(text, static_cast<size_t>(length)));
  int commas = 0;
  for (int i = 0; i < n; ++i) {
    if (text[i] == ',') ++commas;
  }
  if (commas > kMaxCommas) return kTokErrArgumentCount;
  int blanksOnly = 1;
  for (int i = 0; i < n; ++i) blanksOnly &= text[i] == ' ' ? 1 : 0;
  if (blanksOnly) return kTokOk;
  int written = 0;
  int start = 0;
  // `<=` lets the empty name after a last comma be checked: for "A,", n is 2 and the second pass
  // starts at 2 with length 0. With `<` that comma would be dropped silently.
  while (start <= n) {
    int stop = start;
    while (stop < n && text[stop] != ',') ++stop;
    // A blank around a name makes it invalid, as in any other name.
    const int a = start;
    const int b = stop;
    const int status = CheckParameter(text + a, b - a);
    if (status != kTokOk) {
      // Drops the names already copied, so callers never see half a list.
      out[0] = 0;
      return status;
    }
    if (written > 0) out[written++] = ',';
    std::memcpy(out + written, text + a, static_cast<size_t>(b - a));
    written += b - a;
    start = stop + 1;
  }
  out[written] = 0;
  return kTokOk;
}
