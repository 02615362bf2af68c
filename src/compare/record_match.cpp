/*
 * Pairs layer records by their MatchKey: the name up to its first zero byte, and whether the
 * record is a group. FindMatch scans a list linearly. CChildListIndex answers its two searches
 * either the same way or, in Indexed mode, through a hash table built on the first search. That
 * table puts the records of each key into a group with ascending positions, so FindFrom becomes a
 * lower_bound and AnyBefore a check of the smallest position. Keys hold string_views into the
 * records' names, and the table is never rebuilt. The list must therefore outlive the index and
 * stay unchanged after its first search.
 */
#include "compare/record_match.h"

#include <algorithm>
#include <cstring>

#include "psd/psd_layer.h"

namespace tandrel {

MatchKey KeyOf(const CPSDLayer& record) {
  // Names are read into a 256-byte buffer and compared up to the first zero.
  const size_t stored = std::min<size_t>(record.name.size(), CPSDLayer::kMaxNameLength);
  const void* zero = std::memchr(record.name.data(), 0, stored);
  // With no zero byte the key keeps every stored byte.
  const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - record.name.data()) : stored;
  return MatchKey{std::string_view(record.name.data(), length), record.IsGroup()};
}

bool RecordsMatch(const CPSDLayer& a, const CPSDLayer& b) { return KeyOf(a) == KeyOf(b); }

int32_t FindMatch(const CPointerArray<CPSDLayer>& list, const CPSDLayer& record, int32_t start, int32_t limit) {
  // Example: on a list of 5, a limit of 3 stops the scan before index 3; a limit of -1 or 7 scans
  // to 5.
  const int32_t end = limit >= 0 && limit < list.Count() ? limit : list.Count();
  for (int32_t k = std::max(start, 0); k < end; ++k)
    if (RecordsMatch(*list.Get(k), record)) return k - start;
  return -1;
}

namespace {

// FNV-1a over the name bytes and the kind.
uint64_t HashKey(const MatchKey& key) {
  uint64_t hash = 1469598103934665603ull;
  for (const char c : key.name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  // The kind is mixed in last, so a layer and a group of one name land in different slots.
  return (hash ^ (key.group ? 1u : 0u)) * 1099511628211ull;
}

}  // namespace

int32_t CChildListIndex::FindGroup(const MatchKey& key, uint64_t hash) const {
  // slots_ has a power-of-two size, so the mask wraps the probe. Build leaves it at most half
  // full, so an empty slot always ends the loop.
  const size_t mask = slots_.size() - 1;
  for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
    const int32_t g = slots_[i];
    // Reaching an empty slot means no record of the list has this key.
    if (g < 0) return -1;
    if (groupHashes_[static_cast<size_t>(g)] == hash && groupKeys_[static_cast<size_t>(g)] == key) return g;
  }
}

// A handful of flat arrays per list, whatever its length; no allocation per record.
void CChildListIndex::Build() {
  built_ = true;
  const size_t count = static_cast<size_t>(Count());
  size_t capacity = 8;
  while (capacity < count * 2) capacity *= 2;  // at most half full: probes stay short and end
  slots_.assign(capacity, -1);
  std::vector<int32_t> groupOf(count);
  for (size_t k = 0; k < count; ++k) {
    const MatchKey key = KeyOf(*list_->Get(static_cast<int32_t>(k)));
    const uint64_t hash = HashKey(key);
    const size_t mask = capacity - 1;
    size_t i = static_cast<size_t>(hash) & mask;
    int32_t g = -1;
    for (;; i = (i + 1) & mask) {
      g = slots_[i];
      // The hash is compared before the key, so the string compare runs only on a likely match.
      if (g < 0 || (groupHashes_[static_cast<size_t>(g)] == hash && groupKeys_[static_cast<size_t>(g)] == key)) break;
    }
    // A key not seen yet claims the empty slot the probe stopped at and the next group number.
    if (g < 0) {
      g = static_cast<int32_t>(groupKeys_.size());
      slots_[i] = g;
      groupKeys_.push_back(key);
      groupHashes_.push_back(hash);
    }
    groupOf[k] = g;
  }
  // Counting sort: first_[g + 1] counts group g, and the prefix sums turn the counts into start
  // offsets. Example: groupOf {0,1,0} gives counts [0,2,1], first_ [0,2,3] and positions_ {0,2,1}.
  first_.assign(groupKeys_.size() + 1, 0);
  for (int32_t g : groupOf) ++first_[static_cast<size_t>(g) + 1];
  for (size_t g = 1; g < first_.size(); ++g) first_[g] += first_[g - 1];
  positions_.resize(count);
  std::vector<int32_t> next(first_.begin(), first_.end() - 1);
  // Filling in ascending k keeps each group's positions ascending, which the lower_bound in
  // FindFrom depends on.
  for (size_t k = 0; k < count; ++k) positions_[static_cast<size_t>(next[static_cast<size_t>(groupOf[k])]++)] =
      static_cast<int32_t>(k);
}

CChildListIndex::Range CChildListIndex::Positions(const CPSDLayer& record) {
  if (!built_) Build();
  const MatchKey key = KeyOf(record);
  const int32_t g = FindGroup(key, HashKey(key));
  if (g < 0) return Range{nullptr, nullptr};
  const int32_t* base = positions_.data();
  return Range{base + first_[static_cast<size_t>(g)], base + first_[static_cast<size_t>(g) + 1]};
}

int32_t CChildListIndex::FindFrom(const CPSDLayer& record, int32_t start) {
  if (!list_) return -1;
  if (mode_ == Mode::Linear) {
    const int32_t offset = FindMatch(*list_, record, start, -1);
    return offset < 0 ? -1 : start + offset;
  }
  const Range positions = Positions(record);
  // The first position of this key at or after start.
  const int32_t* it = std::lower_bound(positions.begin, positions.end, start);
  return it == positions.end ? -1 : *it;
}

bool CChildListIndex::AnyBefore(const CPSDLayer& record, int32_t limit) {
  if (!list_) return false;
  if (mode_ == Mode::Linear) return FindMatch(*list_, record, 0, limit) >= 0;
  const Range positions = Positions(record);
  // Same limit rule as FindMatch; positions ascend, so only the smallest needs checking.
  const int32_t end = limit >= 0 && limit < Count() ? limit : Count();
  return positions.begin != positions.end && *positions.begin < end;
}

}  // namespace tandrel
