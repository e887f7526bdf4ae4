/*
 * Wraps two switches of the current engine's simplifier state in plain functions; that state must
 * already have been made by StartSimplify before a call.
 */
#include "backup/algebra/simplify/cas_simplify_flags.h"

#include "backup/algebra/simplify/cas_simplify_start.h"

void CasSetFactorActive(int on) { cas::TheSimplifyState().factorActive = on != 0; }
int CasIsFactorActive() { return cas::TheSimplifyState().factorActive ? 1 : 0; }
void CasSetExpandFlag() { cas::TheSimplifyState().expandInProgress = true; }
void CasClearExpandFlag() { cas::TheSimplifyState().expandInProgress = false; }
int CasIsExpandInProgress() { return cas::TheSimplifyState().expandInProgress ? 1 : 0; }
