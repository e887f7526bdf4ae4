// The parser proper: statements, operators by precedence and operands,
// over the scanner's terminals, building nodes as each construct ends.
//
// Precedence from lowest: store arrow, with-bar, or/xor, and, relations,
// + and -, * and /, unary - and +, ^ (right-associative), postfix marks.
// Every binary operator but ^ associates to the left. Nesting is bounded so
// that deep input raises 4 instead of running out of machine stack.

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/parse/cas_parse_build.h"
#include "backup/algebra/kernel/parse/cas_long_literal.h"
#include "backup/algebra/kernel/parse/cas_parse_lexer.h"
#include "backup/algebra/kernel/parse/cas_parse_services.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/engine/cas_text.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"

namespace {

// Turns a text into one expression tree by recursive descent with a single token of lookahead.
// CasParseText copies the text, starts the scanner and runs Grammar::Statements; each precedence
// level calls the next tighter one and joins the results with the node builders, and calls pass
// through CasCheckFunctionArgs. Trouble takes two ways: a SyntaxError ends the parse and its place
// is read from the scanner, while an error node stays in the tree and parsing goes on. The variant
// is file-wide state to be set before the parse, since it decides the shape of the nodes. WrapRows
// goes over the finished tree.
int parserVariant = kCasParseAlgebra;
// Cleared at the start of each CasParseText and set when an rsolve call passes its checks, so it
// speaks of the latest parse only.
int parsedRSolve = 0;

// Nested constructs the parser follows before it gives up with code 4.
constexpr int kMaxNesting = 400;
// Longest name that stays a name.
constexpr int kNameBytes = 8;

// Carries nothing: Fail leaves the position and the code in the scanner before throwing this.
struct SyntaxError {};

// Each level is entered with look_ on the first token of its construct and leaves it on the first
// token after, so nothing is ever rewound.
class Grammar {
 public:
  explicit Grammar(cas::ParseScanner& scanner) : s_(scanner) {}

  // The tree of the last statement; throws SyntaxError.
  CasNode* Statements() {
    Advance();
    CasNode* result = nullptr;
    // At least one statement is required, and each must be followed by ';', the last included. Of
    // "1;2;" the tree of 1 is freed and that of 2 is returned.
    do {
      CasNode* statement = Expression();
      Expect(';');
      CasFreeTree(result);
      result = statement;
    } while (look_.terminal != cas::kTermEnd);
    return result;
  }

 private:
  // Counts the recursion for as long as it is in scope. Expression, UnaryLevel and Operand each
  // hold one, so a bracket pair costs three levels: 132 nested pairs around a name reach 3*132 + 3
  // = 399 and pass, 133 go over 400. A further sign or a further ^ costs one.
  class Nest {
   public:
    explicit Nest(Grammar& grammar) : grammar_(grammar) {
      if (++grammar_.depth_ > kMaxNesting) CasRaiseError(kCasErrMemory);
    }
    ~Nest() { --grammar_.depth_; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;

   private:
    Grammar& grammar_;
  };

  void Advance() {
    look_ = cas::CasScanToken(s_);
    // The token's text lives in the scanner buffer until the next scan.
    text_.assign(look_.text != nullptr ? look_.text : "", look_.text != nullptr ? look_.length : 0);
  }

  [[noreturn]] void Fail() {
    // The position is that of the token that did not fit. It has to be recorded before the throw,
    // as CasParseText learns of the failure from the scanner alone.
    cas::ScanRecordError(s_, look_.position, kCasErrSyntax);
    throw SyntaxError{};
  }

  void Expect(int terminal) {
    if (look_.terminal != terminal) Fail();
    Advance();
  }

  bool IsClose(int opening) const {
    const int t = look_.terminal;
    // kTermClose closes a bracket of any kind; the plain characters close only their own.
    if (t == cas::kTermClose) return true;
    return (opening == '(' && t == ')') || (opening == '[' && t == ']') || (opening == '{' && t == '}');
  }

  void ExpectClose(int opening) {
    if (!IsClose(opening)) Fail();
    Advance();
  }

