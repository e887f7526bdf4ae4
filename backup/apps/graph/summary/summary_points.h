#pragma once
// The x values that describe a function's shape over a range: the zeros of
// f', of f'' and of the denominators, found by the engine through command
// texts, restricted to a range and filtered to the points where f has a
// value; and the x range that shows them. The summary table and the
// automatic view window are built on it.
//
// Everything works on display texts; nothing in the memory store changes.

#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"

inline constexpr int kSummaryMaxPoints = 30;

struct SummaryPoints {
  std::string f;       // in: display text of f(x); the evaluated form of an arcLen text
  std::string first;   // out: f'
  std::string second;  // out: f'' (with the second derivative only)
  std::string points;  // out: "{x1,x2,...}" ascending, "{" when empty
  int count = 0;
  BcdReal lower{};
  BcdReal upper{};
  int automatic = 0;   // 1: the range comes from the points; 0: the View Window fixes it
};

// 0, or 1 (a break), 4 (the list named in StupList cannot be read), 9
// (more than 30 points), 27 (the function cannot be analysed).
int SummaryFindPoints(SummaryPoints& s, bool withSecond);

// Whether f is real at x (a display text): 1 real, 0 not; -1 when the user
// broke off, which the callers end with.
int SummaryIsRealAt(const std::string& f, const std::string& x);

// Seven bisection steps between a and b: direction 0 when a is not real
// and b is, 1 when a is real and b is not. 1 with *end = the last real
// midpoint (the real point found nearest the unreal end), 0 when no
// midpoint was real (*end unchanged), -1 after a break.
int SummaryNarrowToReal(const std::string& f, const BcdReal& a, const BcdReal& b, int direction, BcdReal* end);

// Midpoints of [a, b] on a nine-slot grid, coarse to fine: 1 with *x the
// first one where f is real, 0 when none is, -1 after a break.
int SummarySearchReal(const std::string& f, const BcdReal& a, const BcdReal& b, BcdReal* x);
