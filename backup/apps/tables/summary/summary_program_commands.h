#pragma once
// The summary table's row of the program's command table: DispSmryTbl
// opens the summary table window with a table built afresh.

// Registers the row with the program core (after its start). 0 when the
// core refused it.
int SummaryStartProgramCommands();
