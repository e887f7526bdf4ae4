#include "backup/algebra/calculus/cas_const_counters.h"

#include "backup/algebra/calculus/cas_calculus_start.h"

int CasConstCounter() { return cas::TheCalculusState().constCounter; }
int CasConstnCounter() { return cas::TheCalculusState().constnCounter; }
void CasSetConstCounter(int value) { cas::TheCalculusState().constCounter = value; }
void CasSetConstnCounter(int value) { cas::TheCalculusState().constnCounter = value; }
