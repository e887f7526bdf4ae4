#pragma once
// The conic analyses behind GraphView::ConicsSolve: the state of a running
// analysis, the thirteen commands with their menu captions and the kinds
// each is offered for. The analysis itself works symbolically: the six
// coefficients of the drawn conic come from the engine, every result is an
// engine expression of them (a turned conic is analysed turned back and
// the results turned forward), and only the final value becomes a decimal.

#include <cstdint>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"

class GraphView;

// The commands in the order of the G-Solve menu.
inline constexpr int kConicsFocus = 3086;
inline constexpr int kConicsVertex = 3085;
inline constexpr int kConicsDirectrix = 3084;
inline constexpr int kConicsSymmetry = 3083;
inline constexpr int kConicsLatusRectum = 3082;
inline constexpr int kConicsCenter = 3081;
inline constexpr int kConicsRadius = 3080;
inline constexpr int kConicsAsymptotes = 3079;
inline constexpr int kConicsEccentricity = 3078;
inline constexpr int kConicsXIntercept = 3077;
inline constexpr int kConicsYIntercept = 3063;
inline constexpr int kConicsXCal = 3067;
inline constexpr int kConicsYCal = 3066;
inline constexpr int kConicsSolveCount = 13;
inline constexpr int kConicsSolveCommands[kConicsSolveCount] = {
    kConicsFocus,      kConicsVertex,       kConicsDirectrix,  kConicsSymmetry,   kConicsLatusRectum,
    kConicsCenter,     kConicsRadius,       kConicsAsymptotes, kConicsEccentricity, kConicsXIntercept,
    kConicsYIntercept, kConicsXCal,         kConicsYCal};
// The captions' messages, in the same order.
inline constexpr int kConicsSolveCaptions[kConicsSolveCount] = {836, 837, 838, 839, 846, 840, 841,
                                                                842, 843, 844, 714, 712, 713};

// Whether the id is one of the thirteen.
bool ConicsIsSolveCommand(int command);
// Bit i enables command i of the list above, by the conic's kind (0..17;
// others 0).
std::uint16_t ConicsSolveMask(int kind);
// The message shown as the command's label (3082 shows "Latus Rectum").
int ConicsCommandLabel(int command);

enum class ConicsResult { kPoint, kValue, kLines };

// One running analysis; the graph window frees it when it leaves the mode.
struct ConicsSolveState {
  int command = 0;
  int item = -1;  // the analysed conic item on the view's stack
  // Points to step through (0 for values and lines) and the current one.
  int count = 1;
  int index = 0;
  BcdReal x{};  // the point, or the value in x
  BcdReal y{};
  int column = 0;
  int row = 0;
  int bits = 0;
  // The second corner of the asymptote box's side last converted.
  int column2 = 0;
  int row2 = 0;
  std::uint32_t itemFlags = 0;
  int kindCode = 0;  // the item's kind word's high byte
  int kind = 0;      // the conic's kind
  int readoutDerivative = 0;
  ConicsResult result = ConicsResult::kPoint;
  // "e=", "r=" or "L=" for a value; the lines' equations for lines.
  std::string text;
  bool fromStart = true;
};
