#pragma once
// The window's "Selected layer" view draws the selected row's layer on each
// side away from the window: one drawing at a time on a thread of its own,
// a new request cancelling the one under way. The pictures come back
// premultiplied (as the previews paint them) with their difference; the
// previews keep what they show until then.
#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "pipeline/layer_alone.h"

namespace tandrel {

class CPSDDocument;
class CPSDLayer;

// A finished drawing: the pictures, whether each is translucent (always, but
// for a layer that covers the canvas opaquely) and the result.
struct LayerAloneDrawing {
  LayerAlonePictures pictures;
  std::array<bool, 2> translucent{};
  LayerAloneResult result = LayerAloneResult::kCancelled;
};

class CLayerAloneDrawer {
 public:
  CLayerAloneDrawer() = default;
  ~CLayerAloneDrawer() { Stop(); }
  CLayerAloneDrawer(const CLayerAloneDrawer&) = delete;
  CLayerAloneDrawer& operator=(const CLayerAloneDrawer&) = delete;

  // Draws layers[side] of documents[side] (see DrawLayersAlone), after
  // cancelling and waiting for the drawing under way. `ready` runs on the
  // worker thread once the drawing is there to Take (not when cancelled).
  // The documents must stay loaded until the drawing ends (Stop).
  void Start(const std::array<const CPSDDocument*, 2>& documents, const std::array<const CPSDLayer*, 2>& layers,
             int threshold, std::function<void()> ready);
  // Cancels the drawing under way and waits for it; a finished drawing not
  // taken yet goes.
  void Stop();
  // Moves the finished drawing into `out`; false when there is none (none
  // asked for, not finished, cancelled or taken already).
  bool Take(LayerAloneDrawing& out);
  bool Busy() const { return busy_; }

 private:
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> busy_{false};
  std::mutex mutex_;
  bool finished_ = false;  // under mutex_
  LayerAloneDrawing drawing_;  // under mutex_
};

}  // namespace tandrel
