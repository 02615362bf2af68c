// Splits the input into two PSD files, loads both and aligns them in both
// boxes; the two boxes must always agree row by row, and every row's change
// list must hold a counted change exactly when the row is not Same.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>

#include "compare/layer_alignment.h"
#include "compare/row_changes.h"
#include "platform/worker_pool.h"
#include "psd/psd_document.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // One core per fuzzing process; the worker threads have their own tests.
  tandrel::SetWorkerThreadCount(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes say where the second file starts.
  const size_t split = 2 + ((size_t(data[0]) << 8 | data[1]) % (size - 1));
  tandrel::PsdLimits limits;
  limits.maxDecodedBytes = 128u << 20;
  tandrel::CPSDDocument left, right;
  const bool leftLoaded = left.LoadFromMemory(data + 2, split - 2, limits);
  const bool rightLoaded = right.LoadFromMemory(data + split, size - split, limits);
  const tandrel::CPSDDocument* l = leftLoaded ? &left : nullptr;
  const tandrel::CPSDDocument* r = rightLoaded ? &right : nullptr;
  tandrel::LayerItemList leftRows, rightRows;
  if (!tandrel::BuildComparison(l, r, false, leftRows) || !tandrel::BuildComparison(r, l, true, rightRows)) return 0;
  if (leftRows.size() != rightRows.size()) std::abort();
  for (size_t i = 0; i < leftRows.size(); ++i)
    if (leftRows[i]->kind != rightRows[i]->kind || (leftRows[i]->status == tandrel::RowStatus::Same) !=
                                                       (rightRows[i]->status == tandrel::RowStatus::Same))
      std::abort();
  tandrel::CRowExplainer explainer(l, r);
  for (size_t i = 0; i < leftRows.size(); ++i) {
    const tandrel::RowChanges changes = explainer.Explain(*leftRows[i], *rightRows[i]);
    const bool counted =
        std::any_of(changes.begin(), changes.end(), [](const tandrel::RowChange& c) { return c.counts; });
    if (counted != (leftRows[i]->status != tandrel::RowStatus::Same)) std::abort();
  }
  return 0;
}
