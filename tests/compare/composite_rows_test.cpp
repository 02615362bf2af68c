// The composite converted a band of rows at a time, bands of both sides on
// several threads at once: the pixels are those of the planes decoded whole,
// whether rows are unpacked per band (RLE), read where they are stored (raw)
// or decoded whole first (RLE rows that unpack short).
#include <gtest/gtest.h>

#include <algorithm>

#include "compare/composite_difference.h"
#include "compare/composite_source.h"
#include "fixtures/psd_builder.h"
#include "fixtures/thread_counts.h"
#include "psd/composite_rows.h"
#include "psd/psd_document.h"

namespace tandrel {
namespace {

using namespace fixtures;

// Wide and tall enough for several bands and a part band; odd sizes.
constexpr int32_t kRowsWidth = 37, kRowsHeight = 150;

// Planes whose every row differs from its neighbours, colours and alpha.
std::vector<uint8_t> BandPlanes(int planes) {
  std::vector<uint8_t> bytes(size_t(planes) * kRowsWidth * kRowsHeight);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + i / kRowsWidth * 13 + (i % 5 == 0 ? 90 : 0));
  return bytes;
}

// PackBits rows where row `shortRow` of the first plane keeps only its first
// half: the rows after it continue right after it when decoded.
std::vector<uint8_t> RleWithShortRow(const std::vector<uint8_t>& planes, int shortRow) {
  const size_t rows = planes.size() / kRowsWidth;
  std::vector<uint8_t> counts, packed;
  for (size_t row = 0; row < rows; ++row) {
    const size_t length = int(row) == shortRow ? kRowsWidth / 2 : kRowsWidth;
    const std::vector<uint8_t> one = PackBitsRow(planes.data() + row * kRowsWidth, length);
    counts.push_back(uint8_t(one.size() >> 8));
    counts.push_back(uint8_t(one.size()));
    packed.insert(packed.end(), one.begin(), one.end());
  }
  counts.insert(counts.end(), packed.begin(), packed.end());
  return counts;
}

// What the decoded planes of an 8-bit RGB composite come to, pixel by pixel.
std::vector<uint8_t> PixelsOfDecodedPlanes(const CPSDDocument& document) {
  const std::vector<uint8_t>& planes = document.CompositeData();
  const size_t plane = size_t(kRowsWidth) * kRowsHeight;
  const bool alpha = document.mergedAlphaIsTransparency && planes.size() >= 4 * plane;
  std::vector<uint8_t> pixels(plane * 4);
  for (size_t i = 0; i < plane; ++i) {
    pixels[i * 4 + 0] = planes[2 * plane + i];
    pixels[i * 4 + 1] = planes[plane + i];
    pixels[i * 4 + 2] = planes[i];
    pixels[i * 4 + 3] = alpha ? planes[3 * plane + i] : 255;
  }
  return pixels;
}

TEST(CompositeRows, BandsOnAnyThreadsGiveThePixelsOfThePlanesDecodedWhole) {
  struct Case {
    const char* what;
    uint16_t compression;
    int shortRow;  // -1: every row whole
    bool transparency;
  };
  const Case cases[] = {
      {"RLE, rows unpacked per band", 1, -1, false},
      {"RLE with transparency", 1, -1, true},
      {"raw, read in place, with transparency", 0, -1, true},
      {"RLE with a short row, decoded whole", 1, 70, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentSpec spec;
    spec.channels = 4;
    spec.width = kRowsWidth;
    spec.height = kRowsHeight;
    spec.negativeLayerCount = c.transparency;
    spec.layers = {PlainLayer("Only", {0, 0, 8, 8}, 3, 0x40)};
    spec.compositeCompression = c.compression;
    spec.composite = BandPlanes(4);
    if (c.shortRow >= 0) spec.compositeEncoded = RleWithShortRow(spec.composite, c.shortRow);
    const std::vector<uint8_t> bytes = BuildPsd(spec);
    CPSDDocument document;
    ASSERT_TRUE(document.LoadFromMemory(bytes.data(), bytes.size())) << document.LoadError().ToString();
    ASSERT_EQ(document.mergedAlphaIsTransparency, c.transparency);
    // Two copies of the document as the window's two sides.
    CPSDDocument other;
    ASSERT_TRUE(other.LoadFromMemory(bytes.data(), bytes.size()));
    const std::vector<uint8_t> expected = PixelsOfDecodedPlanes(document);
    document.ReleaseDecodedComposite();
    testing::ForEachThreadCount([&] {
      CCompositeRows rows[2];
      ASSERT_TRUE(rows[0].Open(document));
      ASSERT_TRUE(rows[1].Open(other));
      std::vector<uint8_t> out[2] = {std::vector<uint8_t>(expected.size(), 0xCD),
                                     std::vector<uint8_t>(expected.size(), 0xCD)};
      ConvertComposites({{&rows[0], out[0].data()}, {&rows[1], out[1].data()}});
      EXPECT_EQ(out[0], expected);
      EXPECT_EQ(out[1], expected);
    });
    std::vector<uint8_t> whole(expected.size());
    ASSERT_EQ(document.GetCompositePixels(CPSDDocument::kPixelFormat32, 32, whole.data()), int64_t(whole.size()));
    EXPECT_EQ(whole, expected);
  }
}

// A writer's rows converted again from the document a band at a time: the
// same pixels in order, after a jump back, and across a band's edge.
TEST(CompositeRows, ASourceReadingRowsGivesThePixelsOfThePlanesDecodedWhole) {
  for (const uint16_t compression : {uint16_t(1), uint16_t(0)}) {
    for (const int shortRow : {-1, 100}) {
      if (compression == 0 && shortRow >= 0) continue;
      SCOPED_TRACE(::testing::Message() << "compression " << compression << ", short row " << shortRow);
      DocumentSpec spec;
      spec.channels = 4;
      spec.width = kRowsWidth;
      spec.height = kRowsHeight;
      spec.negativeLayerCount = true;
      spec.layers = {PlainLayer("Only", {0, 0, 8, 8}, 3, 0x40)};
      spec.compositeCompression = compression;
      spec.composite = BandPlanes(4);
      if (shortRow >= 0) spec.compositeEncoded = RleWithShortRow(spec.composite, shortRow);
      const std::vector<uint8_t> bytes = BuildPsd(spec);
      CPSDDocument document;
      ASSERT_TRUE(document.LoadFromMemory(bytes.data(), bytes.size())) << document.LoadError().ToString();
      const std::vector<uint8_t> expected = PixelsOfDecodedPlanes(document);
      document.ReleaseDecodedComposite();
      CCompositeSource source(BgraImage{}, &document);
      ASSERT_EQ(source.Width(), kRowsWidth);
      ASSERT_EQ(source.Height(), kRowsHeight);
      const size_t rowBytes = size_t(kRowsWidth) * 4;
      std::vector<int32_t> order;
      for (int32_t y = 0; y < kRowsHeight; ++y) order.push_back(y);
      for (const int32_t y : {3, 140, 63, 64, 0, kRowsHeight - 1}) order.push_back(y);
      for (const int32_t y : order) {
        const uint8_t* row = source.Row(y);
        ASSERT_NE(row, nullptr) << y;
        EXPECT_TRUE(std::equal(row, row + rowBytes, expected.begin() + std::ptrdiff_t(y * rowBytes))) << "row " << y;
      }
      EXPECT_EQ(source.Row(kRowsHeight), nullptr);
    }
  }
}

}  // namespace
}  // namespace tandrel
