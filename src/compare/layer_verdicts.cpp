/*
 * Decides whether matched layer pairs hold the same layer, and caches each decision in a memo
 * keyed on the unordered pair of record addresses. CLayerVerdicts gathers pairs in walk order
 * through Add. DecideAll then answers the pairs the memo already knows and sends the rest to
 * ParallelFor, largest first. Next replays the answers in that same order. Every memo access takes
 * its mutex, since worker threads call DecideSameLayer at the same time.
 */
#include "compare/layer_verdicts.h"

#include <algorithm>
#include <functional>

#include "compare/layer_comparison.h"
#include "platform/worker_pool.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {

// Stored bytes of the planes a decision may decode: what it costs at most.
uint64_t StoredBytes(const CPSDLayer& layer) {
  // Only the stored size of the channel planes is summed; mask planes are not counted in this
  // estimate.
  uint64_t bytes = 0;
  for (size_t k = 0; k < layer.channels.size(); ++k) bytes += layer.ChannelPlane(k).size;
  return bytes;
}

}  // namespace

CVerdictMemo::Key CVerdictMemo::Ordered(const CPSDLayer& a, const CPSDLayer& b) {
  // std::less gives a total order even on unrelated pointers, so (a, b) and (b, a) yield the same
  // key.
  return std::less<const CPSDLayer*>()(&a, &b) ? Key{&a, &b} : Key{&b, &a};
}

size_t CVerdictMemo::KeyHash::operator()(const Key& key) const {
  const size_t first = std::hash<const CPSDLayer*>()(key.first);
  // Mixes the second hash with shifted copies of the first, so pairs that share their first record
  // still spread over the buckets.
  return first ^ (std::hash<const CPSDLayer*>()(key.second) + 0x9e3779b97f4a7c15ull + (first << 6) + (first >> 2));
}

std::optional<bool> CVerdictMemo::Find(const CPSDLayer& a, const CPSDLayer& b) const {
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = decided_.find(Ordered(a, b));
  if (found == decided_.end()) return std::nullopt;
  return found->second.same;
}

void CVerdictMemo::Store(const CPSDLayer& a, const CPSDLayer& b, bool same, bool storedAlike) {
  std::lock_guard<std::mutex> guard(lock_);
  // A later Store for the same pair overwrites the earlier one, and storedAlike is kept only for a
  // same verdict.
  decided_[Ordered(a, b)] = {same, same && storedAlike};
}

bool CVerdictMemo::StoredAlike(const CPSDLayer& a, const CPSDLayer& b) const {
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = decided_.find(Ordered(a, b));
  return found != decided_.end() && found->second.storedAlike;
}

void CVerdictMemo::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  decided_.clear();
}

bool DecideSameLayer(const CPSDLayer& self, const CPSDLayer& other, CVerdictMemo* memo) {
  if (!memo) return IsSameLayer(self, other);
  // Two threads may both miss here for one pair; both then decide it, and the later Store wins.
  if (const std::optional<bool> known = memo->Find(self, other)) return *known;
  bool storedAlike = false;
  const bool same = IsSameLayer(self, other, &storedAlike);
  memo->Store(self, other, same, storedAlike);
  return same;
}

void CLayerVerdicts::Add(const CPSDLayer& self, const CPSDLayer& other) { pairs_.push_back({&self, &other, false}); }

void CLayerVerdicts::DecideAll() {
  // Pairs are handed out one at a time in this order: the largest first, so
  // that no large pair is left for one thread at the end.
  std::vector<std::pair<uint64_t, size_t>> order;
  order.reserve(pairs_.size());
  for (size_t i = 0; i < pairs_.size(); ++i) {
    Pair& pair = pairs_[i];
    if (memo_) {
      if (const std::optional<bool> known = memo_->Find(*pair.self, *pair.other)) {
        pair.same = *known;
        continue;
      }
    }
    order.emplace_back(StoredBytes(*pair.self) + StoredBytes(*pair.other), i);
  }
  // stable_sort keeps walk order among pairs of equal size.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Each task writes only its own Pair, so the vector needs no lock.
  ParallelFor(order.size(), [this, &order](size_t i, unsigned) {
    Pair& pair = pairs_[order[i].second];
    pair.same = DecideSameLayer(*pair.self, *pair.other, memo_);
  });
  next_ = 0;
}

bool CLayerVerdicts::Next(const CPSDLayer& self, const CPSDLayer& other) {
  // next_ advances even when the pair does not match, so a walk that strays from the collected
  // order gets every later answer decided on the spot.
  if (next_ < pairs_.size()) {
    const Pair& pair = pairs_[next_++];
    if (pair.self == &self && pair.other == &other) return pair.same;
  }
  return DecideSameLayer(self, other, memo_);
}

}  // namespace tandrel
