#pragma once
// Per-command switches of the factoring and expansion code. They live in
// the current engine's simplifier state; the service entry points reset
// them at the start of each command.

void CasSetFactorActive(int on);
int CasIsFactorActive();
void CasSetExpandFlag();
void CasClearExpandFlag();
int CasIsExpandInProgress();
