// Pairs whose planes are stored differently, so that comparing decodes both,
// and the ZIP checks a load leaves to the comparison: the same rows, and the
// same load failures (reason, offset, context) as a load that checks all.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/thread_counts.h"
#include "compare/layer_alignment.h"
#include "compare/layer_comparison.h"
#include "compare/layer_verdicts.h"
#include "fixtures/compare_test_support.h"
#include "fixtures/psd_builder.h"
#include "platform/worker_pool.h"
#include "psd/channel_decoders.h"
#include "psd/psd_document.h"

namespace tandrel {
namespace {

using testing::ForEachThreadCount;

using fixtures::ChannelSpec;
using fixtures::DocumentSpec;
using fixtures::LayerSpec;

constexpr int32_t kWidth = 37, kHeight = 23;

// A plane that neither PackBits nor ZIP collapses, different per layer and channel.
std::vector<uint8_t> Plane(int layer, int id) {
  std::vector<uint8_t> plane(size_t(kWidth) * kHeight);
  for (size_t i = 0; i < plane.size(); ++i) plane[i] = uint8_t(i * 7 + (i / kWidth) * 13 + layer * 31 + id * 5);
  return plane;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& plane, int level) {
  uLongf size = compressBound(uLong(plane.size()));
  std::vector<uint8_t> out(size);
  EXPECT_EQ(compress2(out.data(), &size, plane.data(), uLong(plane.size()), level), Z_OK);
  out.resize(size);
  return out;
}

// How one side stores its planes: 1 RLE, 2 ZIP (at `level`), 3 ZIP with prediction.
struct Storage {
  uint16_t compression;
  int level = Z_DEFAULT_COMPRESSION;
};

// Three layers of four channels; edit may change a decoded plane first.
std::vector<uint8_t> Document(Storage storage,
                              const std::function<void(int layer, int id, std::vector<uint8_t>&)>& edit = {}) {
  DocumentSpec spec;
  spec.width = 64;
  spec.height = 32;
  for (int k = 0; k < 3; ++k) {
    LayerSpec layer;
    layer.name = "Layer " + std::to_string(k);
    layer.rect = {k, k, k + kWidth, k + kHeight};
    for (int id = -1; id < 3; ++id) {
      ChannelSpec channel;
      channel.id = int16_t(id);
      channel.compression = storage.compression;
      std::vector<uint8_t> plane = Plane(k, id);
      if (edit) edit(k, id, plane);
      if (storage.compression == 2)
        channel.encoded = Deflate(plane, storage.level);
      else
        channel.plane = plane;
      layer.channels.push_back(channel);
    }
    spec.layers.push_back(layer);
  }
  return fixtures::BuildPsd(spec);
}

bool Load(CPSDDocument& document, const std::vector<uint8_t>& bytes, bool leavePending) {
  document.LeavePlaneChecksPending(leavePending);
  return document.LoadFromMemory(bytes.data(), bytes.size());
}

// Both boxes as tandrel-diff builds them: one memo, each pair decided once.
std::vector<RowStatus> LayerStatuses(const CPSDDocument& left, const CPSDDocument& right) {
  CVerdictMemo memo;
  LayerItemList leftRows, rightRows;
  const auto indexed = CChildListIndex::Mode::Indexed;
  EXPECT_TRUE(BuildComparison(&left, &right, false, leftRows, {}, indexed, &memo));
  EXPECT_TRUE(BuildComparison(&right, &left, true, rightRows, {}, indexed, &memo));
  std::vector<RowStatus> statuses;
  for (size_t i = 0; i < leftRows.size(); ++i) {
    if (leftRows[i]->kind != CLayerItem::kKindLayer) continue;
    EXPECT_EQ(leftRows[i]->status, rightRows[i]->status) << "row " << i;
    statuses.push_back(leftRows[i]->status);
  }
  return statuses;
}

// The last row of the last channel of the middle layer differs in its last pixel.
void LastPixelOfLayer1(int layer, int id, std::vector<uint8_t>& plane) {
  if (layer == 1 && id == 2) plane.back() ^= 0x01;
}

TEST(StoredDifferentlyTest, EqualPixelsAreSameAndALastPixelDiffers) {
  struct Case {
    const char* what;
    Storage left, right;
  };
  const Case cases[] = {
      {"PackBits against ZIP", {1}, {2}},
      {"ZIP against PackBits", {2}, {1}},
      {"ZIP level 1 against ZIP level 9", {2, 1}, {2, 9}},
      {"PackBits against ZIP with prediction", {1}, {3}},
  };
  using S = RowStatus;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> left = Document(c.left), right = Document(c.right);
    const std::vector<uint8_t> rightChanged = Document(c.right, LastPixelOfLayer1);
    ForEachThreadCount([&] {
      for (const bool pending : {false, true}) {
        SCOPED_TRACE(pending ? "ZIP checks left to the comparison" : "all checked at load");
        CPSDDocument l, r, changed;
        ASSERT_TRUE(Load(l, left, pending) && Load(r, right, pending) && Load(changed, rightChanged, pending));
        EXPECT_EQ(LayerStatuses(l, r), (std::vector<S>{S::Same, S::Same, S::Same}));
        EXPECT_EQ(LayerStatuses(l, changed), (std::vector<S>{S::Same, S::Differs, S::Same}));
        // The same pixels stored otherwise are the same layer, but not stored
        // alike; the file against itself is both.
        CPSDDocument again;
        ASSERT_TRUE(Load(again, left, pending));
        for (size_t k = 0; k < l.layers.size(); ++k) {
          if (l.layers[k]->channels.empty()) continue;
          bool storedAlike = true;
          EXPECT_TRUE(IsSameLayer(*r.layers[k], *l.layers[k], &storedAlike));
          EXPECT_FALSE(storedAlike);
          EXPECT_TRUE(IsSameLayer(*again.layers[k], *l.layers[k], &storedAlike));
          EXPECT_TRUE(storedAlike);
        }
        EXPECT_TRUE(l.FinishPendingChecks() && r.FinishPendingChecks() && changed.FinishPendingChecks());
        EXPECT_FALSE(l.ChecksPending() || r.ChecksPending() || changed.ChecksPending());
      }
    });
  }
}

// A plane put in place of a ZIP plane: channel `id` of `layer`, stored with
// `compression` as `encoded`.
struct Replacement {
  int layer, id;
  std::vector<uint8_t> encoded;
  uint16_t compression = 2;
};

// Four layers stored ZIP but for the replacements; the file cut short of its
// end when asked.
std::vector<uint8_t> WithPlanes(const std::vector<Replacement>& replacements, bool cutShort = false) {
  DocumentSpec spec;
  spec.width = 64;
  spec.height = 32;
  for (int k = 0; k < 4; ++k) {
    LayerSpec layer;
    layer.name = "Layer " + std::to_string(k);
    layer.rect = {k, k, k + kWidth, k + kHeight};
    for (int id = -1; id < 3; ++id) {
      ChannelSpec channel;
      channel.id = int16_t(id);
      channel.compression = 2;
      channel.encoded = Deflate(Plane(k, id), 6);
      for (const Replacement& r : replacements)
        if (r.layer == k && r.id == id) {
          channel.compression = r.compression;
          channel.encoded = r.encoded;
        }
      layer.channels.push_back(channel);
    }
    spec.layers.push_back(layer);
  }
  std::vector<uint8_t> file = fixtures::BuildPsd(spec);
  if (cutShort) file.resize(file.size() - 40);
  return file;
}

// RLE rows of 3 bytes each (a repeat of 7) over a plane of kWidth-byte rows.
std::vector<uint8_t> ShortRleRows() {
  std::vector<uint8_t> rle(size_t(kHeight) * 2, 0);
  for (int32_t row = 0; row < kHeight; ++row) rle[size_t(row) * 2 + 1] = 2;
  for (int32_t row = 0; row < kHeight; ++row) rle.insert(rle.end(), {0xFE, 7});
  return rle;
}

TEST(StoredDifferentlyTest, ShortRleRowsCheckedWhileComparingKeepTheirShift) {
  // Short rows continue right after each other: 3 x 23 bytes of 7, then zeros.
  std::vector<uint8_t> shifted(size_t(kWidth) * kHeight, 0);
  std::fill(shifted.begin(), shifted.begin() + 3 * kHeight, 7);
  const std::vector<uint8_t> rle = WithPlanes({{1, 0, ShortRleRows(), 1}});
  const std::vector<uint8_t> zip = WithPlanes({{1, 0, Deflate(shifted, 6)}});
  ForEachThreadCount([&] {
    CPSDDocument l, r;
    ASSERT_TRUE(Load(l, rle, true) && Load(r, zip, true));
    using S = RowStatus;
    EXPECT_EQ(LayerStatuses(l, r), (std::vector<S>{S::Same, S::Same, S::Same, S::Same}));
    ASSERT_TRUE(l.FinishPendingChecks() && r.FinishPendingChecks());
    // Read row by row afterwards, as the thumbnails read it.
    CPlaneRowReader reader;
    const StoredPlane plane = l.layers[1]->ChannelPlane(1);
    ASSERT_TRUE(reader.Open(plane));
    std::vector<uint8_t> rows;
    while (const uint8_t* row = reader.NextRow()) rows.insert(rows.end(), row, row + plane.rowBytes);
    EXPECT_EQ(rows, shifted);
  });
}

TEST(StoredDifferentlyTest, LeftChecksFailAsALoadThatChecksAll) {
  const std::vector<uint8_t> sound = Deflate(Plane(1, 0), 6);
  std::vector<uint8_t> truncated = sound;
  truncated.resize(truncated.size() - 5);
  std::vector<uint8_t> badChecksum = sound;
  badChecksum.back() ^= 0x01;
  std::vector<uint8_t> shortPlane = Plane(1, 0);
  shortPlane.pop_back();
  std::vector<uint8_t> longPlane = Plane(1, 0);
  longPlane.push_back(0);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  // The first row's literal run is longer than its data.
  std::vector<uint8_t> badRle = ShortRleRows();
  badRle[size_t(kHeight) * 2] = 0x05;
  const std::vector<uint8_t> corrupt = {0x78, 0x9C, 0xFF, 0xFF};
  const Case cases[] = {
      {"truncated, in a pair the comparison decodes", WithPlanes({{1, 0, truncated}})},
      {"wrong checksum, in a pair the comparison decodes", WithPlanes({{1, 0, badChecksum}})},
      {"one byte short of the plane", WithPlanes({{1, 0, Deflate(shortPlane, 6)}})},
      {"one byte longer than the plane", WithPlanes({{1, 0, Deflate(longPlane, 6)}})},
      {"corrupt, in the last channel", WithPlanes({{1, 2, corrupt}})},
      {"corrupt, in a layer only this side has", WithPlanes({{3, 2, corrupt}})},
      {"bad RLE row, in a pair the comparison decodes", WithPlanes({{0, 1, badRle, 1}})},
      {"bad RLE row before a corrupt ZIP plane", WithPlanes({{0, 1, badRle, 1}, {1, 0, corrupt}})},
      {"corrupt ZIP plane before a bad RLE row", WithPlanes({{1, 0, corrupt}, {2, 1, badRle, 1}})},
      {"corrupt, and the file cut short after it", WithPlanes({{1, 0, corrupt}}, true)},
  };
  // PackBits on the left: every matched pair is decoded on both sides.
  const std::vector<uint8_t> left = Document({1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForEachThreadCount([&] {
      CPSDDocument checkedAtLoad;
      ASSERT_FALSE(Load(checkedAtLoad, c.file, false));
      const PsdLoadError expected = checkedAtLoad.LoadError();

      CPSDDocument l, r;
      ASSERT_TRUE(Load(l, left, true));
      if (Load(r, c.file, true)) {
        EXPECT_TRUE(r.ChecksPending());
        LayerStatuses(l, r);
        EXPECT_FALSE(r.FinishPendingChecks());
        EXPECT_TRUE(r.layers.empty());
      }
      EXPECT_EQ(r.LoadError().message, expected.message);
      EXPECT_EQ(r.LoadError().offset, expected.offset);
      EXPECT_EQ(r.LoadError().context, expected.context);
      EXPECT_TRUE(l.FinishPendingChecks());
    });
  }
}

}  // namespace
}  // namespace tandrel
