// Working out what drawing a layer tree takes: the visible nodes, their
// planes and masks, clipping groups, and what is left out.
#include "compose/draw_plan.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "effects/effect_values.h"
#include "effects/lfx2_field.h"
#include "effects/psd_effect.h"
#include "effects/psd_layer_effects.h"
#include "psd/pixels.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"
#include "psd/psd_stream.h"

namespace tandrel {

namespace {

// Adjustment layers change what is below them; none of them is drawn.
constexpr const char* kAdjustmentKeys[] = {"brit", "levl", "curv", "expA", "vibA", "hue ", "hue2",
                                           "blnc", "blwh", "phfl", "mixr", "clrL", "nvrt", "post",
                                           "thrs", "grdm", "selc"};

// FindInfoBlock returns a negative index when the layer has no block with that key.
bool HasBlock(const CPSDLayer& layer, const char* key) { return layer.FindInfoBlock(key) >= 0; }

const std::vector<uint8_t>* BlockData(const CPSDLayer& layer, const char* key) {
  const int32_t index = layer.FindInfoBlock(key);
  return index < 0 ? nullptr : &layer.infoBlocks[size_t(index)].data;
}

// Any one of the listed keys makes the layer an adjustment, which is counted and never drawn.
bool IsAdjustment(const CPSDLayer& layer) {
  for (const char* key : kAdjustmentKeys)
    if (HasBlock(layer, key)) return true;
  return false;
}

bool HasVisibleEffects(const CPSDLayer& layer) {
  // Several effects of one kind ("lmfx") are kept only as stored.
  if (HasBlock(layer, "lmfx")) return true;
  // Effects count only when the master switch is on and at least one effect is present and
  // enabled.
  if (!layer.effects || !layer.effects->masterSwitch) return false;
  for (const auto& effect : layer.effects->effects)
    if (effect && effect->enabled) return true;
  return false;
}

// Blending ranges other than "everything blends" (0-0 to 255-255 on every pair).
bool HasBlendIf(const CPSDLayer& layer) {
  // Ranges are read four bytes at a time, and trailing bytes short of four are ignored. An empty
  // list means no blend-if.
  const std::vector<uint8_t>& r = layer.blendingRanges;
  for (size_t k = 0; k + 3 < r.size(); k += 4)
    if (r[k] != 0 || r[k + 1] != 0 || r[k + 2] != 255 || r[k + 3] != 255) return true;
  return false;
}

// The descriptor of a block that starts with `skip` bytes (versions, a key).
bool ReadDescriptor(const std::vector<uint8_t>& data, size_t skip, CLFX2Field_Objc& root) {
  // Data no longer than `skip` holds no descriptor.
  if (data.size() <= skip) return false;
  CPSDStream stream(data.data() + skip, data.size() - skip);
  uint64_t bytes = 0;
  return root.Read(stream, bytes);
}

// The colour of a solid colour fill (a descriptor whose "Clr " item is the
// colour); false when it cannot be read as RGB.
bool SolidFillColor(const std::vector<uint8_t>& data, size_t skip, uint8_t rgb[3]) {
  try {
    CLFX2Field_Objc root;
    if (!ReadDescriptor(data, skip, root)) return false;
    const CLFX2Field* color = root.FindItem("Clr ");
    if (!color) return false;
    // Only an RGBC colour object is accepted; any other colour class makes the fill count as
    // unread.
    const auto* object = dynamic_cast<const CLFX2Field_Objc*>(color);
    if (!object || std::string_view(object->classId, size_t(object->classIdLength)) != "RGBC") return false;
    EffectColor c{};
    if (!ReadColor(*color, "", c)) return false;
    for (int k = 0; k < 3; ++k) rgb[k] = c[size_t(k)];
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// A shape's stroke ("vstk": version, then a descriptor) that is switched on.
bool HasVectorStroke(const CPSDLayer& layer) {
  // With no "vstk" block the layer has no stroke. A descriptor that cannot be read counts as a
  // stroke, and so does a missing or unreadable "strokeEnabled" item.
  const std::vector<uint8_t>* block = BlockData(layer, "vstk");
  if (!block) return false;
  try {
    CLFX2Field_Objc root;
    if (!ReadDescriptor(*block, 4, root)) return true;
    uint8_t enabled = 1;
    const CLFX2Field* item = root.FindItem("strokeEnabled");
    return !item || !item->GetBool(enabled) || enabled != 0;
  } catch (const std::bad_alloc&) {
    return true;
  }
}

// May return an inverted rectangle; callers test it with IsEmpty.
PsdRect Intersect(const PsdRect& a, const PsdRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}
// An empty side is ignored, so the union of nothing and a layer is just that layer.
PsdRect Unite(const PsdRect& a, const PsdRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Tallies of what the plan drops or only approximates; Finish turns the ones that are not zero
// into lines for the user.
struct Counts {
  int effects = 0, adjustments = 0, gradientFills = 0, patternFills = 0, unreadFills = 0, feathers = 0, blendIf = 0,
      unknownModes = 0, mixedModes = 0, knockouts = 0, strokes = 0, artboards = 0;
};

// Walks the layer tree once and writes nodes, paints and the widest row into the plan it was
// given, counting what it leaves out.
class CPlanMaker {
 public:
  CPlanMaker(const CPSDDocument& document, DrawPlan& plan) : doc_(document), plan_(plan) {}

  // A node for `layer`, or none (false) when nothing of it is drawn.
  bool MakeNode(const CPSDLayer& layer, bool forceVisible, DrawNode& node, int depth);
  // The children of `parent` (top-most first) as nodes bottom to top.
  void MakeList(const CPointerArray<CPSDLayer>& list, std::vector<DrawNode>& out, int depth);
  void Finish();


 private:
  // The plan owns each paint through unique_ptr, so the pointers held by nodes stay valid as the
  // vector grows.
  LayerPaint* NewPaint(const CPSDLayer& layer);
  // Makes room in the plan's widest row for the paint's planes.
  void Widen(const LayerPaint& paint) {
    // Uses the wider of the pixel rectangle and the mask rectangle, each only when present, and
    // converts it to row bytes at the document's depth.
    const int64_t widest = std::max(paint.hasPixels ? paint.rect.Width() : 0, paint.hasMask ? paint.maskRect.Width() : 0);
    plan_.widestRow = std::max(plan_.widestRow, PlaneRowBytes(widest, doc_.depth));
  }
  void ReadMasks(const CPSDLayer& layer, LayerPaint& paint);

  const CPSDDocument& doc_;
  DrawPlan& plan_;
  Counts counts_;
};

LayerPaint* CPlanMaker::NewPaint(const CPSDLayer& layer) {
  plan_.paints.push_back(std::make_unique<LayerPaint>());
  LayerPaint* paint = plan_.paints.back().get();
  paint->layer = &layer;
  return paint;
}

// Uses the "real" mask fields when the layer has them. A raster mask is used only while bit 0x02
// of the chosen flags is clear. Feathers are only counted, never applied.
void CPlanMaker::ReadMasks(const CPSDLayer& layer, LayerPaint& paint) {
  const bool real = layer.maskHasRealFields;
  const uint8_t flags = real ? layer.maskRealFlags : layer.maskFlags;
  if (layer.layerMask && (flags & 0x02) == 0) {
    paint.hasMask = true;
    paint.maskRect = layer.layerMask->rect;
    paint.maskDefault = real ? layer.maskRealBackground : layer.maskDefaultColor;
    if (layer.maskParameterFlags & 0x01) paint.maskDensity = layer.maskUserDensity;
    if ((layer.maskParameterFlags & 0x02) && layer.maskUserFeather > 0) ++counts_.feathers;
  }
  if (layer.vectorMask && !layer.vectorMask->data.empty()) {
    const std::vector<uint8_t>& block = layer.vectorMask->data;
    // A vector mask counts only when its path data reads against the canvas size; otherwise the
    // layer draws without it.
    if (paint.vectorMask.Read(block.data(), block.size(), doc_.width, doc_.height)) {
      paint.hasVectorMask = true;
      if (layer.maskParameterFlags & 0x04) paint.vectorDensity = layer.maskVectorDensity;
      if ((layer.maskParameterFlags & 0x08) && layer.maskVectorFeather > 0) ++counts_.feathers;
    }
  }
}

// With forceVisible set, a hidden layer is still drawn; DrawLayerAlone relies on this.
bool CPlanMaker::MakeNode(const CPSDLayer& layer, bool forceVisible, DrawNode& node, int depth) {
  if (!forceVisible && !layer.IsVisible()) return false;
  node.opacity = layer.opacity;
  const std::vector<uint8_t>* fill = BlockData(layer, "iOpa");
  // Fill opacity, blend-clipped-as-group and knockout each come from the first byte of their
  // block. Knockout is only counted.
  if (fill && !fill->empty()) node.fill = (*fill)[0];
  const std::vector<uint8_t>* clbl = BlockData(layer, "clbl");
  if (clbl && !clbl->empty()) node.clipAsGroup = (*clbl)[0] != 0;
  const std::vector<uint8_t>* knko = BlockData(layer, "knko");
  if (knko && !knko->empty() && (*knko)[0] != 0) ++counts_.knockouts;
  if (HasBlendIf(layer)) ++counts_.blendIf;
  // A group's mode is the section divider's when it names one.
  const char* key = layer.blendModeKey;
  // A group's "lsct" block of at least 12 bytes with "8BIM" at offset 4 carries a mode key at
  // offset 8, which replaces the record's key.
  const std::vector<uint8_t>* section = layer.IsGroup() ? BlockData(layer, "lsct") : nullptr;
  if (section && section->size() >= 12 && std::memcmp(section->data() + 4, "8BIM", 4) == 0)
    key = reinterpret_cast<const char*>(section->data() + 8);
  // An unknown key falls back to normal and is reported.
  if (!BlendModeOfKey(key, node.mode)) {
    node.mode = BlendMode::kNormal;
    ++counts_.unknownModes;
  }
  // Modes that mix channels need exactly three colour channels; in other colour modes they fall
  // back to normal and are reported.
  if (MixesChannels(node.mode) && doc_.ColorChannelCount() != 3) {
    node.mode = BlendMode::kNormal;
    ++counts_.mixedModes;
  }
  if (HasVisibleEffects(layer)) ++counts_.effects;

  // A group is kept even with no drawn children, its pass-through mode stays, and its bounds are
  // the union of its children cut to the canvas.
  if (layer.IsGroup()) {
    node.kind = DrawNode::Kind::kGroup;
    if (HasBlock(layer, "artb")) ++counts_.artboards;
    node.paint = NewPaint(layer);
    ReadMasks(layer, *node.paint);
    Widen(*node.paint);
    MakeList(layer.children, node.children, depth + 1);
    for (const DrawNode& child : node.children) node.bounds = Unite(node.bounds, child.bounds);
    node.bounds = Intersect(node.bounds, {0, 0, doc_.width, doc_.height});
    return true;
  }
  // Pass-through means something only for groups; a layer treats it as normal.
  if (node.mode == BlendMode::kPassThrough) node.mode = BlendMode::kNormal;
  if (IsAdjustment(layer)) {
    ++counts_.adjustments;
    return false;
  }
  LayerPaint* paint = NewPaint(layer);
  node.paint = paint;
  ReadMasks(layer, *paint);
  const PsdRect canvas{0, 0, doc_.width, doc_.height};
  // A fill: of a fill layer ("SoCo": version, descriptor), or of a shape
  // ("vscg": the fill's key, version, descriptor).
  const std::vector<uint8_t>* soco = BlockData(layer, "SoCo");
  // The solid colour descriptor starts after a 4-byte version in "SoCo", or after the fill key and
  // version (8 bytes) in "vscg". A layer's own "SoCo" takes precedence over a shape fill.
  size_t skip = 4;
  const std::vector<uint8_t>* shape = BlockData(layer, "vscg");
  if (!soco && shape && shape->size() > 8 && std::memcmp(shape->data(), "SoCo", 4) == 0) {
    soco = shape;
    skip = 8;
  }
  if (HasVectorStroke(layer)) ++counts_.strokes;
  if (soco) {
    uint8_t rgb[3];
    // Solid fills are read only in RGB documents with three colour channels; any other case drops
    // the layer and counts it as unread.
    if (doc_.ColorChannelCount() != 3 || doc_.colorMode != kColorModeRGB || !SolidFillColor(*soco, skip, rgb)) {
      ++counts_.unreadFills;
      return false;
    }
    paint->solidFill = true;
    std::copy(rgb, rgb + 3, paint->fillColor);
    // A solid fill covers the whole canvas, and only its masks limit it.
    paint->rect = canvas;
  } else if (HasBlock(layer, "GdFl") || (shape && shape->size() >= 4 && std::memcmp(shape->data(), "GdFl", 4) == 0)) {
    ++counts_.gradientFills;
    return false;
  } else if (HasBlock(layer, "PtFl") || (shape && shape->size() >= 4 && std::memcmp(shape->data(), "PtFl", 4) == 0)) {
    ++counts_.patternFills;
    return false;
  } else {
    // A pixel layer with an empty rectangle still gets a node but has no planes to read.
    paint->rect = layer.rect;
    paint->hasPixels = !layer.rect.IsEmpty();
  }
  Widen(*paint);
  // Where the layer can show: its pixels, cut to the masks that hide all
  // outside their rectangles.
  PsdRect bounds = Intersect(paint->rect, canvas);
  // A raster mask whose default is 0 hides everything outside its rectangle, so bounds shrink to
  // it. A vector mask shrinks them only when its outside is 0 and its density is full (255).
  if (paint->hasMask && paint->maskDefault == 0) bounds = Intersect(bounds, paint->maskRect);
  if (paint->hasVectorMask && paint->vectorMask.OutsideValue() == 0 && paint->vectorDensity == 255)
    bounds = Intersect(bounds, paint->vectorMask.Bounds());
  paint->bounds = bounds;
  // Empty bounds are stored as a default PsdRect, so that group unions ignore them.
  node.bounds = bounds.IsEmpty() ? PsdRect{} : bounds;
  return true;
}

// The list is top-most first, so it is walked from the end. Example: with [A clipped, B] (top to
// bottom), B is drawn and A joins B.clipped. If B is hidden, A is skipped. The bottom-most layer
// is drawn as a base even when its clipping flag is set.
void CPlanMaker::MakeList(const CPointerArray<CPSDLayer>& list, std::vector<DrawNode>& out, int depth) {
  // Bottom to top; a clipped layer joins the nearest unclipped one below it,
  // and goes with it when that one is hidden.
  bool baseShown = false;
  for (int32_t i = list.Count() - 1; i >= 0; --i) {
    const CPSDLayer& layer = *list.Get(i);
    // baseShown still describes the last unclipped layer, so several clipped layers in a row all
    // join the same base.
    if (layer.clipping != 0 && !out.empty() && baseShown) {
      DrawNode node;
      if (MakeNode(layer, false, node, depth + 1)) {
            out.back().clipped.push_back(std::move(node));
      }
      continue;
    }
    if (layer.clipping != 0 && !baseShown && i < list.Count() - 1) continue;  // its base is not drawn
    DrawNode node;
    // A clipped layer whose base was not drawn never changes baseShown, because it is skipped
    // before this line.
    baseShown = MakeNode(layer, false, node, depth);
    if (baseShown) out.push_back(std::move(node));
  }
}

// Example: Counted(1, "layer", "layers") gives "1 layer", and Counted(3, ...) gives "3 layers".
std::string Counted(int n, const char* what, const char* whatMany) {
  return std::to_string(n) + " " + (n == 1 ? what : whatMany);
}

// Adds only the tallies that are not zero, always in this order.
void CPlanMaker::Finish() {
  std::vector<std::string>& out = plan_.leftOut;
  const Counts& c = counts_;
  if (c.effects) out.push_back("layer effects on " + Counted(c.effects, "layer", "layers"));
  if (c.adjustments) out.push_back(Counted(c.adjustments, "adjustment layer", "adjustment layers"));
  if (c.gradientFills) out.push_back(Counted(c.gradientFills, "gradient fill layer", "gradient fill layers"));
  if (c.patternFills) out.push_back(Counted(c.patternFills, "pattern fill layer", "pattern fill layers"));
  if (c.unreadFills) out.push_back(Counted(c.unreadFills, "colour fill layer", "colour fill layers") + " not read");
  if (c.feathers) out.push_back("mask feather on " + Counted(c.feathers, "layer", "layers"));
  if (c.blendIf) out.push_back("blend-if ranges on " + Counted(c.blendIf, "layer", "layers"));
  if (c.strokes) out.push_back("shape strokes on " + Counted(c.strokes, "layer", "layers"));
  if (c.artboards) out.push_back(Counted(c.artboards, "artboard background", "artboard backgrounds"));
  if (c.knockouts) out.push_back("knockout on " + Counted(c.knockouts, "layer", "layers"));
  if (c.unknownModes) out.push_back("unknown blend mode on " + Counted(c.unknownModes, "layer", "layers"));
  if (c.mixedModes)
    out.push_back("colour-mixing blend modes in this colour mode on " + Counted(c.mixedModes, "layer", "layers"));
}

}  // namespace

// call_once lets several painter threads ask for the same paint while the planes are prepared only
// once. Because the lambda throws on failure, the flag stays unset and a later call tries again.
void PreparePlanes(LayerPaint& paint, const CPSDDocument& document, int colors) {
  std::call_once(paint.prepared, [&] {
    const CPSDLayer& layer = *paint.layer;
    bool ok = true;
    // Channel ids 0..colors−1 are colour planes and −1 is transparency; other ids, such as masks,
    // are skipped here.
    for (size_t k = 0; paint.hasPixels && k < layer.channels.size() && ok; ++k) {
      const int16_t id = layer.channels[k].id;
      if (id >= 0 && id < colors)
        ok = paint.color[id].Prepare(layer.ChannelPlane(k), document);
      else if (id == -1)
        ok = paint.alpha.Prepare(layer.ChannelPlane(k), document);
    }
    // hasMask is set only when layerMask exists, so the dereference is guarded.
    if (ok && paint.hasMask) ok = paint.mask.Prepare(layer.layerMask->Plane(document.depth), document);
    if (!ok) throw std::bad_alloc();
  });
}

PlanResult MakeDrawPlan(const CPSDDocument& document, const CPSDLayer* alone, DrawPlan& plan,
                        const std::atomic<bool>* cancel) {
  // Resets the plan first, so every return leaves only what this call produced.
  plan = DrawPlan();
  plan.width = document.width;
  plan.height = document.height;
  plan.document = &document;
  plan.depth = document.depth;
  plan.colorMode = document.colorMode;
  plan.colors = document.ColorChannelCount();
  // Palette indices and bits do not blend; neither mode has layers in practice.
  const bool blends = plan.colorMode != kColorModeBitmap && plan.colorMode != kColorModeIndexed;
  // Only 8- or 16-bit documents with one to four colour channels, in a colour mode that blends and
  // that has a pixel rule, are drawn.
  if (plan.width <= 0 || plan.height <= 0 || (plan.depth != 8 && plan.depth != 16) || !blends ||
      !HasPixelRule(plan.colorMode, plan.depth) || plan.colors < 1 || plan.colors > 4)
    return PlanResult::kCannotDraw;
  CPlanMaker maker(document, plan);
  try {
    // A layer drawn alone is forced visible and becomes the only root.
    if (alone) {
      DrawNode node;
      if (maker.MakeNode(*alone, true, node, 0)) plan.roots.push_back(std::move(node));
    } else {
      maker.MakeList(document.RootLayers(), plan.roots, 0);
    }
    maker.Finish();
  } catch (const std::bad_alloc&) {
    return PlanResult::kOutOfMemory;
  }
  // Cancellation is checked only once planning has finished.
  if (cancel && cancel->load()) return PlanResult::kCancelled;
  return PlanResult::kReady;
}

}  // namespace tandrel
