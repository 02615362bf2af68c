#include "compare/layer_properties.h"

#include <cstring>
#include <new>
#include <optional>

#include "compare/appearance.h"
#include "compare/change_text.h"
#include "effects/lfx2_field.h"
#include "psd/psd_layer.h"
#include "stream/psd_stream.h"

namespace tandrel {

namespace {

void Add(RowChanges& out, std::string property, std::string left, std::string right, std::string detail, bool counts) {
  out.push_back({std::move(property), std::move(left), std::move(right), std::move(detail), counts, {}, {}});
}

// Both absent, or both present with the same key and bytes.
bool SameBlock(const CPSDInfoBlock* a, const CPSDInfoBlock* b) {
  if (!a || !b) return a == b;
  return std::memcmp(a->key, b->key, 4) == 0 && a->data == b->data;
}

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

// Bit 1 of the flags is the visibility, which always counts; bit 0 the
// transparency lock.
constexpr uint8_t kOtherFlags = 0xFC;
// Bit 1 of the mask flags is "disabled".
constexpr uint8_t kOtherMaskFlags = 0xFD;

// The mask's settings are compared only where both records store a mask.
bool BothMasks(const CPSDLayer& a, const CPSDLayer& b) { return a.maskDataLength != 0 && b.maskDataLength != 0; }

enum class Counts { WithAppearance, Never };

struct LayerProperty {
  Counts counts;
  bool (*same)(const CPSDLayer& a, const CPSDLayer& b);
  // The change line(s) of two records that differ in the property.
  void (*describe)(const CPSDLayer& a, const CPSDLayer& b, bool counts, RowChanges& out);
};

// To add a property: read it into CPSDLayer, then add one line here (the
// order of the lines is the order of the change lines).
const LayerProperty kProperties[] = {
    {Counts::WithAppearance, [](const CPSDLayer& a, const CPSDLayer& b) { return a.opacity == b.opacity; },
     [](const CPSDLayer& a, const CPSDLayer& b, bool counts, RowChanges& out) {
       Add(out, "opacity", LayerPercentText(a.opacity), LayerPercentText(b.opacity), "", counts);
     }},
    {Counts::WithAppearance, [](const CPSDLayer& a, const CPSDLayer& b) { return FillOpacity(a) == FillOpacity(b); },
     [](const CPSDLayer& a, const CPSDLayer& b, bool counts, RowChanges& out) {
       Add(out, "fill opacity", LayerPercentText(FillOpacity(a)), LayerPercentText(FillOpacity(b)), "", counts);
     }},
    {Counts::WithAppearance,
     [](const CPSDLayer& a, const CPSDLayer& b) { return std::memcmp(a.blendModeKey, b.blendModeKey, 4) == 0; },
     [](const CPSDLayer& a, const CPSDLayer& b, bool counts, RowChanges& out) {
       Add(out, "blend mode", LayerBlendModeName(a.blendModeKey), LayerBlendModeName(b.blendModeKey), "", counts);
     }},
    {Counts::WithAppearance, [](const CPSDLayer& a, const CPSDLayer& b) { return (a.clipping != 0) == (b.clipping != 0); },
     [](const CPSDLayer& a, const CPSDLayer& b, bool counts, RowChanges& out) {
       Add(out, "clipping mask", std::string(OnOff(a.clipping != 0)), std::string(OnOff(b.clipping != 0)), "", counts);
     }},
    {Counts::Never, [](const CPSDLayer& a, const CPSDLayer& b) { return (a.flags & 0x01) == (b.flags & 0x01); },
     [](const CPSDLayer& a, const CPSDLayer& b, bool counts, RowChanges& out) {
       Add(out, "transparency locked", std::string(YesNo(a.flags & 0x01)), std::string(YesNo(b.flags & 0x01)), "",
           counts);
     }},
    {Counts::Never, [](const CPSDLayer& a, const CPSDLayer& b) { return (a.flags & kOtherFlags) == (b.flags & kOtherFlags); },
     [](const CPSDLayer& a, const CPSDLayer& b, bool counts, RowChanges& out) {
       Add(out, "flags", FlagsText(a.flags & kOtherFlags), FlagsText(b.flags & kOtherFlags), "", counts);
       out.back().shownDetail = LayerFlagsChangeText(a.flags & kOtherFlags, b.flags & kOtherFlags);
     }},
    {Counts::Never,
     [](const CPSDLayer& a, const CPSDLayer& b) { return !BothMasks(a, b) || a.maskDefaultColor == b.maskDefaultColor; },
     [](const CPSDLayer& a, const CPSDLayer& b, bool counts, RowChanges& out) {
       Add(out, "mask default color", MaskColorText(a.maskDefaultColor), MaskColorText(b.maskDefaultColor), "",
           counts);
     }},
    // A mask turned off shows what it hid: it changes the picture as opacity does.
    {Counts::WithAppearance,
     [](const CPSDLayer& a, const CPSDLayer& b) {
       return !BothMasks(a, b) || (a.maskFlags & 0x02) == (b.maskFlags & 0x02);
     },
     [](const CPSDLayer& a, const CPSDLayer& b, bool counts, RowChanges& out) {
       Add(out, "mask disabled", std::string(YesNo(a.maskFlags & 0x02)), std::string(YesNo(b.maskFlags & 0x02)), "",
           counts);
     }},
    {Counts::Never,
     [](const CPSDLayer& a, const CPSDLayer& b) {
       return !BothMasks(a, b) || (a.maskFlags & kOtherMaskFlags) == (b.maskFlags & kOtherMaskFlags);
     },
     [](const CPSDLayer& a, const CPSDLayer& b, bool counts, RowChanges& out) {
       Add(out, "mask flags", FlagsText(a.maskFlags & kOtherMaskFlags), FlagsText(b.maskFlags & kOtherMaskFlags), "",
           counts);
       out.back().shownDetail = MaskFlagsChangeText(a.maskFlags & kOtherMaskFlags, b.maskFlags & kOtherMaskFlags);
     }},
    {Counts::WithAppearance,
     [](const CPSDLayer& a, const CPSDLayer& b) { return SameBlock(InfoBlockOf(a, "TySh"), InfoBlockOf(b, "TySh")); },
     AppendTypeChanges},
    {Counts::WithAppearance,
     [](const CPSDLayer& a, const CPSDLayer& b) {
       const char* unused = nullptr;
       return SameBlock(AdjustmentBlock(a, unused), AdjustmentBlock(b, unused));
     },
     AppendAdjustmentChanges},
};

bool CountsUnder(const LayerProperty& property, const ComparisonOptions& options) {
  return property.counts == Counts::WithAppearance && options.countAppearance;
}

}  // namespace

bool SameAppearance(const CPSDLayer& a, const CPSDLayer& b) {
  for (const LayerProperty& property : kProperties)
    if (property.counts == Counts::WithAppearance && !property.same(a, b)) return false;
  return true;
}

bool HasUncountedChanges(const CPSDLayer& left, const CPSDLayer& right, const ComparisonOptions& options) {
  for (const LayerProperty& property : kProperties)
    if (!CountsUnder(property, options) && !property.same(left, right)) return true;
  return false;
}

void AppendOptionalLayerChanges(const CPSDLayer& left, const CPSDLayer& right, const ComparisonOptions& options,
                                RowChanges& out) {
  for (const LayerProperty& property : kProperties)
    if (!property.same(left, right)) property.describe(left, right, CountsUnder(property, options), out);
}

}  // namespace tandrel
