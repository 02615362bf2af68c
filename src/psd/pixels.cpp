// The composite image, a layer's image and a layer's mask as 32-bit pixels.
#include "psd/pixels.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "psd/composite_rows.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {

// Planes decoded for one conversion, reused by the next on the same thread.
struct DecodedPlanes {
  std::vector<uint8_t> buffers[5];
};

DecodedPlanes& ThreadPlanes() {
  thread_local DecodedPlanes planes;
  return planes;
}

// A plane counts only when it holds every row of the area it covers. Raw
// planes are read where they are; others are decoded into `buffer`, or only
// looked at (not to be read) when there is none.
const uint8_t* PlaneOrNull(const StoredPlane& plane, uint64_t planeSize, std::vector<uint8_t>* buffer) {
  if (planeSize == 0 || plane.DecodedSize() < planeSize) return nullptr;
  if (plane.compression == kCompressionRaw || !buffer) return plane.bytes;
  if (buffer->size() < plane.DecodedSize()) buffer->resize(plane.DecodedSize());
  DecodeStoredPlane(plane, buffer->data());
  return buffer->data();
}

// rows x stride, or 0 when the image is empty or too large to address.
int64_t ImageBytes(int64_t width, int64_t rows, int alignBits) {
  if (width <= 0 || rows <= 0 || width > std::numeric_limits<int32_t>::max()) return 0;
  const int64_t stride = PixelRowStride(width, alignBits);
  if (stride == 0 || rows > std::numeric_limits<int64_t>::max() / stride) return 0;
  return rows * stride;
}

bool AnyPlane(const PixelJob& job) {
  return job.color[0] || job.color[1] || job.color[2] || job.color[3] || job.alpha;
}

// Which channel gives each slot (colours 0..3, then alpha), -1 for none.
void LayerSources(const CPSDLayer& layer, int source[5]) {
  const CPSDDocument& doc = *layer.document;
  const int colors = doc.ColorChannelCount();
  const bool takesAlpha = doc.colorMode != kColorModeBitmap && doc.colorMode != kColorModeIndexed;
  for (int slot = 0; slot < 5; ++slot) source[slot] = -1;
  for (size_t k = 0; k < layer.channels.size(); ++k) {
    const int16_t id = layer.channels[k].id;
    if (id >= 0 && id < 4 && id < colors)
      source[id] = int(k);
    else if (id == -1 && takesAlpha)
      source[4] = int(k);
  }
}

const uint8_t*& Slot(PixelJob& job, int slot) { return slot < 4 ? job.color[slot] : job.alpha; }

// The planes of a layer: channels 0..3 and -1; for a repeated id the later
// channel counts, and a channel without a whole plane reads as absent. With
// decode false the planes are only looked for: the job tells which exist but
// must not be converted.
PixelJob LayerJob(const CPSDLayer& layer, bool decode) {
  const CPSDDocument& doc = *layer.document;
  PixelJob job;
  job.colorMode = doc.colorMode;
  job.depth = doc.depth;
  job.planeWidth = layer.rect.Width();
  job.palette = doc.colorModeData.data();
  job.paletteSize = doc.colorModeData.size();
  const uint64_t planeSize = PlaneSize(layer.rect, doc.depth);
  int source[5];
  LayerSources(layer, source);
  DecodedPlanes& planes = ThreadPlanes();
  for (int slot = 0; slot < 5; ++slot) {
    if (source[slot] < 0) continue;
    Slot(job, slot) =
        PlaneOrNull(layer.ChannelPlane(size_t(source[slot])), planeSize, decode ? &planes.buffers[slot] : nullptr);
  }
  return job;
}

PixelJob MaskJob(const CPSDLayer& layer, bool decode) {
  PixelJob job;
  job.colorMode = kColorModeGrayscale;
  job.depth = layer.document->depth;
  job.grayOnly = true;
  job.planeWidth = layer.layerMask->rect.Width();
  job.color[0] = PlaneOrNull(layer.layerMask->Plane(job.depth), PlaneSize(layer.layerMask->rect, job.depth),
                             decode ? &ThreadPlanes().buffers[0] : nullptr);
  return job;
}

bool AreaInside(const PsdRect& planeRect, const PsdRect& area) {
  return !area.IsEmpty() && area.left >= planeRect.left && area.top >= planeRect.top &&
         area.right <= planeRect.right && area.bottom <= planeRect.bottom;
}

bool ConvertArea(PixelJob job, const PsdRect& planeRect, const PsdRect& area, uint8_t* out, int64_t stride) {
  if (!AreaInside(planeRect, area)) return false;
  job.x0 = int64_t{area.left} - planeRect.left;
  job.y0 = int64_t{area.top} - planeRect.top;
  job.width = area.Width();
  job.rows = area.Height();
  ConvertPlanes(job, out, stride);
  return true;
}

}  // namespace

int64_t CPSDDocument::GetCompositePixels(int format, int alignBits, uint8_t* out) const {
  CCompositeRows rows;
  if (format != kPixelFormat32 || !rows.Open(*this)) return 0;
  const int64_t bytes = ImageBytes(width, height, alignBits);
  if (!out || bytes == 0) return bytes;
  std::vector<uint8_t> scratch;
  rows.Convert(0, height, out, PixelRowStride(width, alignBits), scratch);
  return bytes;
}

