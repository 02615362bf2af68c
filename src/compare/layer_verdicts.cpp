#include "compare/layer_verdicts.h"

#include "compare/layer_comparison.h"
#include "platform/worker_pool.h"

namespace tandrel {

void CLayerVerdicts::Add(const CPSDLayer& self, const CPSDLayer& other) { pairs_.push_back({&self, &other, false}); }

void CLayerVerdicts::DecideAll() {
  ParallelFor(pairs_.size(), [this](size_t i, unsigned) {
    Pair& pair = pairs_[i];
    pair.same = IsSameLayer(*pair.self, *pair.other);
  });
  next_ = 0;
}

bool CLayerVerdicts::Next(const CPSDLayer& self, const CPSDLayer& other) {
  if (next_ < pairs_.size()) {
    const Pair& pair = pairs_[next_++];
    if (pair.self == &self && pair.other == &other) return pair.same;
  }
  return IsSameLayer(self, other);
}

}  // namespace tandrel
