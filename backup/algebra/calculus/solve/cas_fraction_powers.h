#pragma once
// A factor in the variable x and fraction powers x^(m/k) of it made a
// polynomial by x = t^L, L the least common multiple of the denominators.
// In Real mode an odd L maps the reals onto the reals (x^(m/k) is the real
// odd root, t^(m·L/k)); an even L maps t >= 0 onto x >= 0, and only those
// t stand for an x. Only reads its arguments; no errors of its own.

#include "backup/algebra/kernel/nodes/cas_node.h"

// 1 when every x-atom is x or x^(m/k) and at least one is a fraction power.
int CasFractionPowersOnly(const CasNode* atoms, const CasNode* x);
// The integer L for the fraction powers among the atoms (a new node).
CasNode* CasFractionPowerLcm(const CasNode* atoms, const CasNode* x);
// f with each x^(m/k) replaced by t^(m·L/k) and x by t^L, evaluated (a new
// tree; f is kept).
CasNode* CasFractionPowerSubstitute(const CasNode* f, const CasNode* atoms, const CasNode* x, const CasNode* t,
                                    const CasNode* lcm);
