/*
 * Finds the pixels in which two planes of a layer differ and where they lie. ChannelPlane and
 * LayerMaskPlane produce PlaneViews: a raw stored plane is viewed where it is, and any other plane
 * is decoded into the caller's buffer. DiffPlanes compares two views row by row over a common
 * window. It counts the differing pixels and grows one bounding box in window coordinates. That
 * box is then shifted into each plane's document coordinates. A view may point into the caller's
 * buffer, so that buffer must stay untouched while the view is used.
 */
#include "compare/plane_diff.h"

#include <algorithm>
#include <cstring>

#include "psd/channel_decoders.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {

// Without a document the depth falls back to 8 bits; ChannelPlane then also returns an empty view.
uint32_t DocumentDepth(const CPSDLayer& layer) { return layer.document ? layer.document->depth : 8; }

// Grows box to hold the pixel run [x0, x1) of row y.
void Include(PsdRect& box, bool& empty, int64_t x0, int64_t x1, int64_t y) {
  // The first differing run sets the whole box. Rows arrive top to bottom, so later runs only
  // widen the sides and push the bottom down, and the top never moves.
  if (empty) {
    box = PsdRect{int32_t(x0), int32_t(y), int32_t(x1), int32_t(y + 1)};
    empty = false;
    return;
  }
  box.left = std::min(box.left, int32_t(x0));
  box.right = std::max(box.right, int32_t(x1));
  box.bottom = int32_t(y + 1);
}

// Pixels are packed most significant bit first: x = 10 reads byte 1 under mask 0x80 >> 2 = 0x20.
bool BitAt(const uint8_t* row, int64_t x) { return (row[x / 8] & (0x80u >> (x % 8))) != 0; }

// Pixel x of row a against pixel x of row b; both rows start at the window.
bool BytePixelDiffers(const uint8_t* a, const uint8_t* b, int64_t x, size_t bytesPerPixel) {
  // At one byte per sample a direct compare avoids a memcmp call per pixel.
  if (bytesPerPixel == 1) return a[x] != b[x];
  return std::memcmp(a + size_t(x) * bytesPerPixel, b + size_t(x) * bytesPerPixel, bytesPerPixel) != 0;
}

// A raw plane is viewed where it is stored; any other is decoded into buffer.
PlaneView ViewOf(const StoredPlane& plane, const PsdRect& rect, uint32_t depth, std::vector<uint8_t>& buffer) {
  // An empty span is not Present, so DiffPlanes finds it incomplete and reports no difference.
  if (!plane.Present()) return PlaneView{{}, rect, depth};
  if (plane.compression == kCompressionRaw) return PlaneView{{plane.bytes, size_t(plane.size)}, rect, depth};
  DecodeStoredPlane(plane, buffer);
  return PlaneView{buffer, rect, depth};
}

}  // namespace

PlaneView ChannelPlane(const CPSDLayer& layer, size_t k, std::vector<uint8_t>& buffer) {
  // A channel index past the layer's channels, or a missing document, gives an empty view over the
  // layer's rect.
  if (k >= layer.channels.size() || !layer.document) return PlaneView{{}, layer.rect, DocumentDepth(layer)};
  return ViewOf(layer.ChannelPlane(k), layer.rect, DocumentDepth(layer), buffer);
}

PlaneView LayerMaskPlane(const CPSDLayer& layer, std::vector<uint8_t>& buffer) {
  if (!layer.layerMask) return PlaneView{{}, {}, DocumentDepth(layer)};
  const uint32_t depth = DocumentDepth(layer);
  // The mask plane is requested at the document's depth, the same depth the channel planes use.
  return ViewOf(layer.layerMask->Plane(uint16_t(depth)), layer.layerMask->rect, depth, buffer);
}

PixelDifference DiffPlanes(const PlaneView& left, const PlaneView& right) {
  PixelDifference result;
  // Equal sizes leave the window offsets at 0, so the planes are compared from their own top-left
  // corners wherever they sit.
  const bool sameSize = left.rect.Width() == right.rect.Width() && left.rect.Height() == right.rect.Height();
  result.overlapOnly = !sameSize;
  // The compared window, in each plane's own pixel coordinates.
  int64_t lx = 0, ly = 0, rx = 0, ry = 0, width = left.rect.Width(), height = left.rect.Height();
  if (!sameSize) {
    // Example: left (0,0,10,10) and right (5,2,20,8) give x0 5, x1 10, y0 2, y1 8. That is a 5 by
    // 6 window at lx 5, ly 2 in the left plane and rx 0, ry 0 in the right.
    const int64_t x0 = std::max(left.rect.left, right.rect.left), x1 = std::min(left.rect.right, right.rect.right);
    const int64_t y0 = std::max(left.rect.top, right.rect.top), y1 = std::min(left.rect.bottom, right.rect.bottom);
    width = x1 - x0;
    height = y1 - y0;
    lx = x0 - left.rect.left;
    ly = y0 - left.rect.top;
    rx = x0 - right.rect.left;
    ry = y0 - right.rect.top;
  }
  // No overlap, a plane short of bytes or mixed depths gives a zero count and default boxes;
  // overlapOnly is already set.
  if (width <= 0 || height <= 0 || !left.Complete() || !right.Complete() || left.depth != right.depth) return result;

  const uint32_t depth = left.depth;
  // Rows step by each plane's full stored width, not by the window width.
  const uint64_t leftRowBytes = PlaneRowBytes(left.rect.Width(), depth);
  const uint64_t rightRowBytes = PlaneRowBytes(right.rect.Width(), depth);
  // Samples of whole bytes let an equal row be skipped with one memcmp;
  // 1-bit samples are compared bit by bit.
  const bool byteSamples = depth % 8 == 0;
  const size_t bytesPerPixel = depth / 8;
  PsdRect box;
  bool empty = true;
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* a = left.bytes.data() + uint64_t(ly + y) * leftRowBytes;
    const uint8_t* b = right.bytes.data() + uint64_t(ry + y) * rightRowBytes;
    // Byte samples move the row pointers to the window start. For 1-bit samples the window can
    // begin mid-byte, so lx and rx are added inside BitAt instead.
    if (byteSamples) {
      a += size_t(lx) * bytesPerPixel;
      b += size_t(rx) * bytesPerPixel;
      if (std::memcmp(a, b, size_t(width) * bytesPerPixel) == 0) continue;
    }
    int64_t first = -1, last = -1;
    for (int64_t x = 0; x < width; ++x) {
      const bool differs =
          byteSamples ? BytePixelDiffers(a, b, x, bytesPerPixel) : BitAt(a, lx + x) != BitAt(b, rx + x);
      if (!differs) continue;
      if (first < 0) first = x;
      last = x;
      ++result.count;
    }
    if (first >= 0) Include(box, empty, first, last + 1, y);
  }
  // No differing pixel: both boxes keep their default value.
  if (empty) return result;
  // Example, continuing the window above: a window box (1,0,3,1) becomes leftBox (6,2,8,3). It is
  // the same for rightBox, since 5 + 0 equals 0 + 5.
  auto shifted = [&box](int64_t x, int64_t y) {
    return PsdRect{int32_t(box.left + x), int32_t(box.top + y), int32_t(box.right + x), int32_t(box.bottom + y)};
  };
  result.leftBox = shifted(left.rect.left + lx, left.rect.top + ly);
  result.rightBox = shifted(right.rect.left + rx, right.rect.top + ry);
  return result;
}

}  // namespace tandrel
