// The photo sets that scripts/bench makes: folders of JPEG copies of one
// photo, listed in name order.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "benchtiming.h"

// A photo-set benchmark's command line: RUNS PHOTO-FOLDER OUTPUT-DIRECTORY.
inline TInputBenchArguments PhotoSetArguments(int ArgCount, char** Arguments) {
  return InputBenchArguments(ArgCount, Arguments, "RUNS PHOTO-FOLDER OUTPUT-DIRECTORY");
}

// The full paths of the JPEG files in Folder, in name order.
inline std::vector<std::wstring> PhotosIn(const std::string& Folder) {
  std::vector<std::wstring> Photos;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder)) {
    if (Entry.path().extension() == ".jpg") Photos.push_back(Entry.path().wstring());
  }
  std::sort(Photos.begin(), Photos.end());
  return Photos;
}
