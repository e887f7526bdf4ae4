/*
 * Parses the two default search bounds from text and stores them, the upper one first; if that
 * store fails, the lower one is not written.
 */
#include "backup/core/solve_link_defaults.h"

#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace {

// A bound from its plain text, through token form like any typed number.
BcdReal Bound(const char* text) {
  char tokens[kTokLineBytes];
  BcdReal value{};
  // When the token form cannot be made or parsed, the plain text is parsed directly instead.
  if (TokTextToTokens(text, tokens, nullptr, nullptr) != 0 || TxtParseReal(tokens, value) != 1) {
    TxtParseReal(text, value);
  }
  return value;
}

}  // namespace

int NumSolveDefaults() {
  const BcdReal upper = Bound("9\xEE\x03" "999");
  const int status = McsWriteItem("system", "SolveUpr", 1, 12, upper.bytes);
  if (status != 0) return status;
  const BcdReal lower = Bound("-9\xEE\x03" "999");
  return McsWriteItem("system", "SolveLwr", 1, 12, lower.bytes);
}
