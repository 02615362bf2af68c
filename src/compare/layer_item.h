#pragma once
#include <cstddef>  // before pointer_array.h, which uses size_t unqualified
#include <cstdint>
#include <vector>

#include "psd/psd_rect.h"
#include "compare/row_status.h"
#include "psd/pointer_array.h"

namespace tandrel {

class CPSDEffect;
class CPSDLayer;
class CPSDLayerEffects;

// One comparison row: a layer, a group, the effects header under a layer or
// one effect. The box that builds the rows owns them; rows only point at the
// records, effects sets and effects of their side, which outlive them.
class CLayerItem {
 public:
  enum Kind : int32_t { kKindLayer = 1, kKindFolder = 2, kKindEffects = 3, kKindEffect = 4 };
  // Difference depth of a subtree where nothing differs; compares greater
  // than every depth.
  static constexpr uint32_t kNoDifference = 0xFFFFFFFFu;

  virtual ~CLayerItem() = default;
  CLayerItem(const CLayerItem&) = delete;
  CLayerItem& operator=(const CLayerItem&) = delete;

  // Name range shown highlighted; false when the row cannot show it.
  virtual bool SetHighlight(int32_t start, int32_t length);
  // This side's item: record, effects set or effect; none in a placeholder.
  virtual const void* GetItem() const = 0;

  bool IsPlaceholder() const { return GetItem() == nullptr; }
  bool IsSame() const { return status == RowStatus::Same; }
  // Appends the row to parent's children (none: top level) and sets its depth.
  bool HangUnder(CLayerItem* newParent);

  const int32_t kind;
  CLayerItem* parent = nullptr;
  CPointerArray<CLayerItem> children;  // rows hanging here, in creation order; not owned
  int32_t depth = 0;
  int32_t height = 0;
  RowStatus status = RowStatus::Same;
  // A Same layer or group row whose two records differ only in properties
  // the comparison did not count (opacity, blend mode, ... by default).
  bool uncountedChanges = false;
  // Smallest depth in this row's subtree (itself included) of a row that is not Same.
  uint32_t differenceDepth = kNoDifference;
  // Layer and group rows: this side's record. Effects rows: this side's owning layer.
  const CPSDLayer* ownRecord = nullptr;
  bool expanded = false;
  bool passesFilter = false;
  bool shown = false;  // all ancestors visible in the document

 protected:
  explicit CLayerItem(int32_t rowKind) : kind(rowKind) {}
};

// Byte range of a layer or group name shown highlighted by the name search.
struct NameHighlight {
  int32_t start = -1;  // -1: none
  int32_t length = 0;
  // Names longer than this are only highlighted within their first bytes.
  static constexpr int32_t kMaxNameBytes = 128;
};

class CLayerItem_Layer : public CLayerItem {
 public:
  static constexpr int32_t kHeight = 31;
  CLayerItem_Layer() : CLayerItem(kKindLayer) {}
  bool SetHighlight(int32_t start, int32_t length) override;
  const void* GetItem() const override { return ownRecord; }

  // Thumbnails: the same size for every layer row of one box; none in a
  // placeholder. 32-bit blue-green-red-alpha, rows top to bottom.
  int32_t thumbnailWidth = 0;
  int32_t thumbnailHeight = 0;
  int32_t bitsPerPixel = 32;
  std::vector<uint8_t> layerThumbnail;
  // Up to two: the layer mask first when present, then the vector mask.
  std::vector<std::vector<uint8_t>> maskThumbnails;
  // The thumbnails are still being rendered: the row draws a placeholder of their size.
  bool thumbnailsPending = false;
  NameHighlight highlight;
};

class CLayerItem_Folder : public CLayerItem {
 public:
  static constexpr int32_t kHeight = 23;
  CLayerItem_Folder() : CLayerItem(kKindFolder) {}
  bool SetHighlight(int32_t start, int32_t length) override;
  const void* GetItem() const override { return ownRecord; }

  NameHighlight highlight;
};

// The "Effects" header under a layer row.
class CLayerItem_Effects : public CLayerItem {
 public:
  static constexpr int32_t kHeight = 23;
  CLayerItem_Effects() : CLayerItem(kKindEffects) {}
  const void* GetItem() const override { return ownEffects; }

  const CPSDLayerEffects* ownEffects = nullptr;
};

// One effect under an effects header; the row's slot is its effect kind.
class CLayerItem_Effect : public CLayerItem {
 public:
  static constexpr int32_t kHeight = 19;
  CLayerItem_Effect() : CLayerItem(kKindEffect) {}
  const void* GetItem() const override { return ownEffect; }

  int32_t slot = 0;  // effect kind of this row, on both sides
  const CPSDEffect* ownEffect = nullptr;
};

}  // namespace tandrel
