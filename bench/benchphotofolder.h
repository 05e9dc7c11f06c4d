// The photo sets that scripts/bench makes: folders of JPEG copies of one
// photo, listed in name order.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchtiming.h"

// A photo-set benchmark's command line: RUNS PHOTO-FOLDER OUTPUT-DIRECTORY.
struct TPhotoSetArguments {
  int Runs;
  std::string Folder;
  std::string OutputDirectory;
};

inline TPhotoSetArguments PhotoSetArguments(int ArgCount, char** Arguments) {
  const char* Usage = "RUNS PHOTO-FOLDER OUTPUT-DIRECTORY";
  const int Runs = RunsArgument(ArgCount, Arguments, Usage);
  if (ArgCount != 4) {
    std::fprintf(stderr, "usage: %s %s\n", Arguments[0], Usage);
    std::exit(2);
  }
  return {Runs, Arguments[2], Arguments[3]};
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