  CasNode* Expression() {
    Nest nest(*this);
    CasNode* left = WithLevel();
    while (look_.terminal == cas::kTermStore) {
      Advance();
      CasNode* right = WithLevel();
      // a→b→c becomes store(store(a, b), c). A target that is neither a name nor an element, as in
      // 1→2, leaves an error node as the left side and the loop goes on.
      left = CasCheckFunctionArgs(cas::ParseNode(kOpStore, {left, right}));
    }
    return left;
  }

  CasNode* WithLevel() {
    CasNode* left = OrLevel();
    while (look_.terminal == cas::kTermWithBar) {
      Advance();
      left = cas::ParseWith(left, OrLevel());
    }
    return left;
  }

  CasNode* OrLevel() {
    CasNode* left = AndLevel();
    // or and xor share one level and are taken in the order written: a or b xor c is xor(or(a, b),
    // c), while a or b and c is or(a, and(b, c)).
    while (look_.terminal == cas::kTermOr || look_.terminal == cas::kTermXor) {
      const std::uint8_t opcode = look_.terminal == cas::kTermOr ? kOpOr : kOpXor;
      Advance();
      left = cas::ParseNode(opcode, {left, AndLevel()});
    }
    return left;
  }

  CasNode* AndLevel() {
    CasNode* left = RelationLevel();
    while (look_.terminal == cas::kTermAnd) {
      Advance();
      left = cas::ParseNode(kOpAnd, {left, RelationLevel()});
    }
    return left;
  }

  std::uint8_t RelationOpcode() const {
    switch (look_.terminal) {
      case '=': return kOpEqual;
      case '<': return kOpLess;
      case '>': return kOpGreater;
      case cas::kTermNotEqual: return kOpNotEqual;
      case cas::kTermLessEqual: return kOpLessEqual;
      case cas::kTermGreaterEqual: return kOpGreaterEqual;
      // kOpNone is what ends the loop in RelationLevel, so it must not stand for a relation.
      default: return kOpNone;
    }
  }

  CasNode* RelationLevel() {
    CasNode* left = SumLevel();
    for (std::uint8_t opcode = RelationOpcode(); opcode != kOpNone; opcode = RelationOpcode()) {
      Advance();
      // Chains are read here and judged in ParseRelation: a=b=c becomes a syntax error node, while
      // a<b<c becomes less(less(a, b), c).
      left = cas::ParseRelation(opcode, left, SumLevel());
    }
    return left;
  }

  CasNode* SumLevel() {
    CasNode* left = ProductLevel();
    if (!cas::ParseAssistant()) {
      // A lone term is returned untouched; a chain would take a bracketed sum apart and build it
      // again.
      if (look_.terminal != '+' && look_.terminal != '-') return left;
      // Outside the Assistant variant a-b+c becomes one sum of a, -1*b and c. The Assistant loop
      // below keeps the steps as written: sum(subtract(a, b), c).
      cas::ParseChain chain(kOpSum, left);
      while (look_.terminal == '+' || look_.terminal == '-') {
        const bool plus = look_.terminal == '+';
        Advance();
        CasNode* right = ProductLevel();
        if (plus) chain.Add(right);
        else chain.Subtract(right);
      }
      return chain.Finish();
    }
    while (look_.terminal == '+' || look_.terminal == '-') {
      const bool plus = look_.terminal == '+';
      Advance();
      CasNode* right = ProductLevel();
      left = plus ? cas::ParseSum(left, right) : cas::ParseDifference(left, right);
    }
    return left;
  }

  CasNode* ProductLevel() {
    CasNode* left = UnaryLevel();
    if (!cas::ParseAssistant()) {
      if (look_.terminal != '*' && look_.terminal != '/') return left;
      // x/2 becomes the product of x and 2^-1 here, where the Assistant loop below gives divide(x,
      // 2). The right operand is read by UnaryLevel, so a*-b needs no brackets.
      cas::ParseChain chain(kOpProduct, left);
      while (look_.terminal == '*' || look_.terminal == '/') {
        const bool times = look_.terminal == '*';
        Advance();
        CasNode* right = UnaryLevel();
        if (times) chain.Add(right);
        else chain.Divide(right);
      }
      return chain.Finish();
    }
    while (look_.terminal == '*' || look_.terminal == '/') {
      const bool times = look_.terminal == '*';
      Advance();
      CasNode* right = UnaryLevel();
      left = times ? cas::ParseProduct(left, right) : cas::ParseQuotient(left, right);
    }
    return left;
  }

