// Every real file that loads gives its composite image (depth 32 gives the
// documented "no image"), and every layer its thumbnails, the fast way and
// the straightforward way alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/layer_item_factory.h"
#include "platform/document_name.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;

TEST(CorpusPixels, EveryLoadedFileGivesItsCompositeAndThumbnails) {
  const fs::path root = fs::path(TANDREL_CORPUS_DIR) / "files";
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root;
  int composites = 0, noImage = 0, layers = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!IsLayeredDocumentName(entry.path().extension().string())) continue;
    CPSDDocument doc;
    if (!doc.Load(entry.path().string())) continue;  // the reader's own tests cover failures
    SCOPED_TRACE(fs::relative(entry.path(), root).generic_string());

    const int64_t size = doc.GetCompositePixels(1, 16, nullptr);
    if (doc.depth == 32) {
      EXPECT_EQ(size, 0);
      ++noImage;
    } else {
      ASSERT_EQ(size, int64_t{doc.width} * doc.height * 4);
      std::vector<uint8_t> pixels(static_cast<size_t>(size));
      EXPECT_EQ(doc.GetCompositePixels(1, 16, pixels.data()), size);
      ++composites;
    }

    CLayerItemFactory fast, plain;
    fast.Prepare(doc);
    plain.Prepare(doc);
    plain.SetPath(CLayerItemFactory::Path::kStraightforward);
    for (const auto& layer : doc.layers) {
      if (layer->IsGroup() || layer->IsGroupEnd()) continue;
      LayerThumbnails a, b;
      ASSERT_TRUE(fast.RenderThumbnails(*layer, a));
      ASSERT_TRUE(plain.RenderThumbnails(*layer, b));
      EXPECT_EQ(a.layer, b.layer) << layer->name;
      ASSERT_EQ(a.maskCount, b.maskCount);
      for (int i = 0; i < a.maskCount; ++i) EXPECT_EQ(a.masks[i], b.masks[i]) << layer->name << " mask " << i;
      ++layers;
    }
  }
  std::printf("corpus: %d composites, %d without image (depth 32), %d layers with thumbnails\n", composites,
              noImage, layers);
  EXPECT_GT(composites, 0);
}

// A black, opaque layer written at 8 bits (RLE) and at 16 bits (ZIP with
// prediction): both give black, opaque pixels once the prediction is undone.
TEST(CorpusPixels, ZipPredictedLayerGivesItsPixels) {
  for (const char* name : {"Groups_8bit.psd", "Groups_16bit.psd"}) {
    const fs::path path = fs::path(TANDREL_CORPUS_DIR) / "files" / "PhotoshopAPI" / name;
    if (!fs::exists(path)) GTEST_SKIP() << "no corpus file " << path;
    SCOPED_TRACE(name);
    CPSDDocument doc;
    ASSERT_TRUE(doc.Load(path.string()));
    const CPSDLayer* black = nullptr;
    for (const auto& layer : doc.layers)
      if (std::string(layer->name) == "BlackLayer") black = layer.get();
    ASSERT_NE(black, nullptr);
    const int64_t size = black->GetPixels(1, 32, nullptr);
    ASSERT_EQ(size, int64_t{black->rect.Width()} * black->rect.Height() * 4);
    std::vector<uint8_t> pixels(static_cast<size_t>(size));
    ASSERT_EQ(black->GetPixels(1, 32, pixels.data()), size);
    for (size_t i = 0; i < pixels.size(); i += 4)
      ASSERT_EQ((std::vector<uint8_t>(pixels.begin() + long(i), pixels.begin() + long(i) + 4)),
                (std::vector<uint8_t>{0, 0, 0, 255}))
          << "pixel " << i / 4;
  }
}

}  // namespace
}  // namespace tandrel
