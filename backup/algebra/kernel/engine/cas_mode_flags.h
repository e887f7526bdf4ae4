#pragma once
// The engine's view of the calculator settings it depends on, and its own
// switches. The four settings are setup flags held by the system services
// (angle unit 2, Real/Complex 3, Standard/Decimal 4, Assistant/Algebra 5);
// the switches live in the current engine and start off.
//
// None of these raise; all need a current engine except the plain setup
// flag accessors.

#include <cstdint>

struct CasNode;

// Setup flag 2: 0 degrees, 1 radians.
int CasGetAngleMode();
int CasSetAngleMode(int value);
// Setup flag 3: 1 Real, 2 Complex.
int CasGetComplexMode();
int CasSetComplexMode(int value);
// Setup flag 4: 0 Standard, 1 Decimal.
int CasGetDecimalMode();
int CasSetDecimalMode(int value);

// Setup flag 5 (1 Assistant) while the enable switch is on; 0 while it is off.
int CasIsAssistMode();
// Writes setup flag 5 while the enable switch is on and returns what the
// flag write returned; otherwise writes nothing and returns 1.
int CasSetAssistMode(int value);
// 1 when setup flag 5 is 0, whatever the switch says.
int CasIsAlgebraMode();
void CasEnableAssistMode();
void CasDisableAssistMode();

// While on, exact arithmetic goes to decimal reals; a pool reset clears it.
void CasSetApproxArith();
void CasClearApproxArith();
int CasIsApproxArith();

// The engine variant is fixed at 4, so the stricter variant-2 checks never
// apply.
int CasIsStrictVariant();

// Per-command flags written by the command driver and read by the
// arithmetic: decimal evaluation, and whether non-real results are allowed.
int CasDecimalCommand();
void CasSetDecimalCommand(int on);
int CasComplexAllowed();
void CasSetComplexAllowed(int on);

// 1 while the sides of a relation are evaluated. A constant beside a real
// then keeps its exact form: rounded to 13 digits first, ln(3)-1.098612288668
// is 0, and the relation would be decided on that rounding instead of on the
// constant's guaranteed bounds. Decimal commands and program conditions
// meet such reals (a Standard command line has made them exact fractions).
int CasKeepConstantsBesideReals();
// 1 while a decimal command whose relation or sign operand reads back a
// stored value or ans is worked out (see cas::ReadBackScope): there radian
// trig of a large angle is bounded no finer than its 13-digit steps.
int CasReadingBack();
// 1 while a relation in a decimal command, a side of which was typed with
// a constant beside a real (e^0/25.2, sqrt(3/3)/0.9), is decided: a side
// that came out an exact fraction is compared with a typed real's own
// digits, not as the fraction promoted to a 13-digit real.
int CasCompareSidesExactly();
void CasEnterExactSides();
void CasLeaveExactSides();
// 1 in a decimal command while the operands of seq, a sum, a product or an
// integral are evaluated.
int CasHoldIndexedDegreeAngles();
// 1 while the operands of seq or a with are evaluated, in any mode: names
// there are given values afterwards.
int CasNamesAwaitValues();
// 1 when the tree holds the index of a sum or product whose body is being
// evaluated (cas::ValueBodyScope): that name gets its values afterwards.
int CasHoldsSignIndex(const CasNode* tree);
// 1 where the names of the tree get their values later and a near tie on
// them keeps its exact sides for those values: in seq or a with, on a
// sum's or product's index, and on an integral's variable beside no log.
// The integral solves for its pieces instead, and a log beside the exact
// fractions of typed reals gathered into an overflowing power there.
int CasKeepsWaitingTieExact(const CasNode* tree);

// 1 while a graph or table function is compiled, or the body of a with
// that gives names values is evaluated (cas::RealNamesScope): its names
// will be given real values, so mod keeps an operand holding a name as it
// is instead of reducing the name as an integer (mod(x,3) would otherwise
// be x, and mod(x,1) 0, whatever x becomes).
int CasNamesAreReals();

// 1 while a number part of a decimal command is worked out exactly
// (cas::RoundedRealsScope): the typed decimals in it are exact fractions,
// so a real met there is a stored or worked-out value rounded to 13
// digits, kept as a real when read (not made the fraction its digits
// spell), whose floor mod may decide only where the rounding cannot move it.
int CasRealsAreRounded();

// 1 while a numeric solve evaluates its equation (cas::WideRadiansScope):
// sin, cos and tan of a real in radians then take angles past 5E7 pi, up
// to 1E12, reduced on their exact digits (BcdWideRadianSin and the rest).
// Commands keep the limit. 0 where no engine is current.
int CasWideRadians();

// The one-shot numeric request (set by the interactive dialogs): while 1,
// solve, fMin and fMax take their numeric method even when their arguments
// would choose the exact one. Evaluation entries clear it as they finish.
int CasNumericRequest();
void CasSetNumericRequest(int on);

// 1 when a solve command of the running command answered No Solution, or
// such an answer was read back from a variable or ans; the entries that
// read a result as a truth value leave that answer the words. Cleared with
// the command state.
int CasSolveAnsweredNone();
void CasSetSolveAnsweredNone(int on);
// How many piecewise or judge calls have not decided their condition so
// far; an exact try compares it before and after.
unsigned CasUndecidedChoices();
void CasCountUndecidedChoice();

namespace cas {

// The decimal command off for a scope and as it was after it, an error
// unwinding through it included: exact work inside a decimal command.
class ExactCommandScope {
 public:
  ExactCommandScope() : decimal_(CasDecimalCommand()) { CasSetDecimalCommand(0); }
  ~ExactCommandScope() { CasSetDecimalCommand(decimal_); }
  ExactCommandScope(const ExactCommandScope&) = delete;
  ExactCommandScope& operator=(const ExactCommandScope&) = delete;

 private:
  int decimal_;
};

}  // namespace cas
