/*
 * Computes medians, quartiles and modes of lists, with or without a second list of frequencies.
 * Medians and quartiles first sort the values, then locate the middle by index or, with
 * frequencies, by comparing exact running totals. A quartile with frequencies cuts the sorted
 * sample into a half and hands that half to CasEvalMedian as a new median command. The mode merges
 * equal values and sorts by frequency instead. A sort can fail on values it cannot order, and that
 * failure is then the result.
 */
#include "backup/algebra/functions/lists/cas_list_order_stats.h"

#include <cstdint>
#include <vector>

#include "backup/algebra/functions/lists/cas_list_sort.h"
#include "backup/algebra/functions/lists/cas_list_stats.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

using Elements = std::vector<const CasNode*>;

bool OrderStatsNonRealInRealMode(const CasNode* node) { return !CasComplexAllowed() && CasContainsNonReal(node); }

bool AllPlain(const CasNode* list) {
  for (const CasNode* element : cas::OperandsOf(list))
    if (!CasIsPlainElement(element)) return false;
  return true;
}

bool IsFilledPlainList(const CasNode* node) { return CasIsPlainList(node) && node->count > 0; }

CasNode* OrderStatsListOf(const std::vector<CasNode*>& elements) {
  if (elements.empty()) return CasNewNode(kOpList, 0);
  return CasNewNodeOver(kOpList, elements);
}

// The first operand sorted as sortA sorts it: a list, or the failure that
// is the result.
CasNode* SortedAscending(const CasNode* list) { return CasEvalSortA(CasNewUnary(kOpSortA, CasCopyTree(list))); }

// (a + b)/2: raw in Assistant mode when assistRaw is set.
CasNode* Average(const CasNode* a, const CasNode* b, bool assistRaw) {
  // The medians ask for the raw form, the quartiles of a plain list for the simplified one.
  if (assistRaw) return CasStatQuotient(CasStatSum(CasCopyTree(a), CasCopyTree(b)), CasNewTwo());
  return CasMakeQuotient(CasMakeSum(CasCopyTree(a), CasCopyTree(b)), CasNewTwo());
}

// ---- exact counts on integer nodes ----

bool IsNonNegativeInteger(const CasNode* x) { return x->opcode == kOpInteger && !BigIsNegative(x->u.integer); }
// Both operands are only borrowed; the caller owns the new tree.
CasNode* Add(const CasNode* a, const CasNode* b) { return CasMakeSum(CasCopyTree(a), CasCopyTree(b)); }
CasNode* Subtract(const CasNode* a, const CasNode* b) { return CasMakeDifference(CasCopyTree(a), CasCopyTree(b)); }
// 0 equal, 1 a greater, 2 a smaller.
int Compare(const CasNode* a, const CasNode* b) { return CasCompareValues(a, b); }
bool IsZeroCount(const CasNode* x) { return CasIsZero(x) != 0; }
// T div 2 for a non-negative integer T.
CasNode* HalfDown(const CasNode* t) {
  // Odd is read from the lowest bit of the magnitude. Zero is settled first, so no magnitude is
  // read for it. T = 7 becomes 6 and then 3, which keeps the quotient an integer.
  const bool odd = !IsZeroCount(t) && (BigMagnitude(t->u.integer)[0] & 1) != 0;
  CasNode* even = odd ? CasMakeDifference(CasCopyTree(t), CasNewOne()) : CasCopyTree(t);
  return CasMakeQuotient(even, CasNewTwo());
}

// Values sorted with their frequencies, checked: the shared start of the
// median and the quartiles with frequencies.
struct Sample {
  // The sample owns these trees. Vectors of element pointers taken from them are valid only as
  // long as the sample lives.
  CasNode* values = nullptr;
  CasNode* frequencies = nullptr;
  CasNode* failure = nullptr;  // the result when the sample could not be made