  CasNode* UnaryLevel() {
    Nest nest(*this);
    if (look_.terminal == '-') {
      Advance();
      // The sign takes in the power that follows, so -x^2 is -(x^2), but it stops at * and /, so
      // -a*b is (-a)*b.
      return cas::ParseNegation(UnaryLevel());
    }
    if (look_.terminal == '+') {
      Advance();
      // A unary plus leaves no node.
      return UnaryLevel();
    }
    CasNode* base = PostfixLevel();
    if (look_.terminal != '^') return base;
    Advance();
    // Reading the exponent with UnaryLevel makes ^ right-associative and lets it carry a sign:
    // 2^3^2 is 2^(3^2) = 512, and 2^-3 is accepted.
    return cas::ParsePower(base, UnaryLevel());
  }

  CasNode* PostfixLevel() {
    CasNode* node = Operand();
    // Marks pile up from the inside out, so x!! is factorial(factorial(x)). They bind tighter than
    // ^: 2^3! is 2^(3!) = 64.
    for (;;) {
      switch (look_.terminal) {
        case cas::kTermFactorial:
          node = cas::ParseNode(kOpFactorial, {node});
          break;
        case cas::kTermPercent:
          node = cas::ParseNode(kOpPostfixPercent, {node});
          break;
        case cas::kTermDegree:
          node = cas::ParseNode(kOpDegreeMark, {node});
          break;
        case cas::kTermRadian:
          node = cas::ParseNode(kOpRadianMark, {node});
          break;
        case cas::kTermPrime:
          node = cas::ParsePrimes(node, CountPrimes());
          // CountPrimes has already moved past the primes, so the Advance below the switch must be
          // skipped or the next token would be lost.
          continue;
        default:
          return node;
      }
      Advance();
    }
  }

  // Consumes a run of one to three primes.
  int CountPrimes() {
    int primes = 0;
    // Stops at three. A fourth prime is met by the postfix loop, where ParsePrimes refuses it
    // because its operand is no longer a name.
    while (primes < 3 && look_.terminal == cas::kTermPrime) {
      ++primes;
      Advance();
    }
    return primes;
  }

  // Arguments up to the closing bracket, which is consumed; none for an
  // empty pair.
  std::vector<CasNode*> Arguments(int opening) {
    std::vector<CasNode*> arguments;
    if (IsClose(opening)) {
      Advance();
      return arguments;
    }
    // An argument is a full expression, so a store arrow or a with-bar may stand in it without
    // brackets. A missing argument, as in f(1,), fails in Operand.
    arguments.push_back(Expression());
    while (look_.terminal == ',') {
      Advance();
      arguments.push_back(Expression());
    }
    ExpectClose(opening);
    return arguments;
  }

