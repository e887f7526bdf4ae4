/*
 * Sorts a stored list in place and rearranges companion lists by the same permutation. SortLists
 * reads the items into ListImage copies, reduces the key's elements to SortValue records through
 * ValueOf, and has SortIndex order their positions by way of CompareValues, so no element bytes
 * move during the sort. Apply then rebuilds each item from its original bytes in the new order.
 * The checks for length, duplicates, write protection and unusable elements come before the first
 * write, because a later refusal would leave the lists out of step.
 */
#include "backup/apps/statistics/calc/descriptive/stat_sort.h"

#include <cstring>
#include <string>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/text/calc_text.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace statcalc {

// Flag bit 0 makes a list read-only in whatever folder it is; a failed flag lookup counts as not
// set. In the folder "system" the rule is reversed: a name is read-only unless it is one of the
// six two-byte names from E4 5D to E4 62.
int StatIsListReadOnly(const char* folder, const char* name) {
  uint8_t flags = 0;
  if (McsGetItemFlags(folder, name, &flags) == 0 && (flags & 1) != 0) return 1;
  if (std::strcmp(folder, "system") != 0) return 0;
  // The bytes are compared unsigned because 0xE4 would be negative where char is signed. The tests
  // run left to right, so a shorter name is not read past its terminator.
  const auto* n = reinterpret_cast<const unsigned char*>(name);
  const bool systemList = n[0] == 0xE4 && n[1] >= 0x5D && n[1] <= 0x62 && n[2] == 0;
  return systemList ? 0 : 1;
}

namespace {

// One element as it compares: a number (modulus for complex values), a
// string, or a failure code.
struct SortValue {
  // A value starts as failed with code 16, so ValueOf can simply return it for an element that
  // cannot be ordered.
  enum Kind { kNumber, kUndefined, kString, kFailed } kind = kFailed;
  Real number;   // the real value, or the modulus of a complex one
  bool complex = false;
  std::string text;
  uint16_t failure = 16;
};

// A list item's bytes split into elements (kind code, data), bounded by
// the item's size.
struct ListImage {
  // The item's type is kept so that Apply can write the list back under the same one.
  uint8_t type = 0;
  std::vector<int> kinds;
  std::vector<std::vector<uint8_t>> data;
};

// Copies an item into separate elements. The layout is a 16-bit count within a 4-byte header, one
// 32-bit word per element with the kind in the top byte and the data offset in the low 24 bits,
// then the data. Three 12-byte reals take 4 + 12 + 36 = 52 bytes.
uint16_t ReadImage(const StatListRef& list, ListImage& image) {
  uint8_t* bytes = nullptr;
  uint32_t size = 0;
  uint8_t kinds = 0;
  const int status = McsListKinds(list.folder, list.name, &kinds);
  if (status == 48 || status == 64) return 65;
  if (status == 98) return 43;
  if (status != 0) return 4;
  if (McsFindItem(list.folder, list.name, &image.type, nullptr, &bytes, &size) != 0 || size < 4) return 4;
  const uint32_t count = memstore::LoadLe16(bytes);
  // The word table must fit before it is read, and the subtraction for dataBytes below relies on
  // this to stay non-negative.
  if (4ull + 4ull * count > size) return 4;
  const uint8_t* words = bytes + 4;
  const uint8_t* base = words + 4ull * count;
  const uint32_t dataBytes = size - 4 - 4 * count;
  image.kinds.clear();
  image.data.clear();
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t word = memstore::LoadLe32(words + 4 * i);
    const uint32_t offset = word & 0xFFFFFF;
    // No length is stored: an element ends where the next one starts, and the last ends with the
    // data. Offsets 0, 12, 24 with 36 data bytes give three elements of 12 bytes.
    const uint32_t end = i + 1 < count ? memstore::LoadLe32(words + 4 * (i + 1)) & 0xFFFFFF : dataBytes;
    // Offsets that run backwards or past the data are refused, so the copy below stays within the
    // item.
    if (offset > end || end > dataBytes) return 4;
    image.kinds.push_back(McsElementKindCode(static_cast<uint8_t>(word >> 24)));
    image.data.emplace_back(base + offset, base + end);
  }
  return 0;
}

// The text (without quotes) of a stored expression that is a string.
bool StoredStringText(const std::vector<uint8_t>& data, std::string& text) {
  // The stored size must not exceed the bytes held, since the text routine receives a bare pointer
  // and no length.
  if (data.size() < 2 || CasReadStoredExprSize(data.data()) > data.size()) return false;
  char* block = CasStoredStringText(data.data(), 1);
  if (block == nullptr) return false;
  text.assign(block);
  // The text has been copied, so the block can go back to the pool.
  CasFree(block);
  return true;
}

