#pragma once
// Whether the layer pairs that the alignment matches hold the same layer,
// decided for all of them at once on the worker threads before the rows are
// made: a decision may decode planes, and the pairs do not depend on each
// other. Which pairs meet does not depend on the decisions, so a first walk
// collects them and the second walk asks for them in the same order.
#include <cstddef>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tandrel {

class CPSDLayer;

// Decisions already taken, kept for the pair in either order (the decision
// is symmetric): the two boxes of one comparison, and any rebuild of the rows
// of the same two loaded documents, decide each pair once. Valid only while
// both documents stay loaded as they are.
class CVerdictMemo {
 public:
  std::optional<bool> Find(const CPSDLayer& a, const CPSDLayer& b) const;
  void Store(const CPSDLayer& a, const CPSDLayer& b, bool same, bool storedAlike = false);
  // Whether the pair was decided the same with every plane compared stored
  // byte for byte alike (IsSameLayer's storedAlike); false when not decided.
  bool StoredAlike(const CPSDLayer& a, const CPSDLayer& b) const;
  // Forgets every decision (a document they were taken on went).
  void Clear();

 private:
  using Key = std::pair<const CPSDLayer*, const CPSDLayer*>;
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  static Key Ordered(const CPSDLayer& a, const CPSDLayer& b);
  mutable std::mutex lock_;
  struct Decision {
    bool same;
    bool storedAlike;
  };
  std::unordered_map<Key, Decision, KeyHash> decided_;
};

// IsSameLayer, through the memo when there is one.
bool DecideSameLayer(const CPSDLayer& self, const CPSDLayer& other, CVerdictMemo* memo);

class CLayerVerdicts {
 public:
  explicit CLayerVerdicts(CVerdictMemo* memo = nullptr) : memo_(memo) {}
  // The next pair the walk meets, in the order of IsSameLayer(self, other).
  void Add(const CPSDLayer& self, const CPSDLayer& other);
  // Decides every pair added (IsSameLayer) that the memo does not know,
  // spread over the worker threads, the largest first.
  void DecideAll();
  // The decision for the next pair in walk order; a pair other than the one
  // collected at this place is decided on the spot.
  bool Next(const CPSDLayer& self, const CPSDLayer& other);

 private:
  struct Pair {
    const CPSDLayer* self;
    const CPSDLayer* other;
    bool same;
  };
  std::vector<Pair> pairs_;
  size_t next_ = 0;
  CVerdictMemo* memo_;
};

}  // namespace tandrel
