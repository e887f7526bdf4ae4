#pragma once
// Waves in an expression: sin or cos of an argument linear in the
// variable, the pieces of fMin and fMax that judge where an oscillating
// expression takes its bound.

#include <memory>
#include <optional>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::extrema {

// The approximate value of a tree, which it takes over, as a double; NaN
// when it is not a real number.
double ApproxRealValue(CasNode* tree);

// |a| for sin(a x + b) or cos(a x + b) with a non-zero; 0 for any other
// tree.
double WaveFrequency(const CasNode* t, const CasNode* x);

// The frequencies of the waves in the tree, appended to out; false when
// some x stands outside a wave.
bool CollectFrequencies(const CasNode* t, const CasNode* x, std::vector<double>& out);

// The exact slope a of sin(a x + b) or cos(a x + b) (owned); null for any
// other tree.
std::shared_ptr<CasNode> WaveSlope(const CasNode* t, const CasNode* x);

// As CollectFrequencies, with each wave's exact slope beside its frequency.
bool CollectSlopes(const CasNode* t, const CasNode* x, std::vector<double>& out,
                   std::vector<std::shared_ptr<CasNode>>& slopes);

// The distinct waves of the tree (borrowed), appended to out; a wave is
// not entered.
void CollectWaves(const CasNode* t, const CasNode* x, std::vector<const CasNode*>& out);

// An expression built of constants and waves alone, some of whose
// frequencies share no period (sin(x) sin(sqrt(2) x)): over the whole line
// it comes arbitrarily close to its bound and reaches it at most once.
bool WavesShareNoPeriod(const CasNode* expression, const CasNode* variable);

// The period shared by every wave of an expression built of constants and
// waves alone (sin(x) + sin(2/3 x): 6 pi); nothing for any other
// expression, or for waves without a common period.
std::optional<double> CommonPeriod(const CasNode* expression, const CasNode* variable);

}  // namespace cas::extrema

// The bound over the whole line of an expression built of constants and
// waves alone: a constant's value; for waves that share a period, the best
// value over one period; for a sum of groups without a common period, the
// quasi-periodic bound. Nothing for any other expression, or when a search
// finds no value. Mode as for NumFindExtremum.
std::optional<double> CasWaveBound(const CasNode* expression, const CasNode* variable, int mode, int complexMode);

// The bound over the whole line of an expression built of constants and
// the waves of two groups without a common period, in any shape
// (sin(x) sin(sqrt(2) x)): the best value over the torus of the two
// groups' phases, which the expression comes arbitrarily close to. The
// best over one group's period for each of a grid of the other's phases,
// then refined; nothing for any other expression.
std::optional<double> CasTorusBound(const CasNode* expression, const CasNode* variable, int mode, int complexMode);

// The expression far out toward direction (+1: +infinity, -1: -infinity)
// when every x outside its waves fades into a limit there: tanh(x) sin(2x)
// becomes sin(2x), e^(-x) sin(x) becomes 0. Null for an expression built of
// waves alone, one without waves, or one whose limit far out is no finite
// expression in its waves (x sin(x)). The expression is only read.
CasNode* CasFarOutForm(const CasNode* expression, const CasNode* variable, int direction);

// An expression built of constants and waves that all turn about one
// point s (cos(x - 3000) + cos(sqrt(2) (x - 3000))), s not 0, as the same
// waves turning about 0: each argument a (x - s) becomes a x exactly, and
// *shift is set to s. Null for any other expression. The expression is
// only read.
CasNode* CasWavesTurnedAboutZero(const CasNode* expression, const CasNode* variable, double* shift);
