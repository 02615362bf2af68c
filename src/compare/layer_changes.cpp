// What differs between two matched layer or group records: first every
// property the comparison always counts, then the ones it counts only when
// asked to or never.
#include <algorithm>
#include <cstring>
#include <optional>

#include "compare/appearance.h"
#include "compare/change_text.h"
#include "compare/layer_comparison.h"
#include "compare/plane_diff.h"
#include "compare/row_changes.h"
#include "effects/lfx2_field.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"
#include "psd/psd_stream.h"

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

// ---- What the comparison counts only when asked to, or never ----

std::string MaskColorText(uint8_t value) {
  if (value == 0) return "black";
  if (value == 255) return "white";
  return std::to_string(value);
}

std::string FlagsText(uint8_t flags) {
  static const char kHex[] = "0123456789abcdef";
  return std::string("0x") + kHex[flags >> 4] + kHex[flags & 15];
}

// The text of a type layer ("TySh": version, transform, versions, then a
// descriptor whose "Txt " item is the text), as the descriptor reader keeps
// it (at most its first 256 code units). nullopt when there is no readable text.
EffectText TypeLayerText(const CPSDInfoBlock& block) {
  constexpr size_t kHeader = 2 + 6 * 8 + 2 + 4;
  if (block.data.size() <= kHeader) return std::nullopt;
  try {
    CPSDStream stream(block.data.data() + kHeader, block.data.size() - kHeader);
    CLFX2Field_Objc root;
    uint64_t bytes = 0;
    // The text is the descriptor's first item; items after it may be of
    // types the reader does not know (the engine data), which ends the read
    // with the text already in the tree.
    root.Read(stream, bytes);
    const CLFX2Field* item = root.FindItem("Txt ");
    int32_t length = 0;
    if (!item || !item->GetText(nullptr, length) || length < 0) return std::nullopt;
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    if (!item->GetText(text.data(), length)) return std::nullopt;
    text.resize(static_cast<size_t>(length));
    return text;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

void AppendTypeChanges(const CPSDLayer& left, const CPSDLayer& right, bool counts, RowChanges& out) {
  const CPSDInfoBlock* a = InfoBlockOf(left, "TySh");
  const CPSDInfoBlock* b = InfoBlockOf(right, "TySh");
  if (!a && !b) return;
  if (!a || !b) {
    Add(out, "type layer", a ? "yes" : "no", b ? "yes" : "no", "", counts);
    return;
  }
  if (a->data == b->data) return;
  const EffectText ta = TypeLayerText(*a);
  const EffectText tb = TypeLayerText(*b);
  if (ta != tb)
    Add(out, "text", QuotedText(ta), QuotedText(tb), "", counts);
  else
    Add(out, "type settings", "", "", "the type layer's settings other than its text differ", counts);
}

void AppendAdjustmentChanges(const CPSDLayer& left, const CPSDLayer& right, bool counts, RowChanges& out) {
  const char* leftName = "none";
  const char* rightName = "none";
  const CPSDInfoBlock* a = AdjustmentBlock(left, leftName);
  const CPSDInfoBlock* b = AdjustmentBlock(right, rightName);
  if (!a && !b) return;
  if (!a || !b || std::memcmp(a->key, b->key, 4) != 0)
    Add(out, "adjustment", leftName, rightName, "", counts);
  else if (a->data != b->data)
    Add(out, "adjustment", leftName, rightName, std::string(leftName) + " settings differ", counts);
}

// The appearance changes (SameAppearance's properties) count as the options
// say; the rest never do.
void AppendOptionalChanges(const CPSDLayer& left, const CPSDLayer& right, const ComparisonOptions& options,
                           RowChanges& out) {
  const bool appearance = options.countAppearance;
  if (left.opacity != right.opacity)
    Add(out, "opacity", LayerPercentText(left.opacity), LayerPercentText(right.opacity), "", appearance);
  if (FillOpacity(left) != FillOpacity(right))
    Add(out, "fill opacity", LayerPercentText(FillOpacity(left)), LayerPercentText(FillOpacity(right)), "",
        appearance);
  if (std::memcmp(left.blendModeKey, right.blendModeKey, 4) != 0)
    Add(out, "blend mode", LayerBlendModeName(left.blendModeKey), LayerBlendModeName(right.blendModeKey), "",
        appearance);
  if ((left.clipping != 0) != (right.clipping != 0))
    Add(out, "clipping mask", std::string(OnOff(left.clipping != 0)), std::string(OnOff(right.clipping != 0)), "",
        appearance);
  if ((left.flags & 0x01) != (right.flags & 0x01))
    Add(out, "transparency locked", std::string(YesNo(left.flags & 0x01)), std::string(YesNo(right.flags & 0x01)), "",
        false);
  // Bit 1 is the visibility, counted above.
  constexpr uint8_t kOtherFlags = 0xFC;
  if ((left.flags & kOtherFlags) != (right.flags & kOtherFlags)) {
    Add(out, "flags", FlagsText(left.flags & kOtherFlags), FlagsText(right.flags & kOtherFlags), "", false);
    out.back().shownDetail = LayerFlagsChangeText(left.flags & kOtherFlags, right.flags & kOtherFlags);
  }
  if (left.maskDataLength != 0 && right.maskDataLength != 0) {
    if (left.maskDefaultColor != right.maskDefaultColor)
      Add(out, "mask default color", MaskColorText(left.maskDefaultColor), MaskColorText(right.maskDefaultColor), "",
          false);
    if ((left.maskFlags & 0x02) != (right.maskFlags & 0x02))
      Add(out, "mask disabled", std::string(YesNo(left.maskFlags & 0x02)), std::string(YesNo(right.maskFlags & 0x02)),
          "", false);
    constexpr uint8_t kOtherMaskFlags = 0xFD;
    if ((left.maskFlags & kOtherMaskFlags) != (right.maskFlags & kOtherMaskFlags)) {
      Add(out, "mask flags", FlagsText(left.maskFlags & kOtherMaskFlags), FlagsText(right.maskFlags & kOtherMaskFlags),
          "", false);
      out.back().shownDetail = MaskFlagsChangeText(left.maskFlags & kOtherMaskFlags, right.maskFlags & kOtherMaskFlags);
    }
  }
  AppendTypeChanges(left, right, appearance, out);
  AppendAdjustmentChanges(left, right, appearance, out);
}

}  // namespace

bool HasUncountedChanges(const CPSDLayer& left, const CPSDLayer& right, const ComparisonOptions& options) {
  // Only the optional properties are looked at: nothing is decoded.
  RowChanges changes;
  AppendOptionalChanges(left, right, options, changes);
  return std::any_of(changes.begin(), changes.end(), [](const RowChange& change) { return !change.counts; });
}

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
  AppendOptionalChanges(left, right, options, out);
}

}  // namespace tandrel
