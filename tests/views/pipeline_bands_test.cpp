// A run that keeps no composites works their difference out a band of rows
// at a time; across bands, sides of different sizes and thread counts it
// must find what a run that keeps them finds.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures/psd_builder.h"
#include "pipeline/pair_pipeline.h"
#include "platform/worker_pool.h"

namespace tandrel {
namespace {

std::vector<uint8_t> Document(int32_t width, int32_t height, uint16_t compression, int seed) {
  fixtures::DocumentSpec spec;
  spec.width = width;
  spec.height = height;
  spec.compositeCompression = compression;
  spec.composite.resize(size_t(3) * size_t(width) * size_t(height));
  for (size_t i = 0; i < spec.composite.size(); ++i)
    spec.composite[i] = uint8_t((i % 97) < 90 ? 0x40 : (i * seed) >> 3);
  return fixtures::BuildPsd(spec);
}

// A run over two files held in memory.
void RunOn(CPairPipeline& pipeline, const std::vector<uint8_t>& left, const std::vector<uint8_t>& right) {
  for (int side = 0; side < 2; ++side)
    pipeline.ReadSideWith(side, [&file = side == 0 ? left : right](std::vector<uint8_t>& bytes, std::string&) {
      bytes = file;
      return true;
    });
  pipeline.Run();
}

TEST(PipelineBands, ADifferenceWithoutKeptCompositesIsTheSame) {
  const std::vector<uint8_t> left = Document(70, 150, 1, 7), right = Document(90, 130, 0, 11);
  for (unsigned threads : {1u, 0u}) {
    SCOPED_TRACE(threads);
    SetWorkerThreadCount(threads);
    PipelineSettings kept;
    kept.threshold = 3;
    PipelineSettings banded = kept;
    banded.keepComposites = false;
    CPairPipeline whole({LoadRequest("left.psd"), LoadRequest("right.psd")}, kept);
    CPairPipeline bands({LoadRequest("left.psd"), LoadRequest("right.psd")}, banded);
    RunOn(whole, left, right);
    RunOn(bands, left, right);
    const CCompositeDifference& a = whole.Difference();
    const CCompositeDifference& b = bands.Difference();
    ASSERT_GT(a.ChangedCount(), 0u);
    EXPECT_EQ(b.Width(), 90);
    EXPECT_EQ(b.Height(), 150);
    EXPECT_EQ(b.ChangedCount(), a.ChangedCount());
    EXPECT_EQ(b.Regions(), a.Regions());
    EXPECT_TRUE(std::equal(a.Magnitudes(), a.Magnitudes() + 90 * 150, b.Magnitudes()));
    EXPECT_EQ(bands.CompositeImage(0).pixels, nullptr) << "nothing kept";
    EXPECT_EQ(bands.Composite(0).size(), 0u);
  }
  SetWorkerThreadCount(0);
}

}  // namespace
}  // namespace tandrel
