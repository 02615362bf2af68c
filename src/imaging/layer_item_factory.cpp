/*
 * Builds the thumbnails of a layer: its image over a checkerboard, and, when present, its pixel
 * mask and its vector mask, each finished with a sunken edge. Prepare must run first to fix the
 * document and thumbnail sizes. Each render then scales a document-sized picture down to the
 * thumbnail with the shared scaler_. path_ picks how the source reaches the scaler.
 * kStraightforward builds the whole document image in document_ and calls Scale. The other paths
 * feed only the clipped area, either as converted row bands or, on kFast, as per-row sums from
 * planeSums_. The work buffers only grow until Release.
 */
#include "imaging/layer_item_factory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/pixel_ops.h"
#include "imaging/software_canvas.h"
#include "imaging/vector_mask.h"
#include "psd/pixels.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {
constexpr int kFormat = CPSDDocument::kPixelFormat32;
constexpr int kAlignBits = 16;

// Example: 13 becomes 14, and 12 stays 12.
int32_t RoundUpToEven(int32_t v) { return (v + 1) & ~1; }
}  // namespace

// The thumbnail fits 32 x 24 with the document's proportions, with one side rounded up to even.
// Example: 1000 x 500 gives w = 48, so 32 x 16; 500 x 1000 gives w = 12, so 12 x 24; 1 x 1000
// gives w = 0 and no thumbnail.
void CLayerItemFactory::ThumbnailSize(int32_t docWidth, int32_t docHeight, int32_t& width, int32_t& height) {
  width = height = 0;
  if (docWidth <= 0 || docHeight <= 0) return;
  const int64_t w = int64_t{24} * docWidth / docHeight;
  if (w < 32) {
    width = RoundUpToEven(static_cast<int32_t>(w));
    height = 24;
  } else {
    width = 32;
    height = RoundUpToEven(static_cast<int32_t>(int64_t{32} * docHeight / docWidth));
  }
  // A document so narrow or so flat that one side rounds to nothing has no thumbnails.
  if (width == 0 || height == 0) width = height = 0;
}

// Must run before any render, because RenderThumbnails returns false while any of these sizes is
// zero or negative.
void CLayerItemFactory::Prepare(int32_t docWidth, int32_t docHeight, int32_t thumbWidth, int32_t thumbHeight) {
  docWidth_ = docWidth;
  docHeight_ = docHeight;
  thumbWidth_ = thumbWidth;
  thumbHeight_ = thumbHeight;
}

void CLayerItemFactory::Prepare(const CPSDDocument& document) {
  int32_t w, h;
  ThumbnailSize(document.width, document.height, w, h);
  Prepare(document.width, document.height, w, h);
}

