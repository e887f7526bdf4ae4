// Opcode names, operator texts, precedences and operand thresholds of the
// printer.

#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/print/cas_print.h"

namespace {

// Kinds the printer writes in a form of its own have no name in the opcode
// list; the imaginary-unit kind and the angle marks inside an exponent have
// none either and print as "unknown".
struct NameTable {
  const char* names[256] = {};
  constexpr NameTable() {
#define CAS_PRINT_NAME(enumerator, code, text, owner, state) names[code] = text;
    CAS_OPCODE_LIST(CAS_PRINT_NAME)
#undef CAS_PRINT_NAME
  }
};
constexpr NameTable kNames;

bool IsNegativeNumber(const CasNode* node) {
  switch (node->opcode) {
    case kOpInteger:
    case kOpReal:
    case kOpFraction:
      return CasNumberIsNegative(node) != 0;
    default:
      return false;
  }
}

}  // namespace

const char* CasOpcodeName(std::uint8_t opcode) {
  const char* name = kNames.names[opcode];
  return name != nullptr ? name : "unknown";
}

const char* CasOperatorText(std::uint8_t opcode) {
  switch (opcode) {
    case kOpProduct: return "\xEE\x10";
    case kOpSum: return "+";
    case kOpPower: return "^";
    case kOpEqual: return "=";
    case kOpLess: return "<";
    case kOpGreater: return ">";
    case kOpLessEqual: return "\xEE\x12";
    case kOpGreaterEqual: return "\xEE\x13";
    case kOpAnd: return " and ";
    case kOpOr: return " or ";
    case kOpXor: return " xor ";
    case kOpWith: return "|";
    case kOpNegate:
    case kOpSubtract: return "-";
    case kOpDivide: return "/";
    case kOpNotEqual: return "\xEE\x11";
    case kOpStore: return "\xEE\x0F";
    default: return ",";
  }
}

int CasPrintPrecedence(const CasNode* node) {
  switch (node->opcode) {
    case kOpWith: return 1;
    case kOpOr:
    case kOpXor: return 2;
    case kOpAnd: return 3;
    case kOpEqual:
    case kOpLess:
    case kOpGreater:
    case kOpLessEqual:
    case kOpGreaterEqual:
    case kOpNotEqual: return 4;
    case kOpSum:
    case kOpSubtract: return 5;
    case kOpNegate: return 6;
    case kOpProduct:
    case kOpDivide: return 7;
    case kOpFraction: return IsNegativeNumber(node) ? 6 : 7;
    case kOpInteger:
    case kOpReal: return IsNegativeNumber(node) ? 6 : 9;
    case kOpPower:
    case kOpDisplay124:
    case kOpSqrt: return 8;
    default: return 9;
  }
}

namespace {
// The precedence an opcode itself stands for, for the thresholds.
int OpcodePrecedence(std::uint8_t opcode) {
  switch (opcode) {
    case kOpInteger:
    case kOpReal: return 9;
    case kOpFraction:
    case kOpProduct:
    case kOpDivide: return 7;
    case kOpSum:
    case kOpSubtract: return 5;
    case kOpNegate: return 6;
    case kOpPower:
    case kOpDisplay124:
    case kOpSqrt: return 8;
    default: return 1;
  }
}
}  // namespace

int CasLeftThreshold(std::uint8_t opcode) {
  switch (opcode) {
    case kOpOr:
    case kOpXor: return 2;
    case kOpAnd: return 3;
    case kOpInteger:
    case kOpReal:
    case kOpFraction:
    case kOpProduct:
    case kOpSum:
    case kOpNegate:
    case kOpSubtract:
    case kOpDivide: return OpcodePrecedence(opcode);
    case kOpPower:
    case kOpDisplay124:
    case kOpSqrt: return 9;
    default: return 1;
  }
}

int CasRightThreshold(std::uint8_t opcode) {
  switch (opcode) {
    case kOpOr:
    case kOpXor: return 2;
    case kOpAnd: return 3;
    case kOpInteger:
    case kOpReal:
    case kOpFraction:
    case kOpProduct:
    case kOpSum:
    case kOpPower:
    case kOpNegate:
    case kOpDisplay124:
    case kOpSqrt: return OpcodePrecedence(opcode);
    case kOpDivide: return 8;
    case kOpSubtract: return 6;
    default: return 1;
  }
}

bool CasNeedsParentheses(int precedence, int threshold) {
  return precedence < threshold || (threshold == 2 && precedence == 2);
}
