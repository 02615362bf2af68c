#pragma once
// The thumbnails of the layer rows of one list: the layer over a
// checkerboard, its layer mask and its vector mask, each showing the whole
// document area scaled to the thumbnail size, with a sunken edge.
//
// Lives for one rebuild of a list; its work buffers grow to the largest size
// needed and are reused for every row.
#include <cstdint>
#include <vector>

#include "imaging/dib_scaler.h"
#include "imaging/dib_surface.h"
#include "imaging/plane_area_sums.h"
#include "psd/pixels.h"

namespace tandrel {

class CPSDDocument;
class CPSDLayer;

// What a layer row carries. A placeholder row has no images.
struct LayerThumbnails {
  int32_t width = 0;
  int32_t height = 0;
  int bitsPerPixel = 32;
  std::vector<uint8_t> layer;     // width x height x 4 bytes, blue, green, red, alpha; empty when none
  std::vector<uint8_t> masks[2];  // layer mask then vector mask, present ones first
  int maskCount = 0;
};

class CLayerItemFactory {
 public:
  // How the layer and mask images reach the thumbnail.
  enum class Path {
    kFast,             // kConverted, but where each pixel channel is one plane's sample or a
                       // constant, sums the planes' rows (PackBits rows from their packets)
    kConverted,        // converts only what the layer or mask covers, a band of rows at a time
    kStraightforward,  // places every image in a document-size image and scales that
  };

  // 32 x 24 at most: 24 high and proportionally wide when that is below 32,
  // else 32 wide and proportionally high; both rounded up to even. 0 x 0 when
  // either document side is 0.
  static void ThumbnailSize(int32_t docWidth, int32_t docHeight, int32_t& width, int32_t& height);

  void Prepare(int32_t docWidth, int32_t docHeight, int32_t thumbWidth, int32_t thumbHeight);
  // Prepare with the document's size and the thumbnail size rule.
  void Prepare(const CPSDDocument& document);
  void SetPath(Path path) { path_ = path; }

  int32_t ThumbWidth() const { return thumbWidth_; }
  int32_t ThumbHeight() const { return thumbHeight_; }

  // Renders the thumbnails of a layer row whose own record is `layer`.
  // False (and no thumbnails) when the thumbnail size is 0 or work memory
  // cannot be had.
  bool RenderThumbnails(const CPSDLayer& layer, LayerThumbnails& out);

  // Frees the work buffers, the scaler and the surface.
  void Release();

 private:
  bool RenderLayerImage(const CPSDLayer& layer, uint8_t* thumb);
  bool RenderMask(const CPSDLayer& layer, uint8_t* thumb);
  bool RenderVectorMaskImage(const CPSDLayer& layer, uint8_t* thumb);
  bool DrawEdge(uint8_t* thumb);
  bool Grow(std::vector<uint8_t>& buffer, uint64_t bytes);
  // Scales a placed image over a document of `background` into thumb.
  bool ScaleToThumb(const PsdRect& rect, const uint8_t* pixels, uint8_t background, uint8_t* thumb);
  // Scales the area `clip` that converter_ was opened on, over a document of
  // `background`, into thumb; the area is converted a band of rows at a time.
  bool ScaleConvertedArea(const PsdRect& clip, uint8_t background, uint8_t* thumb);
  // The same from the planes planeSums_ was opened on.
  bool ScalePlaneSums(const PsdRect& clip, uint8_t background, uint8_t* thumb);

  int32_t docWidth_ = 0, docHeight_ = 0;
  int32_t thumbWidth_ = 0, thumbHeight_ = 0;
  Path path_ = Path::kFast;

  std::vector<uint8_t> image_;     // a layer or mask image, or a band of its rows
  std::vector<uint8_t> document_;  // a document-size image (straightforward path only)
  std::vector<uint8_t> thumb_;     // a thumbnail-size image
  CDibScaler scaler_;
  CAreaRowConverter converter_;
  CPlaneAreaSums planeSums_;
  CDibSurface surface_;
};

}  // namespace tandrel
