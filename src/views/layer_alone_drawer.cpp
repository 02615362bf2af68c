/*
 * Runs one layer-alone drawing at a time on a worker thread. Start first stops any earlier
 * drawing, then launches a lambda that draws and premultiplies, then publishes the result under
 * mutex_ for Take. cancel_ is shared with DrawLayersAlone, so Stop can cut a drawing short before
 * it joins.
 */
#include "views/layer_alone_drawer.h"

#include <system_error>
#include <utility>

#include "imaging/pixel_ops.h"

namespace tandrel {

void CLayerAloneDrawer::Start(const std::array<const CPSDDocument*, 2>& documents,
                              const std::array<const CPSDLayer*, 2>& layers, int threshold,
                              std::function<void()> ready) {
  Stop();
  cancel_ = false;
  busy_ = true;
  // The lambda captures this, so the thread must end before the drawer does; the destructor's Stop
  // joins it.
  auto draw = [this, documents, layers, threshold, ready = std::move(ready)] {
    LayerAloneDrawing drawing;
    drawing.result = DrawLayersAlone(documents, layers, threshold, drawing.pictures, &cancel_);
    if (drawing.result == LayerAloneResult::kDrawn) {
      // The difference is that of the pixels as drawn; the previews paint
      // premultiplied ones.
      for (size_t side = 0; side < 2; ++side) {
        CByteBlock& pixels = drawing.pictures.pixels[side];
        // Four bytes per pixel, so a 400-byte block premultiplies 100 pixels; an empty side stays
        // not translucent.
        if (!pixels.empty())
          drawing.translucent[side] = PremultiplyAlpha(pixels.data(), int64_t(pixels.size() / 4));
      }
    }
    busy_ = false;
    // A drawing cancelled by Stop is dropped unpublished, so Take never hands out pictures from an
    // abandoned request.
    if (cancel_ || drawing.result == LayerAloneResult::kCancelled) return;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      drawing_ = std::move(drawing);
      finished_ = true;
    }
    if (ready) ready();
  };
  // If no thread can be made, the same lambda runs synchronously, and ready then runs on the
  // caller's thread.
  try {
    worker_ = std::thread(draw);
  } catch (const std::system_error&) {
    // No thread to be had: drawn here, at once.
    draw();
  }
}

void CLayerAloneDrawer::Stop() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
  busy_ = false;
  const std::lock_guard<std::mutex> lock(mutex_);
  finished_ = false;
  drawing_ = LayerAloneDrawing();
}

bool CLayerAloneDrawer::Take(LayerAloneDrawing& out) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!finished_) return false;
  // Clearing finished_ makes a second Take return false until the next drawing is published.
  finished_ = false;
  out = std::move(drawing_);
  drawing_ = LayerAloneDrawing();
  return true;
}

}  // namespace tandrel
