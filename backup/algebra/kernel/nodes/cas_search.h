#pragma once
// Searches in trees for opcodes and subtrees. Nothing is modified except
// by CasCollectNameAtoms, which takes over what it is given. Equality is
// CasTreesEqual. A list argument that is a leaf raises 156.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// The tree or a descendant has the opcode; pi and e can match but are not
// entered.
int CasTreeHasOpcode(const CasNode* tree, std::uint8_t opcode);
int CasTreeHasOpcodePair(const CasNode* tree, std::uint8_t a, std::uint8_t b);
int CasTreeHasOpcodeTriple(const CasNode* tree, std::uint8_t a, std::uint8_t b, std::uint8_t c);
// The tree or a subtree equals the needle.
int CasTreeContains(const CasNode* needle, const CasNode* tree);
int CasTreeContains2(const CasNode* needle, const CasNode* tree);
// The same, looking only through sums, products and powers.
int CasTermsContain(const CasNode* needle, const CasNode* tree);
// The opcode, looking only through sums, products and the bases of powers.
int CasFactorsHaveOpcode(const CasNode* tree, std::uint8_t opcode);
// A direct operand equals the needle.
int CasHasOperandEqual(const CasNode* needle, const CasNode* node);
// One level: some operand has the opcode / all do (1 for a leaf, null or an
// operand-less node).
int CasHasOperandOpcode(const CasNode* node, std::uint8_t opcode);
int CasAllOperandsHaveOpcode(const CasNode* node, std::uint8_t opcode);
// The tree equals or contains some element of the list (an empty list: 0)
// / every element occurs in the tree.
int CasTreeContainsAnyOf(const CasNode* list, const CasNode* tree);
int CasTreeContainsAllOf(const CasNode* list, const CasNode* tree);
// Rational in the variables (a name or a list of names): sums and products
// of rational operands, powers with an integer exponent and a rational
// base, and anything equal to a variable or free of them.
int CasIsRationalIn(const CasNode* tree, const CasNode* variables);
// Copies of the atoms of the tree (CasCollectVariables) that contain a
// name, as a list node; the tree is only read.
CasNode* CasCollectNameAtoms(const CasNode* tree);
