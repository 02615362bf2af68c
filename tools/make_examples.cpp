// Writes the example pair examples/left.psd and examples/right.psd: two
// versions of a small design with a moved layer, a changed layer, a layer on
// one side only and a hidden group.
#include <cstdio>
#include <string>

#include "fixtures/psd_builder.h"

using namespace tandrel::fixtures;
using tandrel::PsdRect;

namespace {

DocumentSpec Design(bool right) {
  DocumentSpec spec;
  spec.width = 64;
  spec.height = 48;
  spec.channels = 3;
  spec.compositeCompression = 1;
  spec.composite.assign(3 * 64 * 48, 0);
  for (size_t i = 0; i < spec.composite.size(); ++i) spec.composite[i] = uint8_t((i % 64) * 4);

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

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "examples";
  WriteFile(folder + "/left.psd", BuildPsd(Design(false)));
  WriteFile(folder + "/right.psd", BuildPsd(Design(true)));
  std::printf("wrote %s/left.psd and %s/right.psd\n", folder.c_str(), folder.c_str());
  return 0;
}
