// Layer row thumbnails: the size rule, what each image shows, and the fast
// path giving exactly the pixels of the straightforward one.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "imaging/canvas.h"
#include "imaging/layer_item_factory.h"
#include "imaging/pixel_ops.h"
#include "fixtures/psd_builder.h"
#include "path_block.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

using Bytes = std::vector<uint8_t>;
using testing_paths::PathBlock;
using testing_paths::Pt;

// Each case is a document size and the expected thumbnail size. The expected sizes never exceed 32
// by 24. A zero side, or a size as thin as 1 by 100 or 100 by 1, gives 0 by 0.
TEST(ThumbnailSize, Rule) {
  struct Case {
    int32_t W, H, w, h;
  } cases[] = {{64, 48, 32, 24}, {100, 10, 32, 4}, {10, 100, 2, 24}, {0, 10, 0, 0},   {10, 0, 0, 0},
               {48, 48, 24, 24}, {49, 36, 32, 24}, {4000, 3000, 32, 24}, {1, 100, 0, 0}, {100, 1, 0, 0},
               {30000, 30000, 24, 24}, {35, 24, 32, 22}};
  for (const Case& c : cases) {
    // w and h start at -1, so a case passes only if ThumbnailSize writes both.
    int32_t w = -1, h = -1;
    CLayerItemFactory::ThumbnailSize(c.W, c.H, w, h);
    EXPECT_EQ(w, c.w) << c.W << "x" << c.H;
    EXPECT_EQ(h, c.h) << c.W << "x" << c.H;
  }
}

class ThumbnailTest : public ::testing::Test {
 protected:
  // MakeDocument replaces doc with a new document that has no layers. Every layer and mask added
  // after it belongs to that document. The default is RGB at 8 bits.
  void MakeDocument(int32_t w, int32_t h, uint16_t mode = kColorModeRGB, uint16_t depth = 8) {
    doc = std::make_unique<CPSDDocument>();
    doc->width = w;
    doc->height = h;
    doc->colorMode = mode;
    doc->depth = depth;
  }
  // A plane holds one sample per pixel of the rectangle, with depth / 8 bytes per sample: 1 at
  // depth 8, 2 at depth 16. Every byte is random.
  Bytes RandomPlane(const PsdRect& r) {
    Bytes plane(size_t(r.Width() * r.Height() * (doc->depth / 8)));
    for (uint8_t& b : plane) b = static_cast<uint8_t>(rng());
    return plane;
  }
  // When alpha is true, AddLayer creates a channel with id -1 first, then ids 0 up to
  // ColorChannelCount - 1, each with random data the size of rect. The returned reference points
  // at the layer now held by doc->layers.
  CPSDLayer& AddLayer(const PsdRect& rect, bool alpha = true) {
    auto layer = std::make_unique<CPSDLayer>(doc.get());
    layer->rect = rect;
    for (int id = alpha ? -1 : 0; id < doc->ColorChannelCount(); ++id) {
      CPSDChannel channel;
      channel.id = static_cast<int16_t>(id);
      channel.data = RandomPlane(rect);
      layer->channels.push_back(channel);
    }
    doc->layers.push_back(std::move(layer));
    return *doc->layers.back();
  }
  // AddMask replaces any earlier layer mask of the layer. An empty rectangle gives a mask with no
  // pixel data.
  void AddMask(CPSDLayer& layer, const PsdRect& rect) {
    layer.layerMask = std::make_unique<CPSDMaskImage>();
    layer.layerMask->rect = rect;
    layer.layerMask->data = RandomPlane(rect);
  }
  // The vector mask stores the path block's bytes as its data and takes the whole document as its
  // rectangle. A second call replaces the first.
  void AddVectorMask(CPSDLayer& layer, const std::vector<uint8_t>& block) {
    layer.vectorMask = std::make_unique<CPSDMaskImage>();
    layer.vectorMask->rect = {0, 0, doc->width, doc->height};
    layer.vectorMask->data = block;
  }
  // Render prepares a new factory on every call, so no result depends on an earlier render.
  // EXPECT_TRUE is used rather than ASSERT because the helper returns a value.
  LayerThumbnails Render(const CPSDLayer& layer, CLayerItemFactory::Path path) {
    CLayerItemFactory factory;
    factory.Prepare(*doc);
    factory.SetPath(path);
    LayerThumbnails t;
    EXPECT_TRUE(factory.RenderThumbnails(layer, t));
    return t;
  }
  // ExpectSamePixels renders the same layer by both paths and requires equal width, equal layer
  // image, equal mask count and equal bytes for every mask image.
  void ExpectSamePixels(const CPSDLayer& layer, const char* what) {
    const LayerThumbnails fast = Render(layer, CLayerItemFactory::Path::kFast);
    const LayerThumbnails plain = Render(layer, CLayerItemFactory::Path::kStraightforward);
    EXPECT_EQ(fast.width, plain.width) << what;
    EXPECT_EQ(fast.layer, plain.layer) << what;
    ASSERT_EQ(fast.maskCount, plain.maskCount) << what;
    for (int i = 0; i < fast.maskCount; ++i) EXPECT_EQ(fast.masks[i], plain.masks[i]) << what << " mask " << i;
  }

