#pragma once
// The engine's service entry points for the applications: each takes text,
// stored expressions or decimal numbers, runs one guarded piece of engine
// work and hands back numbers, stored expressions, text or memory-store
// items with a CasErrorCode (0 success). Also the resets of the per-command
// state, and the conversions between result trees and decimal numbers that
// the entry points share.
//
// Results that outlive a call are copied into caller memory or placed in a
// fresh pool block that stays valid until the next pool reset; blocks from
// the general heap (CasPrepareNumSolve) belong to the caller. Stored
// expressions handed in are read through the bounded reader with the size
// of their own size word, so a malformed one gives 156, never a read past
// its end. Single-threaded; needs a current engine.

#include <cstdint>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// ---- state resets (never raise) ----

// Clears the per-command flags of the simplifiers (factor-active, product
// sort mode, expand-in-progress) and the display pipeline's Assistant form,
// and restarts the const and constn numbering at 1.
void CasResetCommandState();
// CasResetCommandState, then the parser and the display pipeline in their
// Assistant forms and setup flag 5 set to Assistant.
void CasStartAssistCommand();
// The pool resets for the applications: with and without the zero fill.
void CasAppResetPool();
void CasAppResetPoolNoClear();

// ---- result trees and decimal numbers (only read the tree) ----

// The node for a decimal real by its kind: TRUE (212), FALSE (211), the
// signed infinities, a real leaf, Undefined (85). An error value gives null
// with its code in *code (31 becomes 33); otherwise *code is 0. Raises 4
// when the pool is full.
CasNode* CasNodeFromBcd(const BcdReal& value, CasErrorCode* code);

// 1 with *value set when the tree is a truth or special value: the signed
// infinities; TRUE or an error node carrying 246 (TRUE); FALSE, No Solution
// (83), an error node carrying 247 or 18 (FALSE); an unsigned infinity, any
// other error node or Undefined (undefined); a relation without names
// (TRUE). 0 for anything else, *value untouched.
int CasResultToBcdTruth(const CasNode* tree, BcdReal* value);
// The same, and the factorial of a real leaf gives undefined.
int CasResultToBcdTruthEx(const CasNode* tree, BcdReal* value);

// A complex node of two real-leaf parts, a real leaf, or (imaginary part 0)
// a value of CasResultToBcdTruth. Returns 0; the failure code of an error
// node that carries one; 65 for anything else.
CasErrorCode CasNodeToBcdComplex(const CasNode* tree, BcdComplex* value);
// A real leaf or a truth value: 0. A complex node: 17. An error node that
// carries a failure code: that code. Anything else: 65.
CasErrorCode CasResultToBcdReal(const CasNode* tree, BcdReal* value);
// A real leaf; a complex number (or an infinity in a complex direction)
// whose imaginary part is zero, by its real part (17 otherwise); the values
// of CasResultToBcdTruthEx; an error node's failure code; 43 for a relation;
// any other node 65 when its opcode is below 34, else 27.
CasErrorCode CasResultToRealValue(const CasNode* tree, BcdReal* value);

// A value that a list of reals may hold: a real leaf, a signed or unsigned
// infinity, TRUE, FALSE, No Solution, any error node, Undefined, or a
// relation without names.
int CasIsRealElement(const CasNode* tree);
// A real leaf, a complex number whose real part is a real leaf, and what
// CasIsRealElement accepts except the unsigned infinity.
int CasIsComplexElement(const CasNode* tree);

// ---- evaluation entry points ----
// Stored expressions are given as the address of their size word. Every
// entry point pushes its own error frame; where noted, a code raised inside
// is raised again to an outer frame when one is waiting.

// Results of CasEvalText.
enum : int {
  kCasEvalNumber = 0,      // the value is in the BcdComplex
  kCasEvalExpression = 1,  // a stored expression in a new pool block is in *slot
  kCasEvalError = 3,       // the code is in *error
};

