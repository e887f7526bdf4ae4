/*
 * Keeps the state of one program compilation: stacks of open blocks and of Break and Skip targets,
 * and tables of label definitions and references. TokInitCompileState must run first, and labels
 * are then collected while statements are compiled. After the last statement TokSortLabels must
 * order the definitions before TokResolveJumps, whose binary search relies on that order, writes
 * the targets into the item. A full stack or table, or a pop without a push, gives kTokErrStack.
 */
#include "backup/memstore/program/prg_compile_state.h"

#include <cstring>

#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/tokens/tok_errors.h"

using namespace memstore;

namespace {

constexpr char kFreeTargetName[] = "_FREE";
// Covers 8 characters and the NUL, enough for an 8-byte user label or the longest internal one,
// such as "_EF65535".
constexpr int kSortBytes = 9;

int CompareLabel(const char* a, const char* b) { return std::strncmp(a, b, kSortBytes); }

}  // namespace

void TokInitCompileState(TokCompileState* state) {
  // Zeroing empties the stacks and tables and clears the block state; it requires TokCompileState
  // to stay plain data.
  std::memset(state, 0, sizeof(*state));
  std::strcpy(state->breakTarget, kFreeTargetName);
  std::strcpy(state->skipTarget, kFreeTargetName);
}

int TokPushBlock(TokCompileState* state) {
  if (state->blockDepth >= kTokCompileStackSize) return kTokErrStack;
  state->blocks[state->blockDepth++] = TokBlockFrame{state->state, state->blockNumber, state->ifNumber};
  return kTokOk;
}

int TokPopBlock(TokCompileState* state) {
  if (state->blockDepth <= 0) return kTokErrStack;
  const TokBlockFrame& frame = state->blocks[--state->blockDepth];
  state->state = frame.state;
  state->blockNumber = frame.blockNumber;
  state->ifNumber = frame.ifNumber;
  return kTokOk;
}

int TokPushLoopTargets(TokCompileState* state) {
  if (state->loopDepth >= kTokCompileStackSize) return kTokErrStack;
  TokLoopTargets& saved = state->loops[state->loopDepth++];
  std::memcpy(saved.breakTarget, state->breakTarget, kTokTargetTextBytes);
  std::memcpy(saved.skipTarget, state->skipTarget, kTokTargetTextBytes);
  return kTokOk;
}

int TokPopLoopTargets(TokCompileState* state) {
  if (state->loopDepth <= 0) return kTokErrStack;
  const TokLoopTargets& saved = state->loops[--state->loopDepth];
  std::memcpy(state->breakTarget, saved.breakTarget, kTokTargetTextBytes);
  std::memcpy(state->skipTarget, saved.skipTarget, kTokTargetTextBytes);
  return kTokOk;
}

// The caller must leave room after the text for up to 5 digits and the NUL.
void TokAppendNumber(char* text, uint16_t number) {
  // Zero means no number, as with user labels and targets that already contain theirs.
  if (number == 0) return;
  char digits[6];
  int n = 0;
  // Digits come out lowest first and are copied back in reverse: 305 is stored as 5, 0, 3 and
  // appended as "305".
  for (unsigned v = number; v != 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  char* end = text + std::strlen(text);
  while (n > 0) *end++ = digits[--n];
  *end = 0;
}

int TokAddLabel(TokCompileState* state, const char* text, uint16_t number, uint32_t position, bool definition) {
  TokLabel* table = definition ? state->definitions : state->references;
  int& count = definition ? state->definitionCount : state->referenceCount;
  if (count >= kTokLabelTableSize) return kTokErrStack;
  TokLabel& label = table[count++];
  std::memset(label.text, 0, sizeof(label.text));
  // User labels are names of at most 8 bytes and internal ones a prefix of
  // 3 bytes and at most 5 digits, so every label fits its 11 bytes.
  const size_t n = strnlen(text, kTokLabelTextBytes - 1);
  std::memcpy(label.text, text, n);
  // A finished target such as "_FE65535" is too long for this test, but it comes with number 0, so
  // nothing is lost.
  if (n + 5 <= static_cast<size_t>(kTokLabelTextBytes - 1)) TokAppendNumber(label.text, number);
  label.position = position;
  return kTokOk;
}

void TokSortLabels(TokCompileState* state) {
  TokLabel* d = state->definitions;
  const int n = state->definitionCount;
  for (int pass = 0; pass < n - 1; ++pass) {
    bool swapped = false;
    for (int k = 0; k + 1 < n - pass; ++k) {
      // Swapping only when strictly greater keeps equal labels in the order they were defined,
      // which decides the one a jump gets.
      if (CompareLabel(d[k].text, d[k + 1].text) > 0) {
        const TokLabel t = d[k];
        d[k] = d[k + 1];
        d[k + 1] = t;
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}

int TokResolveJumps(const TokCompileState* state, const char* folder, const char* name) {
  const TokLabel* d = state->definitions;
  for (int r = 0; r < state->referenceCount; ++r) {
    const TokLabel& ref = state->references[r];
    // Lower bound, so that among equal definitions the first one is taken.
    int lo = 0;
    int hi = state->definitionCount;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (CompareLabel(d[mid].text, ref.text) < 0) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    // The search ends at the first label not below the wanted one, so it may be past the end or a
    // different label; either means the label was never defined.
    if (lo >= state->definitionCount || CompareLabel(d[lo].text, ref.text) != 0) return kTokErrJump;
    const uint32_t target = d[lo].position;
    // Most significant byte first: a target of 300 is written as 0, 0, 1, 44.
    const uint8_t bytes[4] = {static_cast<uint8_t>(target >> 24), static_cast<uint8_t>(target >> 16),
                              static_cast<uint8_t>(target >> 8), static_cast<uint8_t>(target)};
    if (McsWriteItemBytes(folder, name, ref.position, 4, bytes) != 0) return kTokErrItem;
  }
  return kTokOk;
}
