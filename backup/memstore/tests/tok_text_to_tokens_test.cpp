// Plain text to token form in expression mode, and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/memstore/tokens/tok_errors.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "testing/hex.h"

namespace {

using namespace memstore;

// Gathers what one tokeniser call gave back. The text is cut at the first zero byte, while length
// and consumed hold exactly what the call wrote to its two counters.
struct Result {
  int status;
  std::string out;
  int length;
  int consumed;
};

// Runs the tokeniser on a full-size line buffer filled with 0x55, the letter U, so output bytes
// that were never written do not look like a terminator. Both counters start at -1, a value no
// right answer has, so a counter left unset fails the comparison.
Result Tokenise(const std::string& text) {
  std::vector<char> out(kTokLineBytes, '\x55');
  int length = -1;
  int consumed = -1;
  const int status = TokTextToTokens(text.c_str(), out.data(), &length, &consumed);
  // Reads the buffer up to its first zero byte whatever the status is, so the tokeniser has to
  // terminate its output on errors too.
  return {status, std::string(out.data()), length, consumed};
}

using testsupport::EscapedText;

// One table row. Rows write success as a plain 0, and RunCases compares the output only where that
// equals kTokOk.
struct Case {
  const char* why;
  std::string input;
  int status;
  std::string output;  // checked only on success
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": input " + EscapedText(c.input));
    const Result r = Tokenise(c.input);
    EXPECT_EQ(r.status, c.status);
    // Both statuses must be success before the text is compared. A row that fails unexpectedly has
    // already been reported by the status check and would add only noise here.
    if (c.status == kTokOk && r.status == kTokOk) {
      EXPECT_EQ(EscapedText(r.out), EscapedText(c.output));
      // The length leaves out the terminator: "2x" becomes "2*x" and must report 3.
      EXPECT_EQ(r.length, static_cast<int>(c.output.size()));
      // On success the consumed count takes in the terminator, so "2x" gives 3 and empty text
      // gives 1. It follows the input alone, whatever was inserted into or shortened in the
      // output.
      EXPECT_EQ(r.consumed, static_cast<int>(c.input.size()) + 1);
    }
  }
}

TEST(TokTextToTokens, NamesBecomeCodesWithoutRegardToCase) {
  // Literals are split, as in "\x13" "2", because a hex escape swallows each hex digit that
  // follows it. Only whole names are replaced: "sinx" stays, and in "sIn(X)" the argument keeps
  // its capital. Output can also be longer than input: the store arrow row has 4 bytes in and 5
  // out, since a mark byte precedes the code.
  RunCases({
      {"function", "sin(x)", 0, "\xE0\x4C(x)"},
      {"upper case", "SIN(x)", 0, "\xE0\x4C(x)"},
      {"mixed case", "sIn(X)", 0, "\xE0\x4C(X)"},
      {"longer name stays a variable", "sinx", 0, "sinx"},
      {"display-page letters fold too", "t\xECnmin", 0, "\xE4\x21"},
      {"display-page symbols do not fold", "sin\xEC\xFC", 0, "sin\xEC\xFC"},
      {"constant name", "TRUE", 0, "\xE4\x07"},
      {"system variable", "xmin", 0, "\xE4\x1A"},
      {"operator name", "a and b", 0, "a \xE0\x04 b"},
      {"symbol operator", "x\xEE\x13" "2", 0, "x\xE0\x01" "2"},
      {"code given as text", "\xE0\x4C(x)", 0, "\xE0\x4C(x)"},
      {"function code without a table entry", "\xE0\xFE(1,2,3)", 0, "\xE0\xFE(1,2,3)"},
      {"program command outside blocks", "Cls", 0, "\xE8\x2B"},
      {"graph function lower-cased", "Y1", 0, "y1"},
      {"graph function r", "R100", 0, "r100"},
      {"no graph function: y0", "y0", 0, "y0"},
      {"no graph function: y101", "y101", 0, "y101"},
      {"special letter becomes ASCII", "\xEC\xA1+\xED\xBA", 0, "A+z"},
      {"multiplication and division signs", "a\xEE\x10" "b\xEE\x15" "c\xEE\x92" "d", 0, "a*b/c*d"},
      {"store arrow gets its mark", "1\xEE\x0F" "a", 0, "1\x02\xE0\x09" "a"},
      {"exponent mark", "1.5\xEE\x03-3", 0, "1.5\xE4\x04-3"},
      {"exponent mark alone", "\xEE\x03" "3", 0, "\xE4\x04" "3"},
      {"string keeps its bytes", "\"sin(x):*\"", 0, "\"sin(x):*\""},
      {"escaped quote in a string", "\"a\\\"b\"", 0, "\"a\\\"b\""},
      {"empty text", "", 0, ""},
      {"blanks are kept", "  1 + 2 ", 0, "  1 + 2 "},
  });
}

