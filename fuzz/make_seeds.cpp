// Writes small well-formed files, one per form of the format that the reader
// handles specially, as starting points for the fuzz targets: the fuzzer
// reaches the branches of each form from a valid file instead of having to
// discover the form's layout byte by byte.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/descriptor_builder.h"
#include "fixtures/psd_builder.h"

using namespace tandrel::fixtures;
using tandrel::PsdRect;

namespace {

// All other document settings keep the spec's defaults.
DocumentSpec OneLayer(LayerSpec layer) {
  DocumentSpec spec;
  spec.layers = {std::move(layer)};
  return spec;
}

// A layer with a user mask channel over `maskPlane`.
LayerSpec MaskedLayer(std::vector<uint8_t> maskData, const PsdRect& maskPlane) {
  // Besides its mask data, the layer gets one extra channel with id -2, stored with compression 1.
  LayerSpec layer = PlainLayer("masked", {0, 0, 4, 4}, 3, 0x80, 1);
  layer.maskData = std::move(maskData);
  ChannelSpec& mask = layer.channels.emplace_back();
  mask.id = -2;
  mask.compression = 1;
  // The channel's pixels are sized from the rectangle passed in, so each seed's mask channel
  // matches the rectangle its mask data describes. The seeds built with `real` size it from that
  // rectangle, the others from `mask`.
  mask.plane.assign(size_t(maskPlane.Width() * maskPlane.Height()), 0xC0);
  return layer;
}

// The effect sits under the key DrSh inside an lfx2 effects descriptor, so its values are reached
// through the descriptor reader.
LayerSpec EffectLayer(const char* name, DescValue effect) {
  LayerSpec layer = PlainLayer(name, {0, 0, 2, 2});
  layer.Info("lfx2", Lfx2Block(EffectsRoot({{"DrSh", std::move(effect)}})));
  return layer;
}

std::vector<std::pair<std::string, DocumentSpec>> Seeds() {
  const PsdRect mask{0, 0, 2, 2}, real{1, 1, 3, 4};
  std::vector<std::pair<std::string, DocumentSpec>> seeds;
  // The six mask seeds differ in how the mask data is built: with or without the second rectangle,
  // and with the parameter bytes 0x03, 0x05 and 0x0F.
  seeds.emplace_back("mask-20", OneLayer(MaskedLayer(MaskData20(mask), mask)));
  seeds.emplace_back("mask-28", OneLayer(MaskedLayer(MaskDataWithParameters(mask, std::nullopt, 0x03), mask)));
  seeds.emplace_back("mask-36", OneLayer(MaskedLayer(MaskData36(mask, real), real)));
  seeds.emplace_back("mask-40", OneLayer(MaskedLayer(MaskDataWithParameters(mask, real, 0x05), real)));
  seeds.emplace_back("mask-48", OneLayer(MaskedLayer(MaskDataWithParameters(mask, real, 0x03), real)));
  seeds.emplace_back("mask-56", OneLayer(MaskedLayer(MaskDataWithParameters(mask, real, 0x0F), real)));

  DocumentSpec inverted = OneLayer(PlainLayer("inverted", {3, 0, 1, 2}));
  // Each channel's stored bytes are replaced with just two zero bytes.
  for (ChannelSpec& channel : inverted.layers[0].channels) channel.encoded = std::vector<uint8_t>{0, 0};
  // A second layer follows the odd one, so reading also has to go on past it.
  inverted.layers.push_back(PlainLayer("next", {0, 0, 2, 2}, 3, 0x40, 1));
  seeds.emplace_back("inverted-rectangle", inverted);

  for (const char* key : {"Lr16", "Lr32"}) {
    DocumentSpec deep;
    // key[3] is '6' for "Lr16" and '2' for "Lr32", which gives a depth of 16 or 32.
    deep.depth = key[3] == '6' ? 16 : 32;
    deep.layers = {PlainLayer("low", {0, 0, 2, 2}, 3, 0x11, 1, deep.depth),
                   PlainLayer("high", {1, 1, 3, 3}, 3, 0x22, 2, deep.depth)};
    // The flag is set for both keys; layersBlockKey chooses which block the layers go into.
    deep.layersInLr16 = true;
    deep.layersBlockKey = key;
    seeds.emplace_back(std::string("layers-in-") + key, deep);
  }

  LayerSpec shape = PlainLayer("shape", {0, 0, 2, 2});
  // The layer carries both a vsms and a vmsk block; their eight bytes differ only in the last one.
  shape.Info("vsms", std::vector<uint8_t>{0, 0, 0, 3, 0, 0, 0, 0});
  shape.Info("vmsk", std::vector<uint8_t>{0, 0, 0, 3, 0, 0, 0, 1});
  seeds.emplace_back("vector-mask-vsms", OneLayer(shape));

  DocumentSpec descriptors;
  // The first layer holds a book colour. The second holds one value of each of many descriptor
  // kinds, including a reference built from seven parts.
  descriptors.layers = {
      EffectLayer("book colour", Obj({{"enab", Bool(true)}, {"Clr ", BookColor()}})),
      EffectLayer("other types", Obj({{"enab", Bool(true)},
                                      {"tdta", LengthBlock("tdta", {1, 2, 3})},
                                      {"alis", LengthBlock("alis", {4})},
                                      {"Pth ", LengthBlock("Pth ", {5, 6})},
                                      {"comp", LargeInteger(7)},
                                      {"type", ClassValue("type", u"Layer", "Lyr ")},
                                      {"GlbC", ClassValue("GlbC", u"", "Lyr ")},
                                      {"UnFl", UnitFloats("#Pxl", {1, 2})},
                                      {"GlbO", GlobalObject({{"Nm  ", Text(u"n")}})},
                                      {"ObAr", ObjectArray(1, {{"Hrzn", UnitFloats("#Pxl", {1})}})},
                                      {"obj ", Reference({RefProperty("Lyr ", "Nm  "), RefClass("Lyr "),
                                                          RefEnumerated("Lyr ", "Ordn", "Trgt"), RefOffset("Lyr ", 1),
                                                          RefNumber("Idnt", 2), RefNumber("indx", 3),
                                                          RefName("Lyr ", u"L")})}})),
  };
  seeds.emplace_back("descriptor-value-types", descriptors);

  // PackBits rows of a few hundred bytes, repeats and literals in turn: the
  // walk's loop for packets far from both ends of the row.
  DocumentSpec wide;
  wide.width = 300;
  wide.height = 24;
  LayerSpec runs = PlainLayer("runs and literals", {0, 0, 300, 24}, 3, 0x80, 1);
  for (ChannelSpec& channel : runs.channels)
    for (size_t i = 0; i < channel.plane.size(); ++i)
      channel.plane[i] = (i / 7) % 2 ? uint8_t(i * 37 + channel.id) : uint8_t(i / 14);
  wide.layers = {runs};
  seeds.emplace_back("wide-packbits-rows", wide);

  // The large format: 8-byte lengths, 4-byte RLE row counts, widened blocks
  // in a record and after the global layer mask info, "8B64" signatures.
  DocumentSpec large;
  // Version 2 also makes main write the file with the .psb ending.
  large.version = 2;
  LayerSpec largeLayer = PlainLayer("large", {0, 0, 3, 3}, 3, 0x60, 1);
  // The FMsk block alone is given the 8B64 signature.
  largeLayer.Info("FMsk", {1, 2, 3, 4, 5, 6}).infoBlocks.back().signature = "8B64";
  large.layers = {largeLayer, PlainLayer("zip", {1, 1, 4, 4}, 3, 0x20, 2)};
  large.globalMaskInfo = std::vector<uint8_t>{};
  large.taggedBlocks = {{"LMsk", std::vector<uint8_t>(10, 0)}, {"Patt", {1, 2, 3}}};
  large.compositeCompression = 1;
  seeds.emplace_back("large-format", large);

  LayerSpec legacy = PlainLayer("short common state", {0, 0, 2, 2});
  // The block's bytes are given raw instead of being built.
  legacy.Info("lrFX", {0, 0, 0, 1, '8', 'B', 'I', 'M', 'c', 'm', 'n', 'S', 0, 0, 0, 3, 1, 1, 1});
  seeds.emplace_back("legacy-short-cmnS", OneLayer(legacy));
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  // With no argument the seeds go to fuzz/corpus-work.
  const std::string folder = argc > 1 ? argv[1] : "fuzz/corpus-work";
  int written = 0;
  for (const auto& [name, spec] : Seeds()) {
    // Each file is named seed-NAME, and its ending follows the spec's version.
    WriteFile(folder + "/seed-" + name + (spec.version == 2 ? ".psb" : ".psd"), BuildPsd(spec));
    ++written;
  }
  std::printf("wrote %d seed files to %s\n", written, folder.c_str());
  return 0;
}
