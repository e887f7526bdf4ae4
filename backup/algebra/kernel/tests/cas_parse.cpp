// The expression parser: trees of typed command lines (shown in the prefix
// notation of tree_text.h), syntax errors with their positions, the
// argument checks and the passes after the parse.

#include "backup/algebra/kernel/parse/cas_parse.h"

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/parse/cas_parse_services.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

// Token-form pieces of typed lines.
#define T_SIN "\xE0\x4C"
#define T_COS "\xE0\x50"
#define T_DIFF "\xE0\x3A"
#define T_INTEGRAL "\xE0\x5A"
#define T_TAYLOR "\xE0\x87"
#define T_SOLVE "\xE0\x7D"
#define T_FACTOR "\xE0\x45"
#define T_EXPAND "\xE0\x42"
#define T_LOG "\xE0\x60"
#define T_GCD "\xE0\x4A"
#define T_RAND "\xE0\xAD"
#define T_SQRT "\xE0\x90"
#define T_ANGLE "\xE0\x97"
#define T_COMPTOPOL "\xE0\x2E"
#define T_SELECT "\xE0\xAB"
#define T_RSOLVE "\xE0\x9F"
#define T_INVERT "\xE0\x5B"
// The pieces must stay separate literals. In "a" T_GE "b" the escapes are read before the literals
// are joined; written as one literal, \x01b would take the b as another hex digit.
#define T_GE "\xE0\x01"
#define T_LE "\xE0\x02"
#define T_NE "\xE0\x03"
#define T_AND "\xE0\x04"
#define T_OR "\xE0\x05"
#define T_XOR "\xE0\x06"
#define T_DEG "\xE0\x07"
#define T_RAD "\xE0\x08"
#define T_STORE "\xE0\x09"
#define T_INF "\xE4\x01"
#define T_PI "\xE4\x02"
#define T_EXP "\xE4\x04"
#define T_I "\xE4\x05"
#define T_UNDEF "\xE4\x08"
#define T_ANS "\xE4\xCF"

// Prefix form of a tree for comparisons: numbers as tree_text.h shows
// them, operators by their symbols, other kinds by printed name or #code.
std::string Dump(const CasNode* x);

// Kinds that the tests must tell apart get heads of their own: a degree mark is deg, or deg^ when
// it stands directly in an exponent, and - and / differ from the sum and product forms of the same
// operators. Opcodes not listed fall through to the heads of tree_text.h.
std::string Head(std::uint8_t opcode) {
  switch (opcode) {
    case kOpSum: return "+";
    case kOpProduct: return "*";
    case kOpPower: return "^";
    case kOpNegate: return "neg";
    case kOpSubtract: return "-";
    case kOpDivide: return "/";
    case kOpEqual: return "=";
    case kOpLess: return "<";
    case kOpGreater: return ">";
    case kOpLessEqual: return "<=";
    case kOpGreaterEqual: return ">=";
    case kOpNotEqual: return "!=";
    case kOpAnd: return "and";
    case kOpOr: return "or";
    case kOpXor: return "xor";
    case kOpWith: return "with";
    case kOpCall: return "call";
    case kOpList: return "list";
    case kOpMatrix: return "mat";
    case kOpFactorial: return "!";
    case kOpPostfixPercent: return "%";
    case kOpDegreeMark: return "deg";
    case kOpRadianMark: return "rad";
    case kOpDegreeMarkInExponent: return "deg^";
    case kOpRadianMarkInExponent: return "rad^";
    case kOpDerivative1: return "d1";
    case kOpDerivative2: return "d2";
    case kOpDerivative3: return "d3";
    case kOpStore: return "store";
    case kOpSqrt: return "sqrt";
    case kOpIntegral: return "integral";
    case kOpAngleMark: return "angle";
    case kOpComplex: return "c";
    default: break;
  }
  return treetext::HeadOf(opcode);
}

// Builds the text depth first, operands in their stored order. The kinds in the first case group
// are printed whole, so a fraction shows as 6/4 and not as a head with operands. Other nodes
// without operands keep their brackets, as in (list) or (ans), which separates them from names.
std::string Dump(const CasNode* x) {
  if (x == nullptr) return "null";
  switch (x->opcode) {
    case kOpInteger: case kOpReal: case kOpError: case kOpFraction: case kOpName: case kOpString:
    case kOpQualifiedName: case kOpPi: case kOpE: case kOpInfinity:
      return treetext::Text(x);
    default: break;
  }
  std::string s = "(" + Head(x->opcode);
  for (const CasNode* operand : numtest::Operands(x)) s += " " + Dump(operand);
  return s + ")";
}

