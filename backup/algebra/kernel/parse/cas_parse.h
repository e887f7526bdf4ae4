#pragma once
// The expression parser: one command line in token form (calculator text,
// NUL-terminated) into an expression tree.
//
// A reader delivers one character at a time (closing open brackets with
// virtual ones at the end), a scanner cuts terminals, and a precedence
// parser builds nodes as it reduces; argument checks of the built-in
// functions and a few passes over the finished tree follow.
//
// Failure: a syntax error (code 2) makes the parse return null with the
// position and code of the first error; pool exhaustion, a token of 3072
// bytes or more and nesting deeper than the parser's stack raise 4 through
// the error frames; errors of parse-time variable fetches are raised. Errors
// of form and count become error nodes inside the tree. All nodes and work
// buffers come from the node pool; on a raise the caller resets the pool.
// Needs a current engine; not re-entrant.

#include <cstdint>

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// Which variant the parser builds: set by the entry points below (and by
// the applications' evaluate-text bridge for the verbatim variant).
enum CasParserVariant : int {
  kCasParseAlgebra = 0,
  kCasParseAssistant = 1,  // operators build unsimplified nodes
  kCasParseVerbatim = 2,   // qualified and indirect names stay text, escapes kept
};
int CasGetParserVariant();
void CasSetParserVariant(int variant);

// Set by the argument check of rSolve during the last parse, cleared at the
// start of every parse.
int CasParsedRSolve();

// Reader, scanner and parser on text under the current variant. Null on a
// syntax error with *position (characters delivered when the first error
// was found) and *code; on success both are 0. Row vectors in the result are
// wrapped into one-row matrices. position and code may be null.
CasNode* CasParseText(const char* text, int* position, CasErrorCode* code);
// Algebra variant: CasParseText, then the checks and passes over the tree.
CasNode* CasParseInput(const char* text, int* position, CasErrorCode* code);
// Assistant variant: as CasParseInput, keeping compToPol and compToTrig.
CasNode* CasParseInputAssist(const char* text, int* position, CasErrorCode* code);
// By the Assistant setting; any failure gives an error node of code 2.
CasNode* CasParseByMode(const char* text, int* position, CasErrorCode* code);
// Assistant variant; raises the failure code; a result that is not a real
// number becomes error node 17.
CasNode* CasParseChecked(const char* text, int* position, CasErrorCode* code);

// Function token code to opcode; 0 when the code is no function token.
std::uint8_t CasTokenToOpcode(std::uint16_t tokenCode);
// Constant and system-variable token code to opcode; 0 when absent.
std::uint8_t CasConstantTokenToOpcode(std::uint16_t tokenCode);

// The argument check of a built-in call or of a store or call form: takes
// over node and returns it, rewritten, or an error node in its place.
CasNode* CasCheckFunctionArgs(CasNode* node);
// Keeps variable (a name leaf or a list of them) symbolic while operand 1
// of call is evaluated (Algebra variant only; otherwise call is returned
// unchanged). Takes over call; variable is only copied.
CasNode* CasBindVariable(CasNode* call, CasNode* variable);