  // Frees whatever was filled in, so a caller can return from a half-made sample without cleaning
  // up.
  ~Sample() {
    CasFreeTree(values);
    CasFreeTree(frequencies);
    CasFreeTree(failure);
  }
  // Hands the failure to the caller and clears the field, otherwise the destructor would free the
  // tree being returned.
  CasNode* TakeFailure() {
    CasNode* f = failure;
    failure = nullptr;
    return f;
  }
};

bool ErrorSample(Sample* sample, CasErrorCode code) {
  // Returning false lets a check record its error and leave in a single statement.
  sample->failure = CasNewErrorNode(code);
  return false;
}

bool MakeSample(const CasNode* values, const CasNode* frequencies, Sample* sample) {
  if (!IsFilledPlainList(values) || !IsFilledPlainList(frequencies)) return ErrorSample(sample, kCasErrArgumentType);
  // The lengths are compared before the elements are looked at, so lists of unequal length give
  // the dimension error even if an element is of a wrong kind.
  if (values->count != frequencies->count) return ErrorSample(sample, kCasErrDimension);
  if (!AllPlain(values) || !AllPlain(frequencies)) return ErrorSample(sample, kCasErrArgumentType);
  // Copies, because the caller still owns the node and frees it after this call.
  sample->values = CasCopyTree(values);
  sample->frequencies = CasCopyTree(frequencies);
  // The frequencies move along with their values. When the values cannot be ordered, the sort has
  // left the result in failure.
  if (!CasListSortWithCompanion(&sample->values, &sample->frequencies, &sample->failure)) return false;
  // Looked at only after the sort, so a failure of the sort takes precedence over a bad frequency.
  for (const CasNode* f : cas::OperandsOf(sample->frequencies))
    if (!IsNonNegativeInteger(f)) return ErrorSample(sample, kCasErrDomain);
  return true;
}

// Running totals C(i) and the total T of a checked sample.
std::vector<CasNode*> RunningTotals(const CasNode* frequencies) {
  // Frequencies 2, 0, 3 give the totals 2, 2, 5. An entry of frequency zero repeats the total
  // before it, and the last total is T.
  std::vector<CasNode*> totals;
  CasNode* running = CasNewZero();
  for (const CasNode* f : cas::OperandsOf(frequencies)) {
    CasNode* next = Add(running, f);
    CasFreeTree(running);
    running = next;
    totals.push_back(CasCopyTree(running));
  }
  CasFreeTree(running);
  return totals;
}

void FreeAll(std::vector<CasNode*>& trees) {
  for (CasNode* t : trees) CasFreeTree(t);
  trees.clear();
}

// The median of a checked sample; *entry receives the median entry c (or
// -1 for Undefined).
CasNode* SampleMedian(const Sample& sample, int* entry) {
  const Elements xs = cas::OperandsOf(sample.values);
  const Elements fs = cas::OperandsOf(sample.frequencies);
  std::vector<CasNode*> totals = RunningTotals(sample.frequencies);
  *entry = -1;
  CasNode* result = nullptr;
  // Without any observation there is no middle: the result is Undefined and the entry stays -1.
  if (IsZeroCount(totals.back())) {
    result = CasNewNode(kOpUndefined, 0);
  } else {
    // C(c) >= T/2 compared as 2·C(c) >= T.
    for (std::size_t c = 0; c < xs.size() && result == nullptr; ++c) {
      // Doubling the total avoids a fraction when T is odd. Values {1, 4, 9} with frequencies {2,
      // 0, 2} have T = 4, and twice the first total is already 4.
      CasNode* twice = Add(totals[c], totals[c]);
      const int order = Compare(twice, totals.back());
      CasFreeTree(twice);
      // More than half of the observations lie at or before entry c, so the middle one, or both
      // middle ones, have this value.
      if (order == 1) {
        *entry = static_cast<int>(c);
        result = CasCopyTree(xs[c]);
      } else if (order == 0) {
        *entry = static_cast<int>(c);
        // Exactly half lie up to entry c, so the upper middle observation is in the next entry of
        // nonzero frequency. There is one, since the other half must still follow. In the example
        // above, 4 is passed over and the median is (1 + 9)/2 = 5.
        std::size_t d = c + 1;
        while (d < xs.size() && IsZeroCount(fs[d])) ++d;
        result = Average(xs[c], xs[d], true);
      }
    }
  }
  FreeAll(totals);
  // For a positive T the last entry gives 2T > T, so a missing result means that the counts could
  // not be compared.
  if (result == nullptr) CasRaiseError(kCasErrInternal);
  return result;
}

