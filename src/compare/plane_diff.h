#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "psd/psd_rect.h"

namespace tandrel {

class CPSDLayer;

// A decoded plane: rows of PlaneRowBytes(width, depth) bytes over rect, in
// document coordinates.
struct PlaneView {
  std::span<const uint8_t> bytes;  // empty: no plane on this side
  PsdRect rect;
  uint32_t depth = 8;

  bool Present() const { return !bytes.empty(); }
  // Holds exactly the bytes its rectangle and depth need, so that every
  // pixel can be addressed.
  bool Complete() const { return Present() && bytes.size() == PlaneSize(rect, depth); }
};

// The plane of channel k of layer, and of its layer mask. These are the only
// places that know where decoded planes live; buffer receives a plane that
// has to be decoded first and must outlive the view.
PlaneView ChannelPlane(const CPSDLayer& layer, size_t k, std::vector<uint8_t>& buffer);
PlaneView LayerMaskPlane(const CPSDLayer& layer, std::vector<uint8_t>& buffer);

// The pixels in which two complete planes of one depth differ.
struct PixelDifference {
  uint64_t count = 0;        // pixels compared and found different
  PsdRect leftBox;           // their bounding box in the left plane's document coordinates
  PsdRect rightBox;          // the same pixels in the right plane's
  bool overlapOnly = false;  // the rectangles differ in size: only their overlap was compared
};

// Planes of equal size are compared pixel for pixel from their top-left
// corners, so a plane that only moved holds no difference. Planes of other
// sizes are compared where they overlap on the document. A pixel differs when
// any of its sample's bits differ.
PixelDifference DiffPlanes(const PlaneView& left, const PlaneView& right);

}  // namespace tandrel