  CasNode* Operand() {
    Nest nest(*this);
    switch (look_.terminal) {
      case cas::kTermInteger: {
        // The leaf is built before Advance, which overwrites text_.
        CasNode* node = CasNewIntegerLeafChecked(BigFromDecimalText(text_.c_str()));
        Advance();
        return node;
      }
      case cas::kTermReal: {
        BcdReal value{};
        TxtParseReal(text_.c_str(), value);
        // The exact form is preferred when there is one; a null result falls back to the real just
        // read.
        CasNode* exact = CasLongLiteralExact(text_.c_str(), value);
        Advance();
        return exact != nullptr ? exact : CasNewRealLeaf(value);
      }
      case cas::kTermString: {
        CasNode* node = CasNewStringLeafRaw(text_.c_str());
        Advance();
        return node;
      }
      case cas::kTermConstant: {
        // Saved first, because Advance replaces look_.
        const std::uint16_t code = look_.code;
        Advance();
        switch (code) {
          case 0xE401: return CasNewPlusInfinity();
          case 0xE402: return CasNewPi();
          case 0xE403: return CasNewE();
          case 0xE405: return CasNewImagUnit();
          default: return CasNewErrorNode(kCasErrUndefined);
        }
      }
      case cas::kTermFunction:
        return FunctionToken();
      case cas::kTermName:
        return NameOperand();
      case '#':
        return Indirect();
      case '(': {
        Advance();
        // Brackets leave no node of their own. ParseChain therefore knows a bracketed product only
        // by its shape.
        CasNode* inner = Expression();
        ExpectClose('(');
        return inner;
      }
      case '{': {
        Advance();
        return cas::ParseNode(kOpList, Arguments('{'));
      }
      case '[': {
        Advance();
        if (IsClose('[')) Fail();  // [] is no matrix
        return cas::ParseBracketMatrix(Arguments('['));
      }
      default:
        Fail();  // an operand is missing
    }
  }

  // Words such as undefined, true and false are held as error nodes, so an error node in a tree
  // can be a typed value and not a failure. An opcode without a case becomes a bare node with no
  // operands.
  static CasNode* ConstantOpcodeNode(std::uint8_t opcode) {
    switch (opcode) {
      case kOpPi: return CasNewPi();
      case kOpE: return CasNewE();
      case kOpImagUnit: return CasNewImagUnit();
      case kOpInfinity: return CasNewPlusInfinity();
      case kOpIdentity: return CasNewErrorNode(kCasErrIdentity);
      case kOpNoSolution: return CasNewErrorNode(kCasErrNoSolution);
      case kOpOverflow: return CasNewErrorNode(kCasErrOverflow);
      case kOpUndefined: return CasNewErrorNode(kCasErrUndefined);
      case kOpFalse: return CasNewErrorNode(kCasErrFalse);
      case kOpTrue: return CasNewErrorNode(kCasErrTrue);
      default: return CasNewNode(opcode, 0);
    }
  }

  // The length test also covers CodeOf, which reads two bytes without checking.
  static bool IsSystemVariableCode(const std::string& name) {
    return name.size() == 2 && static_cast<unsigned char>(name[0]) == 0xE4;
  }

  static std::uint16_t CodeOf(const std::string& text) {
    // High byte first, the order in which FunctionToken splits a code. The unsigned casts matter:
    // where char is signed, a low byte of 0x80 or more would be sign-extended and overwrite the
    // high byte.
    return static_cast<std::uint16_t>((static_cast<unsigned char>(text[0]) << 8) | static_cast<unsigned char>(text[1]));
  }

  // A name standing alone.
  static CasNode* NameValue(const std::string& name) {
    // Constants are looked up before the length is tested, so a constant's name may be longer than
    // eight bytes.
    if (std::uint8_t opcode = CasLookupConstantName(name.c_str()); opcode != 0) return ConstantOpcodeNode(opcode);
    if (static_cast<int>(name.size()) > kNameBytes) return CasNewErrorNode(kCasErrSyntax);
    if (IsSystemVariableCode(name))
      if (std::uint8_t opcode = CasConstantTokenToOpcode(CodeOf(name)); opcode != 0)
        return ConstantOpcodeNode(opcode);
    return CasNewNameLeaf(name.c_str());
  }

  static bool IsBuiltInName(const std::string& name) {
    return CasLookupFunctionName(name.c_str()) != 0 || CasLookupConstantName(name.c_str()) != 0;
  }

  // A built-in call: the operands, then the argument check.
  static CasNode* BuiltInCall(std::uint8_t opcode, std::vector<CasNode*> arguments) {
    // An empty call works on the last answer: cos() becomes cos(ans). The count is still checked,
    // so mod() becomes mod(ans) and gives 45. The first group of opcodes below is built with no
    // operands and skips the check.
    if (arguments.empty()) {
      switch (opcode) {
        case kOpApply: case kOpSelect: case kOpRand: case kOpMove: case kOpCursor: case kOpInsert:
        case kOpCompleteSqr:
          return cas::ParseNode(opcode, {});
        case kOpSequence: case kOpSumSeq:
          // ans in place of the missing values would be taken for data:
          // an empty call is a count error.
          return CasCheckFunctionArgs(cas::ParseNode(opcode, {}));
        default:
          arguments.push_back(CasNewNode(kOpAns, 0));
      }
    }
    return CasCheckFunctionArgs(cas::ParseNode(opcode, arguments));
  }

