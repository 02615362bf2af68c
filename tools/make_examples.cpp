// Writes the example pair examples/left.psd and examples/right.psd: two
// versions of a small design with a moved layer, a changed layer, a layer on
// one side only and a hidden group. Each file's composite is drawn from its
// own layers, flattened over white, so that the pictures differ as the
// layers do.
#include <cstdio>
#include <string>
#include <vector>

#include "compose/document_compositor.h"
#include "fixtures/psd_builder.h"
#include "psd/psd_document.h"

using namespace tandrel::fixtures;
using tandrel::PsdRect;

namespace {

DocumentSpec Design(bool right) {
  DocumentSpec spec;
  spec.width = 64;
  spec.height = 48;
  spec.channels = 3;
  spec.compositeCompression = 1;

  LayerSpec background = PlainLayer("Background", {0, 0, 64, 48}, 3, 0xF0, 1);
  LayerSpec sky = PlainLayer("Sky", {0, 0, 64, 20}, 3, 0xA0, 1);
  LayerSpec sun = PlainLayer("Sun", right ? PsdRect{44, 2, 60, 18} : PsdRect{40, 4, 56, 20}, 3, 0xFF, 2);
  LayerSpec hills = PlainLayer("Hills", {0, 24, 64, 48}, 3, 0x40, 1);
  LayerSpec title = PlainLayer("Title", {4, 30, 60, 44}, 3, 0x10, 1);
  LayerSpec notes = GroupLayer("Notes");
  notes.Hidden();
  LayerSpec note = PlainLayer("Draft note", {2, 2, 30, 10}, 3, 0x80, 0);
  LayerSpec logo = PlainLayer("Logo", {50, 34, 62, 46}, 3, 0x33, 1);

  // File order is bottom-most first.
  if (!right)
    spec.layers = {background, sky, sun, hills, GroupEnd(), note, notes, title};
  else
    spec.layers = {background, sky, hills, sun, title, logo};
  return spec;
}

// The file of the design, its composite drawn from its layers; empty when
// the drawing fails.
std::vector<uint8_t> WithDrawnComposite(DocumentSpec spec) {
  const std::vector<uint8_t> draft = BuildPsd(spec);
  tandrel::CPSDDocument doc;
  tandrel::DrawnPicture picture;
  if (!doc.LoadFromMemory(draft.data(), draft.size()) || tandrel::DrawDocument(doc, picture) != tandrel::DrawResult::kDrawn ||
      !picture.leftOut.empty())
    return {};
  // Planes red, green, blue of the picture over white.
  const size_t pixels = size_t(picture.width) * size_t(picture.height);
  spec.composite.assign(3 * pixels, 0);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = picture.pixels.data() + 4 * i;
    for (int c = 0; c < 3; ++c) spec.composite[size_t(c) * pixels + i] = uint8_t((p[2 - c] * p[3] + 255 * (255 - p[3]) + 127) / 255);
  }
  return BuildPsd(spec);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "examples";
  const std::vector<uint8_t> left = WithDrawnComposite(Design(false));
  const std::vector<uint8_t> right = WithDrawnComposite(Design(true));
  if (left.empty() || right.empty()) {
    std::fprintf(stderr, "the example designs could not be drawn\n");
    return 1;
  }
  WriteFile(folder + "/left.psd", left);
  WriteFile(folder + "/right.psd", right);
  std::printf("wrote %s/left.psd and %s/right.psd\n", folder.c_str(), folder.c_str());
  return 0;
}