struct Outcome {
  std::string tree;  // prefix form, or "fail" on a syntax error
  // Stays 0 when the parse succeeds. It is also 0 when the parse fails on a reserved name, so a 0
  // here does not prove success; the tree and the code do.
  int position = 0;
  CasErrorCode code = kCasOk;
};

// Three kinds of failure must be kept apart in the results. An errN text is an error node inside a
// parse that succeeded, "fail" is a null tree with a position and a code, and "raised N" means
// that the entry was left through an error before it returned.
class ParseTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Mode 1 makes the imaginary unit an error. Both settings are made again for every test, so a
    // test may switch to another mode or variant without putting it back.
    CasSetComplexMode(1);
    CasSetParserVariant(kCasParseAlgebra);
  }

  // Parses text with entry (CasParseInput unless given) under a guard; a
  // raised code shows as "raised N".
  Outcome Run(const std::string& text, CasNode* (*entry)(const char*, int*, CasErrorCode*) = CasParseInput) {
    Outcome outcome;
    CasNode* tree = nullptr;
    const CasErrorCode raised = Raised([&] { tree = entry(text.c_str(), &outcome.position, &outcome.code); });
    if (raised != kCasOk) {
      outcome.tree = "raised " + std::to_string(raised);
      // A raise skips the assignment to tree, so nothing here points at the nodes built so far and
      // they cannot be freed one by one. Resetting the pool drops them before the same test parses
      // again, so a test must not hold a tree across a Run that may raise.
      CasResetPool();
      return outcome;
    }
    outcome.tree = tree == nullptr ? "fail" : Dump(tree);
    // The text is taken before this line because the tree is gone after it. A syntax error also
    // comes through here, with a null tree.
    CasFreeTree(tree);
    return outcome;
  }

  // Drops the position and the code, so it suits tests that need only the shape. Failures still
  // show in the text, as "fail" or "raised N".
  std::string Tree(const std::string& text) { return Run(text).tree; }
};

struct TreeCase {
  const char* input;
  const char* tree;
};

// GoogleTest finds this overload by the argument's namespace and uses it to name the case in its
// messages. Without it the struct would be shown as raw bytes.
void PrintTo(const TreeCase& c, std::ostream* os) { *os << "parse of \"" << c.input << "\""; }

class ParseTreeTest : public ParseTest, public ::testing::WithParamInterface<TreeCase> {};

// The expected trees show how operators are reduced. A difference is a sum with a -1 factor, so
// a-b-c becomes the flat (+ a (* -1 b) (* -1 c)), and a quotient is a product with a power of -1,
// as in a/b/c. The power binds tighter than the sign, so -2^2 is (* -1 (^ 2 2)).
TEST_P(ParseTreeTest, BuildsTree) {
  const Outcome outcome = Run(GetParam().input);
  EXPECT_EQ(outcome.tree, GetParam().tree);
  // Rows that expect an errN node go through these checks too: building an error node counts as
  // success, with code kCasOk and position 0.
  if (std::string(GetParam().tree) != "fail") {
    EXPECT_EQ(outcome.code, kCasOk);
    EXPECT_EQ(outcome.position, 0);
  }
}