  static CasNode* CallForm(CasNode* name, std::vector<CasNode*> arguments) {
    if (name->opcode == kOpName) name->flags |= kCasFlagFinal;
    // f(1, 2) becomes call(f, {1, 2}), so a call has two operands however many arguments are
    // written. f() gets an empty list, not ans.
    return CasCheckFunctionArgs(cas::ParseNode(kOpCall, {name, cas::ParseNode(kOpList, arguments)}));
  }

  CasNode* FunctionToken() {
    const std::uint16_t code = look_.code;
    Advance();
    const char bytes[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), '\0'};
    // Without a bracket the token is a constant or else a name made of its two code bytes. With
    // one it is a built-in call, or a user function of that two-byte name.
    if (look_.terminal != '(') {
      if (std::uint8_t opcode = CasConstantTokenToOpcode(code); opcode != 0) return ConstantOpcodeNode(opcode);
      return CasNewNameLeaf(bytes);
    }
    Advance();
    std::vector<CasNode*> arguments = Arguments('(');
    if (std::uint8_t opcode = CasTokenToOpcode(code); opcode != 0) return BuiltInCall(opcode, arguments);
    return CallForm(CasNewNameLeaf(bytes), arguments);
  }

  CasNode* NameOperand() {
    // Copied because the next Advance replaces text_, while the name is needed until its arguments
    // have been read.
    const std::string name = text_;
    Advance();
    switch (look_.terminal) {
      case '(': {
        Advance();
        std::vector<CasNode*> arguments = Arguments('(');
        // Built-ins are looked up before the length test, so their names may exceed eight bytes.
        if (std::uint8_t opcode = CasLookupFunctionName(name.c_str()); opcode != 0)
          return BuiltInCall(opcode, arguments);
        // A user function of a name too long to be one.
        if (static_cast<int>(name.size()) > kNameBytes) return CasNewErrorNode(kCasErrSyntax);
        return CallForm(CasNewNameLeaf(name.c_str()), arguments);
      }
      case '[': {
        Advance();
        std::vector<CasNode*> indices = Arguments('[');
        if (indices.empty()) Fail();
        // Tested only after the indices have been read, so that the error node stands for the
        // whole of x[...] and parsing resumes behind the bracket. Empty brackets, in contrast, end
        // the parse.
        if (IsBuiltInName(name) || static_cast<int>(name.size()) > kNameBytes || indices.size() > 2)
          return CasNewErrorNode(kCasErrSyntax);
        indices.insert(indices.begin(), CasNewNameLeaf(name.c_str()));
        // m[2,3] becomes element(m, 2, 3).
        return cas::ParseNode(kOpElement, indices);
      }
      case '\\':
        Advance();
        return Qualified(name);
      case cas::kTermPrime: {
        // Primes are taken here and not left to the postfix loop because a bracket may follow:
        // f'(x) becomes call(derivative of f, {x}), and that loop knows no calls.
        CasNode* value = NameValue(name);
        if (!cas::ParseIsNameLeaf(value)) return value;  // the postfix loop refuses the primes
        CasNode* derivative = cas::ParsePrimes(value, CountPrimes());
        if (look_.terminal != '(') return derivative;
        Advance();
        std::vector<CasNode*> arguments = Arguments('(');
        return CasCheckFunctionArgs(
            cas::ParseNode(kOpCall, {derivative, cas::ParseNode(kOpList, arguments)}));
      }
      default:
        return NameValue(name);
    }
  }

