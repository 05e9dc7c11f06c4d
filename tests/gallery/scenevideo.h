// A short test video for the scenes that show video frames: the AVI test
// writer's 24-bit frames, whose colour bands move from frame to frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

inline constexpr std::wstring_view SceneVideoName = L"clip.avi";
inline constexpr std::int32_t SceneVideoFrames = 24;

// Writes the video into Folder under SceneVideoName; its path.
std::filesystem::path WriteSceneVideo(const std::filesystem::path& Folder);