// Reduces one element to its sort key. Kind 1 is a 12-byte real, kind 2 two such reals for a
// complex number, kind 5 a plain string and kind 18 a stored expression, which is tried as a
// number first and then as a string. Any other kind keeps failure 16.
SortValue ValueOf(int kind, const std::vector<uint8_t>& data) {
  SortValue v;
  if (kind == 1 || kind == 2) {
    if (data.size() < (kind == 1 ? 12u : 24u)) {
      v.failure = 4;
      return v;
    }
    Real re, im;
    std::memcpy(re.v.bytes, data.data(), 12);
    if (kind == 2) std::memcpy(im.v.bytes, data.data() + 12, 12);
    if (re.Kind() == BcdKind::Undefined || im.Kind() == BcdKind::Undefined) {
      v.kind = SortValue::kUndefined;
      return v;
    }
    if (!re.IsFinite() && !re.IsInfinite()) return v;
    if (kind == 2 && !im.IsFinite() && !im.IsInfinite()) return v;
    if (kind == 2) {
      BcdComplex z{re.v, im.v};
      BcdComplexAbs(z);
      re = Real(z.re);
      v.complex = true;
    }
    v.kind = SortValue::kNumber;
    v.number = re;
    return v;
  }
  if (kind == 5) {
    v.kind = SortValue::kString;
    // The length is bounded by the data size, so a string without a terminator does not read on
    // into other memory.
    v.text.assign(reinterpret_cast<const char*>(data.data()), strnlen(reinterpret_cast<const char*>(data.data()), data.size()));
    return v;
  }
  if (kind == 18) {
    // The conversion takes a non-const pointer, so it works on a copy; Apply later needs the
    // element's bytes unchanged.
    std::vector<uint8_t> copy = data;
    uint8_t* slot = copy.data();
    BcdComplex z{};
    const CasErrorCode e = CasConvertStoredNumber(&slot, &z, 0);
    if (e == 15) {
      v.failure = 15;
      return v;
    }
    if (e != 0) {
      // The program language and the list editor store a string element
      // as a stored expression; one that has no number compares by its
      // text.
      if (StoredStringText(data, v.text)) v.kind = SortValue::kString;
      return v;
    }
    Real re(z.re), im(z.im);
    // A zero imaginary part keeps the value real and its sign intact; taking the modulus would
    // sort -3 as 3.
    if (!IsZero(im)) {
      BcdComplexAbs(z);
      re = Real(z.re);
      v.complex = true;
    }
    if (re.Kind() == BcdKind::Undefined) {
      v.kind = SortValue::kUndefined;
      return v;
    }
    if (!re.IsFinite() && !re.IsInfinite()) return v;
    v.kind = SortValue::kNumber;
    v.number = re;
    return v;
  }
  return v;
}

// The comparison class of a and b: BcdLess, BcdEqual, BcdGreater, or
// BcdRelationError with the failure in *error.
BcdRelation CompareValues(const SortValue& a, const SortValue& b, uint16_t* error) {
  // Polling here makes the sort interruptible, as SortIndex does all its ordering through this
  // function.
  if (const uint16_t brk = StatPollBreak()) {
    *error = brk;
    return BcdRelationError;
  }
  if (a.kind == SortValue::kFailed || b.kind == SortValue::kFailed) {
    *error = a.kind == SortValue::kFailed ? a.failure : b.failure;
    return BcdRelationError;
  }
  // An undefined value counts as a number here, so it still comes before strings in ascending
  // order.
  const bool aNumber = a.kind != SortValue::kString;
  const bool bNumber = b.kind != SortValue::kString;
  if (aNumber && !bNumber) return BcdLess;
  if (!aNumber && bNumber) return BcdGreater;
  if (!aNumber) {
    const int c = TxtCompare(a.text.c_str(), b.text.c_str());
    return c < 0 ? BcdLess : (c == 0 ? BcdEqual : BcdGreater);
  }
  // Undefined sorts after every number, and after another undefined.
  if (a.kind == SortValue::kUndefined) return BcdGreater;
  if (b.kind == SortValue::kUndefined) return BcdLess;
  // A complex value on either side: both compare by modulus.
  if (a.complex || b.complex) return Compare(Abs(a.number), Abs(b.number));
  return Compare(a.number, b.number);
}