  // folder '\' name, with the folder already read and the backslash consumed.
  CasNode* Qualified(const std::string& folder) {
    if (look_.terminal != cas::kTermName) Fail();
    const std::string name = text_;
    Advance();
    // Only noted for now: a bracket that follows is still read to its end before the error node is
    // returned.
    const bool badFolder = static_cast<int>(folder.size()) > kNameBytes;
    const std::string text = folder + "\\" + name;
    if (look_.terminal == '(') {
      Advance();
      std::vector<CasNode*> arguments = Arguments('(');
      if (badFolder) return CasNewErrorNode(kCasErrSyntax);
      return CallForm(CasNewQualifiedNameLeaf(text.c_str()), arguments);
    }
    std::vector<CasNode*> indices;
    bool indexed = false;
    if (look_.terminal == '[') {
      Advance();
      indices = Arguments('[');
      if (indices.empty()) Fail();
      indexed = true;
    }
    if (badFolder || static_cast<int>(name.size()) > kNameBytes) return CasNewErrorNode(kCasErrSyntax);
    CasNode* value = nullptr;
    // The Verbatim variant keeps the reference as folder\name. The others fetch the variable
    // during the parse, so the tree holds what the service returned, and an index is applied to
    // that.
    if (CasGetParserVariant() == kCasParseVerbatim) {
      value = CasNewQualifiedNameLeaf(text.c_str());
    } else {
      value = cas::CurrentParserServices().fetchVariable(folder.c_str(), name.c_str());
    }
    if (!indexed) return value;
    if (indices.size() > 2) return CasNewErrorNode(kCasErrSyntax);
    indices.insert(indices.begin(), value);
    return cas::ParseNode(kOpElement, indices);
  }

  // '#' name or '#' folder '\' name: the variable holds the reference.
  CasNode* Indirect() {
    Advance();
    if (look_.terminal != cas::kTermName) Fail();
    std::string folder;
    std::string name = text_;
    Advance();
    if (look_.terminal == '\\') {
      Advance();
      if (look_.terminal != cas::kTermName) Fail();
      folder = name;
      name = text_;
      Advance();
    }
    if (static_cast<int>(folder.size()) > kNameBytes || static_cast<int>(name.size()) > kNameBytes)
      return CasNewErrorNode(kCasErrSyntax);
    // The Verbatim variant keeps the indirection as text, for example #folder\name, and reads no
    // variable.
    if (CasGetParserVariant() == kCasParseVerbatim)
      return CasNewQualifiedNameLeaf(("#" + (folder.empty() ? name : folder + "\\" + name)).c_str());
    const char* reference = nullptr;
    const CasErrorCode status = cas::CurrentParserServices().readStringVariable(
        folder.empty() ? nullptr : folder.c_str(), name.c_str(), &reference);
    // A failed read gives an error node in the tree, while a missing or overlong reference raises
    // an error.
    if (status != kCasOk) return CasNewErrorNode(kCasErrDataType);
    if (reference == nullptr || std::strlen(reference) > 18) CasRaiseError(kCasErrNameTooLong);
    return Reference(reference);
  }

  // The text of an indirect reference read as a name or folder\name.
  static CasNode* Reference(const char* reference) {
    std::string text = reference;
    // The split is at the first backslash. In a\b\c the name part is b\c, which ValidName refuses
    // because of the second one.
    const std::size_t slash = text.find('\\');
    if (slash == std::string::npos) {
      if (!ValidName(text)) return CasNewErrorNode(kCasErrVariableReference);
      // An unqualified reference is treated as if typed, so a constant's name gives the constant.
      // A qualified one is fetched at once.
      return NameValue(text);
    }
    const std::string folder = text.substr(0, slash);
    const std::string name = text.substr(slash + 1);
    if (!ValidName(folder) || !ValidName(name)) return CasNewErrorNode(kCasErrVariableReference);
    return cas::CurrentParserServices().fetchVariable(folder.c_str(), name.c_str());
  }

