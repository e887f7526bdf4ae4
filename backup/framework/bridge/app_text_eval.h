#pragma once
// Text entry points into the engine beside AppEvalText: a display text
// straight to an answer tree, a graph or table function compiled to a
// stored expression with x and y kept symbolic, and the text of a
// CalcString evaluated to a tree or to the answer's own text in place.
// Also the protected-name scope that keeps chosen names symbolic.
//
// Each runs under the bridge's guard: an engine error comes back as a code
// (or is raised on to an outer guarded call). One thread; not re-entrant.

#include <cstddef>
#include <cstdint>

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/app_tree_copy.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

class CalcString;

// The token buffer of these entries holds this many bytes, terminator
// included.
inline constexpr std::size_t kAppTokenBufferBytes = 3072;

// Display text to tokens, parsed and evaluated (in degree mode through the
// degree pass); the answer copied with allocate/release. Null with *code
// on failure: the tokeniser's, parser's or engine's code, 2 for a tree
// holding LU or QR, 1 when a break was pending. The pool is reset on
// failure.
CasNode* AppEvalTextToTree(const char* text, AppAllocateFn allocate, AppReleaseFn release, CasErrorCode* code);

// Compiles a function text given in token form: parsed, evaluated without
// automatic simplification under approximate arithmetic with x and y
// protected, and written as a stored expression (size word first) into a
// block from allocate; the caller frees it. Null with *code: 4 when the
// text does not fit the token buffer with its terminator (nothing is
// written) or the allocator fails, 2 for LU or QR, else the parse or
// engine code. The Assistant setting, the approximate-arithmetic switch
// and the protected names are put back on every exit, a code raised on to
// an outer frame included.
std::uint8_t* AppCompileFunctionText(const char* tokenText, AppAllocateFn allocate, CasErrorCode* code);

// Adds up to two names (name2 may be null) to the engine's protected-name
// table. A null name1 does nothing; a name of more than 8 bytes gives 39
// and protects nothing. 0 otherwise (or the engine's code when the table
// is full).
CasErrorCode AppProtectNamePair(const char* name1, const char* name2);
// Empties the whole table.
CasErrorCode AppClearProtectedNames();
// "x" and "y"; the unprotect empties the whole table.
CasErrorCode AppProtectXY();
CasErrorCode AppUnprotectXY();

// While it lives (and when asked for), reals print in their plain
// full-precision form whatever the person's Fix or Sci format; the switch
// goes back to what it was on every way out, a raise included.
class AppPlainNumberScope {
 public:
  explicit AppPlainNumberScope(bool on);
  ~AppPlainNumberScope();
  AppPlainNumberScope(const AppPlainNumberScope&) = delete;
  AppPlainNumberScope& operator=(const AppPlainNumberScope&) = delete;

 private:
  bool on_;
  bool before_;
};

// Whether an answer holds a relation. Its text is read back with every digit
// of its reals: tan(1)<1.557407724654, which the bounds leave open, printed
// to the display's digits reads back as tan(1)<1.557407725, a relation that
// they decide.
bool AppAnswerHoldsRelation(const CasNode* answer);

// The answer tree (process heap) of the string's text, or null: for an
// empty string, for the printed form of an error (a text beginning with
// the first 5 characters of message 341 "ERROR :"), and for any failure.
// The caller's string is never changed. With plainNumber the reals the
// call prints come out at full precision.
CasNode* AppEvalCalcString(const CalcString& text, int plainNumber);

// Evaluates the string's text and replaces it by the answer's linear text
// with the product signs between numbers and letters removed: 1. 0 with
// the string as it was when the evaluation fails, the answer is an error
// node, or the answer cannot be printed. The text is one that gets stored,
// so its reals are printed at full precision, never in the shown Fix or
// Sci format.
int AppEvalStringInPlace(CalcString& text);
