#pragma once
// The program compiler's hooks into the statement tokeniser (program mode):
// block commands become jump codes with 4-byte target slots, labels are
// defined and referenced in the compile state, and the conditions of If,
// ElseIf, While, LpWhile, Switch, Case and the limit of To are closed by a
// jump at the end of their statement.
//
// Positions written into labels: a definition is the statement's definition
// base plus the output position, a reference the statement's reference
// base plus the position of its 4-byte slot.

#include <cstdint>

#include "backup/memstore/program/prg_compile_state.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace memstore {

// Block command codes.
constexpr uint16_t kCmdBreak = 0xE810;
constexpr uint16_t kCmdDo = 0xE811;
constexpr uint16_t kCmdElse = 0xE812;
constexpr uint16_t kCmdElseIf = 0xE813;
constexpr uint16_t kCmdFor = 0xE814;
constexpr uint16_t kCmdGoto = 0xE815;
constexpr uint16_t kCmdIf = 0xE816;
constexpr uint16_t kCmdIfEnd = 0xE817;
constexpr uint16_t kCmdLbl = 0xE818;
constexpr uint16_t kCmdLpWhile = 0xE819;
constexpr uint16_t kCmdNext = 0xE81A;
constexpr uint16_t kCmdStep = 0xE81B;
constexpr uint16_t kCmdThen = 0xE81C;
constexpr uint16_t kCmdTo = 0xE81D;
constexpr uint16_t kCmdWhile = 0xE81E;
constexpr uint16_t kCmdWhileEnd = 0xE81F;
constexpr uint16_t kCmdSwitch = 0xE820;
constexpr uint16_t kCmdCase = 0xE821;
constexpr uint16_t kCmdDefault = 0xE822;
constexpr uint16_t kCmdSwitchEnd = 0xE823;
constexpr uint16_t kCmdSkip = 0xE824;

constexpr bool IsBlockCommand(uint16_t code) { return code >= kCmdBreak && code <= kCmdSkip; }

// Compiled codes.
constexpr uint16_t kJmpCondition = 0xE801;
constexpr uint16_t kJmpIfTrue = 0xE802;
constexpr uint16_t kJmpIfFalse = 0xE803;
constexpr uint16_t kJmpAlways = 0xE804;
constexpr uint16_t kJmpForTest = 0xE805;
constexpr uint16_t kJmpForStep = 0xE806;
constexpr uint16_t kJmpSwitchValue = 0xE807;
constexpr uint16_t kJmpCaseValue = 0xE808;
constexpr uint16_t kJmpForStart = 0xE809;
constexpr uint16_t kJmpSwitchEnd = 0xE80A;

}  // namespace memstore

// A block command lexeme (not emitted itself): writes its codes, adds its
// labels, moves the block state. 0, 2 (wrong state), 7, 110.
int TokBlockKeyword(TokCompileState* state, memstore::TokStatementContext* statement, const memstore::TokLexeme& lexeme);

// The end of a statement (or Step after To): closes the pending condition
// with its jump. 0, 7, 110.
int TokStatementTail(TokCompileState* state, memstore::TokStatementContext* statement);

// The label lexeme after Goto or Lbl. 0, 35, 38, 39, 7, 110.
int TokLabelStatement(TokCompileState* state, memstore::TokStatementContext* statement,
                      const memstore::TokLexeme& lexeme);