  std::mt19937 rng{2024};
  std::unique_ptr<CPSDDocument> doc;
};

// A checkerboard with the sunken edge and nothing else.
Bytes EmptyThumbnail(int32_t w, int32_t h) {
  // EmptyThumbnail starts from the checkerboard, then draws the top row and left column without
  // their last pixel in dark shadow, and the full bottom row and right column in light, stored as
  // blue, green, red and alpha 255. This matches the corner rule in the sunken edge test.
  Bytes t(size_t(w * h * 4));
  FillChecker(w, h, t.data(), kCheckerCell, kCheckerGrey, kCheckerWhite);
  auto put = [&](int x, int y, uint32_t rgb) {
    uint8_t* p = &t[size_t((y * w + x) * 4)];
    p[0] = uint8_t(rgb);
    p[1] = uint8_t(rgb >> 8);
    p[2] = uint8_t(rgb >> 16);
    p[3] = 255;
  };
  for (int x = 0; x < w - 1; ++x) put(x, 0, kColor3DDarkShadow);
  for (int y = 0; y < h - 1; ++y) put(0, y, kColor3DDarkShadow);
  for (int x = 0; x < w; ++x) put(x, h - 1, kColor3DLight);
  for (int y = 0; y < h; ++y) put(w - 1, y, kColor3DLight);
  return t;
}

TEST_F(ThumbnailTest, LayerOutsideTheDocumentShowsOnlyTheCheckerboard) {
  MakeDocument(64, 48);
  // The layer starts at x 70 in a 64-wide document, so no part of it is visible. By the size rule
  // the thumbnail is 32 by 24, with no masks.
  const LayerThumbnails t = Render(AddLayer({70, 10, 90, 20}), CLayerItemFactory::Path::kFast);
  EXPECT_EQ(t.width, 32);
  EXPECT_EQ(t.height, 24);
  EXPECT_EQ(t.maskCount, 0);
  EXPECT_EQ(t.layer, EmptyThumbnail(32, 24));
}

TEST_F(ThumbnailTest, OpaqueLayerCoveringTheDocumentHidesTheCheckerboard) {
  MakeDocument(64, 48, kColorModeGrayscale);
  // The grayscale layer has no alpha channel and one colour channel set to 40 everywhere, so it is
  // opaque and covers the whole document.
  CPSDLayer& layer = AddLayer({0, 0, 64, 48}, false);
  std::fill(layer.channels[0].data.begin(), layer.channels[0].data.end(), 40);
  const LayerThumbnails t = Render(layer, CLayerItemFactory::Path::kFast);
  // Inside the edge: 40 blended with alpha 255 over white gives 255 + ((40 - 255) x 255 >> 8) = 40.
  EXPECT_EQ(t.layer[size_t((5 * 32 + 5) * 4)], 40);
  EXPECT_EQ(t.layer[size_t((5 * 32 + 5) * 4 + 1)], 40);
}

