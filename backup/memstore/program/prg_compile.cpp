#include "backup/memstore/program/prg_compile.h"

#include <cstring>
#include <memory>
#include <vector>

#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/program/prg_compile_state.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/program/prg_parameter_list.h"
#include "backup/memstore/tokens/tok_errors.h"
#include "backup/memstore/tokens/tok_statement.h"

using namespace memstore;

namespace {

uint32_t RoundUp4(uint32_t n) { return (n + 3) & ~3u; }

// Inserts bytes at the end of the used compiled area, padded to a multiple
// of 4 (the item's size stays a multiple of 4).
int InsertPadded(const char* folder, const char* name, uint32_t offset, const char* bytes, uint32_t n) {
  if (n == 0) return kTokOk;
  std::vector<char> padded(RoundUp4(n), 0);
  std::memcpy(padded.data(), bytes, n);
  return McsInsertData(folder, name, offset, static_cast<uint32_t>(padded.size()), padded.data()) == 0
             ? kTokOk
             : kTokErrItem;
}

// Writes the compiled length and cuts the item after the compiled area.
int Finish(const char* folder, const char* name, uint32_t sourceLength, uint32_t compiledLength) {
  uint8_t word[4];
  StoreLe32(word, compiledLength);
  if (McsWriteItemBytes(folder, name, 4, 4, word) != 0) return kTokErrItem;
  uint32_t size = 0;
  if (McsFindItem(folder, name, nullptr, nullptr, nullptr, &size) != 0) return kTokErrItem;
  const uint32_t keep = RoundUp4(12 + sourceLength + compiledLength);
  if (keep < size && McsRemoveBytes(folder, name, keep, size - keep) != 0) return kTokErrItem;
  return kTokOk;
}

}  // namespace

int TokCompileProgram(const char* folder, const char* name, int* position) {
  int ignored = 0;
  int* at = position != nullptr ? position : &ignored;
  *at = 0;
  uint8_t type = 0;
  uint8_t* data = nullptr;
  uint32_t size = 0;
  if (McsFindItem(folder, name, &type, nullptr, &data, &size) != 0) return kTokErrItem;
  if (type != kItemTypeProgram && type != kItemTypeFunction) return kTokErrNotProgram;
  if (size < 12) return kTokErrItem;
  const uint32_t sourceLength = LoadLe32(data);
  // A function defined by an expression has no source to compile, and its
  // word 4 is the length of its text: writing a compiled length there
  // would destroy the function.
  if (LoadLe32(data + 8) == 3) return kTokErrNotProgram;
  if (sourceLength > size - 12) return kTokErrItem;
  // A source whose parameter list has no NUL inside the item (a restored
  // item may bring one) is refused here as the header reader refuses it at
  // run time: compiled, it would look runnable and then fail.
  if (const int header = TokParseProgramHeader(data, size, type, nullptr, nullptr, nullptr); header != kTokOk)
    return header;

  // The source is read from a copy: inserting into the item moves data.
  const std::vector<char> source(data + 12, data + 12 + sourceLength);
  // An empty source still needs a valid address to scan from.
  const char* base = source.empty() ? "" : source.data();
  const void* nul = std::memchr(base, 0, source.size());
  const size_t parameterLength = nul ? static_cast<const char*>(nul) - base : source.size();
  const size_t textStart = nul ? parameterLength + 1 : source.size();

  uint32_t compiledLength = 0;
  int status = kTokOk;
  std::vector<char> parameters(parameterLength + 1, 0);
  status = PrgParseParameterList(base, static_cast<int>(parameterLength), parameters.data());
  if (status == kTokOk) {
    const auto listLength = static_cast<uint32_t>(std::strlen(parameters.data()));
    status = InsertPadded(folder, name, 12 + sourceLength, parameters.data(), listLength + 1);
    if (status == kTokOk) compiledLength = listLength + 1;
  }

  auto state = std::make_unique<TokCompileState>();
  if (status == kTokOk) {
    TokInitCompileState(state.get());
    state->referenceBase = 12 + sourceLength + compiledLength;
    state->definitionBase = compiledLength + 12;
    std::vector<char> statement(kTokLineBytes, 0);
    const char* cursor = base + textStart;
    const char* end = base + source.size();
    for (;;) {
      const auto statementStart = static_cast<int>(cursor - (base + textStart));
      int length = 0;
      int consumed = 0;
      int endFlag = 0;
      status = TokTokenizeStatement(&cursor, end, statement.data(), &length, &consumed, kTokModeProgram, &endFlag,
                                    state.get());
      if (status != kTokOk) {
        *at = 1 + statementStart;
        break;
      }
      status = InsertPadded(folder, name, 12 + sourceLength + compiledLength, statement.data(),
                            static_cast<uint32_t>(length));
      if (status != kTokOk) break;
      compiledLength += static_cast<uint32_t>(length);
      state->referenceBase += static_cast<uint32_t>(length);
      state->definitionBase += static_cast<uint32_t>(length);
      if (endFlag != 0) break;
    }
  }
  if (status == kTokOk && (state->blockDepth != 0 || state->loopDepth != 0)) status = kTokErrSyntax;
  if (status == kTokOk) {
    TokSortLabels(state.get());
    status = TokResolveJumps(state.get(), folder, name);
  }
  if (status != kTokOk) compiledLength = 0;
  const int finished = Finish(folder, name, sourceLength, compiledLength);
  return status != kTokOk ? status : finished;
}
