#pragma once
// The program compiler's working record: the open blocks, the targets of
// Break and Skip, and the label definitions and jump references that are
// resolved after the last statement. One per compilation, on the caller's
// stack; nothing here touches the memory store except TokResolveJumps.

#include <cstdint>

inline constexpr int kTokCompileStackSize = 300;
inline constexpr int kTokLabelTableSize = 300;
inline constexpr int kTokLabelTextBytes = 12;    // up to 11 bytes and a NUL
inline constexpr int kTokTargetTextBytes = 9;    // break and skip target texts

struct TokBlockFrame {
  uint16_t state;
  uint16_t blockNumber;
  uint16_t ifNumber;
};

struct TokLoopTargets {
  char breakTarget[kTokTargetTextBytes];
  char skipTarget[kTokTargetTextBytes];
};

struct TokLabel {
  char text[kTokLabelTextBytes];
  uint32_t position;  // definition: jump target; reference: item offset of the 4-byte slot
};

struct TokCompileState {
  uint16_t blockCounter;
  uint16_t state;        // code of the last block command of the innermost open block, 0 outside
  uint16_t blockNumber;  // number of the innermost block
  uint16_t ifNumber;     // number of the innermost If or Switch
  TokBlockFrame blocks[kTokCompileStackSize];
  int blockDepth;
  TokLoopTargets loops[kTokCompileStackSize];
  int loopDepth;
  char breakTarget[kTokTargetTextBytes];
  char skipTarget[kTokTargetTextBytes];
  bool switchOpen;
  TokLabel definitions[kTokLabelTableSize];
  int definitionCount;
  TokLabel references[kTokLabelTableSize];
  int referenceCount;
  uint32_t referenceBase;   // item offset of the current statement
  uint32_t definitionBase;  // offset of the current statement in the compiled area, plus 12
};

// Zeroes the record; Break and Skip targets become "_FREE" (none).
void TokInitCompileState(TokCompileState* state);

// Push or pop (state, block number, If number): 0, or 7 past 300 entries or
// when empty.
int TokPushBlock(TokCompileState* state);
int TokPopBlock(TokCompileState* state);

// Push or pop the Break and Skip targets: 0 or 7 likewise.
int TokPushLoopTargets(TokCompileState* state);
int TokPopLoopTargets(TokCompileState* state);

// Appends the decimal digits of number (nothing for 0) to the text.
void TokAppendNumber(char* text, uint16_t number);

// Adds a label: `text` followed by the digits of `number`, at `position`
// (absolute: a jump target, or the item offset of a reference's slot).
// 0, or 7 when that table already holds 300 entries.
int TokAddLabel(TokCompileState* state, const char* text, uint16_t number, uint32_t position, bool definition);

// Sorts the definitions by their first 9 bytes; equal labels keep their
// order, so the first defined one wins.
void TokSortLabels(TokCompileState* state);

// Writes each reference's target (big-endian) into its slot of the item
// (folder, name): 0, 5 for a label that is never defined, 4 when a write
// fails. Expects sorted definitions.
int TokResolveJumps(const TokCompileState* state, const char* folder, const char* name);
