#pragma once
// Complex values from a real and an imaginary part: a complex number node
// (opcode 6) when both parts are numbers, else a complex-form node (118)
// that stands for re + i*im; turning such forms into sums; and the complex
// logarithm of a number.
//
// Operations take over their operands; errors raise through the error
// frames (156 for misuse).

#include "backup/algebra/kernel/nodes/cas_node.h"

// A zero imaginary part gives re (im freed); two numbers give a complex
// node; otherwise a complex-form node. A real leaf beside an exact number
// makes that number a real leaf too.
CasNode* CasMakeComplexForm(CasNode* re, CasNode* im);
// Every complex-form node in the tree becomes the sum re + i*im, built with
// the simplifier's constructors.
CasNode* CasComplexFormToSum(CasNode* tree);
// ln|z| + i arg z of a number z as decimal parts (a complex node, or a real
// when arg z is 0); an error of the decimal logarithm gives an error node.
CasNode* CasComplexLn(CasNode* z);