TEST_F(ThumbnailTest, MaskImagesComeInOrderLayerMaskThenVectorMask) {
  MakeDocument(64, 48);
  PathBlock block;
  block.Square(0, 4);
  CPSDLayer& both = AddLayer({0, 0, 10, 10});
  AddMask(both, {0, 0, 10, 10});
  AddVectorMask(both, block.Data());
  CPSDLayer& vectorOnly = AddLayer({0, 0, 10, 10});
  AddVectorMask(vectorOnly, block.Data());

  // With a layer mask and a vector mask there are two images, the layer mask first. With only a
  // vector mask there is one, in masks[0]. It equals the other layer's second image because both
  // use the same block in the same document, and masks[1] is left empty.
  const LayerThumbnails a = Render(both, CLayerItemFactory::Path::kFast);
  ASSERT_EQ(a.maskCount, 2);
  const LayerThumbnails b = Render(vectorOnly, CLayerItemFactory::Path::kFast);
  ASSERT_EQ(b.maskCount, 1);
  EXPECT_EQ(b.masks[0], a.masks[1]);  // the vector mask takes the first free place
  EXPECT_NE(a.masks[0], a.masks[1]);
  EXPECT_TRUE(b.masks[1].empty());
}

TEST_F(ThumbnailTest, MaskWithoutPixelsShowsWhiteInsideItsEdge) {
  MakeDocument(64, 48);
  CPSDLayer& layer = AddLayer({0, 0, 10, 10});
  // A mask with an empty rectangle still gets an image. Pixel (10,10) lies inside the edge and
  // reads 255, while byte 0 of pixel (0,0) lies on the edge.
  AddMask(layer, {0, 0, 0, 0});
  const LayerThumbnails t = Render(layer, CLayerItemFactory::Path::kFast);
  ASSERT_EQ(t.maskCount, 1);
  EXPECT_EQ(t.masks[0][size_t((10 * 32 + 10) * 4)], 255);
  EXPECT_EQ(t.masks[0][0], 0x69);  // the sunken edge is drawn
}

TEST_F(ThumbnailTest, FastPathGivesThePixelsOfTheStraightforwardPath) {
  struct DocCase {
    int32_t w, h;
    uint16_t mode, depth;
  } docs[] = {{97, 61, kColorModeRGB, 8}, {40, 130, kColorModeCMYK, 16}, {300, 20, kColorModeGrayscale, 8},
              {13, 11, kColorModeLab, 8}};
  for (const DocCase& d : docs) {
    MakeDocument(d.w, d.h, d.mode, d.depth);
    const int32_t W = d.w, H = d.h;
    const PsdRect rects[] = {
        {3, 2, W / 2, H / 2},               // inside
        {-20, -9, W / 3, H + 5},            // across the top left and bottom
        {W / 2, -3, W + 40, H / 2 + 1},     // across the right
        {-50, -50, W + 50, H + 50},         // larger than the document
        {W + 1, 0, W + 30, H},              // outside
        {W - 1, H - 1, W, H},               // one pixel in the corner
    };
    for (const PsdRect& r : rects) {
      // Each rectangle adds one more layer to the same document. That layer is compared three
      // times: plain, then with a mask and a vector mask, then with the vector mask replaced.
      CPSDLayer& layer = AddLayer(r);
      ExpectSamePixels(layer, "layer");
      // The mask sits one column right of the layer, two rows above it and reaches three columns
      // further right, so it differs from the layer's rectangle on several sides.
      AddMask(layer, {r.left + 1, r.top - 2, r.right + 3, r.bottom});
      PathBlock block;
      block.Square(0, 4).Square(3, 3);
      block.Length(0, 3);
      block.Knot({-0.5, 0.2}, {0.1, -0.3}, {0.4, 1.6});
      block.Knot({1.2, 0.9}, {0.7, 0.5}, {0.3, 0.1});
      block.Knot({0.9, -0.1}, {0.2, 0.2}, {1.5, 1.5});
      block.Clipboard({0.1, 0.2}, {0.9, 0.95});
      AddVectorMask(layer, block.Data());
      ExpectSamePixels(layer, "layer with masks");
      PathBlock outside;
      outside.Square(0, 4);
      for (size_t i = 8 + 52 + 26 + 2; i + 4 <= outside.Data().size(); i += 8) outside.Data()[i] = 0x7F;  // y far below
      AddVectorMask(layer, outside.Data());
      ExpectSamePixels(layer, "vector mask outside");
    }
  }
}

