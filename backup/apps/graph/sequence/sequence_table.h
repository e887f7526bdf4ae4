#pragma once
// The sequence table: the terms of the selected sequences for n from
// SqStart to SqEnd, with running sums and the extra columns of the view
// mode, computed into the matrix SqResult of folder "system"; and the sum
// of one sequence over that range. Recursive sequences are stepped term by
// term; the current terms, n and the running sums live in store items
// between steps (the engine reads the terms as system variables).
//
// Lives with the sequence definitions because the graph window's sequence
// graphs and the sequence history use it as well as the table window.
//
// Every failure after SqResult was made deletes it. Walks poll the break
// (1); a walk that can no longer tell n from n + 1 ends with 118.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"

// Mask bits: compute recursive a, b, c; compute explicit a, b, c; show
// recursive a, b, c; show explicit a, b, c.
inline constexpr std::uint32_t kSeqComputeRecursive = 0x01;
inline constexpr std::uint32_t kSeqComputeExplicit = 0x08;
inline constexpr std::uint32_t kSeqShowRecursive = 0x40;
inline constexpr std::uint32_t kSeqShowExplicit = 0x200;
inline constexpr std::uint32_t kSeqShowBits = 0xFC0;

// Columns per shown sequence for a view mode (0..4; others read 0) and the
// running-sum switch.
int SeqGroupWidth(int viewMode, bool sums);

// Stepper index 1..3 (recursive a, b, c) or 4..6 (explicit a, b, c) under
// a kind: the recursive formulas are those of the kind, or of the current
// recursive type when the kind is explicit. The selection byte when the
// formula exists, else 0.
int SeqIsSelected(int index, int kind);
// Which sequences the formula of the index under the kind refers to (bits
// 0x01..0x20).
std::uint32_t SeqFormulaRefs(int index, int kind);
// The sequences to compute and show under the kind: the shown family
// (explicit for the explicit kind, else recursive) by selection, with what
// they refer to. A sum of another type than the current one must not pull
// in sequences that only have a formula of the current type.
std::uint32_t SeqComputeMask(int kind);
// 0 or 118 for the range SqStart..SqEnd under the kind.
int SeqCheckRange(int kind);
// Rows of the table (0 or 118; 4 without columns); with create, SqResult
// is made (4 on failure).
int SeqTableSize(bool sums, std::uint32_t mask, int* rows, bool create);

// Builds SqResult for the current kind, running-sum flag (setup flag 7)
// and view mode: 0, 1 after a break, 2, 4, 118 or the engine's code.
int SeqTableGenerate();

// The same sum kept exactly beside the 13-digit one: where every term is a
// whole number below 1E12 their sum is an exact whole number, however many
// digits it has, while the 13-digit additions keep only its first 13.
struct SeqExactSum {
  bool whole = true;
  long long value = 0;
};

// The sum of sequence index (1..6) over SqStart..SqEnd under the kind;
// start and end not below 0 are first written to SqStart and SqEnd. 0 with
// *sum (and *exact when asked), or a code as SeqTableGenerate.
int SeqTableSum(int index, BcdReal* sum, int start, int end, int kind, SeqExactSum* exact = nullptr);
