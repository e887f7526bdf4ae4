// libFuzzer target: plain text of any bytes through the tokeniser (both
// modes), the expansion back to text, the name checks and the program
// compiler. Every call must return one of its codes and stay inside its
// buffers; the sanitizers report anything else.
//
// The first input byte chooses what runs on the rest, so one corpus reaches
// every entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/text/name_check.h"
#include "backup/memstore/program/prg_compile.h"
#include "backup/memstore/program/prg_compile_state.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_name_table.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/memstore/tokens/tok_system_name.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

// Splits each input into a selector byte and a payload, and hands the payload to one of four
// drivers. Two work on a NUL-terminated copy: one tokenises a line and expands the result back,
// the other runs the name checks. The third walks a byte range statement by statement, and the
// last stores a program item and compiles it in place. A broken bound ends the process through
// FuzzFail, while a refusal by the called code is a normal outcome. Only the compile path touches
// the memory store, which outlives a single input.
void Expression(const std::string& text) {
  std::vector<char> tokens(kTokLineBytes, 0);
  int length = -1;
  int consumed = -1;
  const int status = TokTextToTokens(text.c_str(), tokens.data(), &length, &consumed);
  // Checked before the status, so both counts must be set and in range even when tokenising fails;
  // the -1 they start with would be caught here.
  if (consumed < 0 || consumed > static_cast<int>(text.size()) + 1) FuzzFail("consumed count outside the text");
  if (length < 0 || length >= kTokLineBytes) FuzzFail("output length outside the line");
  if (status != 0) return;
  // Only an upper bound, since a zero byte within the tokens would make strlen stop early.
  if (static_cast<int>(std::strlen(tokens.data())) > length) FuzzFail("token output longer than its length");
  std::vector<char> plain(kTokLineBytes, 0);
  int plainLength = -1;
  const int back = TokTokensToText(tokens.data(), plain.data(), &plainLength);
  if (back != 0 && back != 110) FuzzFail("expansion returned an unknown code");
  if (plainLength < 0 || plainLength >= kTokLineBytes) FuzzFail("expansion length outside the line");
}

void Program(const std::string& text) {
  // One state serves all statements of the text, so what an earlier statement leaves in it reaches
  // the later ones.
  TokCompileState* state = new TokCompileState;
  TokInitCompileState(state);
  std::vector<char> out(kTokLineBytes, 0);
  const char* cursor = text.data();
  const char* end = text.data() + text.size();
  for (int statements = 0; statements < 10000; ++statements) {
    int length = 0;
    int consumed = 0;
    int endFlag = 0;
    const char* before = cursor;
    const int status = TokTokenizeStatement(&cursor, end, out.data(), &length, &consumed, kTokModeProgram,
                                            &endFlag, state);
    if (cursor < before || cursor > end) FuzzFail("cursor left the text");
    if (length < 0 || length > kTokLineBytes) FuzzFail("statement longer than the line");
    // Must precede the progress check: an error or the end may leave the cursor where it was.
    if (status != 0 || endFlag != 0) break;
    if (cursor == before) FuzzFail("statement loop made no progress");
  }
  delete state;
}

void Names(const std::string& text) {
  TxtCheckName(text.data(), static_cast<int>(text.size()), nullptr);
  TxtCheckNameText(text.c_str(), nullptr);
  TxtCheckVariableName(text.c_str(), nullptr);
  TxtCheckNoSpecialLetters(text.c_str(), static_cast<int>(text.size()));
  // Eight bytes and the NUL.
  char stored[9];
  TokSystemVariableName(text.c_str(), stored);
  if (std::strlen(stored) > 8) FuzzFail("stored name longer than 8 bytes");
  TokLookupNameN(text.data(), static_cast<int>(text.size()), nullptr);
}

void Compile(const uint8_t* data, size_t size) {
  if (McsArenaBase() == nullptr && McsInitArena() != 0) return;
  // Parameter text, NUL, statements: exactly what the program editor stores.
  std::vector<uint8_t> item(12 + size, 0);
  // The length leaves out the 12-byte header and the padding: 5 source bytes make 17, padded to
  // 20, yet 5 is stored.
  memstore::StoreLe32(item.data(), static_cast<uint32_t>(size));
  memstore::StoreLe32(item.data() + 8, 1);
  std::memcpy(item.data() + 12, data, size);
  while (item.size() % 4 != 0) item.push_back(0x11);
  if (McsWriteItem("main", "fuzz", 71, static_cast<uint32_t>(item.size()), item.data()) != 0) return;
  int position = -1;
  // The result is ignored because arbitrary source may fail to compile; the position must be set
  // either way.
  TokCompileProgram("main", "fuzz", &position);
  if (position < 0 || position > static_cast<int>(size) + 1) FuzzFail("error position outside the source");
  uint8_t* stored = nullptr;
  uint32_t storedSize = 0;
  // Looked up again after compiling, so the comparison reads the item as the store now holds it.
  if (McsFindItem("main", "fuzz", nullptr, nullptr, &stored, &storedSize) != 0) FuzzFail("the program item is gone");
  if (std::memcmp(stored + 12, data, size) != 0) FuzzFail("the compiler changed the source");
  McsDeleteItem("main", "fuzz");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t selector = data[0] % 4;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (selector) {
    case 0:
      // Cut at the first NUL, so size() agrees with what a reader of c_str() sees: 'a', 0, 'b'
      // becomes "a".
      Expression(std::string(rest.c_str()));
      break;
    case 1:
      Program(rest);
      break;
    case 2:
      Names(std::string(rest.c_str()));
      break;
    default:
      Compile(data + 1, size - 1);
      break;
  }
  return 0;
}
