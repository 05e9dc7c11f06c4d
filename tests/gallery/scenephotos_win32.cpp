#include <windows.h>

#include <array>
#include <string>

#include "exceptions.h"
#include "platform.h"
#include "scenephotos.h"
#include "testdata.h"

namespace {

// "Photo" or "photo date" in Japanese, Chinese, Korean, Arabic, Hebrew,
// Russian, Greek, Thai and Hindi: scripts that users name their files in.
constexpr std::array<std::wstring_view, 9> Names = {
    JapanesePhotoName, L"照片日期.jpg",   L"사진 날짜.jpg", L"صورة.jpg",  L"תמונה.jpg",
    L"Фото.jpg",       L"Φωτογραφία.jpg", L"ภาพถ่าย.jpg",    L"तस्वीर.jpg",
};

std::filesystem::path ProgramFolder() {
  std::wstring Path(MAX_PATH, L'\0');
  Path.resize(GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size())));
  return std::filesystem::path(Path).parent_path();
}

}  // namespace

std::span<const std::wstring_view> ScenePhotoNames() { return Names; }

std::filesystem::path ScenePhotoFolder(std::wstring_view Scene) {
  const std::filesystem::path Folder = ProgramFolder() / L"gallery-files" / Scene;
  std::filesystem::create_directories(Folder);
  // A camera's photo, 480 x 360, taken on 2003:12:14.
  const std::filesystem::path Photo(TestDataPath("pillow-images", "flower.jpg"));
  // Not std::filesystem::copy_file: this standard library takes any two
  // files on one drive for the same file, and refuses to replace it.
  for (const std::wstring_view Name : Names) {
    if (CopyFileW(Photo.c_str(), (Folder / Name).c_str(), FALSE) == FALSE) {
      throw Exception("Cannot copy the scene's photo: " + platform::LastErrorMessage());
    }
  }
  return Folder;
}