bool CountIs(CasNode* node, std::uint16_t fewest, std::uint16_t most) {
  return node->count >= fewest && node->count <= most;
}

void Check(const CasNode* node, std::uint8_t opcode) {
  if (node == nullptr || node->opcode != opcode) CasRaiseError(kCasErrInternal);
}

CasNode* MedianOfOne(CasNode* node) {
  const CasNode* list = node->u.links.first;
  if (!IsFilledPlainList(list)) return CasReplaceByError(node, kCasErrArgumentType);
  CasNode* sorted = SortedAscending(list);
  CasFreeTree(node);
  // Anything but a list is the sort's failure and is returned as the answer.
  if (sorted->opcode != kOpList) return sorted;
  const Elements xs = cas::OperandsOf(sorted);
  const std::size_t n = xs.size();
  // Five sorted values give index 2; four give the mean of indexes 1 and 2.
  CasNode* result = n % 2 == 1 ? CasCopyTree(xs[n / 2]) : Average(xs[n / 2 - 1], xs[n / 2], true);
  CasFreeTree(sorted);
  return result;
}

enum class Quartile { First, Third };

CasNode* QuartileOfOne(CasNode* node, Quartile which) {
  const CasNode* list = node->u.links.first;
  if (!IsFilledPlainList(list)) return CasReplaceByError(node, kCasErrArgumentType);
  CasNode* sorted = SortedAscending(list);
  CasFreeTree(node);
  if (sorted->opcode != kOpList) return sorted;
  const Elements xs = cas::OperandsOf(sorted);
  const std::size_t n = xs.size();
  CasNode* result = nullptr;
  // One value is both of its quartiles; its halves would be empty.
  if (n == 1) {
    result = CasCopyTree(xs[0]);
  } else {
    // h is the size of a half and m/2 the start of the upper one; with odd n the middle value
    // belongs to neither. For n = 7, h is 3 and the halves start at 0 and 4, so the quartiles are
    // indexes 1 and 5. For n = 4, h is 2 and each quartile is the mean of a pair: indexes 0 and 1,
    // or 2 and 3.
    const std::size_t h = n / 2;
    const std::size_t m = n % 2 == 1 ? n + 1 : n;
    const std::size_t offset = which == Quartile::First ? 0 : m / 2;
    result = h % 2 == 1 ? CasCopyTree(xs[offset + h / 2]) : Average(xs[offset + h / 2 - 1], xs[offset + h / 2], false);
  }
  CasFreeTree(sorted);
  return result;
}

// The entries of a sample with new frequencies, those of frequency zero
// left out.
struct Half {
  // The vectors own their trees until MedianOfHalf builds the two lists from them; nothing else
  // frees them.
  std::vector<CasNode*> values, frequencies;
};

CasNode* MedianOfHalf(Half& half) {
  if (half.values.empty()) return CasNewErrorNode(kCasErrArgumentType);
  // Going through the median command applies the same rule for averaging two middle values to the
  // half as to a whole sample.
  return CasEvalMedian(CasNewBinary(kOpMedian, OrderStatsListOf(half.values), OrderStatsListOf(half.frequencies)));
}

void Keep(Half& half, const CasNode* value, CasNode* frequency) {
  // The frequency is taken over, so it is freed here when the entry is dropped. The value is only
  // borrowed.
  if (IsZeroCount(frequency)) {
    CasFreeTree(frequency);
    return;
  }
  half.values.push_back(CasCopyTree(value));
  half.frequencies.push_back(frequency);
}