TEST(TokTextToTokens, ImplicitMultiplication) {
  // The sign goes directly before the second operand, after any blanks, so "x sin(x)" gets it
  // behind the blank. A plain name followed by a bracket is a call or an index and gets none, but
  // a system variable is never a call, so "xmin(2)" is a product. Between matrix rows a comma is
  // inserted instead.
  RunCases({
      {"number then name", "2x", 0, "2*x"},
      {"number then bracket", "2(x+1)", 0, "2*(x+1)"},
      {"name then pi", "x\xEE\x04", 0, "x*\xE4\x02"},
      {"closing then opening", "(a)(b)", 0, "(a)*(b)"},
      {"factorial then name", "3!x", 0, "3!*x"},
      {"pi then number", "\xEE\x04" "2", 0, "\xE4\x02*2"},
      {"name then function", "x sin(x)", 0, "x *\xE0\x4C(x)"},
      {"special letter then number", "\xEC\xA1" "2", 0, "A*2"},
      {"system variable then bracket", "xmin(2)", 0, "\xE4\x1A*(2)"},
      {"name call is no product", "f(x)", 0, "f(x)"},
      {"index is no product", "a[2]", 0, "a[2]"},
      {"matrix rows get a comma", "[[1,2][3,4]]", 0, "[[1,2],[3,4]]"},
  });
}

TEST(TokTextToTokens, BracketsAndArgumentCounts) {
  // Only round brackets are closed automatically; an open square bracket or brace is an error. The
  // inserted bracket triggers the same argument count check as a typed one, so "mod(5" fails just
  // like "mod(5)". Counts may be fixed, a list or a range, and commas belong to the innermost
  // bracket: "mod({1,2},3)" has two commas but two arguments. Commands are counted without
  // brackets.
  RunCases({
      {"missing closing bracket inserted", "sin(x", 0, "\xE0\x4C(x)"},
      {"several inserted", "((1", 0, "((1))"},
      {"open square bracket", "[1", kTokErrParenthesis, ""},
      {"open brace", "{1", kTokErrParenthesis, ""},
      {"closing without opening", ")", kTokErrParenthesis, ""},
      {"mismatched pair", "(1]", kTokErrParenthesis, ""},
      {"function without bracket", "sin x", kTokErrArgument, ""},
      {"function at the end", "sin", kTokErrArgument, ""},
      {"two arguments", "mod(5,3)", 0, "\xE0\x66(5,3)"},
      {"too few", "mod(5)", kTokErrArgumentCount, ""},
      {"too many", "mod(5,3,1)", kTokErrArgumentCount, ""},
      {"list of counts", "randList(1,2,3)", 0, "\xE0\x24(1,2,3)"},
      {"not in the list", "randList(1,2)", kTokErrArgumentCount, ""},
      {"range", "diff(x,x,1,2)", 0, "\xE0\x3A(x,x,1,2)"},
      {"past the range", "diff(x,x,1,2,3)", kTokErrArgumentCount, ""},
      {"commas of inner brackets do not count", "mod({1,2},3)", 0, "\xE0\x66({1,2},3)"},
      {"nested calls", "mod(mod(7,4),3)", 0, "\xE0\x66(\xE0\x66(7,4),3)"},
      {"count checked when closing is inserted", "mod(5", kTokErrArgumentCount, ""},
      {"empty call of a function", "rand()", 0, "\xE0\xAD()"},
      {"empty call of a name", "f()", 0, "f()"},
      {"empty pair after nothing", "()", kTokErrSyntax, ""},
      {"empty pair after an operator", "1+()", kTokErrSyntax, ""},
      {"command without arguments", "Cls 1", kTokErrArgumentCount, ""},
      {"command with arguments", "PxlOn 1,2", 0, "\xE8\x4C 1,2"},
      {"command missing one", "PxlOn 1", kTokErrArgumentCount, ""},
      {"reserved functions", "select(1)", kTokErrReservedName, ""},
      {"move", "move(1)", kTokErrReservedName, ""},
      {"cursor", "cursor(1)", kTokErrReservedName, ""},
  });
}

TEST(TokTextToTokens, OperatorsThatCannotStandTogether) {
  // A sign may follow a binary operator, as in "2*-3", but another binary operator may not, even
  // with a blank between as in "a* and b". "<=" passes as two plain characters.
  RunCases({
      {"starts with a binary operator", "*2", kTokErrSyntax, ""},
      {"starts with a relation", "=2", kTokErrSyntax, ""},
      {"starts with a postfix operator", "!", kTokErrSyntax, ""},
      {"ends with a prefix operator", "1+", kTokErrSyntax, ""},
      {"ends with a binary operator", "2*", kTokErrSyntax, ""},
      {"two binary operators", "2*/3", kTokErrSyntax, ""},
      {"binary then a word operator", "a* and b", kTokErrSyntax, ""},
      {"sign after a binary operator", "2*-3", 0, "2*-3"},
      {"two relations", "a<=b", 0, "a<=b"},
      {"starts with a sign", "-2", 0, "-2"},
      {"command after something", "1 Cls", kTokErrSyntax, ""},
  });
}

