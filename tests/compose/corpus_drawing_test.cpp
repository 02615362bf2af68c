// Real files whose stored composite is real and whose layers hold nothing the
// drawing leaves out: drawn from their layers and held to the composite
// Photoshop stored.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "compose/document_compositor.h"
#include "fixtures/compare_test_support.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;

struct Closeness {
  int maxDifference = 0;
  double shareOff = 0;  // pixels with a channel more than 2 levels off
};

// The drawn picture against the stored one. Photoshop stores the composite's
// colours flattened over white, also where it keeps its transparency; some
// other writers store them as they are. The closer reading counts.
Closeness Compare(const DrawnPicture& drawn, const std::vector<uint8_t>& stored, bool flattened) {
  Closeness c;
  int64_t off = 0;
  const size_t pixels = size_t(drawn.width) * size_t(drawn.height);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* d = drawn.pixels.data() + 4 * i;
    const uint8_t* s = stored.data() + 4 * i;
    int worst = 0;
    for (int k = 0; k < 3; ++k) {
      int mine = d[k];
      if (flattened) mine = (d[k] * d[3] + 255 * (255 - d[3]) + 127) / 255;
      else if (d[3] == 0 && s[3] == 0) mine = s[k];  // no colour under full transparency
      worst = std::max(worst, std::abs(mine - s[k]));
    }
    if (s[3] != 255 || !flattened) worst = std::max(worst, std::abs(int(d[3]) - int(s[3])));
    c.maxDifference = std::max(c.maxDifference, worst);
    if (worst > 2) ++off;
  }
  c.shareOff = pixels ? double(off) / double(pixels) : 0;
  return c;
}

// Files (folder and name) that differ for a reason known and left as it is.
struct KnownDifference {
  const char* name;
  const char* why;
};
const KnownDifference kKnownDifferences[] = {
    {"ag-psd/read__fill-opacity__src.psd", "fill opacity of linear light mixes otherwise than opacity"},
    {"ag-psd/read__text-layer__src.psd", "Photoshop draws type anew for its composite, with finer edges"},
    {"PhotoshopAPI/layers_with_display_color.psd", "a type layer, as above"},
    {"oov-psd/clipping.psd", "clipped layers blended one by one come out a few levels off"},
    {"oov-psd/cmyk8bit_transparent.psd", "flattened over white in CMYK there, in RGB here"},
    {"oov-psd/mask.psd", "a pixel mask beside a disabled vector mask is not kept by the reader"},
    {"oov-psd/rgb8bit_nobg_transparent_medibang.psd", "another program's composite, its transparency not marked"},
    {"psd-tools/cactus_top.psd", "another program's composite, its transparency not marked"},
};

const char* KnownReason(const fs::path& path) {
  for (const KnownDifference& k : kKnownDifferences)
    if ((path.parent_path().filename() / path.filename()).generic_string() == k.name) return k.why;
  return nullptr;
}

TEST(CorpusDrawing, FilesDrawnWholeMatchTheirStoredComposite) {
  const std::vector<fs::path> files = testing_support::CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  int drawn = 0, close = 0, exact = 0;
  for (const fs::path& path : files) {
    CPSDDocument doc;
    if (!doc.Load(path.string())) continue;
    if (doc.layers.empty() || !StoredCompositeIsReal(doc) || (doc.depth != 8 && doc.depth != 16)) continue;
    DrawnPicture picture;
    if (DrawDocument(doc, picture) != DrawResult::kDrawn || !picture.leftOut.empty()) continue;
    const int64_t size = doc.GetCompositePixels(CPSDDocument::kPixelFormat32, 32, nullptr);
    if (size != int64_t(picture.width) * picture.height * 4) continue;
    std::vector<uint8_t> stored(static_cast<size_t>(size));
    doc.GetCompositePixels(CPSDDocument::kPixelFormat32, 32, stored.data());
    Closeness c = Compare(picture, stored, true);
    const Closeness straight = Compare(picture, stored, false);
    if (straight.shareOff < c.shareOff) c = straight;
    ++drawn;
    if (c.maxDifference == 0) ++exact;
    const bool isClose = c.shareOff <= 0.01;
    if (isClose) ++close;
    const char* reason = KnownReason(path);
    std::printf("%-50s max %3d, %6.2f%% of pixels more than 2 off%s%s\n", path.filename().string().c_str(),
                c.maxDifference, 100 * c.shareOff, reason ? ": " : "", reason ? reason : "");
    if (!reason) {
      EXPECT_TRUE(isClose) << path;
    }
  }
  std::printf("drawn %d files: %d exact, %d with at most 1%% of pixels more than 2 levels off\n", drawn, exact, close);
  EXPECT_GT(drawn, 0);
}

// The example pair's composites are drawn from their layers (tools/
// make_examples.cpp), so they match the drawing exactly and differ as the
// layers do.
TEST(CorpusDrawing, ExamplePairStoresItsLayersDrawn) {
  std::vector<uint8_t> stored[2];
  const char* names[2] = {"left.psd", "right.psd"};
  for (int side = 0; side < 2; ++side) {
    CPSDDocument doc;
    ASSERT_TRUE(doc.Load(std::string(TANDREL_SOURCE_DIR) + "/examples/" + names[side]));
    DrawnPicture picture;
    ASSERT_EQ(DrawDocument(doc, picture), DrawResult::kDrawn);
    EXPECT_TRUE(picture.leftOut.empty());
    stored[side].resize(size_t(picture.width) * size_t(picture.height) * 4);
    ASSERT_EQ(doc.GetCompositePixels(CPSDDocument::kPixelFormat32, 32, stored[side].data()),
              int64_t(stored[side].size()));
    const Closeness c = Compare(picture, stored[side], true);
    EXPECT_EQ(c.maxDifference, 0) << names[side];
  }
  EXPECT_NE(stored[0], stored[1]);
}

}  // namespace
}  // namespace tandrel
