#pragma once
// Internal to the polynomial files: the subresultant remainder sequence of
// two coefficient lists whose coefficients are small integer polynomials in
// one further name (or integers), on machine words. Every value of the
// sequence is fixed by its inputs (pseudo-remainders and exact quotients),
// so the words reach the very polynomials the tree steps reach; the last
// one is built back as the tree steps leave it.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::poly {

enum class WordSequenceEnd {
  Refused,   // another shape, a value past the word range, an inexact step
  AtB,        // b divides a: the sequence ends at b itself
  Constant,   // *last holds the last remainder, a list 1 or of one term
  Primitive,  // *last holds the last remainder's primitive part, as
              // CasPrimitivePart leaves it (its content taken as the
              // engine's gcd of the coefficients takes it)
};

// a and b are read only (deg a >= deg b >= 2, both primitive, as
// CasSubresultantGcd holds them before its loop).
WordSequenceEnd SubresultantSequenceOnWords(const CasNode* a, const CasNode* b, CasNode** last);

// The whole of CasSubresultantGcd for a and b (read only; deg a >= deg b
// >= 2, neither of one term, before their primitive parts are taken) when
// their primitive parts are not both integer lists: the contents, their
// gcd and the sequence on words, the answer list built as the tree steps
// build it; null otherwise.
CasNode* SubresultantGcdOnWords(const CasNode* a, const CasNode* b);

// For tests: false refuses every pair, so that the sequence runs on trees.
void SetSubresultantOnWords(bool on);

}  // namespace cas::poly
