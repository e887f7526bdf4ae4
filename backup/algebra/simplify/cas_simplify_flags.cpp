#include "backup/algebra/simplify/cas_simplify_flags.h"

#include "backup/algebra/kernel/engine.h"

void CasSetFactorActive(int on) { cas::TheEngine().factorActive = on != 0; }
int CasIsFactorActive() { return cas::TheEngine().factorActive ? 1 : 0; }
void CasSetExpandFlag() { cas::TheEngine().expandInProgress = true; }
void CasClearExpandFlag() { cas::TheEngine().expandInProgress = false; }
int CasIsExpandInProgress() { return cas::TheEngine().expandInProgress ? 1 : 0; }
