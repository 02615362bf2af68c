// How each kind of comparison row paints itself and where its folding
// triangle is.
#include <algorithm>
#include <string_view>

#include "compare/layer_item.h"
#include "views/row_drawing.h"
#include "effects/psd_effect.h"
#include "effects/psd_layer_effects.h"
#include "imaging/canvas.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {

// The side of the triangle picture in pixels; OnTriangle's hit box uses it too.
constexpr int32_t kTriangleSize = 9;
constexpr int32_t kIconSize = 16;
constexpr int32_t kImageSpacing = 10;  // between thumbnails and before the name
// The fill of the placeholder box drawn while a row's thumbnails are pending.
constexpr uint32_t kPendingThumbnailRgb = 0xE4E4E4;

// A name read into a fixed buffer of 256 bytes: room for every name (at most
// 255 characters) and its terminating zero.
class PaintedName {
 public:
  // A negative length from GetName is clamped to zero, so the view is empty rather than of a huge
  // size.
  explicit PaintedName(const CPSDLayer& record)
      : length_(std::max(record.GetName(buffer_, kPaintNameCapacity), 0)) {}
  std::string_view View() const { return {buffer_, static_cast<size_t>(length_)}; }

 private:
  char buffer_[kPaintNameCapacity] = {};
  int32_t length_;
};

// A record's name: its Unicode name where that says more than the
// single-byte one, with the search's highlight.
void DrawName(ICanvas& canvas, const PsdRect& r, const CPSDLayer& record, uint32_t rgb, const NameHighlight& highlight) {
  const PaintedName name(record);
  DrawRecordName(canvas, r, name.View(), record.unicodeName, rgb, highlight);
}

// Each level of depth shifts the row's contents by kIndentStep, so depth 2 starts 2 * kIndentStep
// in.
int32_t Indent(const CLayerItem& row) { return row.depth * kIndentStep; }

void DrawEye(ICanvas& canvas, const CLayerItem& row, const PsdRect& item, int32_t x) {
  // A hidden row still draws an eye, in its faded form.
  canvas.DrawPicture(row.shown ? RowPicture::kEye : RowPicture::kFadedEye, x, CentredTop(item, kIconSize));
}

void DrawTriangle(ICanvas& canvas, bool expanded, const PsdRect& item, int32_t x) {
  canvas.DrawPicture(expanded ? RowPicture::kTriangleDown : RowPicture::kTriangleRight, x,
                     CentredTop(item, kTriangleSize));
}

// The triangle's box, (h - 9) / 2 to that plus 9 high, both ends included.
bool OnTriangle(const PsdRect& itemRect, int32_t left, int32_t x, int32_t y) {
  // The offsets are taken in 64 bits, so subtracting far-apart int32 coordinates cannot overflow.
  const int64_t rx = int64_t{x} - itemRect.left, ry = int64_t{y} - itemRect.top;
  // For a row 24 high, top is (24 - 9) / 2 = 7 and the box spans 7 to 16 down and left to left + 9
  // across, both ends included.
  const int64_t top = (itemRect.Height() - kTriangleSize) / 2;
  return rx >= left && rx <= int64_t{left} + kTriangleSize && ry >= top && ry <= top + kTriangleSize;
}

// The name's colour: black or white, whichever reads on the row's background.
uint32_t NameColor(const CLayerItem& row, const DrawItemInfo& item) {
  // The background depends on the selection and the item's colours; the text colour is then picked
  // against that background.
  return RowTextColor(RowBackgroundColor(row, item.Selected(), ColorsOf(item)));
}

// "Effects" and effect rows: eye and text from the indentation on, up to the status sign.
void DrawEffectLine(ICanvas& canvas, const CLayerItem& row, const DrawItemInfo& item, int32_t textRight, bool eye,
                    std::string_view text) {
  const PsdRect& r = item.rect;
  const int32_t x = r.left + Indent(row);
  // The eye sits 28 pixels and the text 48 pixels past the indentation. The text's right edge is
  // clamped so the rectangle never inverts when the status sign is close.
  if (eye) DrawEye(canvas, row, r, x + 28);
  canvas.DrawText({x + 48, r.top + 4, std::max(x + 48, textRight), r.bottom}, text, NameColor(row, item));
}

