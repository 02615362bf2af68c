#include "compare/record_match.h"

#include <algorithm>
#include <cstring>

#include "psd/psd_layer.h"

namespace tandrel {

MatchKey KeyOf(const CPSDLayer& record) {
  // Names are read into a 256-byte buffer and compared up to the first zero.
  const size_t stored = std::min<size_t>(record.name.size(), CPSDLayer::kMaxNameLength);
  const void* zero = std::memchr(record.name.data(), 0, stored);
  const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - record.name.data()) : stored;
  return MatchKey{std::string_view(record.name.data(), length), record.IsGroup()};
}

bool RecordsMatch(const CPSDLayer& a, const CPSDLayer& b) { return KeyOf(a) == KeyOf(b); }

int32_t FindMatch(const CPointerArray<CPSDLayer>& list, const CPSDLayer& record, int32_t start, int32_t limit) {
  const int32_t end = limit >= 0 && limit < list.Count() ? limit : list.Count();
  for (int32_t k = std::max(start, 0); k < end; ++k)
    if (RecordsMatch(*list.Get(k), record)) return k - start;
  return -1;
}

const std::vector<int32_t>* CChildListIndex::Positions(const CPSDLayer& record) {
  if (!built_) {
    built_ = true;
    positions_.reserve(static_cast<size_t>(Count()));
    for (int32_t k = 0; k < Count(); ++k) positions_[KeyOf(*list_->Get(k))].push_back(k);
  }
  const auto it = positions_.find(KeyOf(record));
  return it == positions_.end() ? nullptr : &it->second;
}

int32_t CChildListIndex::FindFrom(const CPSDLayer& record, int32_t start) {
  if (!list_) return -1;
  if (mode_ == Mode::Linear) {
    const int32_t offset = FindMatch(*list_, record, start, -1);
    return offset < 0 ? -1 : start + offset;
  }
  const std::vector<int32_t>* positions = Positions(record);
  if (!positions) return -1;
  const auto it = std::lower_bound(positions->begin(), positions->end(), start);
  return it == positions->end() ? -1 : *it;
}

bool CChildListIndex::AnyBefore(const CPSDLayer& record, int32_t limit) {
  if (!list_) return false;
  if (mode_ == Mode::Linear) return FindMatch(*list_, record, 0, limit) >= 0;
  const std::vector<int32_t>* positions = Positions(record);
  const int32_t end = limit >= 0 && limit < Count() ? limit : Count();
  return positions && !positions->empty() && positions->front() < end;
}

}  // namespace tandrel