// The permutation of the quicksort: ascending (descending reverses every
// comparison). Its stack holds at most 2n + 2 entries.
uint16_t SortIndex(const std::vector<SortValue>& values, bool descending, std::vector<uint32_t>& ind) {
  const long n = static_cast<long>(values.size());
  // Positions are 1-based while sorting and slot 0 is a spare, but the stored entries are 0-based
  // indices into values.
  ind.assign(static_cast<size_t>(n) + 1, 0);
  for (long p = 1; p <= n; ++p) ind[static_cast<size_t>(p)] = static_cast<uint32_t>(p - 1);
  std::vector<long> stack(2 * static_cast<size_t>(n) + 3, 0);
  uint16_t error = 0;
  auto cls = [&](uint32_t x, uint32_t y) { return CompareValues(values[x], values[y], &error); };
  // x before y: less (ascending) or greater (descending); after: the reverse.
  auto before = [&](uint32_t x, uint32_t y, bool& failed) {
    const BcdRelation r = cls(x, y);
    if (r == BcdRelationError) failed = true;
    return descending ? r == BcdGreater : r == BcdLess;
  };
  auto after = [&](uint32_t x, uint32_t y, bool& failed) {
    const BcdRelation r = cls(x, y);
    if (r == BcdRelationError) failed = true;
    return descending ? r == BcdLess : r == BcdGreater;
  };
  long l = 1, ir = n, jstack = 0;
  bool failed = false;
  for (;;) {
    // Ranges of up to seven entries are finished by insertion: l = 1 with ir = 7 is handled here,
    // ir = 8 is partitioned first.
    if (ir - l < 7) {
      for (long j = l + 1; j <= ir; ++j) {
        const uint32_t t = ind[static_cast<size_t>(j)];
        long i = j - 1;
        while (i >= 1) {
          const BcdRelation r = cls(ind[static_cast<size_t>(i)], t);
          if (r == BcdRelationError) return error;
          // Stopping at an equal entry keeps equal elements in their present order during
          // insertion.
          if (descending ? (r == BcdGreater || r == BcdEqual) : (r == BcdLess || r == BcdEqual)) break;
          ind[static_cast<size_t>(i + 1)] = ind[static_cast<size_t>(i)];
          --i;
        }
        ind[static_cast<size_t>(i + 1)] = t;
      }
      // An empty stack means no range is left; otherwise the pair on top gives the next one, its
      // end above its start.
      if (jstack == 0) break;
      ir = stack[static_cast<size_t>(jstack)];
      l = stack[static_cast<size_t>(jstack - 1)];
      jstack -= 2;
      continue;
    }
    // The middle entry moves to l + 1, and three compare-and-swap steps then put the median of the
    // three candidates at l as the pivot. This avoids lopsided splits on data that is already
    // sorted.
    const long k = (l + ir) / 2;
    std::swap(ind[static_cast<size_t>(k)], ind[static_cast<size_t>(l + 1)]);
    auto& I = ind;
    if (after(I[static_cast<size_t>(l + 1)], I[static_cast<size_t>(ir)], failed)) std::swap(I[l + 1], I[ir]);
    if (after(I[static_cast<size_t>(l)], I[static_cast<size_t>(ir)], failed)) std::swap(I[l], I[ir]);
    if (after(I[static_cast<size_t>(l + 1)], I[static_cast<size_t>(l)], failed)) std::swap(I[l + 1], I[l]);
    if (failed) return error;
    long i = l + 1, j = ir;
    const uint32_t pivot = I[static_cast<size_t>(l)];
    for (;;) {
      do {
        ++i;
      } while (before(I[static_cast<size_t>(i)], pivot, failed) && !failed);
      if (failed) return error;
      do {
        --j;
      } while (after(I[static_cast<size_t>(j)], pivot, failed) && !failed);
      if (failed) return error;
      if (j < i) break;
      std::swap(I[static_cast<size_t>(i)], I[static_cast<size_t>(j)]);
    }
    // The scans have crossed, so j is the pivot's final place. The ranges l to j - 1 and i to ir
    // remain to be sorted.
    I[static_cast<size_t>(l)] = I[static_cast<size_t>(j)];
    I[static_cast<size_t>(j)] = pivot;
    jstack += 2;
    if (jstack > 2 * n) return 9;
    // The larger range is stacked and the smaller one handled next, which keeps few ranges
    // pending. With l = 1, j = 4, i = 5, ir = 12 the right side has 8 entries against 3, so 5 to
    // 12 waits and 1 to 3 goes on.
    if (ir - i + 1 >= j - l) {
      stack[static_cast<size_t>(jstack)] = ir;
      stack[static_cast<size_t>(jstack - 1)] = i;
      ir = j - 1;
    } else {
      stack[static_cast<size_t>(jstack)] = j - 1;
      stack[static_cast<size_t>(jstack - 1)] = l;
      l = i;
    }
  }
  // Dropping the spare slot makes ind[i] the old position of the element that belongs at new
  // position i, as Apply expects.
  ind.erase(ind.begin());
  return 0;
}