// Only grows, so a buffer keeps its largest size across layers until Release. Both an allocation
// failure and a size above the vector's maximum report false.
bool CLayerItemFactory::Grow(std::vector<uint8_t>& buffer, uint64_t bytes) {
  if (buffer.size() >= bytes) return true;
  try {
    buffer.resize(static_cast<size_t>(bytes));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

// The background byte goes into all four channels, so 0xFF gives opaque white around rect and 0
// gives transparent black.
bool CLayerItemFactory::ScaleToThumb(const PsdRect& rect, const uint8_t* pixels, uint8_t background, uint8_t* thumb) {
  const uint8_t bg[4] = {background, background, background, background};
  return scaler_.ScalePlaced(docWidth_, docHeight_, rect, pixels, bg, thumbWidth_, thumbHeight_, thumb);
}

bool CLayerItemFactory::ScaleConvertedArea(const PsdRect& clip, uint8_t background, uint8_t* thumb) {
  // A band keeps the work memory small and in cache, whatever the layer's size.
  constexpr int32_t kBandRows = 32;
  const int64_t rowBytes = int64_t{clip.Width()} * 4;
  const int32_t height = clip.Height();
  if (!Grow(image_, uint64_t(rowBytes) * kBandRows)) return false;
  int32_t bandTop = 0, bandRows = 0;
  // The scaler asks for rows in order, so each band is converted only once, and a repeated row is
  // served from the same band. Example: with height 70 the bands are rows 0 to 31, 32 to 63 and 64
  // to 69. Because bandRows starts at 0, the first call fills the first band.
  auto rowAt = [&](int32_t k) -> const uint8_t* {
    if (k < bandTop || k >= height) return nullptr;  // never asked: rows come in order
    while (k >= bandTop + bandRows) {
      bandTop += bandRows;
      bandRows = std::min(kBandRows, height - bandTop);
      converter_.ConvertRows(bandRows, image_.data(), rowBytes);
    }
    return image_.data() + int64_t{k - bandTop} * rowBytes;
  };
  const uint8_t bg[4] = {background, background, background, background};
  return scaler_.ScalePlacedRows(docWidth_, docHeight_, clip, rowAt, bg, thumbWidth_, thumbHeight_, thumb);
}

bool CLayerItemFactory::ScalePlaneSums(const PsdRect& clip, uint8_t background, uint8_t* thumb) {
  const uint8_t bg[4] = {background, background, background, background};
  // Hands each placed row to planeSums_, which fills the per-column weighted sums, so this path
  // never builds that row's pixels.
  const auto sumRow = [this](int32_t row, const CDibScaler::ColumnSpan* spans, size_t count, uint32_t* sums) {
    return planeSums_.SumRow(row, spans, count, sums);
  };
  return scaler_.ScalePlacedSums(docWidth_, docHeight_, clip, sumRow, bg, thumbWidth_, thumbHeight_, thumb);
}

bool CLayerItemFactory::RenderThumbnails(const CPSDLayer& layer, LayerThumbnails& out) {
  out = LayerThumbnails();
  if (thumbWidth_ <= 0 || thumbHeight_ <= 0 || docWidth_ <= 0 || docHeight_ <= 0) return false;
  const size_t thumbBytes = size_t(thumbWidth_) * size_t(thumbHeight_) * 4;
  try {
    out.width = thumbWidth_;
    out.height = thumbHeight_;
    out.bitsPerPixel = 32;
    out.layer.assign(thumbBytes, 0);
    FillChecker(thumbWidth_, thumbHeight_, out.layer.data(), kCheckerCell, kCheckerGrey, kCheckerWhite);
    // Any failed step, not only an allocation, is turned into bad_alloc so that one handler clears
    // out and returns false.
    if (!Grow(thumb_, thumbBytes) || !RenderLayerImage(layer, out.layer.data()) || !DrawEdge(out.layer.data()))
      throw std::bad_alloc();

    PsdRect unused;
    if (layer.GetMaskRect(unused)) {
      // Masks take the next free slot in order: the pixel mask first, then the vector mask.
      std::vector<uint8_t>& mask = out.masks[out.maskCount++];
      mask.assign(thumbBytes, 0);
      if (!RenderMask(layer, mask.data()) || !DrawEdge(mask.data())) throw std::bad_alloc();
    }
    if (layer.GetVectorMaskRect(unused)) {
      std::vector<uint8_t>& mask = out.masks[out.maskCount++];
      mask.assign(thumbBytes, 0);
      if (!RenderVectorMaskImage(layer, mask.data()) || !DrawEdge(mask.data())) throw std::bad_alloc();
    }
  } catch (const std::bad_alloc&) {
    out = LayerThumbnails();
    return false;
  }
  return true;
}

// The layer's pixels blended over the checkerboard already in thumb.
bool CLayerItemFactory::RenderLayerImage(const CPSDLayer& layer, uint8_t* thumb) {
  const PsdRect docRect{0, 0, docWidth_, docHeight_};
  const PsdRect thumbRect{0, 0, thumbWidth_, thumbHeight_};
  if (path_ == Path::kStraightforward) {
    // The first call, with no buffer, is used only for its byte count to size image_. Zero or less
    // leaves the checkerboard as it is.
    const int64_t bytes = layer.GetPixels(kFormat, kAlignBits, nullptr);
    if (bytes <= 0) return true;
    if (!Grow(image_, uint64_t(bytes)) || !Grow(document_, uint64_t(docWidth_) * uint64_t(docHeight_) * 4))
      return false;
    layer.GetPixels(kFormat, kAlignBits, image_.data());
    // The document is transparent black outside the layer rect, so the scaled result covers the
    // checkerboard only where the layer has pixels.
    std::memset(document_.data(), 0, size_t(docWidth_) * size_t(docHeight_) * 4);
    CopyRectPixels(layer.rect, image_.data(), docRect, document_.data());
    if (!scaler_.Scale(docWidth_, docHeight_, 32, document_.data(), thumbWidth_, thumbHeight_, 32, thumb_.data()))
      return false;
  } else {
    // Outside the layer the document image is transparent black, which adds
    // nothing to the scaled sums and leaves the checkerboard alone.
    PsdRect clip;
    if (!IntersectRects(layer.rect, docRect, clip)) return true;
    if (path_ == Path::kFast && planeSums_.OpenLayer(layer, clip)) {
      if (!ScalePlaneSums(clip, 0, thumb_.data())) return false;
    } else {
      if (!converter_.OpenLayer(layer, clip)) return true;
      if (!ScaleConvertedArea(clip, 0, thumb_.data())) return false;
    }
  }
  // On every path that reaches here, thumb_ holds the scaled layer on transparent black, and it is
  // drawn over the checkerboard in thumb.
  BlendOver(thumbRect, thumb, thumbRect, thumb_.data());
  return true;
}

// The layer mask, white where it has no pixels.
bool CLayerItemFactory::RenderMask(const CPSDLayer& layer, uint8_t* thumb) {
  const size_t thumbBytes = size_t(thumbWidth_) * size_t(thumbHeight_) * 4;
  const PsdRect docRect{0, 0, docWidth_, docHeight_};
  const PsdRect& maskRect = layer.layerMask->rect;
  if (path_ == Path::kStraightforward) {
    const int64_t bytes = layer.GetMaskPixels(kFormat, kAlignBits, nullptr);
    if (bytes > 0) {
      if (!Grow(image_, uint64_t(bytes)) || !Grow(document_, uint64_t(docWidth_) * uint64_t(docHeight_) * 4))
        return false;
      if (layer.GetMaskPixels(kFormat, kAlignBits, image_.data()) > 0) {
        // Outside the mask rect the document is white, the same revealing value that the other
        // paths pass as background 0xFF.
        std::memset(document_.data(), 0xFF, size_t(docWidth_) * size_t(docHeight_) * 4);
        CopyRectPixels(maskRect, image_.data(), docRect, document_.data());
        return scaler_.Scale(docWidth_, docHeight_, 32, document_.data(), thumbWidth_, thumbHeight_, 32, thumb);
      }
    }
  } else {
    PsdRect clip;
    if (IntersectRects(maskRect, docRect, clip)) {
      if (path_ == Path::kFast && planeSums_.OpenMask(layer, clip)) return ScalePlaneSums(clip, 0xFF, thumb);
      if (converter_.OpenMask(layer, clip)) return ScaleConvertedArea(clip, 0xFF, thumb);
    }
  }
  // No mask pixels inside the document: the mask shows as all revealing.
  std::memset(thumb, 0xFF, thumbBytes);
  return true;
}

// The vector mask outline, black on white.
bool CLayerItemFactory::RenderVectorMaskImage(const CPSDLayer& layer, uint8_t* thumb) {
  const size_t thumbBytes = size_t(thumbWidth_) * size_t(thumbHeight_) * 4;
  const PsdRect docRect{0, 0, docWidth_, docHeight_};
  if (path_ == Path::kStraightforward) {
    const int64_t bytes = layer.RenderVectorMask(kFormat, docWidth_, docHeight_, kAlignBits, nullptr);
    if (bytes > 0) {
      if (!Grow(image_, uint64_t(bytes)) || !Grow(document_, uint64_t(docWidth_) * uint64_t(docHeight_) * 4))
        return false;
      if (layer.RenderVectorMask(kFormat, docWidth_, docHeight_, kAlignBits, image_.data()) > 0) {
        std::memset(document_.data(), 0xFF, size_t(docWidth_) * size_t(docHeight_) * 4);
        CopyRectPixels(docRect, image_.data(), docRect, document_.data());
        return scaler_.Scale(docWidth_, docHeight_, 32, document_.data(), thumbWidth_, thumbHeight_, 32, thumb);
      }
    }
  } else {
    // Only the box of the outline differs from white.
    VectorMaskShapes shapes;
    PsdRect box;
    if (ReadVectorMaskShapes(layer.vectorMask->data.data(), layer.vectorMask->data.size(), docWidth_, docHeight_,
                             shapes) &&
        IntersectRects(OutlineBounds(shapes), docRect, box)) {
      const uint64_t bytes = uint64_t(box.Width()) * uint64_t(box.Height()) * 4;
      if (!Grow(image_, bytes)) return false;
      // White comes first, then the shapes are drawn within box, with rows box.Width() x 4 bytes
      // apart. ScaleToThumb supplies the white around box.
      std::memset(image_.data(), 0xFF, size_t(bytes));
      DrawVectorMaskShapes(shapes, box, image_.data(), box.Width() * 4);
      return ScaleToThumb(box, image_.data(), 0xFF, thumb);
    }
  }
  std::memset(thumb, 0xFF, thumbBytes);
  return true;
}

bool CLayerItemFactory::DrawEdge(uint8_t* thumb) {
  // surface_ is reused, since Create keeps its buffer once it fits the thumbnail. The copy in and
  // out lets the canvas draw the sunken edge onto the given pixels.
  if (!surface_.Create(thumbWidth_, thumbHeight_, 32) || !surface_.CopyIn(thumbWidth_, thumbHeight_, 32, thumb))
    return false;
  CSoftwareCanvas canvas(surface_);
  canvas.DrawSunkenEdge({0, 0, thumbWidth_, thumbHeight_});
  return surface_.CopyOut(thumbWidth_, thumbHeight_, 32, thumb);
}

void CLayerItemFactory::Release() {
  // Swapping with empty vectors gives the memory back, which clear alone would not do.
  std::vector<uint8_t>().swap(image_);
  std::vector<uint8_t>().swap(document_);
  std::vector<uint8_t>().swap(thumb_);
  scaler_.Release();
  surface_.Release();
}

}  // namespace tandrel
