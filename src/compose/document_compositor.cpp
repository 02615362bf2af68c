// First drawing of a layer tree: normal blending with the layer's opacity;
// hidden layers are skipped.
#include "compose/document_compositor.h"

#include <algorithm>
#include <cstring>

#include "psd/pixels.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {

constexpr int16_t kVersionInfoResource = 1057;

bool StartPicture(const CPSDDocument& document, DrawnPicture& out) {
  out.width = document.Width();
  out.height = document.Height();
  out.leftOut.clear();
  if (out.width <= 0 || out.height <= 0) return false;
  return out.pixels.Allocate(size_t(out.width) * size_t(out.height) * 4);
}

// Source over destination, 8-bit straight alpha.
void BlendRowNormal(const uint8_t* src, uint8_t* dst, int64_t width, uint32_t opacity) {
  for (int64_t x = 0; x < width; ++x, src += 4, dst += 4) {
    const uint32_t sa = (uint32_t(src[3]) * opacity + 127) / 255;
    if (sa == 0) continue;
    const uint32_t da = dst[3];
    const uint32_t oa = sa * 255 + da * (255 - sa);  // scaled by 255
    for (int c = 0; c < 3; ++c)
      dst[c] = uint8_t((src[c] * sa * 255 + dst[c] * da * (255 - sa) + oa / 2) / oa);
    dst[3] = uint8_t((oa + 127) / 255);
  }
}

bool DrawLayerOnto(const CPSDLayer& layer, DrawnPicture& out, bool skipHidden, const std::atomic<bool>* cancel,
                   std::vector<uint8_t>& row) {
  if (cancel && cancel->load()) return false;
  if (skipHidden && !layer.IsVisible()) return true;
  if (layer.IsGroup()) {
    for (int32_t i = layer.children.Count() - 1; i >= 0; --i)
      if (!DrawLayerOnto(*layer.children.Get(i), out, skipHidden, cancel, row)) return false;
    return true;
  }
  PsdRect area = layer.rect;
  area.left = std::max(area.left, 0);
  area.top = std::max(area.top, 0);
  area.right = std::min(area.right, out.width);
  area.bottom = std::min(area.bottom, out.height);
  if (area.IsEmpty()) return true;
  CAreaRowConverter converter;
  if (!converter.OpenLayer(layer, area)) return true;
  row.resize(size_t(area.Width()) * 4);
  for (int64_t y = area.top; y < area.bottom; ++y) {
    converter.ConvertRows(1, row.data(), int64_t(row.size()));
    uint8_t* dst = out.pixels.data() + (size_t(y) * size_t(out.width) + size_t(area.left)) * 4;
    BlendRowNormal(row.data(), dst, area.Width(), layer.opacity);
  }
  return true;
}

}  // namespace

DrawResult DrawDocument(const CPSDDocument& document, DrawnPicture& out, const std::atomic<bool>* cancel) {
  if (document.RootLayers().Empty()) return DrawResult::kNothingToDraw;
  if (!StartPicture(document, out)) return out.width <= 0 ? DrawResult::kNothingToDraw : DrawResult::kOutOfMemory;
  std::memset(out.pixels.data(), 0, out.pixels.size());
  std::vector<uint8_t> row;
  const auto& roots = document.RootLayers();
  for (int32_t i = roots.Count() - 1; i >= 0; --i)
    if (!DrawLayerOnto(*roots.Get(i), out, true, cancel, row)) return DrawResult::kCancelled;
  return DrawResult::kDrawn;
}

DrawResult DrawLayerAlone(const CPSDDocument& document, const CPSDLayer& layer, DrawnPicture& out,
                          const std::atomic<bool>* cancel) {
  if (!StartPicture(document, out)) return out.width <= 0 ? DrawResult::kNothingToDraw : DrawResult::kOutOfMemory;
  std::memset(out.pixels.data(), 0, out.pixels.size());
  std::vector<uint8_t> row;
  if (layer.IsGroup()) {
    for (int32_t i = layer.children.Count() - 1; i >= 0; --i)
      if (!DrawLayerOnto(*layer.children.Get(i), out, true, cancel, row)) return DrawResult::kCancelled;
  } else if (!DrawLayerOnto(layer, out, false, cancel, row)) {
    return DrawResult::kCancelled;
  }
  return DrawResult::kDrawn;
}

bool StoredCompositeIsReal(const CPSDDocument& document) {
  for (const CPSDImageResource& resource : document.resources) {
    if (resource.id != kVersionInfoResource || std::memcmp(resource.type, "8BIM", 4) != 0) continue;
    // A 4-byte version, then the hasRealMergedData byte.
    if (resource.data.size() < 5) return true;
    return resource.data[4] != 0;
  }
  return true;
}

}  // namespace tandrel
