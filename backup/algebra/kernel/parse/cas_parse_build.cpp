// The node-building actions of the parser's reductions.

#include "backup/algebra/kernel/parse/cas_parse_build.h"

#include <algorithm>

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"

namespace cas {

std::vector<CasNode*> ParseOperands(const CasNode* node) {
  std::vector<CasNode*> operands;
  if (node == nullptr || CasIsLeaf(node) || node->count == 0) return operands;
  operands.push_back(node->u.links.first);
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    operands.push_back(cell->operand);
  return operands;
}

namespace {
void FreeCells(CasOperandCell* cells) {
  while (cells != nullptr) {
    CasOperandCell* next = cells->next;
    CasFree(cells);
    cells = next;
  }
}
}  // namespace

void ParseFreeShell(CasNode* node) {
  FreeCells(node->u.links.cells);
  CasFree(node);
}

void ParseSetOperands(CasNode* node, const std::vector<CasNode*>& operands) {
  FreeCells(node->u.links.cells);
  node->count = static_cast<std::uint16_t>(operands.size());
  node->u.links.first = operands.empty() ? nullptr : operands[0];
  node->u.links.cells = nullptr;
  CasOperandCell** tail = &node->u.links.cells;
  for (std::size_t i = 1; i < operands.size(); ++i) {
    auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
    cell->operand = operands[i];
    cell->next = nullptr;
    *tail = cell;
    tail = &cell->next;
  }
  CasUpdateConstFlag(node);
}

CasNode* ParseNode(std::uint8_t opcode, const std::vector<CasNode*>& operands) {
  CasNode* node = CasNewNode(opcode, 0);
  node->u.links.first = nullptr;
  node->u.links.cells = nullptr;
  ParseSetOperands(node, operands);
  return node;
}

bool ParseAssistant() { return CasGetParserVariant() == kCasParseAssistant; }

bool ParseIsNameLeaf(const CasNode* node) { return node != nullptr && node->opcode == kOpName; }

bool ParseIsRelation(const CasNode* node) {
  return node != nullptr && ((node->opcode >= kOpEqual && node->opcode <= kOpGreaterEqual) ||
                             node->opcode == kOpNotEqual);
}

bool ParseIsListOrMatrix(const CasNode* node) {
  return node != nullptr && (node->opcode == kOpList || node->opcode == kOpMatrix);
}

namespace {

// Sums and products are built flat: operands of the same kind are spliced.
// A left operand of the kind grows in place, so a long chain a+b+c+...
// costs one walk to the tail per term rather than a rebuild.
CasNode* Flat(std::uint8_t opcode, CasNode* a, CasNode* b) {
  if (a->opcode != opcode) {
    if (b->opcode == opcode && b->count > 0) {
      CasPrependOperand(b, a);
      CasUpdateConstFlag(b);
      return b;
    }
    return ParseNode(opcode, {a, b});
  }
  std::vector<CasNode*> added;
  if (b->opcode == opcode) {
    added = ParseOperands(b);
    ParseFreeShell(b);
  } else {
    added.push_back(b);
  }
  std::size_t k = 0;
  if (a->count == 0 && !added.empty()) a->u.links.first = added[k++];
  CasOperandCell** tail = &a->u.links.cells;
  while (*tail != nullptr) tail = &(*tail)->next;
  for (; k < added.size(); ++k) {
    auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
    cell->operand = added[k];
    cell->next = nullptr;
    *tail = cell;
    tail = &cell->next;
  }
  a->count = static_cast<std::uint16_t>(a->count + added.size());
  CasUpdateConstFlag(a);
  return a;
}

bool IsInteger(const CasNode* node) { return node != nullptr && node->opcode == kOpInteger; }

// An integer literal over another: the fraction as written. The Algebra
// evaluator reduces it (6/4 is 3/2); the Assistant keeps it as written.
CasNode* Fraction(CasNode* numerator, CasNode* denominator) {
  CasNode* node = ParseNode(kOpFraction, {numerator, denominator});
  node->flags |= kCasFlagConstant;
  if (ParseAssistant()) node->flags |= kCasFlagFinal;
  return node;
}

// A typed real, ans or an element beside the leading whole number, or in
// Decimal mode a name: m*r/n stays (m*r)/n, since folding m/n into one
// fraction made a decimal command multiply r by m/n rounded (7*0.3/3
// came out 0.6999999999999). The exact walk reduces it alike. In Standard
// mode a name keeps the fold: 3*x/2 is 3/2 times x.
bool KeepsWrittenQuotient(const std::vector<CasNode*>& factors) {
  if (ParseAssistant()) return false;
  const bool decimal = CasGetDecimalMode() != 0;
  for (std::size_t i = 1; i < factors.size(); ++i) {
    const std::uint8_t op = factors[i]->opcode;
    // A real with an exponent mark is not a bare leaf here.
    if (op == kOpAns || op == kOpElement || (decimal && op == kOpName) || CasTreeHasOpcode(factors[i], kOpReal) != 0)
      return true;
  }
  return false;
}

// -1 times b, or b with its leading integer negated.
CasNode* Negated(CasNode* b) {
  if (IsInteger(b)) return CasNumberNegate(b);
  if (b->opcode == kOpProduct && b->count > 0 && IsInteger(b->u.links.first)) {
    b->u.links.first = CasNumberNegate(b->u.links.first);
    return b;
  }
  return Flat(kOpProduct, CasNewMinusOne(), b);
}

bool IsRow(const CasNode* node) {
  if (node->opcode != kOpMatrix) return false;
  for (const CasNode* element : ParseOperands(node))
    if (ParseIsListOrMatrix(element)) return false;
  return true;
}

}  // namespace

ParseChain::ParseChain(std::uint8_t opcode, CasNode* first) : opcode_(opcode) { Add(first); }

namespace {

// x^-1 among a product's factors.
bool HasReciprocal(const CasNode* product) {
  for (const CasNode* factor : ParseOperands(product))
    if (factor->opcode == kOpPower && factor->count == 2 && factor->u.links.cells != nullptr &&
        CasIsNegSmallInt(factor->u.links.cells->operand, 1) != 0)
      return true;
  return false;
}

// -1 times one factor: the product a typed sign makes of a name or a
// bracket (-x), not one written with a times sign.
bool IsSignedFactor(const CasNode* product) {
  return product->count == 2 && CasIsNegSmallInt(product->u.links.first, 1) != 0;
}

}  // namespace

void ParseChain::Add(CasNode* b) {
  // A product or a quotient in brackets on the right stays a factor of its
  // own: in Decimal mode a*(b/c) rounds b/c first, where (a*b)/c rounds a*b,
  // and a*(b*c) rounds b*c first, where a*b*c rounds a*b. A typed sign
  // (-1 times a name) is no bracket and joins the chain as before.
  const bool grouped = opcode_ == kOpProduct && !operands_.empty() && b->opcode == kOpProduct &&
                       (HasReciprocal(b) || !IsSignedFactor(b));
  if (b->opcode == opcode_ && !grouped) {
    for (CasNode* operand : ParseOperands(b)) operands_.push_back(operand);
    ParseFreeShell(b);
  } else {
    operands_.push_back(b);
  }
}

void ParseChain::Subtract(CasNode* b) { Add(Negated(b)); }

void ParseChain::Divide(CasNode* b) {
  if (IsInteger(b) && !operands_.empty() && IsInteger(operands_[0]) && !KeepsWrittenQuotient(operands_)) {
    operands_[0] = Fraction(operands_[0], b);
    return;
  }
  Add(ParseNode(kOpPower, {b, CasNewMinusOne()}));
}

CasNode* ParseChain::Finish() {
  if (operands_.size() == 1) return operands_[0];
  return ParseNode(opcode_, operands_);
}

CasNode* ParseSum(CasNode* a, CasNode* b) { return Flat(kOpSum, a, b); }

CasNode* ParseDifference(CasNode* a, CasNode* b) {
  if (ParseAssistant()) return ParseNode(kOpSubtract, {a, b});
  return Flat(kOpSum, a, Negated(b));
}

CasNode* ParseProduct(CasNode* a, CasNode* b) { return Flat(kOpProduct, a, b); }

CasNode* ParseQuotient(CasNode* a, CasNode* b) {
  if (IsInteger(a) && IsInteger(b)) return Fraction(a, b);
  if (IsInteger(b) && a->opcode == kOpProduct && a->count > 0 && IsInteger(a->u.links.first) &&
      !KeepsWrittenQuotient(ParseOperands(a))) {
    CasNode* fraction = Fraction(a->u.links.first, b);
    a->u.links.first = fraction;
    CasUpdateConstFlag(a);
    return a;
  }
  if (ParseAssistant()) return ParseNode(kOpDivide, {a, b});
  return Flat(kOpProduct, a, ParseNode(kOpPower, {b, CasNewMinusOne()}));
}

CasNode* ParseNegation(CasNode* a) {
  if (CasIsNumber(a)) return CasNumberNegate(a);
  if (ParseAssistant()) return ParseNode(kOpNegate, {a});
  return Flat(kOpProduct, CasNewMinusOne(), a);
}

CasNode* ParsePower(CasNode* a, CasNode* b) { return ParseNode(kOpPower, {a, b}); }

CasNode* ParseRelation(std::uint8_t opcode, CasNode* a, CasNode* b) {
  if (opcode == kOpEqual) {
    if (ParseIsRelation(a) || ParseIsRelation(b)) return CasNewErrorNode(kCasErrSyntax);
    return ParseNode(opcode, {a, b});
  }
  CasNode probe{};
  probe.opcode = opcode;
  const int direction = CasRelationDirection(&probe);
  if (CasIsInequalityOp(a->opcode) && CasIsInequalityOp(b->opcode)) return CasNewErrorNode(kCasErrSyntax);
  for (const CasNode* side : {a, b})
    if (CasIsInequalityOp(side->opcode) && CasRelationDirection(side) != direction) return CasNewErrorNode(kCasErrSyntax);
  return ParseNode(opcode, {a, b});
}

namespace {

// The names a with's condition gives values: x = v alone, in a list or
// joined by and (a name stored elsewhere was read in the body of
// judge(x<c and y>0) | x=v and y=1, and the with met its stored value).
void CollectGivenNames(CasNode* condition, std::vector<CasNode*>* names) {
  if (condition->opcode == kOpEqual) {
    if (ParseIsNameLeaf(condition->u.links.first)) names->push_back(condition->u.links.first);
    return;
  }
  if (condition->opcode != kOpList && condition->opcode != kOpAnd) return;
  for (CasNode* operand : ParseOperands(condition)) CollectGivenNames(operand, names);
}

}  // namespace

CasNode* ParseWith(CasNode* a, CasNode* b) {
  // diff(f, v, n) | v = p: the derivative at the point p.
  CasNode* diff = a;
  if (diff->opcode == kOpUnprotect && diff->count > 0) diff = diff->u.links.first;
  if (b->opcode == kOpEqual && diff->opcode == kOpDiff && diff->count == 3) {
    const std::vector<CasNode*> sides = ParseOperands(b);
    const std::vector<CasNode*> diffOperands = ParseOperands(diff);
    if (ParseIsNameLeaf(sides[0]) && ParseIsNameLeaf(diffOperands[1]) &&
        std::equal(sides[0]->u.name.bytes, sides[0]->u.name.bytes + 8, diffOperands[1]->u.name.bytes)) {
      std::vector<CasNode*> operands = diffOperands;
      operands.push_back(sides[1]);
      ParseSetOperands(diff, operands);
      CasFreeTree(sides[0]);
      ParseFreeShell(b);
      return a;
    }
  }
  std::vector<CasNode*> names;
  CollectGivenNames(b, &names);
  CasNode* with = ParseNode(kOpWith, {a, b});
  if (names.empty()) return with;
  CasNode* variable = names.size() == 1 ? names[0] : nullptr;
  if (variable == nullptr) {
    std::vector<CasNode*> copies;
    for (CasNode* name : names) copies.push_back(CasCopyTree(name));
    variable = ParseNode(kOpList, copies);
    CasNode* bound = CasBindVariable(with, variable);
    CasFreeTree(variable);
    return bound;
  }
  return CasBindVariable(with, variable);
}

CasNode* ParsePrimes(CasNode* a, int primes) {
  if (!ParseIsNameLeaf(a) || primes < 1 || primes > 3) return CasNewErrorNode(kCasErrSyntax);
  return ParseNode(static_cast<std::uint8_t>(kOpDerivative1 + primes - 1), {a});
}

CasNode* ParseBracketMatrix(const std::vector<CasNode*>& elements) {
  if (!elements.empty() && IsRow(elements[0])) {
    const std::uint16_t width = elements[0]->count;
    for (const CasNode* element : elements)
      if (!IsRow(element)) return CasNewErrorNode(kCasErrArgumentType);
    for (const CasNode* element : elements)
      if (element->count != width) return CasNewErrorNode(kCasErrDimension);
    return ParseNode(kOpMatrix, elements);
  }
  for (const CasNode* element : elements)
    if (ParseIsListOrMatrix(element)) return CasNewErrorNode(kCasErrArgumentType);
  return ParseNode(kOpMatrix, elements);
}

}  // namespace cas
