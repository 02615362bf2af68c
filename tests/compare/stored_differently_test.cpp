// Pairs whose planes are stored differently, so that comparing decodes both,
// and the ZIP checks a load leaves to the comparison: the same rows, and the
// same load failures (reason, offset, context) as a load that checks all.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "compare/layer_alignment.h"
#include "compare/layer_verdicts.h"
#include "fixtures/compare_test_support.h"
#include "fixtures/psd_builder.h"
#include "platform/worker_pool.h"
#include "psd/psd_document.h"

namespace tandrel {
namespace {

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
  document.LeaveZipChecksPending(leavePending);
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

void ForEachThreadCount(const std::function<void()>& body) {
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    SetWorkerThreadCount(threads);
    body();
  }
  SetWorkerThreadCount(0);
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
        EXPECT_TRUE(l.FinishPendingChecks() && r.FinishPendingChecks() && changed.FinishPendingChecks());
        EXPECT_FALSE(l.ChecksPending() || r.ChecksPending() || changed.ChecksPending());
      }
    });
  }
}

// A ZIP plane of the right document at channel `id` of `layer` replaced.
std::vector<uint8_t> WithZipPlane(int layer, int id, std::vector<uint8_t> encoded, bool cutShort = false) {
  DocumentSpec spec;
  spec.width = 64;
  spec.height = 32;
  for (int k = 0; k < 4; ++k) {
    LayerSpec l;
    l.name = "Layer " + std::to_string(k);
    l.rect = {k, k, k + kWidth, k + kHeight};
    for (int channel = -1; channel < 3; ++channel) {
      ChannelSpec spec2;
      spec2.id = int16_t(channel);
      spec2.compression = 2;
      spec2.encoded = k == layer && channel == id ? encoded : Deflate(Plane(k, channel), 6);
      l.channels.push_back(spec2);
    }
    spec.layers.push_back(l);
  }
  std::vector<uint8_t> file = fixtures::BuildPsd(spec);
  if (cutShort) file.resize(file.size() - 40);
  return file;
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
  const Case cases[] = {
      {"truncated, in a pair the comparison decodes", WithZipPlane(1, 0, truncated)},
      {"wrong checksum, in a pair the comparison decodes", WithZipPlane(1, 0, badChecksum)},
      {"one byte short of the plane", WithZipPlane(1, 0, Deflate(shortPlane, 6))},
      {"one byte longer than the plane", WithZipPlane(1, 0, Deflate(longPlane, 6))},
      {"corrupt, in a layer only this side has", WithZipPlane(3, 2, {0x78, 0x9C, 0xFF, 0xFF})},
      {"corrupt, and the file cut short after it", WithZipPlane(1, 0, {0x78, 0x9C, 0xFF, 0xFF}, true)},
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
