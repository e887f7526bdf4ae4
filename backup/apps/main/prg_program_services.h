#pragma once
// The program services this application answers for the algebra engine
// (running a program from an expression, store statuses as program
// errors). The engine cannot call up into the applications, so the program
// that assembles the core installs these after each core start-up; core
// stop puts the engine's defaults back.

// Installs the services; the graph tests stay with the engine's defaults
// until the graph application answers them.
void PrgInstallProgramServices();
