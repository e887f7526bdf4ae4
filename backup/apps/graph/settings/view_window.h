#pragma once
// The 2D view window: eleven decimal reals mirrored by system variables of
// folder "system", the range check every view value passes, the change of
// the y range between the 76-row and the 176-row pane, and the named copies
// the user keeps as 14-element real lists.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"

// Slots of the record, in record order.
enum ViewSlot : int {
  kViewXMin = 0,
  kViewXMax,
  kViewXScl,
  kViewXDot,
  kViewYMin,
  kViewYMax,
  kViewYScl,
  kViewYDot,
  kViewTMin,
  kViewTMax,
  kViewTStep,
  kViewSlots
};

struct ViewWindowRecord {
  BcdReal v[kViewSlots];
};

// Two-byte token names of the eleven variables, in record order (ydot sits
// outside the run of the other ten).
extern const std::uint16_t kViewVariableCodes[kViewSlots];

// Rows of the drawing area in a short and in a tall pane.
inline constexpr int kGraphShortRows = 76;
inline constexpr int kGraphTallRows = 176;

// Reads the eleven variables; a slot whose variable cannot be read keeps
// what it held.
void GraphLoadViewWindow(ViewWindowRecord& record);
// Writes them back over existing items (missing, locked or busy ones are
// skipped); the status of the last write.
int GraphStoreViewWindow(const ViewWindowRecord& record);

// 0 for a finite value whose decimal exponent is at most 997, else 84.
int GraphCheckRange(const BcdReal& value);

// The dot of a range: (high - low) / count. Ends near the largest values
// overflow the difference though the dot itself is in range; then it is
// high / count - low / count. The caller checks the result's range.
BcdReal GraphViewDot(const BcdReal& low, const BcdReal& high, int count);
// The other end from a dot: low + count * dot, through halves when the
// product alone overflows. The caller checks the result's range.
BcdReal GraphViewEndFromDot(const BcdReal& low, const BcdReal& dot, int count);

// Converts the y part between the 176-row form (rowsFlag set: to 76 rows)
// and the 76-row form (rowsFlag clear: to 176 rows), keeping the centre
// and the dot; on a log y axis through the logarithms. A log axis with a
// bound that is not positive leaves the record unchanged.
void GraphFitYRange(ViewWindowRecord& record, int logY, int rowsFlag);

// A named copy: 14 real elements (the eleven values, then x-log, y-log and
// automatic view as TRUE or FALSE). Store: 0, 47, 64 or 4. Recall: 0, or
// 32 for anything but such a list (slots read before the fault stay
// written), 4 when its header cannot be read.
int ViewWindowStoreList(const char* folder, const char* name, const ViewWindowRecord& record, int xLog, int yLog,
                        int autoView);
int ViewWindowRecallList(const char* folder, const char* name, ViewWindowRecord& record, int* xLog, int* yLog,
                         int* autoView);

// The name text of a two-byte token code (two bytes and a NUL).
void GraphCodeName(std::uint16_t code, char name[3]);
