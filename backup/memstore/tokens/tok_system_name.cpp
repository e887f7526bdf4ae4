/*
 * Sorts a name by three tests in turn, a two-byte code range, graph-function names and the token
 * table, and stores the matching form; a name that fails all three is kept as cut-down text.
 */
#include "backup/memstore/tokens/tok_system_name.h"

#include <cstdint>
#include <cstring>

#include "backup/memstore/tokens/tok_code.h"
#include "backup/memstore/tokens/tok_graph_function.h"
#include "backup/memstore/tokens/tok_name_table.h"

namespace {

void CopyOut(const char* name, int n, char* stored) {
  std::memcpy(stored, name, static_cast<size_t>(n));
  stored[n] = 0;
}

}  // namespace

int TokSystemVariableName(const char* name, char* stored) {
  if (stored == nullptr) return 0;
  stored[0] = 0;
  if (name == nullptr) return 0;
  const int n = static_cast<int>(std::strlen(name));
  if (n == 2) {
    const auto lead = static_cast<uint8_t>(name[0]);
    const auto trail = static_cast<uint8_t>(name[1]);
    if ((lead == 0xE4 && trail >= 10) || (lead >= 0xE5 && lead <= 0xE7)) {
      CopyOut(name, 2, stored);
      return 1;
    }
  }
  if (TokGraphFunctionVariable(name, n, nullptr)) {
    CopyOut(name, n, stored);
    return 1;
  }
  // System-variable names may be longer than a store name (up to 11 bytes).
  const uint16_t code = TokLookupNameN(name, n, nullptr);
  // Storing the code instead of the text lets an 11-byte name fit the 9-byte buffer.
  if (TokCodeKind(code) == memstore::kTokClassSystemVariable) {
    TokPutCode(stored, code);
    stored[2] = 0;
    return 1;
  }
  // Eight bytes and the NUL fill the buffer exactly, so a 12-byte name loses its last four.
  CopyOut(name, n > 8 ? 8 : n, stored);
  return 0;
}