CasNode* QuartileWithFrequencies(CasNode* node, Quartile which) {
  const CasNode* values = node->u.links.first;
  const CasNode* frequencies = CasSecondOperand(node);
  Sample sample;
  if (!MakeSample(values, frequencies, &sample)) {
    CasFreeTree(node);
    // The failure must be taken out before the sample goes out of scope.
    return sample.TakeFailure();
  }
  CasFreeTree(node);
  const Elements xs = cas::OperandsOf(sample.values);
  const Elements fs = cas::OperandsOf(sample.frequencies);
  std::vector<CasNode*> totals = RunningTotals(sample.frequencies);
  // Borrowed from totals, so the totals may be freed only after the last use of this pointer.
  const CasNode* total = totals.back();
  // A total frequency of one is one observation, whatever the entries of
  // frequency zero beside it: the quartiles are that value, as they are for
  // the same sample written without those entries ({2} or {2},{1}). Its
  // halves hold no observation, and refusing it for that would answer one
  // sample two ways.
  if (CasIsOne(total)) {
    CasNode* result = nullptr;
    for (std::size_t k = 0; k < xs.size() && result == nullptr; ++k) {
      // Frequencies are non-negative integers, so with a total of one exactly one entry gets past
      // this test.
      if (IsZeroCount(fs[k])) continue;
      CasNode* single = CasNewUnary(kOpList, CasCopyTree(xs[k]));
      // Sorting one value moves nothing, but it lets the sort refuse a value that it would refuse
      // in a longer list.
      result = SortedAscending(single);
      CasFreeTree(single);
    }
    FreeAll(totals);
    // A result that is no list is such a refusal and is returned as it is.
    if (result->opcode == kOpList) result = CasUnwrap(result);
    return result;
  }
  int c = -1;
  CasNode* median = SampleMedian(sample, &c);
  // The total is zero, and Undefined is the quartile as well as the median.
  if (c < 0) {
    FreeAll(totals);
    return median;
  }
  CasFreeTree(median);
  // Each half holds T div 2 observations; with an odd T the middle one is in neither.
  CasNode* h = HalfDown(total);
  Half half;
  if (which == Quartile::First) {
    // Entries before c belong wholly to the lower half, and entry c gives only what is missing up
    // to h. Frequencies {1, 3, 1} have T = 5, h = 2 and c = 1: one observation of the first value
    // and 2 - 1 = 1 of the second.
    for (int k = 0; k < c; ++k) Keep(half, xs[k], CasCopyTree(fs[k]));
    // At c = 0 no entry precedes, and the index c - 1 would lie outside the totals.
    CasNode* before = c == 0 ? CasNewZero() : CasCopyTree(totals[c - 1]);
    Keep(half, xs[c], Subtract(h, before));
    CasFreeTree(before);
  } else {
    // The upper half starts at the entry holding observation T - H + 1.
    CasNode* lowerCount = Subtract(total, h);
    CasNode* firstObservation = CasMakeSum(CasCopyTree(lowerCount), CasNewOne());
    std::size_t e = 0;
    while (e + 1 < xs.size() && Compare(totals[e], firstObservation) == 2) ++e;
    // Only the part of this entry above the lower count belongs to the upper half. With {1, 3, 1}
    // the lower count is 3 and the first observation is number 4; the totals 1, 4, 5 put it in
    // entry 1, which gives 4 - 3 = 1, and the last entry follows whole.
    Keep(half, xs[e], Subtract(totals[e], lowerCount));
    for (std::size_t k = e + 1; k < xs.size(); ++k) Keep(half, xs[k], CasCopyTree(fs[k]));
    CasFreeTree(lowerCount);
    CasFreeTree(firstObservation);
  }
  CasFreeTree(h);
  FreeAll(totals);
  return MedianOfHalf(half);
}

