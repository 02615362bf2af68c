#pragma once
// Whether the layer pairs that the alignment matches hold the same layer,
// decided for all of them at once on the worker threads before the rows are
// made: a decision may decode planes, and the pairs do not depend on each
// other. Which pairs meet does not depend on the decisions, so a first walk
// collects them and the second walk asks for them in the same order.
#include <cstddef>
#include <vector>

namespace tandrel {

class CPSDLayer;

class CLayerVerdicts {
 public:
  // The next pair the walk meets, in the order of IsSameLayer(self, other).
  void Add(const CPSDLayer& self, const CPSDLayer& other);
  // Decides every pair added (IsSameLayer), spread over the worker threads.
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
};

}  // namespace tandrel
