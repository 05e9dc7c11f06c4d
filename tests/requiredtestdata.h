// The check that a test's public test images are there. The test command
// fetches them (scripts/fetch-test-data), so one that is missing fails the
// test, saying how to get it, rather than letting it skip what it checks:
//   ASSERT_TRUE(TestDataPresent("tiff-images"));
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testdata.h"

inline testing::AssertionResult TestDataPresent(const std::string& Set, const std::string& File = "") {
  const std::filesystem::path Path(TestDataPath(Set, File));
  if (std::filesystem::exists(Path)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "missing test data " << Path.string() << ": run scripts/fetch-test-data";
}
