#pragma once
// The command driver: one line of calculator input in token form is parsed,
// decided exact or approximate, prepared for the angle unit, evaluated (with
// automatic simplification in Algebra mode, without it in Assistant mode),
// post-processed and handed back as a number, a stored expression or an
// error code. It also executes "apply" commands, which run a command on a
// part of an expression.
//
// The text entries copy the command into the engine's output buffer, which
// is their scratch area: a text that does not fit there with its terminator
// (3072 bytes) is refused with code 4 before anything is parsed. A result is
// written only into the room the caller says it has; a result that needs
// more is code 4, never a write past the caller's buffer.
//
// Each text entry is one guarded call; the per-command flags start as the
// previous command left them, so the application resets them first
// (CasResetCommandState). Needs a current engine; not re-entrant.

#include <cstdint>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// Results of CasRunCommandText.
enum : int {
  kCasCommandNumber = 0,      // written to the BcdComplex
  kCasCommandExpression = 1,  // written to the buffer as a stored expression
  kCasCommandError = 3,       // the code is in the error output
};

// Largest stored result of CasRunCommandToStored, whose buffer has this size.
inline constexpr std::uint32_t kCasCommandStoredBytes = 3072;

// Runs `length` bytes of command text. approximate: nonzero forces an
// approximate result. capacity: the bytes the buffer holds. Returns a
// result above; *error is 0 unless the result is 3. A length of 0, a text
// of 3072 bytes or more and a result larger than capacity give code 4. After
// a command that ran, the protected names are emptied, and on result 3 the
// pool has been reset. Null pointers give 3 with code 4 (error null:
// nothing written); a refused text leaves everything as it was.
int CasRunCommandText(const char* text, int length, BcdComplex* number, std::uint8_t* buffer, int* error,
                      char approximate, std::uint16_t capacity);

// Runs a NUL-terminated command and writes its result as a stored
// expression into buffer (kCasCommandStoredBytes bytes). 0, or the code:
// result words included (18, 106 ...), 4 for a text or a result that does
// not fit. Empties the protected names; resets the pool on a code.
CasErrorCode CasRunCommandToStored(const char* text, std::uint8_t* buffer);

// One command tree (taken over) evaluated as an "apply" runs it: returns
// the display form of its result, error node 17 for a non-real result in
// Real mode. Raises 2 for LU or QR below the top, 43 for a nested list
// element (or, in Assistant mode, a list and a matrix mixed), 157 when the
// evaluation runs out of stack.
CasNode* CasExecuteCommand(CasNode* tree);

// Executes every "apply" of the tree (taken over) and returns the result,
// prepared for the Assistant's display. *relation (may be null) is 1 when
// the result is a relation or a logical form.
CasNode* CasPrepareApplies(CasNode* tree, std::uint8_t* relation);

// The slot of the first "apply" in pre-order, not entering leaves, nodes
// without operands, atoms up to opcode 11 other than lists, Inert and call
// forms; null when there is none.
CasNode** CasFindApply(CasNode** slot);
// The argument of an "apply" node, which is freed; 45 when it has none.
CasNode* CasApplyArgument(CasNode* apply);
// Bottom-up over the tree (taken over): "Protect" first at each level, then
// every node through CasExecuteApplyNode.
CasNode* CasExecuteApplies(CasNode* tree);
// "apply" runs CasExecuteApply, "Protect" and "Unprotect" their handlers;
// any other node is returned unchanged.
CasNode* CasExecuteApplyNode(CasNode* node);
// Runs the one operand of an "apply" (45 otherwise): a "move" through its
// handler, anything else through CasExecuteCommand.
CasNode* CasExecuteApply(CasNode* apply);
// Bottom-up, for the Assistant's display: square roots as powers of 1/2,
// fractions with a negative denominator as divisions, subtractions as sums
// of a negation, relations and logical forms inside sums grouped.
CasNode* CasRewriteForAssistTree(CasNode* tree);

// The reals of a tree that the current command is about to evaluate, typed
// or fetched from the store or the answer: an approximate command keeps
// them as they are (a real written with its exponent or sign folded into
// the one real it stands for), any other makes them exact rationals. Takes
// over the tree.
CasNode* CasPrepareReals(CasNode* tree);
// For an approximate command in degree mode, before the degree pass: a
// trigonometric function of a number becomes its value in degrees at once.
// Any other command gets the tree back unchanged. Takes over the tree.
CasNode* CasPrepareDegreeTrig(CasNode* tree);

// Per-command flags (CasDecimalCommand, CasComplexAllowed: cas_mode_flags.h;
// CasDisplayDone: cas_display.h).
int CasToFracCommand();
void CasSetToFracCommand(int on);
int CasFullDisplay();
void CasSetFullDisplay(int full);
