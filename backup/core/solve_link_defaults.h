#pragma once
// What the LINK registry's reset asks of the Numeric Solve application: its
// default search bounds. The application owns these items.

// Writes the default bounds 9 x 10^999 into "system"\"SolveUpr" and
// -9 x 10^999 into "system"\"SolveLwr" (type 1, 12 bytes each), read from
// their number texts. 0 or the first failing store's status.
int NumSolveDefaults();
