// Thumbnails summed straight from the planes (PackBits rows from their
// packets) against the converted rows, over stored files: the same bytes,
// and, with the plane checks left pending, the same planes found sound and
// the same verdict on a broken plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fixtures/psd_builder.h"
#include "imaging/layer_item_factory.h"
#include "psd/channel_decoders.h"
#include "psd/psd_document.h"
#include "psd/psd_layer.h"

namespace tandrel {
namespace {

using Bytes = std::vector<uint8_t>;

// What is done to one row of the first colour channel (stored PackBits).
enum class RowDamage {
  kNone,
  kShort,      // packs one byte less than a row: the plane reads whole
  kMalformed,  // its last literal claims more bytes than it has
  kLonger,     // a packet past the row's end, which is cut off
};

struct PlaneSumsCase {
  const char* what;
  int32_t width, height;
  uint16_t colorMode, depth, compression;
  PsdRect rect;
  std::vector<int16_t> ids;  // channel ids; -2 a layer mask over maskRect
  PsdRect maskRect{};
  RowDamage damage = RowDamage::kNone;
  int damagedRow = 0;
};

// Rows of flat stretches and noise of random lengths: repeat and literal
// packets that start and end anywhere. A third of the rows repeat the row
// above, as flat areas do.
Bytes PlaneSumsPlane(std::mt19937& rng, int32_t width, int32_t height, int bytesPerSample) {
  const size_t rowBytes = size_t(width) * size_t(bytesPerSample);
  Bytes plane(rowBytes * size_t(height));
  for (int32_t y = 0; y < height; ++y) {
    if (y > 0 && rng() % 3 == 0) {
      std::copy_n(plane.begin() + std::ptrdiff_t(size_t(y - 1) * rowBytes), rowBytes,
                  plane.begin() + std::ptrdiff_t(size_t(y) * rowBytes));
      continue;
    }
    size_t x = 0;
    bool flat = rng() % 2 == 0;
    while (x < rowBytes) {
      const size_t n = std::min<size_t>(1 + rng() % 40, rowBytes - x);
      const uint8_t value = uint8_t(rng());
      for (size_t i = 0; i < n; ++i) plane[size_t(y) * rowBytes + x + i] = flat ? value : uint8_t(rng());
      x += n;
      flat = !flat;
    }
  }
  return plane;
}

// PackBits rows of `plane`, row `damagedRow` changed as `damage` says.
Bytes PlaneSumsPackBits(const Bytes& plane, size_t rowBytes, size_t rows, RowDamage damage, size_t damagedRow) {
  std::vector<Bytes> packed;
  for (size_t r = 0; r < rows; ++r) {
    const uint8_t* row = plane.data() + r * rowBytes;
    if (r != damagedRow || damage == RowDamage::kNone) {
      packed.push_back(fixtures::PackBitsRow(row, rowBytes));
      continue;
    }
    switch (damage) {
      case RowDamage::kShort:
        packed.push_back(fixtures::PackBitsRow(row, rowBytes - 1));
        break;
      case RowDamage::kMalformed:
        packed.push_back(fixtures::PackBitsRow(row, rowBytes));
        packed.back().push_back(5);  // a literal of six bytes, none there
        packed.back().push_back(1);
        break;
      default:
        packed.push_back(fixtures::PackBitsRow(row, rowBytes));
        packed.back().push_back(0xFE);  // three more bytes of 7
        packed.back().push_back(7);
        break;
    }
  }
  Bytes out;
  for (const Bytes& row : packed) {
    out.push_back(uint8_t(row.size() >> 8));
    out.push_back(uint8_t(row.size()));
  }
  for (const Bytes& row : packed) out.insert(out.end(), row.begin(), row.end());
  return out;
}

Bytes PlaneSumsFile(const PlaneSumsCase& c) {
  std::mt19937 rng(uint32_t(c.width * 31 + c.rect.left * 7 + c.compression));
  fixtures::DocumentSpec spec;
  spec.width = c.width;
  spec.height = c.height;
  spec.colorMode = c.colorMode;
  spec.depth = c.depth;
  spec.channels = uint16_t(CPSDDocument::ColorChannelCount(c.colorMode));
  fixtures::LayerSpec layer;
  layer.name = c.what;
  layer.rect = c.rect;
  if (!c.maskRect.IsEmpty()) layer.maskData = fixtures::MaskData20(c.maskRect, 0);
  const int bytesPerSample = c.depth / 8;
  bool damaged = false;
  for (int16_t id : c.ids) {
    const PsdRect& r = id == -2 ? c.maskRect : c.rect;
    fixtures::ChannelSpec& channel = layer.channels.emplace_back();
    channel.id = id;
    channel.compression = c.compression;
    const Bytes plane = PlaneSumsPlane(rng, r.Width(), r.Height(), bytesPerSample);
    const size_t rowBytes = size_t(r.Width()) * size_t(bytesPerSample);
    if (c.compression == 1) {
      const bool damage = id >= 0 && !damaged;
      damaged = damaged || damage;
      channel.encoded = PlaneSumsPackBits(plane, rowBytes, size_t(r.Height()),
                                          damage ? c.damage : RowDamage::kNone, size_t(c.damagedRow));
    } else {
      channel.plane = plane;
    }
  }
  spec.layers = {layer};
  return fixtures::BuildPsd(spec);
}

LayerThumbnails PlaneSumsRender(const CPSDDocument& doc, CLayerItemFactory::Path path) {
  CLayerItemFactory factory;
  factory.Prepare(doc);
  factory.SetPath(path);
  LayerThumbnails t;
  EXPECT_TRUE(factory.RenderThumbnails(*doc.layers[0], t));
  return t;
}

void ExpectSameThumbnails(const LayerThumbnails& a, const LayerThumbnails& b, const char* what) {
  EXPECT_EQ(a.width, b.width) << what;
  EXPECT_EQ(a.height, b.height) << what;
  EXPECT_EQ(a.layer, b.layer) << what;
  ASSERT_EQ(a.maskCount, b.maskCount) << what;
  for (int i = 0; i < a.maskCount; ++i) EXPECT_EQ(a.masks[i], b.masks[i]) << what << ", mask " << i;
}

std::vector<StoredPlane> PlaneSumsStoredPlanes(const CPSDLayer& layer) {
  std::vector<StoredPlane> planes;
  for (const CPSDChannel& channel : layer.channels) planes.push_back(channel.stored);
  if (layer.layerMask) planes.push_back(layer.layerMask->stored);
  return planes;
}

const PlaneSumsCase kPlaneSumsCases[] = {
    // 64 x 48 gives a 32 x 24 thumbnail: every thumbnail column two source columns.
    {"RGB PackBits inside, size divides", 64, 48, kColorModeRGB, 8, 1, {5, 3, 50, 40}, {-1, 0, 1, 2}},
    {"RGB PackBits hanging out, mask", 97, 61, kColorModeRGB, 8, 1, {-13, -7, 90, 70}, {-1, 0, 1, 2, -2},
     {-20, 10, 120, 50}},
    {"RGB ZIP hanging out, mask", 97, 61, kColorModeRGB, 8, 2, {30, -9, 130, 40}, {-1, 0, 1, 2, -2},
     {0, 0, 97, 61}},
    {"RGB ZIP with prediction", 150, 33, kColorModeRGB, 8, 3, {-5, 2, 140, 33}, {-1, 0, 1, 2}},
    {"RGB raw", 97, 61, kColorModeRGB, 8, 0, {1, 1, 96, 60}, {-1, 0, 1, 2, -2}, {3, 3, 30, 80}},
    {"no alpha plane", 97, 61, kColorModeRGB, 8, 1, {-4, -4, 100, 65}, {0, 1, 2}},
    {"no green plane", 97, 61, kColorModeRGB, 8, 1, {2, 3, 80, 50}, {-1, 0, 2}},
    {"alpha only", 97, 61, kColorModeRGB, 8, 1, {2, 3, 80, 50}, {-1}},
    {"16-bit PackBits", 71, 45, kColorModeRGB, 16, 1, {-3, -2, 70, 44}, {-1, 0, 1, 2, -2}, {5, -4, 66, 30}},
    {"16-bit ZIP", 71, 45, kColorModeRGB, 16, 2, {-3, -2, 70, 44}, {-1, 0, 1, 2}},
    {"grayscale PackBits", 300, 20, kColorModeGrayscale, 8, 1, {-40, -5, 250, 25}, {-1, 0, -2}, {0, 0, 100, 20}},
    {"grayscale without alpha", 300, 20, kColorModeGrayscale, 8, 1, {7, 1, 299, 19}, {0}},
    {"one pixel", 97, 61, kColorModeRGB, 8, 1, {96, 60, 97, 61}, {-1, 0, 1, 2, -2}, {0, 0, 1, 1}},
    {"one column", 97, 61, kColorModeRGB, 8, 1, {40, -5, 41, 70}, {-1, 0, 1, 2}},
    {"larger than the thumbnail is wide", 13, 11, kColorModeRGB, 8, 1, {-2, -2, 12, 12}, {-1, 0, 1, 2}},
    {"CMYK keeps the converted rows", 40, 130, kColorModeCMYK, 8, 1, {-5, 3, 30, 140}, {-1, 0, 1, 2, 3}},
    {"short row in the area", 97, 61, kColorModeRGB, 8, 1, {-13, -7, 90, 70}, {-1, 0, 1, 2}, {},
     RowDamage::kShort, 30},
    {"short row above the area", 97, 61, kColorModeRGB, 8, 1, {-13, -7, 90, 70}, {-1, 0, 1, 2}, {},
     RowDamage::kShort, 3},
    {"short last row below the area", 97, 61, kColorModeRGB, 8, 1, {-13, -7, 90, 70}, {-1, 0, 1, 2}, {},
     RowDamage::kShort, 76},
    {"malformed row in the area", 97, 61, kColorModeRGB, 8, 1, {-13, -7, 90, 70}, {-1, 0, 1, 2}, {},
     RowDamage::kMalformed, 30},
    {"malformed row above the area", 97, 61, kColorModeRGB, 8, 1, {-13, -7, 90, 70}, {-1, 0, 1, 2}, {},
     RowDamage::kMalformed, 2},
    {"malformed row below the area", 97, 61, kColorModeRGB, 8, 1, {-13, -7, 90, 70}, {-1, 0, 1, 2}, {},
     RowDamage::kMalformed, 70},
    {"row packed past its end", 97, 61, kColorModeRGB, 8, 1, {-13, -7, 90, 70}, {-1, 0, 1, 2}, {},
     RowDamage::kLonger, 30},
    // Rows long enough for packets far from both ends of the row.
    {"wide PackBits rows, mask", 400, 300, kColorModeRGB, 8, 1, {-30, -3, 390, 302}, {-1, 0, 1, 2, -2},
     {10, 5, 300, 200}},
    {"wide 16-bit PackBits rows", 300, 225, kColorModeRGB, 16, 1, {-10, -2, 290, 226}, {-1, 0, 1, 2}},
    {"wide short row in the area", 400, 300, kColorModeRGB, 8, 1, {-30, -3, 390, 302}, {-1, 0, 1, 2}, {},
     RowDamage::kShort, 120},
    {"wide malformed row in the area", 400, 300, kColorModeRGB, 8, 1, {-30, -3, 390, 302}, {-1, 0, 1, 2}, {},
     RowDamage::kMalformed, 120},
    {"wide row packed past its end", 400, 300, kColorModeRGB, 8, 1, {-30, -3, 390, 302}, {-1, 0, 1, 2}, {},
     RowDamage::kLonger, 301},
};

// Checked at load: the planes' sums give the bytes of the converted rows and
// of the straightforward path.
TEST(PlaneSumsThumbnails, CheckedFilesGiveTheConvertedPixels) {
  for (const PlaneSumsCase& c : kPlaneSumsCases) {
    SCOPED_TRACE(c.what);
    const Bytes file = PlaneSumsFile(c);
    CPSDDocument doc;
    const bool loaded = doc.LoadFromMemory(file.data(), file.size());
    ASSERT_EQ(loaded, c.damage != RowDamage::kMalformed) << doc.LoadError().ToString();
    if (!loaded) continue;
    const LayerThumbnails fast = PlaneSumsRender(doc, CLayerItemFactory::Path::kFast);
    ExpectSameThumbnails(fast, PlaneSumsRender(doc, CLayerItemFactory::Path::kConverted), "converted");
    ExpectSameThumbnails(fast, PlaneSumsRender(doc, CLayerItemFactory::Path::kStraightforward), "straightforward");
    EXPECT_EQ(fast.maskCount, c.maskRect.IsEmpty() ? 0 : 1);
  }
}

// Checks left pending: the same bytes, the same planes noted sound, and the
// same verdict (with the same reason) when the remaining checks run.
TEST(PlaneSumsThumbnails, PendingChecksEndAsWithTheConvertedRows) {
  for (const PlaneSumsCase& c : kPlaneSumsCases) {
    SCOPED_TRACE(c.what);
    const Bytes file = PlaneSumsFile(c);
    CPSDDocument summed, converted;
    summed.LeavePlaneChecksPending(true);
    converted.LeavePlaneChecksPending(true);
    ASSERT_TRUE(summed.LoadFromMemory(file.data(), file.size())) << summed.LoadError().ToString();
    ASSERT_TRUE(converted.LoadFromMemory(file.data(), file.size()));
    ASSERT_TRUE(summed.ChecksPending() || c.compression == 0);
    ExpectSameThumbnails(PlaneSumsRender(summed, CLayerItemFactory::Path::kFast),
                         PlaneSumsRender(converted, CLayerItemFactory::Path::kConverted), "pending");
    const std::vector<StoredPlane> a = PlaneSumsStoredPlanes(*summed.layers[0]);
    const std::vector<StoredPlane> b = PlaneSumsStoredPlanes(*converted.layers[0]);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(summed.PlaneCheckPending(a[i]), converted.PlaneCheckPending(b[i])) << "plane " << i;
      // Every plane is read whole on the way, so only a broken one is left.
      if (c.damage != RowDamage::kMalformed) {
        EXPECT_FALSE(summed.PlaneCheckPending(a[i])) << "plane " << i;
      }
    }
    const bool sound = summed.FinishPendingChecks();
    EXPECT_EQ(sound, converted.FinishPendingChecks());
    EXPECT_EQ(sound, c.damage != RowDamage::kMalformed);
    EXPECT_EQ(summed.LoadError().ToString(), converted.LoadError().ToString());
  }
}

}  // namespace
}  // namespace tandrel
