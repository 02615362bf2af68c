// Loads arbitrary bytes as a PSD file through the same reader as the program,
// then decodes every plane it kept, whole and row by row, converts every
// layer, mask and the composite, and renders every layer's thumbnails. The
// same bytes loaded with the plane checks left pending, thumbnails rendered
// on the way, must end with the verdict of the load that checks everything,
// and so must a second such load whose planes are noted sound from the
// first one's (its twin, stored alike), with what those checks found.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <cstdlib>

#include "imaging/layer_item_factory.h"
#include "imaging/thumbnail_twins.h"
#include "platform/worker_pool.h"
#include "psd/channel_decoders.h"
#include "psd/psd_document.h"

namespace {

void DecodeBothWays(const tandrel::StoredPlane& plane) {
  std::vector<uint8_t> whole;
  tandrel::DecodeStoredPlane(plane, whole);
  tandrel::CPlaneRowReader reader;
  if (!reader.Open(plane)) return;
  volatile uint8_t sink = 0;
  while (const uint8_t* row = reader.NextRow()) sink = sink ^ row[0] ^ row[plane.rowBytes - 1];
}

void RenderAllThumbnails(const tandrel::CPSDDocument& document) {
  tandrel::CLayerItemFactory factory;
  factory.Prepare(document);
  for (const auto& layer : document.layers) {
    tandrel::LayerThumbnails thumbnails;
    factory.RenderThumbnails(*layer, thumbnails);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // One core per fuzzing process; the worker threads have their own tests.
  tandrel::SetWorkerThreadCount(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tandrel::PsdLimits limits;
  limits.maxDecodedBytes = 256u << 20;  // keep each run within the fuzzer's memory limit
  tandrel::CPSDDocument document;
  const bool loaded = document.LoadFromMemory(data, size, limits);
  tandrel::CPSDDocument pending, twin;
  pending.LeavePlaneChecksPending(true);
  twin.LeavePlaneChecksPending(true);
  if (pending.LoadFromMemory(data, size, limits)) {
    RenderAllThumbnails(pending);
    if (!twin.LoadFromMemory(data, size, limits) || twin.layers.size() != pending.layers.size()) std::abort();
    for (size_t i = 0; i < pending.layers.size(); ++i) {
      const tandrel::CPSDLayer& a = *pending.layers[i];
      const tandrel::CPSDLayer& b = *twin.layers[i];
      if (!tandrel::ThumbnailsAlike(a, b) || !tandrel::ThumbnailsAlike(a, b, true)) std::abort();
      tandrel::CarrySoundPlanes(a, b);
    }
    // Whatever a check found of short rows must be what the twin was told.
    for (size_t i = 0; i < pending.layers.size(); ++i)
      for (size_t k = 0; k < pending.layers[i]->channels.size(); ++k) {
        const tandrel::StoredPlane a = pending.layers[i]->ChannelPlane(k), b = twin.layers[i]->ChannelPlane(k);
        if (!pending.PlaneCheckPending(a) && !twin.PlaneCheckPending(b) &&
            pending.PlaneRowsFull(a) != twin.PlaneRowsFull(b))
          std::abort();
      }
    if (pending.FinishPendingChecks() != loaded || twin.FinishPendingChecks() != loaded) std::abort();
  } else if (loaded) {
    std::abort();
  }
  if (!loaded) return 0;
  volatile int32_t count = document.CountLayersWithoutGroupEnds();
  (void)count;
  std::vector<uint8_t> pixels;
  const int64_t compositeBytes = document.GetCompositePixels(tandrel::CPSDDocument::kPixelFormat32, 32, nullptr);
  if (compositeBytes > 0 && compositeBytes <= (int64_t{64} << 20)) {
    pixels.resize(size_t(compositeBytes));
    document.GetCompositePixels(tandrel::CPSDDocument::kPixelFormat32, 32, pixels.data());
  }
  RenderAllThumbnails(document);
  for (const auto& layer : document.layers) {
    for (size_t k = 0; k < layer->channels.size(); ++k) DecodeBothWays(layer->ChannelPlane(k));
    if (layer->layerMask) DecodeBothWays(layer->layerMask->Plane(document.depth));
    const int64_t bytes = layer->GetPixels(tandrel::CPSDDocument::kPixelFormat32, 32, nullptr);
    if (bytes > 0 && bytes <= (int64_t{64} << 20)) {
      pixels.resize(size_t(bytes));
      layer->GetPixels(tandrel::CPSDDocument::kPixelFormat32, 32, pixels.data());
    }
    const int64_t maskBytes = layer->GetMaskPixels(tandrel::CPSDDocument::kPixelFormat32, 32, nullptr);
    if (maskBytes > 0 && maskBytes <= (int64_t{64} << 20)) {
      pixels.resize(size_t(maskBytes));
      layer->GetMaskPixels(tandrel::CPSDDocument::kPixelFormat32, 32, pixels.data());
    }
  }
  return 0;
}