int64_t CPSDLayer::GetPixels(int format, int alignBits, uint8_t* out) const {
  const CPSDDocument& doc = *document;
  if (format != CPSDDocument::kPixelFormat32 || !HasPixelRule(doc.colorMode, doc.depth)) return 0;
  // A layer without a single plane has no image (rather than a rectangle of
  // zeros that the file never paid for).
  if (!AnyPlane(LayerJob(*this, false))) return 0;
  const int64_t bytes = ImageBytes(rect.Width(), rect.Height(), alignBits);
  if (!out || bytes == 0) return bytes;
  ConvertArea(LayerJob(*this, true), rect, rect, out, PixelRowStride(rect.Width(), alignBits));
  return bytes;
}

int64_t CPSDLayer::GetMaskPixels(int format, int alignBits, uint8_t* out) const {
  if (!layerMask || format != CPSDDocument::kPixelFormat32) return -1;
  const PixelJob job = MaskJob(*this, false);
  if (!job.color[0]) return 0;
  const PsdRect& r = layerMask->rect;
  const int64_t bytes = ImageBytes(r.Width(), r.Height(), alignBits);
  if (!out || bytes == 0) return bytes;
  if (job.depth != 8 && job.depth != 16) return -1;
  ConvertArea(MaskJob(*this, true), r, r, out, PixelRowStride(r.Width(), alignBits));
  return bytes;
}

bool FindLayerPlanes(const CPSDLayer& layer, const PsdRect& area, AreaPlanes& found) {
  found = AreaPlanes();
  const CPSDDocument& doc = *layer.document;
  if (!HasPixelRule(doc.colorMode, doc.depth) || !AreaInside(layer.rect, area)) return false;
  // The planes a whole conversion would take, found without decoding.
  PixelJob job = LayerJob(layer, false);
  if (!AnyPlane(job) || ImageBytes(layer.rect.Width(), layer.rect.Height(), 32) == 0) return false;
  int source[5];
  LayerSources(layer, source);
  for (int slot = 0; slot < 5; ++slot)
    if (Slot(job, slot)) found.planes[slot] = layer.ChannelPlane(size_t(source[slot]));
  found.colorMode = job.colorMode;
  found.depth = job.depth;
  found.planeRect = layer.rect;
  return true;
}

bool FindMaskPlanes(const CPSDLayer& layer, const PsdRect& area, AreaPlanes& found) {
  found = AreaPlanes();
  if (!layer.layerMask || !AreaInside(layer.layerMask->rect, area)) return false;
  const PixelJob job = MaskJob(layer, false);
  if (!job.color[0] || (job.depth != 8 && job.depth != 16)) return false;
  found.planes[0] = layer.layerMask->Plane(job.depth);
  found.colorMode = job.colorMode;
  found.depth = job.depth;
  found.grayOnly = true;
  found.planeRect = layer.layerMask->rect;
  return true;
}

bool CAreaRowConverter::OpenLayer(const CPSDLayer& layer, const PsdRect& area) {
  rowsLeft_ = 0;
  AreaPlanes found;
  if (!FindLayerPlanes(layer, area, found)) return false;
  for (int slot = 0; slot < 5; ++slot)
    reading_[slot] = found.planes[slot].Present() && readers_[slot].Open(found.planes[slot], layer.document);
  return Start(LayerJob(layer, false), found.planeRect, area);
}

bool CAreaRowConverter::OpenMask(const CPSDLayer& layer, const PsdRect& area) {
  rowsLeft_ = 0;
  AreaPlanes found;
  if (!FindMaskPlanes(layer, area, found)) return false;
  for (bool& reading : reading_) reading = false;
  reading_[0] = readers_[0].Open(found.planes[0], layer.document);
  return Start(MaskJob(layer, false), found.planeRect, area);
}

bool CAreaRowConverter::Start(const PixelJob& job, const PsdRect& planeRect, const PsdRect& area) {
  job_ = job;
  // The rows come from the readers; a plane without one reads as absent.
  for (int slot = 0; slot < 5; ++slot) Slot(job_, slot) = nullptr;
  job_.x0 = int64_t{area.left} - planeRect.left;
  job_.y0 = 0;
  job_.width = area.Width();
  job_.rows = 1;
  // Rows above the area are read past.
  for (int64_t skip = int64_t{area.top} - planeRect.top; skip > 0; --skip)
    for (int slot = 0; slot < 5; ++slot)
      if (reading_[slot]) readers_[slot].NextRow();
  rowsLeft_ = area.Height();
  return true;
}

void CAreaRowConverter::ConvertRows(int64_t rows, uint8_t* out, int64_t stride) {
  rows = std::min(rows, rowsLeft_);
  for (int64_t y = 0; y < rows; ++y, out += stride) {
    for (int slot = 0; slot < 5; ++slot)
      if (reading_[slot]) Slot(job_, slot) = readers_[slot].NextRow();
    ConvertPlanes(job_, out, stride);
  }
  rowsLeft_ -= rows;
  if (rowsLeft_ == 0)
    for (int slot = 0; slot < 5; ++slot)
      if (reading_[slot]) readers_[slot].CompleteCheck();
}

}  // namespace tandrel
