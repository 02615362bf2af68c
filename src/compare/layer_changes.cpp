// What differs between two matched layer or group records: first every
// property the comparison always counts, then the ones it counts only when
// asked to or never.
#include <algorithm>
#include <cstring>

#include "compare/change_text.h"
#include "compare/layer_comparison.h"
#include "compare/layer_properties.h"
#include "compare/plane_diff.h"
#include "compare/row_changes.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {

namespace {

void Add(RowChanges& out, std::string property, std::string left, std::string right, std::string detail, bool counts) {
  out.push_back({std::move(property), std::move(left), std::move(right), std::move(detail), counts, {}, {}});
}

bool SameSize(const PsdRect& a, const PsdRect& b) { return a.Width() == b.Width() && a.Height() == b.Height(); }

// "moved +1, 0" when only the position changed, else the two sizes.
std::string RectDetail(const PsdRect& a, const PsdRect& b) {
  if (a.Width() == b.Width() && a.Height() == b.Height())
    return "moved " + OffsetText(int64_t{b.left} - a.left, int64_t{b.top} - a.top);
  return "resized from " + SizeText(a) + " to " + SizeText(b);
}

// One plane on both sides (a channel or the layer mask's): present on one
// side only, or the pixels that differ. Equal stored planes over equal
// rectangles never make a change; unequal ones always do, when the two
// rectangles are equal (the comparison's rule).
void AppendPlaneChanges(const std::string& property, const PlaneView& a, const PlaneView& b, RowChanges& out) {
  if (!a.Present() && !b.Present()) return;
  if (!a.Present() || !b.Present()) {
    Add(out, property, a.Present() ? SizeText(a.rect) + " plane" : "none",
        b.Present() ? SizeText(b.rect) + " plane" : "none", "", true);
    return;
  }
  const bool sameRect = a.rect == b.rect;
  const bool sameBytes =
      a.bytes.size() == b.bytes.size() && std::equal(a.bytes.begin(), a.bytes.end(), b.bytes.begin());
  if (sameBytes && SameSize(a.rect, b.rect)) return;
  if (a.Complete() && b.Complete()) {
    const PixelDifference diff = DiffPlanes(a, b);
    if (diff.count > 0) {
      std::string detail = PixelCountText(diff.count) + (diff.count == 1 ? " differs in " : " differ in ");
      detail += RectText(diff.leftBox);
      if (!(diff.leftBox == diff.rightBox)) detail += " on the left, " + RectText(diff.rightBox) + " on the right";
      if (diff.overlapOnly) detail += ", where the two rectangles overlap";
      Add(out, property, RectText(diff.leftBox), RectText(diff.rightBox), std::move(detail), true);
      return;
    }
  }
  // Planes whose size does not fit their rectangle, or that differ only in
  // the unused bits at the end of 1-bit rows.
  if (sameRect && !sameBytes)
    Add(out, property, std::to_string(a.bytes.size()) + " bytes", std::to_string(b.bytes.size()) + " bytes",
        "stored planes differ", true);
}

std::string ChannelName(int16_t id) {
  if (id == -1) return "transparency";
  return "channel " + std::to_string(id);
}

void AppendChannelChanges(const CPSDLayer& left, const CPSDLayer& right, RowChanges& out) {
  if (left.channels.size() != right.channels.size())
    Add(out, "channels", std::to_string(left.channels.size()), std::to_string(right.channels.size()), "", true);
  // Planes of two depths hold different samples; the depth says it all.
  if (DocumentDepth(left) != DocumentDepth(right)) return;
  std::vector<uint8_t> leftBuffer, rightBuffer;
  const size_t count = std::min(left.channels.size(), right.channels.size());
  const bool sameSize = SameSize(left.rect, right.rect);
  for (size_t k = 0; k < count; ++k) {
    // Mask channels are compared as the layer mask.
    if (right.channels[k].id < -1) continue;
    // Equal planes over rectangles of one size make no change: most are
    // found equal from their stored bytes, without decoding.
    if (sameSize && left.document && right.document && SamePlane(left.ChannelPlane(k), right.ChannelPlane(k)))
      continue;
    const size_t before = out.size();
    AppendPlaneChanges(ChannelName(right.channels[k].id), ChannelPlane(left, k, leftBuffer),
                       ChannelPlane(right, k, rightBuffer), out);
    if (out.size() > before)
      out.back().shownProperty = ChannelWords(right.channels[k].id, right.document ? right.document->colorMode
                                                                                   : uint16_t{0xFFFF});
  }
}

void AppendLayerMaskChanges(const CPSDLayer& left, const CPSDLayer& right, RowChanges& out) {
  const CPSDMaskImage* a = left.layerMask.get();
  const CPSDMaskImage* b = right.layerMask.get();
  if (!a && !b) return;
  if (!a || !b) {
    Add(out, "layer mask", a ? RectText(a->rect) : "none", b ? RectText(b->rect) : "none", "", true);
    return;
  }
  if (!(a->rect == b->rect))
    Add(out, "layer mask", RectText(a->rect), RectText(b->rect), RectDetail(a->rect, b->rect), true);
  if (DocumentDepth(left) != DocumentDepth(right)) return;
  if (SameSize(a->rect, b->rect) && SamePlane(a->Plane(DocumentDepth(left)), b->Plane(DocumentDepth(right)))) return;
  std::vector<uint8_t> leftBuffer, rightBuffer;
  AppendPlaneChanges("layer mask pixels", LayerMaskPlane(left, leftBuffer), LayerMaskPlane(right, rightBuffer), out);
}

// A "vmsk" block: version and flags (4 bytes each), then path records of 26 bytes.
constexpr size_t kVectorMaskHeader = 8;
constexpr size_t kPathRecordBytes = 26;

std::string VectorMaskFlagsText(const std::vector<uint8_t>& data) {
  const uint8_t flags = data.size() >= kVectorMaskHeader ? data[7] : 0;
  std::string text;
  auto add = [&text](const char* word) { text += (text.empty() ? "" : ", ") + std::string(word); };
  if (flags & 0x01) add("inverted");
  if (flags & 0x02) add("unlinked");
  if (flags & 0x04) add("disabled");
  return text.empty() ? "none" : text;
}

std::string PathRecordsText(size_t bytes) {
  if (bytes < kVectorMaskHeader) return std::to_string(bytes) + " bytes";
  return std::to_string((bytes - kVectorMaskHeader) / kPathRecordBytes) + " path records";
}

void AppendVectorMaskChanges(const CPSDLayer& left, const CPSDLayer& right, RowChanges& out) {
  const CPSDMaskImage* a = left.vectorMask.get();
  const CPSDMaskImage* b = right.vectorMask.get();
  if (!a && !b) return;
  if (!a || !b) {
    Add(out, "vector mask", a ? PathRecordsText(a->data.size()) : "none", b ? PathRecordsText(b->data.size()) : "none",
        "", true);
    return;
  }
  if (!(a->rect == b->rect)) Add(out, "vector mask area", RectText(a->rect), RectText(b->rect), "", true);
  if (a->data == b->data) return;
  const size_t before = out.size();
  const std::vector<uint8_t>& da = a->data;
  const std::vector<uint8_t>& db = b->data;
  if (VectorMaskFlagsText(da) != VectorMaskFlagsText(db))
    Add(out, "vector mask flags", VectorMaskFlagsText(da), VectorMaskFlagsText(db), "", true);
  if (da.size() != db.size()) {
    Add(out, "vector mask path", PathRecordsText(da.size()), PathRecordsText(db.size()), "", true);
  } else if (da.size() > kVectorMaskHeader) {
    size_t differing = 0;
    for (size_t at = kVectorMaskHeader; at < da.size(); at += kPathRecordBytes) {
      const size_t n = std::min(kPathRecordBytes, da.size() - at);
      if (std::memcmp(da.data() + at, db.data() + at, n) != 0) ++differing;
    }
    if (differing > 0)
      Add(out, "vector mask path", PathRecordsText(da.size()), PathRecordsText(db.size()),
          std::to_string(differing) + " of " +
              std::to_string((da.size() - kVectorMaskHeader + kPathRecordBytes - 1) / kPathRecordBytes) +
              " records differ",
          true);
  }
  // Anything else of the block (its version, other flag bits).
  if (out.size() == before)
    Add(out, "vector mask", PathRecordsText(da.size()), PathRecordsText(db.size()), "stored bytes differ", true);
}

}  // namespace

void AppendLayerChanges(const CPSDLayer& left, const CPSDLayer& right, RowChanges& out,
                        const ComparisonOptions& options) {
  if (DocumentDepth(left) != DocumentDepth(right))
    Add(out, "depth", std::to_string(DocumentDepth(left)) + " bits", std::to_string(DocumentDepth(right)) + " bits", "",
        true);
  if (left.IsVisible() != right.IsVisible())
    Add(out, "visible", std::string(YesNo(left.IsVisible())), std::string(YesNo(right.IsVisible())), "", true);
  if (!(left.rect == right.rect))
    Add(out, "rect", RectText(left.rect), RectText(right.rect), RectDetail(left.rect, right.rect), true);
  AppendChannelChanges(left, right, out);
  AppendLayerMaskChanges(left, right, out);
  AppendVectorMaskChanges(left, right, out);
  AppendOptionalLayerChanges(left, right, options, out);
}

}  // namespace tandrel
