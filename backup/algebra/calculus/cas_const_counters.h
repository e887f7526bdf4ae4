#pragma once
// Numbering of the arbitrary constants that solutions introduce: const(k)
// and constn(k) take the next number from their counter. The command
// driver sets both to 1 at the start of each command. The counters live in
// the current engine's calculus state.

int CasConstCounter();
int CasConstnCounter();
void CasSetConstCounter(int value);
void CasSetConstnCounter(int value);