  // Accepts one to eight bytes of letters, digits, underscores and bytes from 0x80 up, not
  // starting with a digit. Going through unsigned char keeps the argument of isalnum in its
  // allowed range.
  static bool ValidName(const std::string& text) {
    if (text.empty() || static_cast<int>(text.size()) > kNameBytes) return false;
    const auto first = static_cast<unsigned char>(text[0]);
    if (first >= '0' && first <= '9') return false;
    for (unsigned char c : text)
      if (!(std::isalnum(c) || c == '_' || c >= 0x80)) return false;
    return true;
  }

  // Held by reference so that CasParseText can read the recorded error after the grammar is gone.
  cas::ParseScanner& s_;
  cas::ScanToken look_;
  std::string text_;
  // Changed only by Nest, so it falls back as each construct is left.
  int depth_ = 0;
};

// Wraps rows that stand outside a matrix into one-row matrices.
CasNode* WrapRows(CasNode* node, bool insideMatrix) {
  cas::RecursionGuard guard;
  if (node == nullptr || CasIsLeaf(node) || node->count == 0) return node;
  const bool isMatrix = node->opcode == kOpMatrix;
  bool isRow = isMatrix;
  for (const CasNode* operand : cas::ParseOperands(node))
    if (operand->opcode == kOpMatrix) isRow = false;
  // A matrix with no matrix among its operands is a row. [1,2] on its own becomes [[1,2]], while
  // the rows of [[1,2],[3,4]] stay as they are because their parent passes true. A row in a list,
  // as in {[1,2]}, is wrapped too.
  const bool rowsInside = isMatrix && !isRow;
  // Wrapping gives a new node, so each link must take the returned pointer.
  node->u.links.first = WrapRows(node->u.links.first, rowsInside);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = WrapRows(cell->operand, rowsInside);
  if (isRow && !insideMatrix) return cas::ParseNode(kOpMatrix, {node});
  return node;
}

}  // namespace

int CasGetParserVariant() { return parserVariant; }
// The setting lasts until the next call; CasParseText does not reset it.
void CasSetParserVariant(int variant) { parserVariant = variant; }
int CasParsedRSolve() { return parsedRSolve; }

namespace cas {
void ParseSetRSolve() { parsedRSolve = 1; }
}  // namespace cas

// Returns null when the scanner holds an error, with its place and code in the two outputs, either
// of which may be null. Error nodes inside a tree do not count as failure: the code then stays
// kCasOk. A null text raises an internal error.
CasNode* CasParseText(const char* text, int* position, CasErrorCode* code) {
  if (position != nullptr) *position = 0;
  if (code != nullptr) *code = kCasOk;
  if (text == nullptr) CasRaiseError(kCasErrInternal);
  parsedRSolve = 0;
  // The escaped-quote pass rewrites the text, so it works on a pool copy.
  const std::size_t length = std::strlen(text);
  // Keeps length + 1 within 32 bits; the cast below would otherwise cut the size and the copy
  // would overrun the block.
  if (length >= 0xFFFFFFF0u) CasRaiseError(kCasErrMemory);
  char* copy = static_cast<char*>(CasAlloc(static_cast<std::uint32_t>(length + 1)));
  std::memcpy(copy, text, length + 1);
  CasMarkEscapedQuotes(copy);
  cas::ParseScanner scanner;
  cas::ScanStart(scanner, copy, parserVariant == kCasParseVerbatim);
  CasNode* tree = nullptr;
  try {
    Grammar grammar(scanner);
    tree = grammar.Statements();
  } catch (const SyntaxError&) {
    tree = nullptr;
  }
  // The scanner was started on the copy, so it is finished before the copy is freed.
  cas::ScanFinish(scanner);
  CasFree(copy);
  // This counter lives in the shared engine, so it is cleared after a failed parse too; otherwise
  // an unclosed bracket could carry over into the next one.
  cas::TheEngine().lexerBracketDepth = 0;
  // The scanner's code decides, not the tree, so an error it recorded without a SyntaxError also
  // gives null.
  if (scanner.errorCode != kCasOk) {
    if (position != nullptr) *position = scanner.errorPosition;
    if (code != nullptr) *code = scanner.errorCode;
    return nullptr;
  }
  return WrapRows(tree, false);
}