void DrawLayerRow(const CLayerItem_Layer& row, ICanvas& canvas, const DrawItemInfo& item) {
  // This object lives until the function returns, so its lifetime spans all of the row's drawing
  // below.
  const SelectionMarkOnTop mark(canvas, item);
  DrawRowBackground(canvas, row, item, kEyeColumnWidth);
  // The status sign's left edge later bounds the name.
  const int32_t signLeft = DrawStatusSign(canvas, row, item);
  // A row without its own record shows only its background and status sign.
  if (!row.ownRecord) return;
  const PsdRect& r = item.rect;
  // The eye sits in the fixed eye column, 4 pixels from the row's left, whatever the depth.
  if (row.ownRecord->IsVisible()) DrawEye(canvas, row, r, r.left + 4);

  // Thumbnails side by side, the masks 10 pixels apart after the layer's.
  const int32_t width = row.thumbnailWidth, height = row.thumbnailHeight;
  const int32_t imageTop = CentredTop(r, height);
  // The bytes a full thumbnail needs at 4 per pixel, with negative sizes counted as 0; a 32 by 24
  // thumbnail needs 3072.
  const size_t imageBytes = static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4;
  int32_t x = r.left + Indent(row) + 28;
  if (row.thumbnailsPending) {
    // A light box in the thumbnail's place until the thumbnail arrives.
    const PsdRect box{x, imageTop, x + width, imageTop + height};
    canvas.FillRect(box, kPendingThumbnailRgb);
    canvas.DrawSunkenEdge(box);
  } else if (row.layerThumbnail.size() >= imageBytes) {
    canvas.Blit(x, imageTop, width, height, row.layerThumbnail.data());
  }
  for (const std::vector<uint8_t>& mask : row.maskThumbnails) {
    // A mask thumbnail that is too short is skipped without taking a slot.
    if (mask.size() < imageBytes) continue;
    x += width + kImageSpacing;
    canvas.Blit(x, imageTop, width, height, mask.data());
  }
  // Step past the last image so the name starts kImageSpacing after it.
  x += width + kImageSpacing;

  const int32_t nameTop = CentredTop(r, kNameFontHeight);
  // The name ends at whichever comes first, the uncounted mark or the status sign.
  const int32_t nameRight = std::min(DrawUncountedMark(canvas, row, r), signLeft);
  DrawName(canvas, {x, nameTop, std::max(x, nameRight), nameTop + kNameFontHeight}, *row.ownRecord,
           NameColor(row, item), row.highlight);

  if (row.ownRecord->effects) {
    // Both the triangle and the effects mark are placed from the right edge: the triangle at 32
    // pixels in, the mark at 29.
    DrawTriangle(canvas, row.expanded, r, r.right - 32);
    canvas.DrawPicture(RowPicture::kEffectsMark, r.right - 29, CentredTop(r, kIconSize));
  }
}

void DrawFolderRow(const CLayerItem_Folder& row, ICanvas& canvas, const DrawItemInfo& item) {
  const SelectionMarkOnTop mark(canvas, item);
  DrawRowBackground(canvas, row, item, kEyeColumnWidth);
  const int32_t signLeft = DrawStatusSign(canvas, row, item);
  if (!row.ownRecord) return;
  const PsdRect& r = item.rect;
  const int32_t x = r.left + Indent(row);
  if (row.ownRecord->IsVisible()) DrawEye(canvas, row, r, r.left + 4);
  // The triangle sits at indentation + 28, the folder icon at + 41 and the name at + 67.
  // RowTriangleHit tests the same + 28.
  DrawTriangle(canvas, row.expanded, r, x + 28);
  canvas.DrawPicture(RowPicture::kFolder, x + 41, CentredTop(r, kIconSize));
  const int32_t nameRight = std::min(DrawUncountedMark(canvas, row, r), signLeft);
  DrawName(canvas, {x + 67, r.top + 2, std::max(x + 67, nameRight), r.bottom - 2}, *row.ownRecord,
           NameColor(row, item), row.highlight);
}

