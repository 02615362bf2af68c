/*
 * Exercises CPointerArray as an indexed list of pointers to stack ints it never frees: Push
 * returns each new index and an out-of-range Get gives null.
 */
#include <gtest/gtest.h>

#include "psd/pointer_array.h"

namespace tandrel {
namespace {

TEST(PointerArrayTest, BehavesAsAnIndexedListOfBorrowedPointers) {
  int a = 1, b = 2, c = 3;
  CPointerArray<int> array;
  EXPECT_EQ(array.Push(&a), 0);
  EXPECT_EQ(array.Push(&b), 1);
  EXPECT_EQ(array.Push(&c), 2);
  EXPECT_EQ(array.Get(-1), nullptr);
  EXPECT_EQ(array.Get(3), nullptr);
  EXPECT_EQ(array.Find(&b), 1);

  EXPECT_EQ(array.RemoveAt(3), -1);
  // RemoveAt returns the remaining count, here 2, or -1 for a bad index.
  EXPECT_EQ(array.RemoveAt(0), 2);
  EXPECT_EQ(array.Get(0), &b);
  EXPECT_EQ(array.Find(&a), -1);

  EXPECT_FALSE(array.Truncate(2));  // not below count
  EXPECT_FALSE(array.Truncate(-1));
  EXPECT_TRUE(array.Truncate(1));
  EXPECT_EQ(array.Count(), 1);

  CPointerArray<int> copy;
  copy.Push(&c);
  // copy held &c beforehand and afterwards only &b, so CopyFrom replaces rather than appends.
  EXPECT_TRUE(copy.CopyFrom(array));
  EXPECT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.Get(0), &b);
  EXPECT_EQ(copy.RemoveAt(0), 0);
  EXPECT_TRUE(copy.Empty());
}

}  // namespace
}  // namespace tandrel
