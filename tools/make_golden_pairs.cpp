// Writes the golden pairs under tests/golden/: small left and right files
// whose tandrel-diff outputs are kept beside them (tests/golden/make_golden.sh
// writes both and explains them).
#include <cstdio>
#include <string>

#include "fixtures/psd_builder.h"

using namespace tandrel::fixtures;
using tandrel::PsdRect;

namespace {

// Fills a rectangle of every colour plane of an RGB(A) composite.
void Paint(DocumentSpec& spec, const PsdRect& r, const uint8_t (&rgb)[3]) {
  const size_t plane = size_t(spec.width) * size_t(spec.height);
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x)
      for (size_t c = 0; c < 3; ++c) spec.composite[c * plane + size_t(y) * size_t(spec.width) + size_t(x)] = rgb[c];
}

// The layers of a small design (a layer moved, one changed, one on one side
// only, a hidden group) over a composite that shows them.
DocumentSpec Design(bool right) {
  DocumentSpec spec;
  spec.width = 64;
  spec.height = 48;
  spec.compositeCompression = 1;
  spec.composite.resize(3 * 64 * 48);
  for (size_t i = 0; i < spec.composite.size(); ++i) spec.composite[i] = uint8_t(0x30 + (i % 64) * 2);
  const PsdRect sun = right ? PsdRect{44, 2, 60, 18} : PsdRect{40, 4, 56, 20};
  Paint(spec, sun, {0xFF, 0xD0, 0x20});
  Paint(spec, {4, 30, 60, 44}, {0x10, 0x10, right ? uint8_t(0x14) : uint8_t(0x10)});
  if (right) Paint(spec, {50, 34, 62, 46}, {0x33, 0x66, 0x99});

  LayerSpec background = PlainLayer("Background", {0, 0, 64, 48}, 3, 0xF0, 1);
  LayerSpec sunLayer = PlainLayer("Sun", sun, 3, 0xFF, 2);
  LayerSpec title = PlainLayer("Title", {4, 30, 60, 44}, 3, right ? 0x14 : 0x10, 1);
  LayerSpec notes = GroupLayer("Notes");
  notes.Hidden();
  LayerSpec note = PlainLayer("Draft note", {2, 2, 30, 10}, 3, 0x80, 0);
  LayerSpec logo = PlainLayer("Logo", {50, 34, 62, 46}, 3, 0x33, 1);
  if (!right)
    spec.layers = {background, sunLayer, GroupEnd(), note, notes, title};
  else
    spec.layers = {background, title, sunLayer, logo};
  return spec;
}

// Canvases of different sizes with a transparency plane: the canvas of the
// difference outgrows both, and half-transparent pixels differ from opaque ones.
DocumentSpec Sizes(bool right) {
  DocumentSpec spec;
  spec.channels = 4;
  spec.width = right ? 48 : 40;
  spec.height = right ? 24 : 30;
  spec.negativeLayerCount = true;
  spec.compositeCompression = 1;
  spec.layers = {PlainLayer("Back", {0, 0, spec.width, spec.height}, 3, 0xE0)};
  const size_t plane = size_t(spec.width) * size_t(spec.height);
  spec.composite.resize(plane * 4);
  for (size_t i = 0; i < plane; ++i) {
    const size_t x = i % size_t(spec.width), y = i / size_t(spec.width);
    spec.composite[i] = uint8_t(x * 5);
    spec.composite[plane + i] = uint8_t(y * 7);
    spec.composite[2 * plane + i] = uint8_t(right && x > 20 && y > 10 ? 0x40 : 0x90);
    spec.composite[3 * plane + i] = (x + y) % 5 == 0 ? 128 : 255;
  }
  return spec;
}

// Layer names with control characters: none of them may reach a terminal
// or the JSON as they are.
DocumentSpec ControlNames(bool right) {
  DocumentSpec spec;
  spec.width = 16;
  spec.height = 16;
  spec.layers = {PlainLayer("Back", {0, 0, 16, 16}, 3, 0x80),
                 PlainLayer(right ? "\x1b[31mred\x1b[0m" : "\x1b[32mgreen\x1b[0m", {2, 2, 8, 8}, 3, 0x40),
                 PlainLayer("tab\there\x7f", {4, 4, 12, 12}, 3, right ? 0x41 : 0x40)};
  return spec;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "tests/golden";
  struct Pair {
    const char* name;
    DocumentSpec (*make)(bool right);
  };
  for (const Pair& pair : {Pair{"design", Design}, Pair{"sizes", Sizes}, Pair{"control-names", ControlNames}}) {
    WriteFile(folder + "/" + pair.name + "/left.psd", BuildPsd(pair.make(false)));
    WriteFile(folder + "/" + pair.name + "/right.psd", BuildPsd(pair.make(true)));
    std::printf("wrote %s/%s/left.psd and right.psd\n", folder.c_str(), pair.name);
  }
  return 0;
}
