#include <fstream>
#include <string>

#include "exceptions.h"
#include "imaging/io/aviwriter.h"
#include "scenevideo.h"

std::filesystem::path WriteSceneVideo(const std::filesystem::path& Folder) {
  TAviSpec Spec;
  Spec.Width = 96;
  Spec.Height = 72;
  Spec.Frames = SceneVideoFrames;
  const std::string Bytes = BuildTestAvi(Spec);
  const std::filesystem::path Path = Folder / SceneVideoName;
  std::ofstream File(Path, std::ios::binary);
  File.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  if (!File) throw Exception("Cannot write the scene's video");
  return Path;
}