// Evaluates command text. A null text gives 3 with error 2; a text that
// does not fit the 3072-byte scratch area with its terminator gives 3 with
// error 4. For result 0, *error holds the conversion's code (0 for a clean
// number). A raised code goes to an outer frame when there is one;
// otherwise the pool is reset and 3 returned. number and slot may be null
// when the caller wants no such result (4 when it would be needed).
int CasEvalText(const char* text, BcdComplex* number, std::uint8_t** slot, int* error, char approximate);
// The same, but a result that is an exact number (an integer or a fraction)
// stays exact as a stored expression: only decimal numbers come back in
// the BcdComplex. For callers that keep the value (the program language's
// function bodies).
int CasEvalTextExact(const char* text, BcdComplex* number, std::uint8_t** slot, int* error, char approximate);

// The tree with the variable (a name leaf) bound to value: the conditions
// of up to four nested "with" are tested at the value (one that fails
// makes the result Undefined), the variable's graph companions (y for x, x
// for y, xt and yt for t, r for theta) are kept symbolic while it works,
// and No Solution in the result becomes FALSE. Takes over expr; variable
// and value are only read. Raises 2 (a "with" inside a list, a fifth
// level, a relation as body or a condition that is none), 35, 65 (a
// condition still holding another name), or a condition's failure code.
CasNode* CasEvalWithVariable(CasNode* expr, const CasNode* variable, const CasNode* value, int rationalise);

// Evaluates a tree whose variables already hold real values, in degree
// mode: each sin, cos and tan whose argument comes out a finite real takes
// its value from that angle in degrees reduced exactly by whole and quarter
// turns (sin 180 is 0, a tangent pole Undefined, tan(u)^-n there 0, the
// zero of the shifted tangent it stands for); every other angle is
// scaled to radians as before. Takes over the tree; raises as CasEvaluate.
CasNode* CasEvaluateInDegrees(CasNode* tree);
// The decimal approximation of a tree in degree mode, read as
// CasEvaluateInDegrees reads it. An angle that stays symbolic is kept in
// degrees with its coefficients as they were (no pi/180 round trip), and
// inverse functions of such angles stay as they are, so the result is read
// in degrees like its source. A tangent pole makes the whole result
// Undefined. Takes over the tree; raises as CasApproximate.
CasNode* CasApproximateInDegrees(CasNode* tree);
// The decimal value of a tree that holds no name (an answer read back), in
// degree mode: each sin, cos and tan takes its value from its angle worked
// out to a number and reduced exactly in degrees, as CasEvaluateInDegrees
// does, and the values are combined (sin(10)+sin(30) is one real). A
// tangent pole makes the whole result Undefined. Takes over the tree;
// raises as CasEvaluate.
CasNode* CasValueInDegrees(CasNode* tree);

// The value of the stored expression with the variable (text of at most 8
// bytes, else 39) set to *value, written back into *value. With index n
// above 0 and a list result, element n is taken (9 past the end). 43 for a
// string, matrix or nested-list result; a failure the result stands for;
// the codes of CasResultToRealValue. Null arguments: 2. Runs with
// approximate arithmetic; resets the pool on a code.
CasErrorCode CasEvalAtValue(const std::uint8_t* stored, const char* variable, BcdReal* value, char rationalise,
                            int index);
// The same for two variables; the result goes to *firstValue. 39, 35 (a
// system variable), 43 (a string, list or matrix expression or result).
CasErrorCode CasEvalAtTwoValues(const std::uint8_t* stored, const char* firstVariable, const char* secondVariable,
                                BcdReal* firstValue, const BcdReal* secondValue, char rationalise);
// The value at a complex point, for the numeric back ends; the variable is
// a stored name. Written back into *value. A failure found here returns its
// code and puts its error value in the real part; a code raised during the
// work only puts its error value there (result 0). An expression with a
// factorial gives Undefined rather than fail. Null arguments: 2. Never
// resets the pool or empties the protected names.
CasErrorCode CasEvalAtComplex(const std::uint8_t* stored, const std::uint8_t* variable, BcdComplex* value);