TEST(TokTextToTokens, QualifiedAndIndirectNames) {
  // The doubled backslash is C++ escaping, so each input holds one path mark. What counts as a
  // valid name depends on the side: "y1" may be the folder but not the item, and "ans" is refused
  // on both sides with different codes. The mark must touch the folder name, so a blank before it
  // is an error.
  RunCases({
      {"folder and name", "main\\x", 0, "main\\x"},
      {"graph function as folder", "y1\\x", 0, "y1\\x"},
      {"blank before the path mark", "main \\x", kTokErrInvalidName, ""},
      {"number before the path mark", "2\\x", kTokErrInvalidName, ""},
      {"path mark at the start", "\\x", kTokErrSyntax, ""},
      {"the system folder", "system\\x", kTokErrInvalidPath, ""},
      {"token as folder", "ans\\x", kTokErrReservedName, ""},
      {"system variable after the path", "main\\ans", kTokErrInvalidPath, ""},
      {"graph function after the path", "main\\y1", kTokErrInvalidPath, ""},
      {"function after the path", "main\\sin(x)", kTokErrReservedName, ""},
      {"number after the path", "main\\2", kTokErrInvalidName, ""},
      {"indirect name", "#x", 0, "#x"},
      {"indirect token", "#ans", kTokErrReservedName, ""},
      {"indirect number", "#1", kTokErrInvalidName, ""},
      {"indirect at the end", "#", kTokErrSyntax, ""},
  });
}

TEST(TokTextToTokens, BadNamesCodesAndStrings) {
  // Context decides several rows. The bytes E0 4C are accepted as a typed code elsewhere but
  // refused inside a string, and a colon is kept inside a string but ends the expression outside
  // it. Block and loop keywords get their own status, unlike "Cls", which is accepted outside a
  // program.
  RunCases({
      {"name of 9 bytes", "abcdefghi", kTokErrNameTooLong, ""},
      {"name with a token code inside", "ab\xE0\x4C", kTokErrInvalidCode, ""},
      {"unfinished two-byte character", "ab\xEC", kTokErrInvalidCode, ""},
      {"lone lead byte", "\xEE", kTokErrInvalidCode, ""},
      {"compiled jump code typed in", "\xE8\x04", kTokErrInvalidCode, ""},
      {"unfinished exponent", "\xEE\x03", kTokErrNumberInput, ""},
      {"exponent with signs only", "2\xEE\x03+-", kTokErrNumberInput, ""},
      {"unclosed string", "\"abc", kTokErrMissingQuote, ""},
      {"token code in a string", "\"\xE0\x4C\"", kTokErrInvalidCode, ""},
      {"colon ends the expression", "2:3", kTokErrSyntax, ""},
      {"line end ends the expression", "2\r3", kTokErrSyntax, ""},
      {"block command outside a program", "If x", kTokErrOutsideProgram, ""},
      {"loop keyword outside a program", "To", kTokErrOutsideProgram, ""},
      {"argument keyword without a command", "Scatter", kTokErrSyntax, ""},
  });
}

TEST(TokTextToTokens, LineLimit) {
  // The longest line that fits has 3071 bytes, not counting the terminator; one more byte is
  // refused.
  const std::string longest(3071, '1');
  Result r = Tokenise(longest);
  EXPECT_EQ(r.status, kTokOk);
  EXPECT_EQ(r.length, 3071);
  r = Tokenise(longest + "1");
  EXPECT_EQ(r.status, kTokErrLineTooLong);
  // Inserted bytes count as well.
  r = Tokenise(std::string(3069, '1') + "x");
  // 3069 digits, the inserted "*" and the name make exactly 3071 bytes of output.
  EXPECT_EQ(r.status, kTokOk);
  // The input has 3071 bytes and would fit by itself, but the inserted "*" brings the output to
  // 3072.
  r = Tokenise(std::string(3070, '1') + "x");
  EXPECT_EQ(r.status, kTokErrLineTooLong);
}

TEST(TokTextToTokens, ErrorReportsWhereItStopped) {
  const Result r = Tokenise("1+2+mod(5)");
  EXPECT_EQ(r.status, kTokErrArgumentCount);
  EXPECT_EQ(r.consumed, 9);  // at the ')' that closed the call
  // The part written before the error stays readable and terminated, without the refused bracket.
  // It has 8 bytes against 9 consumed, because the three letters of "mod" became a two-byte code.
  EXPECT_EQ(r.out, "1+2+\xE0\x66(5");
}

TEST(TokTextToTokens, NullArguments) {
  char out[kTokLineBytes];
  // Starts at a value other than 0, so the check below proves that the length is written even when
  // the text is null.
  int length = 7;
  EXPECT_EQ(TokTextToTokens(nullptr, out, &length, nullptr), kTokErrSyntax);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(TokTextToTokens("1", nullptr, nullptr, nullptr), kTokErrSyntax);
  // Both counters are optional; only the text and the output buffer are required.
  EXPECT_EQ(TokTextToTokens("1", out, nullptr, nullptr), kTokOk);
}

}  // namespace
