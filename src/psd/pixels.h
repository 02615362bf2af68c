#pragma once
// Conversion of decoded planes into 32-bit pixels (blue, green, red, alpha),
// shared by the composite, layer and layer-mask conversions and by the
// thumbnail renderer, which converts only the part of a layer it needs.
#include <cstddef>
#include <cstdint>

#include "psd/channel_decoders.h"
#include "psd/psd_rect.h"

namespace tandrel {

class CPSDDocument;
class CPSDLayer;

// Bytes from one row of 32-bit pixels to the next for a row alignment in
// bits: alignBits x ceil(width x 32 / alignBits) / 8. 0 when alignBits is not
// positive or width is not.
int64_t PixelRowStride(int64_t width, int alignBits);

// What one conversion reads: planes of `planeWidth` samples per row, of which
// the area starting at (x0, y0) of width x rows pixels is converted.
struct PixelJob {
  uint16_t colorMode = 0;
  uint16_t depth = 8;
  int64_t planeWidth = 0;            // samples per plane row
  int64_t x0 = 0, y0 = 0;            // first pixel converted, inside the plane
  int64_t width = 0, rows = 0;       // pixels converted
  const uint8_t* color[4] = {};      // nullptr: no plane, read as zero
  const uint8_t* alpha = nullptr;    // nullptr: alpha 255
  const uint8_t* palette = nullptr;  // indexed: 768 bytes, else a grey ramp is used
  size_t paletteSize = 0;
  bool grayOnly = false;             // layer masks: grey rule of the depth, no alpha
};

// True when the colour mode and depth have a conversion rule (depth 32 has none).
bool HasPixelRule(uint16_t colorMode, uint16_t depth);

// Writes job.rows rows of job.width pixels, `stride` bytes apart, at out.
// The caller has checked every plane pointer against the plane size and
// HasPixelRule (or depth 8/16 for grayOnly).
void ConvertPlanes(const PixelJob& job, uint8_t* out, int64_t stride);

// The Lab rule for one pixel, from L, a, b bytes; writes blue, green, red.
void LabToBgr(uint8_t L, uint8_t a, uint8_t b, uint8_t* bgr);

// The planes a conversion of a layer's image or of its mask reads, found
// without decoding: slots 0..3 the colour planes, 4 the transparency. A slot
// whose plane is not Present() reads as 0 (colours) or 255 (transparency).
struct AreaPlanes {
  uint16_t colorMode = 0;
  uint16_t depth = 8;
  bool grayOnly = false;  // a layer mask: grey from slot 0, opaque
  PsdRect planeRect;      // the rectangle the planes cover
  StoredPlane planes[5];
};
// False when `area` does not lie inside the planes' rectangle or there is no
// image, as CAreaRowConverter::OpenLayer and OpenMask.
bool FindLayerPlanes(const CPSDLayer& layer, const PsdRect& area, AreaPlanes& found);
bool FindMaskPlanes(const CPSDLayer& layer, const PsdRect& area, AreaPlanes& found);

// Converts the part `area` (document coordinates) of a layer's image or of its
// mask a few rows at a time: every plane is decoded row by row as the rows are
// asked for (a ZIP plane of bounded size is inflated whole first), and the
// whole converted area is never held. A plane whose check is pending is checked on the way, read to its
// end after the area's last row. Reuse one for many areas: its row buffers stay.
class CAreaRowConverter {
 public:
  // Starts on `area`, which must lie inside the layer's (or mask's)
  // rectangle; false when it does not or when there is no image (see
  // CPSDLayer::GetPixels and GetMaskPixels).
  bool OpenLayer(const CPSDLayer& layer, const PsdRect& area);
  bool OpenMask(const CPSDLayer& layer, const PsdRect& area);
  // Writes the next `rows` rows of the area (no more than are left), `stride`
  // bytes apart.
  void ConvertRows(int64_t rows, uint8_t* out, int64_t stride);
  int64_t RowsLeft() const { return rowsLeft_; }

 private:
  bool Start(const PixelJob& job, const PsdRect& planeRect, const PsdRect& area);

  PixelJob job_;
  CPlaneRowReader readers_[5];  // colours 0..3, then alpha
  bool reading_[5] = {};
  int64_t rowsLeft_ = 0;
};

}  // namespace tandrel
