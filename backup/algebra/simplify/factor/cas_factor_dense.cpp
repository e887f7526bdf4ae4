#include "backup/algebra/simplify/factor/cas_factor_dense.h"

#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"

using namespace cas::poly;

namespace cas::factor {

bool IsZeroBig(const BigInt* x) { return x == nullptr || BigIsZeroValue(x); }

Dense ToDense(const CasNode* list) {
  NeedList(list);
  Dense d;
  const std::vector<CasNode*> terms = Operands(list);
  if (terms.empty()) return d;
  const int top = CasIntDegree(list);
  Need(top >= 0);
  d.assign(static_cast<std::size_t>(top) + 1, nullptr);
  for (const CasNode* term : terms) {
    const BigInt* e = IntegerExponent(term);
    Need(!BigIsNegative(e) && TermCoefficient(term)->opcode == kOpInteger);
    const int k = BigToShort(e);
    Need(k <= top && d[static_cast<std::size_t>(k)] == nullptr);
    d[static_cast<std::size_t>(k)] = BigCopy(TermCoefficient(term)->u.integer);
  }
  return d;
}

CasNode* NewEmptyList() { return NewOver(kOpList, {}); }

CasNode* FromDense(Dense& d) {
  std::vector<CasNode*> terms;
  for (std::size_t k = d.size(); k-- > 0;) {
    BigInt* c = d[k];
    d[k] = nullptr;
    if (c == nullptr) continue;
    if (BigIsZeroValue(c)) {
      BigFree(c);
      continue;
    }
    terms.push_back(NewTerm(CasNewIntegerFromShort(static_cast<std::int16_t>(k)), CasNewIntegerLeafChecked(c)));
  }
  d.clear();
  return NewOver(kOpList, terms);
}

void FreeDense(Dense& d) {
  for (BigInt* c : d)
    if (c != nullptr) BigFree(c);
  d.clear();
}

void TrimDense(Dense& d) {
  while (!d.empty() && IsZeroBig(d.back())) {
    if (d.back() != nullptr) BigFree(d.back());
    d.pop_back();
  }
}

CasNode* ConstantList(BigInt* value) {
  Dense d{value};
  return FromDense(d);
}

int DenseDegree(const Dense& d) {
  for (std::size_t k = d.size(); k-- > 0;)
    if (!IsZeroBig(d[k])) return static_cast<int>(k);
  return -1;
}

namespace {

// acc += sign * a * b, dense.
void Accumulate(Dense& acc, const Dense& a, const Dense& b, bool subtract) {
  if (a.empty() || b.empty()) return;
  if (acc.size() < a.size() + b.size() - 1) acc.resize(a.size() + b.size() - 1, nullptr);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (IsZeroBig(a[i])) continue;
    for (std::size_t j = 0; j < b.size(); ++j) {
      if (IsZeroBig(b[j])) continue;
      BigInt* product = BigMul(BigCopy(a[i]), BigCopy(b[j]));
      BigInt*& slot = acc[i + j];
      if (slot == nullptr)
        slot = subtract ? BigNegate(product) : product;
      else
        slot = subtract ? BigSub(slot, product) : BigAdd(slot, product);
    }
  }
}

}  // namespace

CasNode* MultiplyLists(const CasNode* a, const CasNode* b) {
  Dense da = ToDense(a);
  Dense db = ToDense(b);
  Dense out;
  Accumulate(out, da, db, false);
  FreeDense(da);
  FreeDense(db);
  return FromDense(out);
}

CasNode* SubtractProductOfLists(const CasNode* f, const CasNode* a, const CasNode* b) {
  Dense out = ToDense(f);
  Dense da = ToDense(a);
  Dense db = ToDense(b);
  Accumulate(out, da, db, true);
  FreeDense(da);
  FreeDense(db);
  return FromDense(out);
}

}  // namespace cas::factor
