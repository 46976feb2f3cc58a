#include "tests/platform/OtherProcess.h"

#include <gtest/gtest.h>

// The tests, or the other process's part of a sharing test when the
// arguments name one.
int main(int argc, char** argv) {
  int otherPart = PlatformTest::RunOtherProcessPart(argc, argv);
  if (otherPart >= 0)
    return otherPart;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
