/*
 * Exercises the big-endian byte reader: integer and double reads, error recording on a short read,
 * saturating skips, and the decoded-bytes budget taken from the limits. Each test builds a stream
 * over a small local array and checks both the returned success and what remains or was recorded.
 */
#include <gtest/gtest.h>

#include "stream/psd_stream.h"

namespace tandrel {
namespace {

TEST(StreamTest, ReadsBigEndianValues) {
  const uint8_t bytes[] = {0x12, 0x34, 0x80, 0x00, 0x00, 0x01, 0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18};
  CPSDStream stream(bytes, sizeof bytes);
  uint16_t u16;
  int32_t s32;
  double d;
  ASSERT_TRUE(stream.ReadBE16(u16));
  EXPECT_EQ(u16, 0x1234);
  ASSERT_TRUE(stream.ReadBE32(s32));
  EXPECT_EQ(s32, int32_t(0x80000001));
  ASSERT_TRUE(stream.ReadBEDouble(d));
  EXPECT_DOUBLE_EQ(d, 3.141592653589793);
  EXPECT_EQ(stream.Remaining(), 0u);
}

TEST(StreamTest, ShortReadFailsAndRecordsWhere) {
  const uint8_t bytes[] = {1, 2, 3};
  CPSDStream stream(bytes, sizeof bytes);
  uint32_t v;
  {
    CPSDStream::Scope scope(stream, "header");
    EXPECT_FALSE(stream.ReadBE32(v));
  }
  EXPECT_EQ(stream.Error().context, "header");
  // The recorded offset is where the failed read began, not where the data ran out.
  EXPECT_EQ(stream.Error().offset, 0u);
  EXPECT_NE(stream.Error().message.find("4 bytes needed, 3 left"), std::string::npos);
  // The first failure is the one kept.
  stream.Fail("later");
  EXPECT_EQ(stream.Error().context, "header");
}

TEST(StreamTest, ZeroByteReadSucceedsAndSkipPastEndFailsOnlyTheNextRead) {
  const uint8_t bytes[] = {1, 2};
  CPSDStream stream(bytes, sizeof bytes);
  EXPECT_TRUE(stream.ReadExact(nullptr, 0));
  EXPECT_TRUE(stream.Skip(UINT64_MAX));  // saturates instead of wrapping
  uint8_t b;
  // The skip left the position at the end, so even a one-byte read fails.
  EXPECT_FALSE(stream.ReadByte(b));
  EXPECT_EQ(stream.Remaining(), 0u);
}

TEST(StreamTest, DecodedBytesAreCountedAgainstTheLimit) {
  PsdLimits limits;
  limits.maxDecodedBytes = 100;
  CPSDStream stream(nullptr, 0, limits);
  EXPECT_TRUE(stream.ReserveDecoded(60));
  EXPECT_TRUE(stream.ReserveDecoded(40));
  // Reservations add up: 60 plus 40 exactly reaches the limit of 100 and is allowed, so the next
  // single byte is the first one over.
  EXPECT_FALSE(stream.ReserveDecoded(1));
}

}  // namespace
}  // namespace tandrel