// Precedence, associativity and the operator actions.
INSTANTIATE_TEST_SUITE_P(
    Operators, ParseTreeTest,
    ::testing::Values(
        TreeCase{"-2^2", "(* -1 (^ 2 2))"},
        TreeCase{"2^3^2", "(^ 2 (^ 3 2))"},
        TreeCase{"2*-3", "(* 2 -3)"},
        TreeCase{"2^-3", "(^ 2 -3)"},
        TreeCase{"-3!", "(* -1 (! 3))"},
        TreeCase{"2^3!", "(^ 2 (! 3))"},
        TreeCase{"-x*y", "(* -1 x y)"},
        TreeCase{"a-b-c", "(+ a (* -1 b) (* -1 c))"},
        TreeCase{"a-2*b", "(+ a (* -2 b))"},
        TreeCase{"a-3", "(+ a -3)"},
        TreeCase{"a+b+c+d", "(+ a b c d)"},
        TreeCase{"(a+b)+(c+d)", "(+ a b c d)"},
        // A bracketed product on the right keeps its grouping (Decimal
        // mode rounds it first); one on the left, or a typed sign, joins.
        TreeCase{"a*(b*c)", "(* a (* b c))"},
        TreeCase{"(a*b)*c", "(* a b c)"},
        TreeCase{"a*(-b)", "(* a -1 b)"},
        TreeCase{"a*(b/c)", "(* a (* b (^ c -1)))"},
        TreeCase{"a+b*c^d", "(+ a (* b (^ c d)))"},
        TreeCase{"6/4", "6/4"},
        TreeCase{"x/2", "(* x (^ 2 -1))"},
        TreeCase{"3*x/2", "(* 3/2 x)"},
        TreeCase{"a/b/c", "(* a (^ b -1) (^ c -1))"},
        TreeCase{"+x", "x"},
        TreeCase{"--x", "(* -1 -1 x)"},
        TreeCase{"1<x<3", "(< (< 1 x) 3)"},
        TreeCase{"3>x>1", "(> (> 3 x) 1)"},
        TreeCase{"1<x" T_LE "3", "(<= (< 1 x) 3)"},
        TreeCase{"1<x>3", "err2"},
        TreeCase{"1<x" T_NE "3", "err2"},
        TreeCase{"a=b=c", "err2"},
        TreeCase{"a=(b<c)", "err2"},
        TreeCase{"x=1<2", "(< (= x 1) 2)"},
        TreeCase{"a" T_GE "b", "(>= a b)"},
        TreeCase{"a" T_AND "b" T_OR "c" T_AND "d", "(or (and a b) (and c d))"},
        TreeCase{"a" T_XOR "b=c", "(xor a (= b c))"},
        TreeCase{"x!%", "(% (! x))"},
        TreeCase{"30" T_DEG, "(deg 30)"},
        TreeCase{"2" T_RAD "+1", "(+ (rad 2) 1)"},
        TreeCase{"f'", "(d1 f)"},
        TreeCase{"f'''", "(d3 f)"},
        TreeCase{"f''''", "err2"},
        TreeCase{"2'", "err2"},
        TreeCase{"x+1" T_STORE "a", "(store (+ x 1) a)"},
        TreeCase{"1" T_STORE "2", "err43"},
        TreeCase{"a;b;c+1", "(+ c 1)"},
        TreeCase{"1 +  2", "(+ 1 2)"}));

// Operands: numbers, names, constants, strings, brackets and calls.
INSTANTIATE_TEST_SUITE_P(
    Operands, ParseTreeTest,
    ::testing::Values(
        TreeCase{"12345678901234567890", "12345678901234567890"},
        TreeCase{"2.5", "r2.5"},
        TreeCase{".5", "r5E-1"},
        TreeCase{"3.", "r3"},
        TreeCase{"2" T_EXP "3", "r2E3"},
        TreeCase{"2" T_EXP "-1", "r2E-1"},
        TreeCase{"x", "x"},
        TreeCase{"abcdefgh", "abcdefgh"},
        TreeCase{"abcdefghi", "err2"},
        TreeCase{"abcdefghijklmnopqrst", "err2"},
        TreeCase{"x_1", "x_1"},
        TreeCase{T_PI, "pi"},
        TreeCase{T_PI "r", "\xE4\x02r"},
        TreeCase{T_INF, "inf1"},
        TreeCase{T_UNDEF, "err201"},
        TreeCase{"Undefined", "err201"},
        TreeCase{"TRUE", "err246"},
        TreeCase{"ans", "(ans)"},
        TreeCase{T_ANS, "(ans)"},
        TreeCase{"\"a(b\"", "\"a(b\""},
        TreeCase{"\"say \\\"hi\\\"\"", "\"say \"hi\"\""},
        TreeCase{"((x))", "x"},
        TreeCase{"(1+2", "(+ 1 2)"},
        TreeCase{"{}", "(list)"},
        TreeCase{"{1,{2,3}}", "(list 1 (list 2 3))"},
        TreeCase{"[1,2]", "(mat (mat 1 2))"},
        TreeCase{"[[1,2],[3,4]]", "(mat (mat 1 2) (mat 3 4))"},
        TreeCase{"{[1,2],3}", "(list (mat (mat 1 2)) 3)"},
        TreeCase{"[[1,2],[3]]", "err9"},
        TreeCase{"[[1,2],3]", "err43"},
        TreeCase{"[1,[2]]", "err43"},
        TreeCase{"[1,{2}]", "err43"},
        TreeCase{"[[1,2]", "(mat (mat 1 2))"},
        TreeCase{T_SIN "(x)", "(sin x)"},
        TreeCase{T_SIN "(", "(sin (ans))"},
        TreeCase{T_SIN "()", "(sin (ans))"},
        TreeCase{"sin(x)", "(sin x)"},
        TreeCase{T_SIN, "\xE0\x4C"},
        TreeCase{T_SQRT "(4)", "(sqrt 4)"},
        TreeCase{T_LOG "(2,8)", "(log 2 8)"},
        TreeCase{T_LOG "(1,2,3)", "err45"},
        TreeCase{T_GCD "(4)", "err45"},
        TreeCase{T_RAND "()", "(rand)"},
        TreeCase{"f(x,2)", "(call f (list x 2))"},
        TreeCase{"f()", "(call f (list))"},
        TreeCase{"abcdefghi(1)", "err2"},
        TreeCase{"f'(2)", "(call (d1 f) (list 2))"},
        TreeCase{"a[2]", "(element a 2)"},
        TreeCase{"a[1,2]", "(element a 1 2)"},
        TreeCase{"a[1,2,3]", "err2"},
        TreeCase{"log[1]", "err2"},
        TreeCase{"abcdefghi[1]", "err2"},
        TreeCase{"a[1]" T_STORE "b[2]", "(store (element a 1) (element b 2))"}));