// Rewrites a list whole in the permuted order.
uint16_t Apply(const StatListRef& list, const ListImage& image, const std::vector<uint32_t>& ind) {
  const uint32_t n = static_cast<uint32_t>(image.kinds.size());
  std::vector<uint8_t> bytes(4 + 4 * n, 0);
  memstore::StoreLe16(bytes.data(), static_cast<uint16_t>(n));
  uint32_t offset = 0;
  std::vector<uint8_t> data;
  // Offsets are recomputed because elements may differ in size: lengths 12 and 24 with ind = 1, 0
  // give offsets 0 and 24, where the old ones were 0 and 12.
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t from = ind[i];
    const uint32_t word = (static_cast<uint32_t>(McsElementKindBit(image.kinds[from])) << 24) | offset;
    memstore::StoreLe32(bytes.data() + 4 + 4 * i, word);
    data.insert(data.end(), image.data[from].begin(), image.data[from].end());
    offset += static_cast<uint32_t>(image.data[from].size());
  }
  bytes.insert(bytes.end(), data.begin(), data.end());
  return McsWriteItem(list.folder, list.name, image.type, static_cast<uint32_t>(bytes.size()), bytes.data()) == 0 ? 0
                                                                                                                 : 4;
}

bool SameList(const StatListRef& a, const StatListRef& b) {
  return std::strcmp(a.folder, b.folder) == 0 && std::strcmp(a.name, b.name) == 0;
}

uint16_t SortLists(const StatListRef& key, const std::vector<StatListRef>& companions, bool descending) {
  ListImage keyImage;
  if (const uint16_t e = ReadImage(key, keyImage)) return e;
  const size_t n = keyImage.kinds.size();
  if (n == 0) return 8;
  std::vector<SortValue> values;
  // Elements are converted once here, so the many comparisons of the sort don't repeat the
  // stored-number conversion.
  for (size_t i = 0; i < n; ++i) values.push_back(ValueOf(keyImage.kinds[i], keyImage.data[i]));
  if (keyImage.kinds[0] == 1) {
    Real first;
    std::memcpy(first.v.bytes, keyImage.data[0].data(), 12);
    if (first.IsError()) return first.ErrorCode();
  }
  if (StatIsListReadOnly(key.folder, key.name)) return 47;
  SysBusyClockStart();
  std::vector<ListImage> images(companions.size());
  for (size_t c = 0; c < companions.size(); ++c) {
    // Lists count as the same when folder and name match; naming the key again or one companion
    // twice gives 8.
    if (SameList(companions[c], key)) return 8;
    for (size_t d = 0; d < c; ++d) {
      if (SameList(companions[c], companions[d])) return 8;
    }
    if (const uint16_t e = ReadImage(companions[c], images[c])) return e;
    // The permutation is built for the key's n elements and later indexes this image too, so the
    // lengths must match.
    if (images[c].kinds.size() != n) return 9;
    if (StatIsListReadOnly(companions[c].folder, companions[c].name)) return 47;
  }
  if (const uint16_t brk = StatPollBreak()) return brk;
  std::vector<uint32_t> ind;
  if (const uint16_t e = SortIndex(values, descending, ind)) return e;
  // Every element must compare before anything is rewritten.
  auto check = [](const ListImage& image, size_t m) -> uint16_t {
    for (size_t i = 0; i < m; ++i) {
      const SortValue v = ValueOf(image.kinds[i], image.data[i]);
      if (v.kind == SortValue::kFailed) return v.failure;
      if (const uint16_t brk = StatPollBreak()) return brk;
    }
    return 0;
  };
  // A list of one element is sorted without a single comparison, so a failed element would
  // otherwise go unnoticed.
  if (n == 1) {
    if (const uint16_t e = check(keyImage, 1)) return e;
  }
  // Companion elements take no part in the comparisons, so this is where an unusable one is found.
  for (const ListImage& image : images) {
    if (const uint16_t e = check(image, n)) return e;
  }
  // ind refers to positions in the images read earlier, which Apply leaves unchanged, so one
  // permutation serves the key and its companions alike.
  if (const uint16_t e = Apply(key, keyImage, ind)) return e;
  for (size_t c = 0; c < companions.size(); ++c) {
    if (const uint16_t e = Apply(companions[c], images[c], ind)) return e;
  }
  return 0;
}

}  // namespace

uint16_t StatSortAscending(const StatListRef& key, const std::vector<StatListRef>& companions) {
  return SortLists(key, companions, false);
}

uint16_t StatSortDescending(const StatListRef& key, const std::vector<StatListRef>& companions) {
  return SortLists(key, companions, true);
}

}  // namespace statcalc
