#pragma once
// The graph application's rows of the program's command table: the drawing
// and sketch commands, Cls, ClrGraph, ZAuto, DrawGraph, Draw3D, the
// selection and line-style commands, GraphType, the sheet commands, the
// view windows, ZFactor and the picture, graph-memory and view-window
// variables. Each handler parses and checks its arguments and calls the
// graph application.

// Registers the rows with the program core (after its start; core stop
// takes them away). 0 when the core refused them.
int GraphStartProgramCommands();