// Argument checks and binding of bound variables.
INSTANTIATE_TEST_SUITE_P(
    Checks, ParseTreeTest,
    ::testing::Values(
        TreeCase{T_DIFF "(x^3)", "(Unprotect (diff (Protect (^ x 3) x) x 1) x)"},
        TreeCase{T_DIFF "(y^2,y,2)", "(Unprotect (diff (Protect (^ y 2) y) y 2) y)"},
        TreeCase{T_DIFF "(x^2,3)", "err43"},
        TreeCase{T_DIFF "(x,x,{1})", "err43"},
        TreeCase{T_DIFF "(x,x,1,2,3)", "err45"},
        TreeCase{T_DIFF "(" T_INTEGRAL "(f,x),x)", "f"},
        TreeCase{T_DIFF "(f(x),x,1)|x=2", "(Unprotect (diff (Protect (call f (list x)) x) x 1 2) x)"},
        TreeCase{"y=f(x)|x=2", "(Unprotect (with (Protect (= y (call f (list x))) x) (= x 2)) x)"},
        TreeCase{"a|b", "(with a b)"},
        TreeCase{T_INTEGRAL "(x,x,0)", "(Unprotect (integral (Protect x x) x 0) x)"},
        TreeCase{T_INTEGRAL "(x,x,0,1,1,2)", "err45"},
        TreeCase{"\xE0\x9C()", "err45"},
        TreeCase{T_INTEGRAL "(x)", "(Unprotect (integral (Protect x x) x) x)"},
        TreeCase{T_TAYLOR "(f,x,3)", "(Unprotect (taylor (Protect f x) x 3 0) x)"},
        TreeCase{T_FACTOR "(" T_EXPAND "(a))", "(factor a)"},
        TreeCase{T_SOLVE "(x=1)", "(solve (= x 1) x)"},
        TreeCase{T_SOLVE "({x=1,y=2},{x,y})", "(solve (list (= x 1) (= y 2)) (list x y))"},
        TreeCase{T_SOLVE "({x=1},{x,y})", "err2"},
        TreeCase{T_SOLVE "({x=1,y=2},{x,y},1)", "err2"},
        TreeCase{T_SOLVE "({x=1,y=2},{x,2})", "err43"},
        TreeCase{T_SOLVE "(x=1," T_ANS ")", "err43"},
        TreeCase{T_SOLVE "(x=1,\xE4\x20)", "err35"},
        TreeCase{T_INVERT "(f)", "(Unprotect (invert (Protect f (list x y)) x y) (list x y))"},
        TreeCase{T_RSOLVE "(a=1)", "err45"},
        TreeCase{"x+1" T_STORE "f(x)", "err43"},
        TreeCase{"f(x,y)|{x=1,y=2}",
                 "(Unprotect (with (Protect (call f (list x y)) (list x y)) (list (= x 1) (= y 2))) (list x y))"},
        TreeCase{"\xE0\x9C(k^2,k)", "(Unprotect (sequence (Protect (^ k 2) k) k) k)"},
        TreeCase{"\xE0\x9C({1},{2})", "(Unprotect (sequence (Protect (list 1) x) (list 2) x) x)"},
        TreeCase{"\xE0\x9C(k^2,2)", "err43"},
        TreeCase{T_RSOLVE "({a=1,b=2},c=3)", "(rSolve (list (= a 1) (= b 2)) (= c 3))"},
        TreeCase{T_RSOLVE "(a=1,b)", "err43"},
        // A system's conditions are a list too; the handler counts and checks
        // the elements of both lists.
        TreeCase{T_RSOLVE "({a=1,b=2},{c=3,d=4})", "(rSolve (list (= a 1) (= b 2)) (list (= c 3) (= d 4)))"},
        TreeCase{T_RSOLVE "({a=1},{c=3})", "(rSolve (list (= a 1)) (list (= c 3)))"},
        TreeCase{T_RSOLVE "(a=1,b=2,{c=3})", "err43"}));