// Mode 0: the approximate value of the stored expression in *slot into
// *value (an overflow of known sign becomes that infinity; 43 for a nested
// list element). Mode 1: *value as a new stored complex number in a pool
// block placed in *slot; mode 2: its real part alone. 0, or a code (an
// error value in a part gives its code, and *slot is not to be used).
CasErrorCode CasConvertStoredNumber(std::uint8_t** slot, BcdComplex* value, int mode);

// ---- stored expressions and text (results in new pool blocks) ----

// The expression normalised and printed as linear text; null for an empty
// stored expression (size word 2) or on error.
char* CasStoredExprToText(const std::uint8_t* stored);
// The text of a stored string: with quoteless 0 in double quotes, else
// bare. Null when it holds no string.
char* CasStoredStringText(const std::uint8_t* stored, int quoteless);
// One string leaf holding the text unchanged; null on error.
std::uint8_t* CasStringToStoredExpr(const char* text);
// The memory-store item type of the value, from the top record alone: real
// 1, complex with a real-leaf real part 2, string 5, list 10, matrix 12,
// any other expression 18; 0 for null or a record too short to tell.
int CasStoredExprVarType(const std::uint8_t* stored);
// 1 when the evaluated expression (Assistant mode off) contains the name.
int CasExprDependsOn(const std::uint8_t* stored, const char* name);
// Evaluates approximately with the name kept symbolic: 0 with *count the
// elements of a list result (0 for anything else); 4 (null), 39, 35, 2
// ("LU"/"QR"), 8 (nested list element), 17 or another failure code.
CasErrorCode CasResultListLength(const std::uint8_t* stored, const char* name, int* count);

// Evaluates a condition: *truth 1 (TRUE) or 0 (FALSE) with code 0; 2 with
// code 69 for any other result; 2 with a parse error, 2 for "LU"/"QR", 43
// for a nested list element or a raised code. A null text gives 4.
CasErrorCode CasEvalCondition(const char* text, std::uint8_t* truth);

// Parses and evaluates an equation with the variable kept symbolic: 1 with
// the left side, the right side (0 for a plain expression) and the
// variable as stored expressions in blocks from the general heap (std::free
// them); 3 with *error: 39, 35, 2 (LU/QR, an inequality, a list or a
// matrix), 65 (another name remains), 4 (no memory), or the parse or
// evaluation code. The out blocks are null on 3.
int CasPrepareNumSolve(const char* equation, const char* variable, std::uint8_t** left, std::uint8_t** right,
                       std::uint8_t** name, std::int16_t* error);

// ---- memory-store services ----
// A write the store refuses with '2', '4' or '5' gives 47; any other
// refusal 4. Null folder, name or stored expression: 4.

// The list as the list item folder\name: reals and complex numbers (and,
// with approximate, the other values a list of numbers can hold) as number
// elements, anything else as stored-expression elements. 0; 2 not a list;
// 4 when an element cannot be written (the item is deleted; a statistics
// list "system" list1 to list6 is then made again empty).
CasErrorCode CasStoreListVariable(const char* folder, const char* name, const std::uint8_t* stored, char approximate);
// The same for a matrix item: 2 not a matrix, 4 without rows or columns.
CasErrorCode CasStoreMatrixVariable(const char* folder, const char* name, const std::uint8_t* stored,
                                    char approximate);
// A string as a text item (type 5): the text, its terminator and zero
// padding to the next multiple of 4 above the text length. 0, 2 not a
// string.
CasErrorCode CasStoreStringVariable(const char* folder, const char* name, const std::uint8_t* stored);
// The names the command text uses (system variables left out, called
// names left out, their arguments' names in) as a list item of 8-byte
// texts. 0 (also for a null text); 39 a name longer than 8 bytes; 2 for
// "LU"/"QR", a relation after the first equation or an error node; 4 when
// the item cannot be made; a token or parse code.
CasErrorCode CasListVariableNames(const char* text, const char* folder, const char* name);
// The variable's value printed as text in a new pool block; null when it
// cannot be fetched.
char* CasVariableText(const char* folder, const char* name);

// 1 for the statistics lists "system" list1 to list6.
int CasIsSystemStatList(const char* folder, const char* name);
