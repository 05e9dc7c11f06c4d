/*
 * Builds a 96 x 72 test clip in memory and writes it out as one file.
 */
#include <fstream>
#include <string>

#include "exceptions.h"
#include "imaging/io/aviwriter.h"
#include "scenevideo.h"

std::filesystem::path WriteSceneVideo(const std::filesystem::path& Folder) {
  TTestAviLayout Layout;
  Layout.Width = 96;
  Layout.Height = 72;
  Layout.Frames = SceneVideoFrames;
  const std::string Bytes = BuildTestAvi(Layout);
  const std::filesystem::path Path = Folder / SceneVideoName;
  // Binary mode stops Windows from expanding 0x0A bytes; Folder must already exist.
  std::ofstream File(Path, std::ios::binary);
  File.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  if (!File) throw Exception("Cannot write the scene's video");
  return Path;
}