void DrawEffectsRow(const CLayerItem_Effects& row, ICanvas& canvas, const DrawItemInfo& item) {
  const SelectionMarkOnTop mark(canvas, item);
  DrawRowBackground(canvas, row, item, kEyeColumnWidth);
  const int32_t signLeft = DrawStatusSign(canvas, row, item);
  if (!row.ownEffects) return;
  // The eye here reflects the effects' master switch rather than the layer's visibility.
  DrawEffectLine(canvas, row, item, signLeft, row.ownEffects->masterSwitch != 0, "Effects");
}

void DrawEffectRow(const CLayerItem_Effect& row, ICanvas& canvas, const DrawItemInfo& item) {
  const SelectionMarkOnTop mark(canvas, item);
  // An effect row's background starts after its indentation plus the eye column, not just after
  // the eye column.
  DrawRowBackground(canvas, row, item, Indent(row) + kEyeColumnWidth);
  const int32_t signLeft = DrawStatusSign(canvas, row, item);
  if (!row.ownEffect) return;
  DrawEffectLine(canvas, row, item, signLeft, row.ownEffect->enabled != 0, row.ownEffect->DisplayName());
}

}  // namespace

void DrawRow(const CLayerItem& row, ICanvas& canvas, const DrawItemInfo& item) {
  // A kind not listed draws nothing.
  switch (row.kind) {
    case CLayerItem::kKindLayer: return DrawLayerRow(static_cast<const CLayerItem_Layer&>(row), canvas, item);
    case CLayerItem::kKindFolder: return DrawFolderRow(static_cast<const CLayerItem_Folder&>(row), canvas, item);
    case CLayerItem::kKindEffects: return DrawEffectsRow(static_cast<const CLayerItem_Effects&>(row), canvas, item);
    case CLayerItem::kKindEffect: return DrawEffectRow(static_cast<const CLayerItem_Effect&>(row), canvas, item);
  }
}

// Returns 1 when (x, y) falls on the row's folding triangle and 0 otherwise.
int32_t RowTriangleHit(const CLayerItem& row, const PsdRect& itemRect, int32_t x, int32_t y) {
  // Rows without their own record never report a hit.
  if (!row.ownRecord) return 0;
  switch (row.kind) {
    // Even a layer without effects answers on its triangle's place.
    case CLayerItem::kKindLayer: return OnTriangle(itemRect, static_cast<int32_t>(itemRect.Width()) - 32, x, y) ? 1 : 0;
    // This matches the indentation + 28 that DrawFolderRow uses for its triangle.
    case CLayerItem::kKindFolder: return OnTriangle(itemRect, Indent(row) + 28, x, y) ? 1 : 0;
    default: return 0;
  }
}

void DrawRowSeparator(const CLayerItem& row, ICanvas& canvas, int32_t y, int32_t rightX, uint32_t rgb,
                      uint32_t shadowRgb) {
  switch (row.kind) {
    // The "Effects" row's line starts just past the eye column.
    case CLayerItem::kKindEffects: canvas.DrawLine(kEyeColumnWidth + 1, y, rightX, y, rgb); return;
    // An effect row's line starts after its indentation, lining up with its background.
    case CLayerItem::kKindEffect: canvas.DrawLine(Indent(row) + kEyeColumnWidth, y, rightX, y, rgb); return;
    default:
      // Other rows draw the shadow colour across the eye column, then the normal line from there
      // to rightX.
      canvas.DrawLine(1, y, kEyeColumnWidth + 1, y, shadowRgb);
      canvas.DrawLine(kEyeColumnWidth + 1, y, rightX, y, rgb);
  }
}

}  // namespace tandrel
