// The handler of every dispatched opcode. Handlers of the simplifier, the
// function library and the calculus code that are not built yet stay in
// the table by name only, so that dispatching them raises an error naming
// the command instead of passing the node on as if it were a value. A
// later handler takes the place of its name here.

#include <array>
#include <cstdio>

#include "backup/algebra/functions/cas_angle_marks.h"
#include "backup/algebra/kernel/cas_dispatch_table.h"
#include "backup/algebra/kernel/cas_error.h"
#include "backup/algebra/kernel/cas_number.h"
#include "backup/algebra/kernel/cas_symbols.h"
#include "backup/algebra/simplify/cas_arith_rewrites.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace cas {
namespace {

struct Range {
  std::uint8_t first;
  std::uint8_t last;
};

// Opcodes whose handlers are still to come, by range.
constexpr Range kMissing[] = {
    // simplifier: functions, number parts, algebra commands, relations, logic
    {15, 20}, {44, 45}, {56, 62}, {65, 65}, {70, 80}, {167, 167}, {174, 174},
    {198, 198}, {201, 201}, {203, 203}, {243, 243},
    // function library: trigonometry, factorial, equation editing, lists,
    // matrices, statistics, number parts, angle marks, coordinates
    {21, 33}, {46, 55}, {63, 64}, {68, 69}, {81, 81}, {99, 115}, {129, 165},
    {168, 172}, {175, 176}, {178, 178}, {180, 187}, {189, 195}, {202, 202},
    {204, 210}, {215, 218}, {221, 221}, {254, 254},
    // calculus and solving
    {34, 42}, {66, 67}, {96, 98}, {196, 197}, {199, 200}, {214, 214},
};

// Names for the opcodes without a printed command name.
struct Label {
  std::uint8_t opcode;
  const char* name;
};
constexpr Label kLabels[] = {
    {kOpFactorial, "factorial"},      {kOpEqual, "equation"},        {kOpLess, "inequality"},
    {kOpGreater, "inequality"},       {kOpLessEqual, "inequality"},  {kOpGreaterEqual, "inequality"},
    {kOpAnd, "and"},                  {kOpOr, "or"},                 {kOpXor, "xor"},
    {kOpWith, "with"},                {kOpMatrix, "matrix"},         {kOpNotEqual, "not-equal"},
    {kOpDegreeMark, "degree mark"},   {kOpRadianMark, "radian mark"}, {kOpDegreeMarkInExponent, "degree mark"},
    {kOpRadianMarkInExponent, "radian mark"}, {kOpPostfixPercent, "% sign"}, {kOpDEigVc, "deigvc"},
};

const char* PrintedName(std::uint8_t opcode) {
  switch (opcode) {
#define CAS_OPCODE_NAME_CASE(enumerator, code, text) \
  case code:                                         \
    return text;
    CAS_OPCODE_LIST(CAS_OPCODE_NAME_CASE)
#undef CAS_OPCODE_NAME_CASE
    default:
      return nullptr;
  }
}

const char* MissingName(std::uint8_t opcode) {
  for (const Label& label : kLabels)
    if (label.opcode == opcode) return label.name;
  const char* printed = PrintedName(opcode);
  return printed != nullptr ? printed : "command";
}

std::array<HandlerEntry, 256> BuildTable() {
  std::array<HandlerEntry, 256> table{};
  for (const Range& range : kMissing)
    for (unsigned op = range.first; op <= range.last; ++op) table[op].missingName = MissingName(static_cast<std::uint8_t>(op));

  auto set = [&](std::uint8_t opcode, CasNode* (*handler)(CasNode*)) {
    table[opcode] = HandlerEntry{};
    table[opcode].handler = handler;
  };
  // Handlers with a mode argument keep it beside the missing name, ready
  // for the handler that takes their place.
  table[kOpFactor].mode = 1;
  table[kOpFMin].mode = 1;
  table[kOpFMax].mode = 0;
  table[kOpCompleteSqr].mode = 1;

  set(kOpName, CasEvaluateName);
  set(kOpAns, CasEvalAns);
  set(kOpProtect, CasEvalProtect);
  set(kOpUnprotect, CasEvalUnprotect);
  set(kOpCall, CasEvaluateCall);
  table[kOpElement].handlerWithMode = CasEvalElement;
  table[kOpElement].mode = 0;
  set(kOpFraction, CasEvalFraction);
  set(kOpComplex, CasEvalComplex);
  set(kOpProduct, CasSimplifyProduct);
  set(kOpSum, CasSimplifySum);
  set(kOpPower, CasSimplifyPower);
  set(kOpNegate, CasEvalNegate);
  set(kOpSubtract, CasEvalSubtract);
  set(kOpDivide, CasEvalDivide);
  set(kOpSqrt, CasEvalSqrt);
  set(kOpAngleMark, CasEvalMarkEE0B);
  return table;
}

}  // namespace

const HandlerEntry& HandlerFor(std::uint8_t opcode) {
  static const std::array<HandlerEntry, 256> table = BuildTable();
  return table[opcode];
}

CasNode* CallHandler(const HandlerEntry& entry, CasNode* node) {
  if (entry.handler != nullptr) return entry.handler(node);
  if (entry.handlerWithMode != nullptr) return entry.handlerWithMode(node, entry.mode);
  char text[32];
  std::snprintf(text, sizeof text, "No %s yet", entry.missingName != nullptr ? entry.missingName : "command");
  CasRaiseErrorText(text);
}

}  // namespace cas
