// Sizes in a file are untrusted: nothing is allocated that the file's bytes
// cannot fill, and hostile sizes fail cleanly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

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

// A pipe or device is refused from its first bytes when they are no PSD
// header, with the message a file with those bytes gets, though it never
// ends; a pipe that no one writes waits only until the load is cancelled.
TEST(UntrustedInputTest, EndlessInputFailsFromItsHeaderOrWhenCancelled) {
  CPSDDocument document;
  EXPECT_FALSE(document.Load("/dev/zero"));
  EXPECT_NE(document.LoadError().message.find("not a PSD file"), std::string::npos) << document.LoadError().ToString();

  char folder[] = "/tmp/tandrel-fifo-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string fifo = std::string(folder) + "/silent.psd";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel = true;
  });
  EXPECT_FALSE(document.Load(fifo, PsdLimits(), &cancel));
  canceller.join();
  EXPECT_TRUE(document.LoadCancelled());
  EXPECT_EQ(document.LoadError().message, "loading was cancelled");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tandrel
