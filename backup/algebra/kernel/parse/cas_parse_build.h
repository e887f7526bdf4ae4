#pragma once
// Internal to the parser: the node-building actions of its reductions and
// small operand helpers shared by the argument checks and the passes. All
// take over the trees they are given.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// Operands in order (none for a leaf).
std::vector<CasNode*> ParseOperands(const CasNode* node);
// A raw inner node with these operands and its constant flag recomputed.
CasNode* ParseNode(std::uint8_t opcode, const std::vector<CasNode*>& operands);
// Frees node and its operand cells, not the operands.
void ParseFreeShell(CasNode* node);
// Replaces the operands of node (same node record).
void ParseSetOperands(CasNode* node, const std::vector<CasNode*>& operands);

bool ParseAssistant();  // the Assistant variant is being parsed
bool ParseIsNameLeaf(const CasNode* node);
bool ParseIsRelation(const CasNode* node);  // =, <, >, <=, >=, !=
bool ParseIsListOrMatrix(const CasNode* node);

CasNode* ParseSum(CasNode* a, CasNode* b);
CasNode* ParseDifference(CasNode* a, CasNode* b);
CasNode* ParseProduct(CasNode* a, CasNode* b);
CasNode* ParseQuotient(CasNode* a, CasNode* b);
CasNode* ParseNegation(CasNode* a);
CasNode* ParsePower(CasNode* a, CasNode* b);
CasNode* ParseRelation(std::uint8_t opcode, CasNode* a, CasNode* b);
CasNode* ParseWith(CasNode* a, CasNode* b);
// A left-associative chain of + and - (opcode sum) or * and / (opcode
// product) in the Algebra variant, gathered into one flat node as it is
// read, so that a long chain costs time linear in its length. Gives the
// same tree as folding ParseSum/ParseDifference or ParseProduct/
// ParseQuotient over the chain.
class ParseChain {
 public:
  ParseChain(std::uint8_t opcode, CasNode* first);
  void Add(CasNode* b);       // + or *
  void Subtract(CasNode* b);  // sum chains
  void Divide(CasNode* b);    // product chains
  CasNode* Finish();

 private:
  std::uint8_t opcode_;
  std::vector<CasNode*> operands_;
};

// One to three primes on a; error node 2 unless a is a name leaf.
CasNode* ParsePrimes(CasNode* a, int primes);
// '[' elements ']': a row, a matrix of rows, or error node 9 or 43.
CasNode* ParseBracketMatrix(const std::vector<CasNode*>& elements);

}  // namespace cas
