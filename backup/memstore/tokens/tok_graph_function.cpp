/*
 * Recognises graph-function names by their prefix letters and number, and gives the text of the
 * variable that belongs to the prefix. TokFunctionVariable only measures a NUL-terminated name and
 * hands it on.
 */
#include "backup/memstore/tokens/tok_graph_function.h"

#include <cstring>

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsFunctionNumber(const char* digits, int n) {
  if (n == 1) return digits[0] >= '1' && digits[0] <= '9';
  if (n == 2) return digits[0] >= '1' && digits[0] <= '9' && IsDigit(digits[1]);
  return n == 3 && digits[0] == '1' && digits[1] == '0' && digits[2] == '0';
}

}  // namespace

bool TokGraphFunctionVariable(const char* text, int n, const char** variable) {
  if (variable != nullptr) *variable = nullptr;
  if (text == nullptr || n < 2 || n > 5) return false;
  const char first = Lower(text[0]);
  int prefix = 1;
  const char* var = nullptr;
  // Goes before the plain x and y cases, which would take the t for a digit and refuse xt1.
  if ((first == 'x' || first == 'y') && Lower(text[1]) == 't') {
    prefix = 2;
    var = "t";
  } else if (first == 'x') {
    var = "y";
  } else if (first == 'y') {
    var = "x";
  } else if (first == 'z') {
    var = "x,y";
  } else if (first == 'r') {
    var = "\xED\x6E";
  } else {
    return false;
  }
  if (!IsFunctionNumber(text + prefix, n - prefix)) return false;
  if (variable != nullptr) *variable = var;
  return true;
}

const char* TokFunctionVariable(const char* name) {
  if (name == nullptr) return nullptr;
  const char* variable = nullptr;
  // The longest name, xt100, has 5 bytes, so a count of 6 stands for any longer text and is
  // refused.
  const int n = static_cast<int>(strnlen(name, 6));
  return TokGraphFunctionVariable(name, n, &variable) ? variable : nullptr;
}
