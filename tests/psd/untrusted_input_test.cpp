// Sizes in a file are untrusted: nothing is allocated that the file's bytes
// cannot fill, and hostile sizes fail cleanly.
#include <gtest/gtest.h>

#include "load_helpers.h"

namespace tandrel {
namespace {

using fixtures::ChannelSpec;
using fixtures::DocumentSpec;
using fixtures::LayerSpec;
using fixtures::PlainLayer;
using testing::LoadBytes;
using testing::LoadSpec;

DocumentSpec HugeLayer(uint16_t compression, std::vector<uint8_t> encoded) {
  DocumentSpec spec;
  LayerSpec layer;
  layer.rect = {0, 0, 1000000, 20};  // 20 MB of plane claimed by a few bytes
  ChannelSpec channel;
  channel.id = 0;
  channel.compression = compression;
  channel.encoded = std::move(encoded);
  layer.channels = {channel};
  spec.layers = {layer};
  return spec;
}

TEST(UntrustedInputTest, PlanesLargerThanTheirDataCanFillAreRejected) {
  std::vector<uint8_t> zeroCounts(40, 0);
  std::vector<uint8_t> tinyZip = fixtures::ZlibCompress({1});
  const std::vector<std::pair<uint16_t, std::vector<uint8_t>>> cases = {
      {0, {1, 2, 3}}, {1, zeroCounts}, {2, tinyZip}};
  for (const auto& [compression, encoded] : cases) {
    SCOPED_TRACE(compression);
    CPSDDocument document;
    EXPECT_FALSE(LoadSpec(document, HugeLayer(compression, encoded)));
    EXPECT_NE(document.LoadError().ToString().find("cannot be filled"), std::string::npos)
        << document.LoadError().ToString();
  }
}

TEST(UntrustedInputTest, CountsThatTheFileCannotHoldFailBeforeAllocating) {
  DocumentSpec spec;
  spec.layers = {PlainLayer("A", {0, 0, 1, 1})};
  std::vector<uint8_t> file = fixtures::BuildPsd(spec);
  // Layer count 32767 in a file of a hundred-odd bytes.
  const size_t countOffset = 26 + 4 + 4 + 4 + 4;
  file[countOffset] = 0x7F;
  file[countOffset + 1] = 0xFF;
  CPSDDocument document;
  EXPECT_FALSE(LoadBytes(document, file));
  EXPECT_NE(document.LoadError().ToString().find("32767 layer records cannot fit"), std::string::npos)
      << document.LoadError().ToString();
}

TEST(UntrustedInputTest, DecodedBytesLimitApplies) {
  DocumentSpec spec;
  spec.width = spec.height = 64;
  spec.layers = {PlainLayer("A", {0, 0, 64, 64}, 3, 1, 1)};
  const std::vector<uint8_t> file = fixtures::BuildPsd(spec);
  PsdLimits limits;
  limits.maxDecodedBytes = 64 * 64 * 3;  // less than four planes and the composite
  CPSDDocument document;
  EXPECT_FALSE(document.LoadFromMemory(file.data(), file.size(), limits));
  EXPECT_NE(document.LoadError().ToString().find("exceed the limit"), std::string::npos);
  CPSDDocument unlimited;
  EXPECT_TRUE(unlimited.LoadFromMemory(file.data(), file.size()));
}

TEST(UntrustedInputTest, MissingFileIsReported) {
  CPSDDocument document;
  EXPECT_FALSE(document.Load("/nonexistent/file.psd"));
  EXPECT_NE(document.LoadError().message.find("No such file"), std::string::npos);
}

}  // namespace
}  // namespace tandrel
