#include "backup/algebra/calculus/cas_const_counters.h"

#include "backup/algebra/kernel/engine.h"

int CasConstCounter() { return cas::TheEngine().constCounter; }
int CasConstnCounter() { return cas::TheEngine().constnCounter; }
void CasSetConstCounter(int value) { cas::TheEngine().constCounter = value; }
void CasSetConstnCounter(int value) { cas::TheEngine().constnCounter = value; }
