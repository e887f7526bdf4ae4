#pragma once
// The number table's rows of the program's command table: DispFTable
// (the table window with a fresh table) and DrawFTGCon / DrawFTGPlot (the
// table's points drawn on the graph window, joined or as marks).

// Registers the rows with the program core (after its start). 0 when the
// core refused them.
int TableStartProgramCommands();
