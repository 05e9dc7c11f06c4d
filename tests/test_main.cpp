// The test programs' entry: the same x87 set-up as the program's threads.
#include <gtest/gtest.h>

#include "fpu.h"

int main(int argc, char** argv) {
  SetX87ExtendedPrecision();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
