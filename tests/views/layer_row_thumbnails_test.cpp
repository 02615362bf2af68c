// Rows built with thumbnails: every layer row with an own record carries them,
// placeholders and group rows do not.
#include <gtest/gtest.h>

#include "fixtures/psd_builder.h"
#include "views/layer_row_thumbnails.h"
#include "psd/psd_document.h"

namespace tandrel {
namespace {

using namespace fixtures;

std::unique_ptr<CPSDDocument> Load(const DocumentSpec& spec) {
  auto doc = std::make_unique<CPSDDocument>();
  const std::vector<uint8_t> bytes = BuildPsd(spec);
  EXPECT_TRUE(doc->LoadFromMemory(bytes.data(), bytes.size())) << doc->LoadError().ToString();
  return doc;
}

TEST(LayerRowThumbnails, EveryOwnLayerRowCarriesItsThumbnails) {
  DocumentSpec left, right;
  left.width = right.width = 64;
  left.height = right.height = 48;
  LayerSpec masked = PlainLayer("Masked", {0, 0, 8, 8});
  masked.maskData = MaskData20({0, 0, 2, 2});
  ChannelSpec& mask = masked.channels.emplace_back();
  mask.id = -2;
  mask.plane = {0, 255, 255, 0};
  left.layers = {PlainLayer("Shared", {0, 0, 64, 48}), GroupEnd(), masked, GroupLayer("Group")};
  right.layers = {PlainLayer("Shared", {0, 0, 64, 48}), PlainLayer("Right only", {1, 1, 5, 5})};
  auto l = Load(left), r = Load(right);

  LayerItemList rows;
  int steps = 0;
  ASSERT_TRUE(BuildComparisonWithThumbnails(l.get(), r.get(), false, rows, [&] { ++steps; }));
  int withThumbnails = 0, placeholders = 0;
  for (const auto& row : rows) {
    if (row->kind != CLayerItem::kKindLayer) continue;
    const auto& layerRow = static_cast<const CLayerItem_Layer&>(*row);
    if (!layerRow.ownRecord) {
      ++placeholders;
      EXPECT_TRUE(layerRow.layerThumbnail.empty());
      EXPECT_TRUE(layerRow.maskThumbnails.empty());
      continue;
    }
    ++withThumbnails;
    EXPECT_EQ(layerRow.thumbnailWidth, 32);
    EXPECT_EQ(layerRow.thumbnailHeight, 24);
    EXPECT_EQ(layerRow.layerThumbnail.size(), 32u * 24 * 4);
    EXPECT_EQ(layerRow.maskThumbnails.size(), layerRow.ownRecord->layerMask ? 1u : 0u);
  }
  EXPECT_EQ(withThumbnails, 2);  // "Masked" inside the group, "Shared"
  EXPECT_EQ(placeholders, 1);    // opposite "Right only"
  EXPECT_EQ(steps, 3);           // two layers and the group of the left side
}

}  // namespace
}  // namespace tandrel