// One factory, prepared before the layers are added, renders a large layer, then a small one, then
// the large one again. The two large results must be identical. After Release, the small layer
// must render exactly as before.
TEST_F(ThumbnailTest, WorkBuffersAreReusedAcrossLayers) {
  MakeDocument(200, 100);
  CLayerItemFactory factory;
  factory.Prepare(*doc);
  LayerThumbnails first, again, other;
  CPSDLayer& big = AddLayer({0, 0, 200, 100});
  CPSDLayer& small = AddLayer({10, 10, 20, 20});
  ASSERT_TRUE(factory.RenderThumbnails(big, first));
  ASSERT_TRUE(factory.RenderThumbnails(small, other));
  ASSERT_TRUE(factory.RenderThumbnails(big, again));
  EXPECT_EQ(first.layer, again.layer);  // nothing left over from the previous layer
  factory.Release();
  ASSERT_TRUE(factory.RenderThumbnails(small, again));
  EXPECT_EQ(other.layer, again.layer);
}

TEST_F(ThumbnailTest, NoThumbnailsForAnEmptyDocument) {
  // With a document 0 pixels wide, RenderThumbnails returns false and leaves the layer image
  // empty, in line with the size rule giving 0 by 0.
  MakeDocument(0, 10);
  CLayerItemFactory factory;
  factory.Prepare(*doc);
  LayerThumbnails t;
  EXPECT_FALSE(factory.RenderThumbnails(AddLayer({0, 0, 1, 1}), t));
  EXPECT_TRUE(t.layer.empty());
}

// Planes stored compressed in a file, in layers and masks that hang out of
// the document on every side and are many bands of rows tall: the fast path,
// which converts a few rows at a time, gives the pixels of the whole image.
TEST(StoredPlaneThumbnails, EveryCompressionAndDepthMatchesTheWholeImage) {
  std::mt19937 rng(7);
  // Noise on the left, flat on the right: literal and repeat packets alike.
  auto plane = [&](const PsdRect& r, int bytesPerSample) {
    Bytes p(size_t(r.Width() * r.Height() * bytesPerSample));
    for (size_t i = 0; i < p.size(); ++i)
      p[i] = (i / size_t(bytesPerSample)) % size_t(r.Width()) < size_t(r.Width() / 2) ? uint8_t(rng()) : 0x5A;
    return p;
  };
  // Two depths times four compression codes make eight files, each built and loaded from memory.
  for (uint16_t depth : {8, 16})
    for (uint16_t compression : {0, 1, 2, 3}) {
      SCOPED_TRACE("depth " + std::to_string(depth) + ", compression " + std::to_string(compression));
      fixtures::DocumentSpec spec;
      spec.width = 300;
      spec.height = 200;
      spec.depth = depth;
      fixtures::LayerSpec layer;
      layer.name = "hanging out";
      // The layer spans from -40,-70 to 330,260, so it overhangs the 300 by 200 document on all
      // four sides.
      layer.rect = {-40, -70, 330, 260};
      // The mask also starts above and left of the document and ends 30 rows below it.
      const PsdRect maskRect{-10, -50, 200, 230};
      layer.maskData = fixtures::MaskData20(maskRect);
      // Channel -2 gets a plane the size of maskRect. Channels -1 to 2 get planes the size of the
      // layer's rectangle.
      for (int id = -2; id < 3; ++id) {
        fixtures::ChannelSpec& channel = layer.channels.emplace_back();
        channel.id = int16_t(id);
        channel.compression = compression;
        channel.plane = plane(id == -2 ? maskRect : layer.rect, depth / 8);
      }
      spec.layers = {layer};
      const Bytes file = fixtures::BuildPsd(spec);
      CPSDDocument doc;
      // On a failed load, the loader's error text is printed with the failure.
      ASSERT_TRUE(doc.LoadFromMemory(file.data(), file.size())) << doc.LoadError().ToString();
      LayerThumbnails fast, plain;
      CLayerItemFactory fastFactory, plainFactory;
      fastFactory.Prepare(doc);
      plainFactory.Prepare(doc);
      plainFactory.SetPath(CLayerItemFactory::Path::kStraightforward);
      ASSERT_TRUE(fastFactory.RenderThumbnails(*doc.layers[0], fast));
      ASSERT_TRUE(plainFactory.RenderThumbnails(*doc.layers[0], plain));
      EXPECT_EQ(fast.layer, plain.layer);
      // Each path must give exactly one mask image, and the two must be byte for byte equal.
      ASSERT_EQ(fast.maskCount, 1);
      ASSERT_EQ(plain.maskCount, 1);
      EXPECT_EQ(fast.masks[0], plain.masks[0]);
    }
}

}  // namespace
}  // namespace tandrel
