#pragma once
// The program services this application answers for the algebra engine
// (running a program from an expression, store statuses as program
// errors, the graph window's pixel and point tests). The engine cannot call up into the applications, so the program
// that assembles the core installs these after each core start-up; core
// stop puts the engine's defaults back.

// Installs the services.
void PrgInstallProgramServices();
