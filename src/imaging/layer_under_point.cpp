#include "imaging/layer_under_point.h"

#include <vector>

#include "psd/pixels.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {

class CPointProbe {
 public:
  CPointProbe(int32_t x, int32_t y) : x_(x), y_(y) {}

  // The top-most layer of `siblings` (top-most first) that shows a pixel.
  // Iterative, so that deeply nested groups cannot exhaust the stack.
  const CPSDLayer* TopIn(const CPointerArray<CPSDLayer>& siblings) {
    struct Place {
      const CPointerArray<CPSDLayer>* siblings;
      int32_t next;
    };
    std::vector<Place> stack{{&siblings, 0}};
    while (!stack.empty()) {
      const CPointerArray<CPSDLayer>& list = *stack.back().siblings;
      const int32_t i = stack.back().next++;
      if (i >= list.Count()) {
        stack.pop_back();
        continue;
      }
      const CPSDLayer* layer = list.Get(i);
      if (!layer || !Takes(*layer)) continue;
      if (layer->IsGroup()) {
        stack.push_back({&layer->children, 0});
        continue;
      }
      if (!HasPixel(*layer)) continue;
      if (layer->clipping != 0 && !BaseShows(list, i)) continue;
      return layer;
    }
    return nullptr;
  }

 private:
  // Clipping bases that are groups holding clipped layers over groups ...
  // are looked into this deep; deeper ones count as showing.
  static constexpr int kMaxBaseDepth = 64;

  // Visible, not fully transparent, and its mask open at the point.
  bool Takes(const CPSDLayer& layer) { return layer.IsVisible() && layer.opacity != 0 && MaskOpen(layer); }

  // A clipped layer shows through its base: the first layer below it that
  // is not clipped itself.
  bool BaseShows(const CPointerArray<CPSDLayer>& siblings, int32_t clipped) {
    for (int32_t j = clipped + 1; j < siblings.Count(); ++j) {
      const CPSDLayer* base = siblings.Get(j);
      if (!base || base->clipping != 0) continue;
      if (!Takes(*base)) return false;
      if (!base->IsGroup()) return HasPixel(*base);
      if (baseDepth_ >= kMaxBaseDepth) return true;
      ++baseDepth_;
      const bool shows = TopIn(base->children) != nullptr;
      --baseDepth_;
      return shows;
    }
    return false;
  }

  bool Inside(const PsdRect& r) const { return x_ >= r.left && x_ < r.right && y_ >= r.top && y_ < r.bottom; }
  PsdRect Point() const { return {x_, y_, x_ + 1, y_ + 1}; }

  bool HasPixel(const CPSDLayer& layer) {
    if (!Inside(layer.rect) || !converter_.OpenLayer(layer, Point())) return false;
    uint8_t pixel[4] = {};
    converter_.ConvertRows(1, pixel, 4);
    return pixel[3] != 0;
  }

  bool MaskOpen(const CPSDLayer& layer) {
    if (!layer.layerMask) return true;
    // With the real user mask fields, those describe the pixel mask.
    const uint8_t flags = layer.maskHasRealFields ? layer.maskRealFlags : layer.maskFlags;
    const uint8_t outside = layer.maskHasRealFields ? layer.maskRealBackground : layer.maskDefaultColor;
    if (flags & 0x02) return true;  // disabled
    if (!Inside(layer.layerMask->rect) || !layer.layerMask->HasPlane()) return outside != 0;
    if (!converter_.OpenMask(layer, Point())) return outside != 0;
    uint8_t pixel[4] = {};
    converter_.ConvertRows(1, pixel, 4);
    return pixel[0] != 0;
  }

  int32_t x_, y_;
  int baseDepth_ = 0;
  CAreaRowConverter converter_;
};

}  // namespace

const CPSDLayer* LayerUnderPoint(const CPSDDocument& document, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= document.Width() || y >= document.Height()) return nullptr;
  CPointProbe probe(x, y);
  return probe.TopIn(document.RootLayers());
}

}  // namespace tandrel
