#pragma once
// What drawing a layer tree takes, worked out once before any row is drawn:
// the visible nodes bottom to top, each layer's planes ready to be read by
// row, clipping groups gathered, and what cannot be drawn counted.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "compose/blend_modes.h"
#include "compose/plane_rows.h"
#include "compose/vector_mask_coverage.h"
#include "psd/psd_rect.h"

namespace tandrel {

class CPSDDocument;
class CPSDLayer;

// The pixels and masks of one layer or group, as read by row.
struct LayerPaint {
  const CPSDLayer* layer = nullptr;
  // Pixels: colour planes and transparency over `rect`.
  PsdRect rect;
  bool hasPixels = false;
  CPlaneRows color[4];
  CPlaneRows alpha;  // absent: opaque
  // A solid colour fill layer: this colour (0..255 each) everywhere.
  bool solidFill = false;
  uint8_t fillColor[4] = {};
  // Layer mask: the plane over maskRect, `maskDefault` (0..255) outside it,
  // scaled by density: 255 - (255 - mask) x density / 255.
  bool hasMask = false;
  PsdRect maskRect;
  CPlaneRows mask;
  uint8_t maskDefault = 0;
  uint8_t maskDensity = 255;
  // Vector mask, drawn with its density.
  bool hasVectorMask = false;
  CVectorMaskCoverage vectorMask;
  uint8_t vectorDensity = 255;
  // Where anything of the layer can show (document coordinates).
  PsdRect bounds;
  // The planes are made readable on first use (PreparePlanes).
  std::once_flag prepared;
};

struct DrawNode {
  enum class Kind : uint8_t { kLayer, kGroup };
  Kind kind = Kind::kLayer;
  BlendMode mode = BlendMode::kNormal;
  uint8_t opacity = 255;
  uint8_t fill = 255;
  LayerPaint* paint = nullptr;
  std::vector<DrawNode> children;  // a group's, bottom to top
  std::vector<DrawNode> clipped;   // layers clipped to this one, bottom to top
  bool clipAsGroup = true;         // "blend clipped layers as group"
  PsdRect bounds;                  // where the node can change anything
};

struct DrawPlan {
  const CPSDDocument* document = nullptr;
  int32_t width = 0, height = 0;
  uint64_t widestRow = 0;  // bytes of the widest plane row of any paint
  uint16_t depth = 8;
  uint16_t colorMode = 0;
  int colors = 3;
  std::vector<std::unique_ptr<LayerPaint>> paints;
  std::vector<DrawNode> roots;  // bottom to top
  std::vector<std::string> leftOut;
};

// Makes the paint's planes readable by row, once, from any thread; throws
// std::bad_alloc when out of memory.
void PreparePlanes(LayerPaint& paint, const CPSDDocument& document, int colors);

enum class PlanResult { kReady, kOutOfMemory, kCancelled, kCannotDraw };

// The plan for the whole document (alone == nullptr), or for `alone` by
// itself, shown even when hidden.
PlanResult MakeDrawPlan(const CPSDDocument& document, const CPSDLayer* alone, DrawPlan& plan,
                        const std::atomic<bool>* cancel);

}  // namespace tandrel