// Syntax errors: position (characters delivered when the error was found,
// the virtual ones at the end included) and code.
struct ErrorCase {
  const char* input;
  // Counts bytes, not symbols. "1+" fails at 3, its two characters and the closing ';' added at
  // the end. "(1+" fails at 4, on the added ')'. In "1+\xE1\x01" the refused character takes two
  // bytes, so the position is 4.
  int position;
  CasErrorCode code;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << "parse of \"" << c.input << "\""; }

class ParseErrorTest : public ParseTest, public ::testing::WithParamInterface<ErrorCase> {};

// These inputs break the grammar, so no tree comes back. Input that fits the grammar but is not
// allowed, such as 1<x>3 or a=b=c, gives an err2 node instead and belongs with the tree cases.
TEST_P(ParseErrorTest, FailsAtPosition) {
  const Outcome outcome = Run(GetParam().input);
  EXPECT_EQ(outcome.tree, "fail");
  EXPECT_EQ(outcome.position, GetParam().position);
  EXPECT_EQ(outcome.code, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, ParseErrorTest,
    ::testing::Values(
        ErrorCase{"", 1, kCasErrSyntax},          // nothing before the closing ';'
        ErrorCase{"1+", 3, kCasErrSyntax},        // operand missing at the end
        ErrorCase{"1+*2", 3, kCasErrSyntax},      // operand missing before '*'
        ErrorCase{"*2", 1, kCasErrSyntax},
        ErrorCase{"a;;b", 3, kCasErrSyntax},      // empty statement
        ErrorCase{"(1+", 4, kCasErrSyntax},       // operand missing before the virtual ')'
        ErrorCase{"1)", 2, kCasErrSyntax},        // a ')' no state accepts
        ErrorCase{"(1]", 3, kCasErrSyntax},       // wrong closing bracket
        ErrorCase{"[]", 2, kCasErrSyntax},        // no empty matrix
        ErrorCase{"1 2", 3, kCasErrSyntax},       // two operands in a row
        ErrorCase{"2x", 2, kCasErrSyntax},
        ErrorCase{"1+$", 3, kCasErrSyntax},       // a byte the scanner refuses
        ErrorCase{"1:2", 2, kCasErrSyntax},
        ErrorCase{"x.", 2, kCasErrSyntax},        // a lone point
        ErrorCase{"1+\"ab", 3, kCasErrSyntax},    // a string without its end
        ErrorCase{"1+\xE1\x01", 4, kCasErrSyntax},  // a two-byte character of no terminal
        ErrorCase{"1+\xEE\x04", 4, kCasErrSyntax},
        ErrorCase{"1+x\xE4", 4, kCasErrSyntax},   // a lead byte cut off by the end
        ErrorCase{"$+", 1, kCasErrSyntax},        // the first error wins
        ErrorCase{"a\\", 3, kCasErrSyntax},       // folder without a name
        ErrorCase{"#1", 2, kCasErrSyntax}));

TEST_F(ParseTest, MarkerBytesEndTheInput) {
  // The text after the marker would be a syntax error if it were read, so the clean result shows
  // that reading stopped. The literal is split because \x01 would otherwise take the 3 as a hex
  // digit.
  EXPECT_EQ(Tree("1+2\x01" "3+"), "(+ 1 2)");
  EXPECT_EQ(Tree("x\x02" "("), "x");
}

TEST_F(ParseTest, LastStatementIsTheResult) {
  EXPECT_EQ(Tree("1;2"), "2");
  EXPECT_EQ(Tree("1;2;"), "fail") << "the closing ';' after a trailing one is an empty statement";
}

TEST_F(ParseTest, NamesKeepAtMostEightBytesAndTwoByteLetters) {
  EXPECT_EQ(Tree("\xEC\x01" "b"), "\xEC\x01" "b");
  EXPECT_EQ(Tree("ab\xED\x02"), "ab\xED\x02");
  EXPECT_EQ(Tree("abcdef\xED\x02"), "abcdef\xED\x02") << "eight bytes with a two-byte letter";
  // The limit counts bytes, not letters: seven letters and one two-byte letter make nine bytes,
  // while six and one make eight and pass.
  EXPECT_EQ(Tree("abcdefg\xED\x02"), "err2");
}

// This entry keeps the operators as typed, nested to the left: a-b+c-d becomes (- (+ (- a b) c)
// d), where CasParseInput would build one flat sum. Numbers are still folded, so -2 is an integer
// while -a keeps its neg node.
TEST_F(ParseTest, AssistantBuildsUnsimplifiedOperators) {
  EXPECT_EQ(Run("a-b", CasParseInputAssist).tree, "(- a b)");
  EXPECT_EQ(Run("a/b", CasParseInputAssist).tree, "(/ a b)");
  EXPECT_EQ(Run("-a", CasParseInputAssist).tree, "(neg a)");
  EXPECT_EQ(Run("-2", CasParseInputAssist).tree, "-2");
  EXPECT_EQ(Run("a-b+c-d", CasParseInputAssist).tree, "(- (+ (- a b) c) d)");
  EXPECT_EQ(Run("a*b/c*d", CasParseInputAssist).tree, "(* (/ (* a b) c) d)");
  EXPECT_EQ(Run("2*x/3", CasParseInputAssist).tree, "(* 2/3 x)") << "an integer factor still takes the fraction";
  EXPECT_EQ(Run("6/4", CasParseInputAssist).tree, "6/4");
  EXPECT_EQ(Run(T_DIFF "(x^2)", CasParseInputAssist).tree, "(diff (^ x 2) x 1)") << "no binding";
  EXPECT_EQ(Run(T_COMPTOPOL "(x)", CasParseInputAssist).tree, "(compToPol x)");
  // The same input through CasParseInput loses the conversion and leaves only its argument, so the
  // assistant's result above depends on the entry and not on the text.
  EXPECT_EQ(Run(T_COMPTOPOL "(x)").tree, "x");
}

TEST_F(ParseTest, EditorCommandsAndIdentityFailWithCode35) {
  for (const char* text : {T_SELECT "(1)", "1+" T_SELECT "()", "Identity", "{1,Identity}"}) {
    SCOPED_TRACE(text);
    const Outcome outcome = Run(text);
    EXPECT_EQ(outcome.tree, "fail");
    EXPECT_EQ(outcome.code, kCasErrReservedName);
    // Unlike a syntax error, this failure reports no position, even when the refused word comes
    // after other input, as in "1+" T_SELECT "()".
    EXPECT_EQ(outcome.position, 0);
  }
}

// The sign is accepted as the second element of two, or as the second and third of three, in a row
// or in a column. A third element with the sign needs the second to have it as well, and the
// argument of an angle is not itself a vector element, so nesting fails.
TEST_F(ParseTest, AngleSignOnlyInPolarAndSphericalVectors) {
  EXPECT_EQ(Tree("[1," T_ANGLE "(2)]"), "(mat (mat 1 (angle 2)))");
  EXPECT_EQ(Tree("[1," T_ANGLE "(2)," T_ANGLE "(3)]"), "(mat (mat 1 (angle 2) (angle 3)))");
  EXPECT_EQ(Tree("[[1],[" T_ANGLE "(2)]]"), "(mat (mat 1) (mat (angle 2)))");
  EXPECT_EQ(Tree("[1,2," T_ANGLE "(3)]"), "err43") << "third without the second";
  EXPECT_EQ(Tree("[" T_ANGLE "(1),2]"), "err43");
  EXPECT_EQ(Tree(T_ANGLE "(2)"), "err43");
  EXPECT_EQ(Tree("[1," T_ANGLE "(" T_ANGLE "(2))]"), "err43") << "nested";
  EXPECT_EQ(Tree("[1,2,3," T_ANGLE "(4)]"), "err43");
  EXPECT_EQ(Tree("{1,[1," T_ANGLE "(2)]}"), "(list 1 (mat (mat 1 (angle 2))))");
}

// A mark that belongs directly to the exponent gets an opcode of its own. The argument of a
// function call inside the exponent does not count as such, so the 30 degrees in the sine keep the
// plain mark, as does a mark in the base.
TEST_F(ParseTest, AngleMarksInsideExponents) {
  EXPECT_EQ(Tree("2^(30" T_DEG ")"), "(^ 2 (deg^ 30))");
  EXPECT_EQ(Tree("2^(1" T_RAD ")"), "(^ 2 (rad^ 1))");
  EXPECT_EQ(Tree("2^" T_SIN "(30" T_DEG ")"), "(^ 2 (sin (deg 30)))");
  EXPECT_EQ(Tree("(30" T_DEG ")^2"), "(^ (deg 30) 2)");
}

TEST_F(ParseTest, ComplexLiteralsOnlyInComplexMode) {
  CasSetComplexMode(1);
  // The error replaces the whole sum, not just the literal. In mode 2 the same input keeps the sum
  // and shows the literal as (c 0 1), real part 0 and imaginary part 1.
  EXPECT_EQ(Tree("1+" T_I), "err17");
  EXPECT_EQ(CasComplexAllowed(), 0);
  CasSetComplexMode(2);
  EXPECT_EQ(Tree("1+" T_I), "(+ 1 (c 0 1))");
  EXPECT_EQ(CasComplexAllowed(), 1);
}

TEST_F(ParseTest, ParsedRSolveFlagIsPerParse) {
  Run(T_RSOLVE "(a=1,b=2)");
  EXPECT_EQ(CasParsedRSolve(), 1);
  // A parse without the command must clear the flag; otherwise the result of the first line would
  // still be reported here.
  Run("1+1");
  EXPECT_EQ(CasParsedRSolve(), 0);
}

TEST_F(ParseTest, DeepInputRaisesMemoryInsteadOfOverrunning) {
  EXPECT_EQ(Tree(std::string(2000, '(') + "1"), "raised 4");
  EXPECT_EQ(Tree(std::string(2000, '-') + "1"), "raised 4");
  std::string tower = "2";
  // Powers group to the right, so this tower nests 2000 levels deep, while a chain such as a+b+c+d
  // would stay flat. Together with the brackets and signs above, it drives the depth limit through
  // three different constructs.
  for (int k = 0; k < 2000; ++k) tower += "^2";
  EXPECT_EQ(Tree(tower), "raised 4");
  // Each raise was caught by its own guard, so no error handler may be left on the stack after
  // three of them.
  EXPECT_EQ(CasErrorDepth(), 0);
  // The bracket depth the raise left behind does not leak into the next parse.
  EXPECT_EQ(Tree("(1"), "1");
}

TEST_F(ParseTest, TokenOf3072BytesRaisesMemory) {
  EXPECT_EQ(Tree("\"" + std::string(3072, 'a') + "\""), "raised 4");
  EXPECT_EQ(Tree(std::string(3072, '7')), "raised 4");
  // The quotes do not count: 3071 characters between them are the longest string that passes here,
  // and one more raises, just as it does for digits.
  const std::string fits = "\"" + std::string(3071, 'a') + "\"";
  EXPECT_EQ(Tree(fits), fits);
}

TEST_F(ParseTest, FolderNamesGoThroughTheVariableSource) {
  // By default no variable is found.
  EXPECT_EQ(Tree("main\\a"), "raised 65");
  // The nine-character folder name is refused before any variable is looked up, since a lookup
  // would have raised 65 as in the line above.
  EXPECT_EQ(Tree("abcdefghi\\a"), "err2");
  // In this variant the names stay in the tree as qualified names, #r included, so the missing
  // variable source is not consulted and nothing raises.
  CasSetParserVariant(kCasParseVerbatim);
  Outcome verbatim;
  CasNode* tree = nullptr;
  ASSERT_EQ(Raised([&] { tree = CasParseText("main\\a+#r", &verbatim.position, &verbatim.code); }), kCasOk);
  EXPECT_EQ(Dump(tree), "(+ q:main\\a q:#r)");
  CasFreeTree(tree);
}

TEST_F(ParseTest, InstalledVariableSourceSuppliesValues) {
  cas::ParserServices services{};
  services.fetchVariable = [](const char* folder, const char* name) -> CasNode* {
    // Returns a new node for each call. The value becomes part of the parsed tree, which Run
    // frees, so a node shared between calls would be freed more than once.
    if (std::string(folder) == "main" && std::string(name) == "a") return CasNewIntegerFromInt(7);
    CasRaiseError(kCasErrUndefinedVariable);
  };
  // Reports failure through its return value instead of raising. The texts it hands out are string
  // literals, so the pointers stay valid after the call.
  services.readStringVariable = [](const char*, const char* name, const char** text) -> CasErrorCode {
    if (std::string(name) == "r") {
      *text = "main\\a";
      return kCasOk;
    }
    if (std::string(name) == "long") {
      *text = "abcdefghijklmnopqrs";
      return kCasOk;
    }
    return kCasErrDataType;
  };
  // The installed functions stay in force until they are replaced, so the previous set is kept and
  // put back at the end. The checks in between are EXPECTs, which do not leave the test early and
  // so cannot skip that step.
  const cas::ParserServices previous = cas::InstallParserServices(services);
  EXPECT_EQ(Tree("main\\a+1"), "(+ 7 1)");
  EXPECT_EQ(Tree("main\\a[2]"), "(element 7 2)");
  // The name of a called function is kept and not fetched. The source above knows only main\a, so
  // fetching main\f would have raised.
  EXPECT_EQ(Tree("main\\f(2)"), "(call q:main\\f (list 2))");
  // The lookup takes two steps: the string variable r yields the text main\a, and the variable of
  // that name yields 7.
  EXPECT_EQ(Tree("#r*2"), "(* 7 2)");
  EXPECT_EQ(Tree("#n"), "err32");
  EXPECT_EQ(Tree("#long"), "raised 39");
  cas::InstallParserServices(previous);
}

TEST_F(ParseTest, TokenTables) {
  EXPECT_EQ(CasTokenToOpcode(0xE020), kOpAbs);
  EXPECT_EQ(CasTokenToOpcode(0xE090), kOpSqrt);
  EXPECT_EQ(CasTokenToOpcode(0xE0B8), kOpRangeAppoint);
  EXPECT_EQ(CasTokenToOpcode(0xE06D), kOpProductSign);
  EXPECT_EQ(CasTokenToOpcode(0xE084), kOpSumSign);
  EXPECT_EQ(CasTokenToOpcode(0xE0B4), 0);
  EXPECT_EQ(CasTokenToOpcode(0xE01F), 0);
  EXPECT_EQ(CasConstantTokenToOpcode(0xE4CF), kOpAns);
  EXPECT_EQ(CasConstantTokenToOpcode(0xE407), kOpTrue);
  EXPECT_EQ(CasConstantTokenToOpcode(0xE404), 0);
  // Every function token names the opcode it maps to.
  int mapped = 0;
  for (unsigned code = 0xE000; code <= 0xE0FF; ++code)
    if (CasTokenToOpcode(static_cast<std::uint16_t>(code)) != 0) ++mapped;
  // Pins the number of codes that have an opcode, so an entry added to or lost from the table
  // fails here even if none of the single checks names it.
  EXPECT_EQ(mapped, 152);
}

TEST_F(ParseTest, ParseGivesBackItsWorkBuffers) {
  const std::uint32_t before = cas::PoolBytesInUse();
  int position = 0;
  CasErrorCode code = kCasOk;
  CasNode* tree = nullptr;
  // The inputs cover the cases in which the parser discards nodes it has already built: an earlier
  // statement that is not the result, a factor that absorbs the expand inside it, bracketed sums
  // that join, and a quotient that turns into a fraction. Whatever was not given back shows in the
  // pool count.
  for (const char* text : {"a-b*c/2+" T_SIN "(x)^2;[1,2]", T_DIFF "(f(x),x,1)|x=2", T_FACTOR "(" T_EXPAND "(a))",
                           "{(a+b)+(c*d)*e}", "6/4*x"}) {
    SCOPED_TRACE(text);
    ASSERT_EQ(Raised([&] { tree = CasParseInput(text, &position, &code); }), kCasOk);
    CasFreeTree(tree);
    EXPECT_EQ(cas::PoolBytesInUse(), before);
  }
  ASSERT_EQ(Raised([&] { tree = CasParseInput("1+*", &position, &code); }), kCasOk);
  EXPECT_EQ(tree, nullptr);
}

// One wrong input, two ways to report it: CasParseByMode returns an err2 node for "1+", while
// CasParseChecked raises the syntax error. CasParseChecked also restricts what it accepts, so a
// lone x becomes err17 and the number 6/4 passes unchanged.
TEST_F(ParseTest, ByModeAndCheckedEntries) {
  int position = 0;
  CasErrorCode code = kCasOk;
  CasNode* tree = nullptr;
  ASSERT_EQ(Raised([&] { tree = CasParseByMode("1+", &position, &code); }), kCasOk);
  EXPECT_EQ(Dump(tree), "err2");
  EXPECT_EQ(Raised([&] { tree = CasParseChecked("1+", &position, &code); }), kCasErrSyntax);
  ASSERT_EQ(Raised([&] { tree = CasParseChecked("x", &position, &code); }), kCasOk);
  EXPECT_EQ(Dump(tree), "err17");
  ASSERT_EQ(Raised([&] { tree = CasParseChecked("6/4", &position, &code); }), kCasOk);
  EXPECT_EQ(Dump(tree), "6/4");
}

}  // namespace