CasNode* QuartileOfSingleEntry(CasNode* node) {
  // Valid only after the caller has made sure that both lists hold exactly one plain element.
  const CasNode* value = node->u.links.first->u.links.first;
  const CasNode* frequency = CasSecondOperand(node)->u.links.first;
  if (!IsNonNegativeInteger(frequency)) return CasReplaceByError(node, kCasErrDomain);
  if (IsZeroCount(frequency)) {
    // The approximation serves only to learn what kind of value this is. With frequency zero a
    // number gives Undefined, while a value that stays symbolic is a domain error.
    CasNode* approximated = CasApproximate(CasCopyTree(value));
    const std::uint8_t op = approximated->opcode;
    CasFreeTree(approximated);
    const bool numeric = op == kOpReal || op == kOpInteger || op == kOpInfinity || op == kOpUndefined || op == kOpError;
    if (!numeric) return CasReplaceByError(node, kCasErrDomain);
    CasFreeTree(node);
    return CasNewNode(kOpUndefined, 0);
  }
  // With a positive frequency all observations are equal, so its size does not matter.
  CasNode* sorted = SortedAscending(node->u.links.first);
  CasFreeTree(node);
  if (sorted->opcode != kOpList) return sorted;
  return CasUnwrap(sorted);
}

CasNode* Quartile(CasNode* node, std::uint8_t opcode, Quartile which) {
  Check(node, opcode);
  if (!CountIs(node, 1, 2)) return CasReplaceByError(node, kCasErrArgumentCount);
  if (OrderStatsNonRealInRealMode(node)) return CasReplaceByError(node, kCasErrNonReal);
  if (node->count == 1) return QuartileOfOne(node, which);
  const CasNode* values = node->u.links.first;
  const CasNode* frequencies = CasSecondOperand(node);
  // A single entry is handled apart because its frequency of zero needs a look at the value, which
  // the general path does not take.
  if (values->opcode == kOpList && values->count == 1 && frequencies->opcode == kOpList && frequencies->count == 1 &&
      IsFilledPlainList(values) && IsFilledPlainList(frequencies) && AllPlain(values) && AllPlain(frequencies))
    return QuartileOfSingleEntry(node);
  return QuartileWithFrequencies(node, which);
}

}  // namespace

CasNode* CasEvalMedian(CasNode* node) {
  Check(node, kOpMedian);
  if (!CountIs(node, 1, 2)) return CasReplaceByError(node, kCasErrArgumentCount);
  if (OrderStatsNonRealInRealMode(node)) return CasReplaceByError(node, kCasErrNonReal);
  if (node->count == 1) return MedianOfOne(node);
  Sample sample;
  const bool made = MakeSample(node->u.links.first, CasSecondOperand(node), &sample);
  // The sample works on copies, so the node can go whether or not the sample was made.
  CasFreeTree(node);
  if (!made) return sample.TakeFailure();
  int c = -1;
  return SampleMedian(sample, &c);
}

namespace {

// Entries with equal values merged, in the order of first occurrence, the
// frequency of a later one added to the earlier one's.
void MergeEqualValues(std::vector<CasNode*>& values, std::vector<CasNode*>& frequencies) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    // j does not advance after a merge, since erasing moves the next entry into its place. Values
    // {3, 5, 3} with frequencies of 1 become {3, 5} with 2 and 1.
    for (std::size_t j = i + 1; j < values.size();) {
      // The number of pairs grows with the square of the length, so the break is polled for each
      // pair.
      CasPollBreak();
      // Equality is judged by whether the simplified difference is zero, not by whether two values
      // are written alike.
      CasNode* difference = Subtract(values[i], values[j]);
      const bool equal = CasIsZero(difference) != 0;
      CasFreeTree(difference);
      if (!equal) {
        ++j;
        continue;
      }
      // The sum takes over both frequencies, so the later one is erased from the vector without
      // being freed.
      frequencies[i] = CasMakeSum(frequencies[i], frequencies[j]);
      CasFreeTree(values[j]);
      values.erase(values.begin() + static_cast<std::ptrdiff_t>(j));
      frequencies.erase(frequencies.begin() + static_cast<std::ptrdiff_t>(j));
    }
  }
}

