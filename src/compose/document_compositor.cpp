// Drawing a document, or one of its layers alone: the plan is made once, then
// bands of rows are drawn on every worker thread straight into the picture.
#include "compose/document_compositor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "compose/band_painter.h"
#include "compose/draw_plan.h"
#include "platform/worker_pool.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {

// Image resource of the version info; its fifth byte says whether the stored composite is real.
constexpr int16_t kVersionInfoResource = 1057;
// Rows per band. This is also the unit handed to one worker, and each painter is built for bands
// of this height.
constexpr int32_t kBandRows = 64;

// Splits the picture into ceil(height / 64) bands. Example: height 130 gives 3 bands, and the last
// one is 130 − 128 = 2 rows. Each worker builds its painter on the first band it receives. Once
// cancellation is seen, every later band returns at once and the result is kCancelled.
template <int Max>
DrawResult DrawBands(const DrawPlan& plan, DrawnPicture& out, const std::atomic<bool>* cancel) {
  const size_t bands = size_t((plan.height + kBandRows - 1) / kBandRows);
  const int64_t stride = int64_t(plan.width) * 4;
  std::vector<std::unique_ptr<CBandPainter<Max>>> painters(WorkerThreadCount());
  std::atomic<bool> cancelled{false};
  try {
    ParallelFor(bands, unsigned(painters.size()), [&](size_t band, unsigned worker) {
      if (cancelled || (cancel && cancel->load())) {
        cancelled = true;
        return;
      }
      if (!painters[worker]) painters[worker] = std::make_unique<CBandPainter<Max>>(plan, kBandRows);
      const int32_t top = int32_t(band) * kBandRows;
      const int32_t rows = std::min(kBandRows, plan.height - top);
      painters[worker]->DrawBand(top, rows, out.pixels.data() + int64_t(top) * stride, stride);
    });
  } catch (const std::bad_alloc&) {
    return DrawResult::kOutOfMemory;
  }
  return cancelled ? DrawResult::kCancelled : DrawResult::kDrawn;
}

DrawResult Draw(const CPSDDocument& document, const CPSDLayer* alone, DrawnPicture& out,
                const std::atomic<bool>* cancel) {
  // Empties `out` first, so that every early return leaves an empty picture.
  out.width = out.height = 0;
  out.pixels.Clear();
  out.leftOut.clear();
  DrawPlan plan;
  switch (MakeDrawPlan(document, alone, plan, cancel)) {
    case PlanResult::kReady:
      break;
    case PlanResult::kOutOfMemory:
      return DrawResult::kOutOfMemory;
    case PlanResult::kCancelled:
      return DrawResult::kCancelled;
    case PlanResult::kCannotDraw:
      return DrawResult::kNothingToDraw;
  }
  // The product is taken in size_t so that width times height times 4 cannot overflow int32. The
  // plan has already made sure both are positive.
  if (!out.pixels.Allocate(size_t(plan.width) * size_t(plan.height) * 4)) return DrawResult::kOutOfMemory;
  out.width = plan.width;
  out.height = plan.height;
  // The plan allows only depth 8 or 16; 16-bit documents use samples of 0..65535.
  const DrawResult result = plan.depth == 16 ? DrawBands<65535>(plan, out, cancel) : DrawBands<255>(plan, out, cancel);
  // On a failure after allocation the pixels are dropped, and leftOut is filled only on success.
  if (result != DrawResult::kDrawn) {
    out.width = out.height = 0;
    out.pixels.Clear();
    return result;
  }
  out.leftOut = std::move(plan.leftOut);
  return DrawResult::kDrawn;
}

}  // namespace

DrawResult DrawDocument(const CPSDDocument& document, DrawnPicture& out, const std::atomic<bool>* cancel) {
  if (document.RootLayers().Empty()) {
    out = DrawnPicture();
    return DrawResult::kNothingToDraw;
  }
  return Draw(document, nullptr, out, cancel);
}

DrawResult DrawLayerAlone(const CPSDDocument& document, const CPSDLayer& layer, DrawnPicture& out,
                          const std::atomic<bool>* cancel) {
  // Rejects a layer of another document and a group's end marker.
  if (layer.document != &document || layer.IsGroupEnd()) {
    out = DrawnPicture();
    return DrawResult::kNothingToDraw;
  }
  return Draw(document, &layer, out, cancel);
}

bool StoredCompositeIsReal(const CPSDDocument& document) {
  // The first 1057 resource of type "8BIM" decides the answer; data too short to hold the flag
  // counts as real.
  for (const CPSDImageResource& resource : document.resources) {
    if (resource.id != kVersionInfoResource || std::memcmp(resource.type, "8BIM", 4) != 0) continue;
    // A 4-byte version, then the hasRealMergedData byte.
    if (resource.data.size() < 5) return true;
    return resource.data[4] != 0;
  }
  return true;
}

// Flattens over white: channel = (p·a + 255·(255 − a) + 127) / 255, rounded. Example: p = 0, a =
// 128 gives 32512 / 255 = 127. Fully transparent pixels become white, and opaque ones are skipped.
void MatteLikeStoredComposite(DrawnPicture& picture, bool keepsTransparency) {
  uint8_t* p = picture.pixels.data();
  const size_t count = size_t(picture.width) * size_t(picture.height);
  for (size_t i = 0; i < count; ++i, p += 4) {
    const unsigned a = p[3];
    if (a == 255) continue;
    for (int k = 0; k < 3; ++k) p[k] = uint8_t((p[k] * a + 255 * (255 - a) + 127) / 255);
    if (!keepsTransparency) p[3] = 255;
  }
}

}  // namespace tandrel
