// The main of every large test: unless the environment sets
// ORVEX_LARGE_TESTS=1 (scripts/test --large does), it runs nothing and
// prints the skip marker CTest looks for, so a plain ctest never pays for it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
  const char* value = std::getenv("ORVEX_LARGE_TESTS");
  if (value == nullptr || std::strcmp(value, "1") != 0) {
    std::cout << "[  SKIPPED ] large test: runs only with ORVEX_LARGE_TESTS=1 "
                 "(scripts/test --large)\n";
    return 0;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