CasErrorCode ModeOperandsError(const CasNode* node) {
  const CasNode* values = node->u.links.first;
  if (node->count == 1) return IsFilledPlainList(values) && AllPlain(values) ? kCasOk : kCasErrArgumentType;
  const CasNode* frequencies = CasSecondOperand(node);
  if (!IsFilledPlainList(values) || !IsFilledPlainList(frequencies)) return kCasErrArgumentType;
  if (values->count != frequencies->count) return kCasErrDimension;
  if (!AllPlain(values) || !AllPlain(frequencies)) return kCasErrArgumentType;
  // Unlike the median, the mode does not ask for whole numbers: only infinities and errors are
  // refused here, and other frequencies are left to the sort.
  for (const CasNode* f : cas::OperandsOf(frequencies))
    if (f->opcode == kOpInfinity || f->opcode == kOpError) return kCasErrDomain;
  return kCasOk;
}

}  // namespace

CasNode* CasEvalMode(CasNode* node) {
  Check(node, kOpMode);
  if (!CountIs(node, 1, 2)) return CasReplaceByError(node, kCasErrArgumentCount);
  if (OrderStatsNonRealInRealMode(node)) return CasReplaceByError(node, kCasErrNonReal);
  if (const CasErrorCode error = ModeOperandsError(node); error != kCasOk) return CasReplaceByError(node, error);
  std::vector<CasNode*> values, frequencies;
  for (const CasNode* v : cas::OperandsOf(node->u.links.first)) values.push_back(CasCopyTree(v));
  if (node->count == 2) {
    for (const CasNode* f : cas::OperandsOf(CasSecondOperand(node))) frequencies.push_back(CasCopyTree(f));
  } else {
    // Without frequencies each entry counts once, and the merge turns repeated values into counts.
    for (std::size_t k = 0; k < values.size(); ++k) frequencies.push_back(CasNewOne());
  }
  CasFreeTree(node);
  // Must come before the sort: unmerged, the two 3s of {3, 5, 3} would each count 1 and tie with
  // 5.
  MergeEqualValues(values, frequencies);
  // The roles are exchanged here: the frequencies are the sort keys and the values move with them,
  // so the most frequent values end up last.
  CasNode* keys = OrderStatsListOf(frequencies);
  CasNode* companion = OrderStatsListOf(values);
  CasNode* failure = nullptr;
  if (!CasListSortWithCompanion(&keys, &companion, &failure)) return failure;
  const Elements fs = cas::OperandsOf(keys);
  const Elements xs = cas::OperandsOf(companion);
  // Walks back from the end as long as the frequency equals the highest. {3, 5, 3, 5, 7} merges to
  // the counts 2, 2, 1, which sort to 1, 2, 2; the walk stops at index 1, and both 3 and 5 are
  // modes.
  std::size_t first = xs.size() - 1;
  while (first > 0) {
    CasNode* difference = Subtract(fs[first - 1], fs.back());
    const bool equal = CasIsZero(difference) != 0;
    CasFreeTree(difference);
    if (!equal) break;
    --first;
  }
  std::vector<CasNode*> taken;
  for (std::size_t k = first; k < xs.size(); ++k) taken.push_back(CasCopyTree(xs[k]));
  CasFreeTree(keys);
  CasFreeTree(companion);
  // A single mode is returned as a bare value, several as a list.
  if (taken.size() == 1) return taken.front();
  return OrderStatsListOf(taken);
}

CasNode* CasEvalQ1(CasNode* node) { return Quartile(node, kOpQuartile1, Quartile::First); }
CasNode* CasEvalQ3(CasNode* node) { return Quartile(node, kOpQuartile3, Quartile::Third); }
