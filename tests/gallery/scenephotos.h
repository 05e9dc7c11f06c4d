// A folder of one small camera photo (with its EXIF date) under names in
// several scripts, for the scenes that show file names: the thumbnail grid,
// the open dialog and the program's photo list.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

// The Japanese name, which the program's scenes add to its list.
inline constexpr std::wstring_view JapanesePhotoName = L"写真の日付.jpg";

// The names of the folder's photos, the Japanese one first.
std::span<const std::wstring_view> ScenePhotoNames();

// Fills and answers a folder of the scene's own beside the gallery program,
// so that scenes shown at once share no file; it stays after the scene, with
// whatever the scene wrote into it.
std::filesystem::path ScenePhotoFolder(std::wstring_view Scene);
