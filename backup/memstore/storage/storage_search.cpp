// Searching container and member names of a storage store by file pattern.
#include <algorithm>

#include "backup/memstore/storage/storage_store.h"

namespace {

// A lead byte from 0x80 to 0xFE takes the next byte with it. As the last byte of the text it
// counts as one, which keeps callers from reading past the end.
size_t CharWidth(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  return lead >= 0x80 && lead <= 0xFE && at + 1 < text.size() ? 2 : 1;
}

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Two-byte characters are compared exactly: their second byte may have the value of an ASCII
// letter, and folding it would make different characters equal.
bool SameChar(std::string_view a, size_t at, size_t widthA, std::string_view b, size_t bt, size_t widthB) {
  if (widthA != widthB) return false;
  if (widthA == 1) return Fold(a[at]) == Fold(b[bt]);
  return a[at] == b[bt] && a[at + 1] == b[bt + 1];
}

}  // namespace

// For "a*c" against "abcc", 'a' matches and the star is noted at name position 1. 'b' fails
// against 'c', so the star takes it; the first 'c' matches but leaves text over, so the star takes
// that too, and the last 'c' completes the match.
bool StoragePatternMatch(std::string_view pattern, std::string_view name) {
  // Greedy match with one backtrack point per '*', character by character.
  size_t p = 0;
  size_t n = 0;
  size_t starP = std::string_view::npos;
  size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starN = n;
      continue;
    }
    const size_t nw = CharWidth(name, n);
    if (p < pattern.size()) {
      const size_t pw = CharWidth(pattern, p);
      if ((pattern[p] == '?' && pw == 1) || SameChar(pattern, p, pw, name, n, nw)) {
        p += pw;
        n += nw;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    p = starP;
    // The star grows by a whole character, so a retry does not begin in the middle of a two-byte
    // one.
    starN += CharWidth(name, starN);
    n = starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Stars left at the end were skipped because they match an empty rest; any other leftover means
  // the name was too short.
  return p == pattern.size();
}

namespace {

// The names a search walks, in store order.
std::vector<std::pair<std::string, std::pair<uint32_t, uint8_t>>> Candidates(const StorageStore& store,
                                                                             const StorageSearch& search) {
  // The list is copied afresh for each step of a search, so no pointer into the store is held
  // between calls. A container deleted meanwhile gives an empty list, which ends the search.
  std::vector<std::pair<std::string, std::pair<uint32_t, uint8_t>>> out;
  if (search.members) {
    const StorageContainer* container = store.FindContainer(search.container);
    if (container == nullptr) return out;
    for (const auto& member : container->members) out.push_back({member->name, {member->Size(), member->attribute1}});
  } else {
    for (const auto& container : store.Containers()) out.push_back({container->name, {0, kStoreContainerAttribute}});
  }
  return out;
}

}  // namespace

StorageSearch* StorageStore::FindFirst(std::string_view pattern, std::string* name, uint32_t* size,
                                       uint8_t* attribute) {
  if (name == nullptr || size == nullptr || attribute == nullptr) return nullptr;
  auto search = std::make_unique<StorageSearch>();
  std::string_view container;
  std::string_view memberPattern;
  if (StorageSplitPath(pattern, &container, &memberPattern)) {
    search->members = true;
    search->container = std::string(container);
    search->pattern = std::string(memberPattern);
  } else {
    search->pattern = std::string(pattern);
  }
  // The search is registered only after a first match; otherwise the unique_ptr frees it here and
  // the caller has nothing to close.
  if (FindNext(search.get(), name, size, attribute) == 0) return nullptr;
  searches_.push_back(std::move(search));
  // The list holds pointers, so the address handed out stays valid while other searches are added
  // or closed. It ends with FindClose or with the store.
  return searches_.back().get();
}

int StorageStore::FindNext(StorageSearch* search, std::string* name, uint32_t* size, uint8_t* attribute) {
  if (search == nullptr || name == nullptr || size == nullptr || attribute == nullptr) return 0;
  const auto candidates = Candidates(*this, *search);
  size_t from = 0;
  // The place is kept as a name, not an index, so entries added or removed before it do not shift
  // the search. If the last name is gone, from stays 0 and names already returned can come again.
  if (search->started) {
    const auto last = std::find_if(candidates.begin(), candidates.end(),
                                   [&](const auto& c) { return c.first == search->last; });
    if (last != candidates.end()) from = static_cast<size_t>(last - candidates.begin()) + 1;
  }
  for (size_t k = from; k < candidates.size(); ++k) {
    if (!StoragePatternMatch(search->pattern, candidates[k].first)) continue;
    *name = candidates[k].first;
    *size = candidates[k].second.first;
    *attribute = candidates[k].second.second;
    // Recorded only on a match, so a call that returns 0 keeps the old place and a later call can
    // find names added after it.
    search->last = candidates[k].first;
    search->started = true;
    return 1;
  }
  return 0;
}

// The pointer is only compared, so null or an unknown search is ignored.
void StorageStore::FindClose(StorageSearch* search) {
  auto it = std::find_if(searches_.begin(), searches_.end(), [&](const auto& s) { return s.get() == search; });
  if (it != searches_.end()) searches_.erase(it);
}
