/*
 * Builds the two shared image lists on first use and hands out references to them.
 */
#include <memory>

#include "graphics.h"
#include "imglist.h"
#include "resourcepictures.h"
#include "zizizarmenuimages.h"

TImageList& CheckMarkImages() {
  static std::unique_ptr<TImageList> Images;
  if (Images == nullptr) {
    TBitmap Picture;
    LoadResourcePicture(Picture, L"ZIZIZAR_MENU_CHECKED");
    auto Loaded = std::make_unique<TImageList>(nullptr);
    Loaded->SetSize(Picture.Width(), Picture.Height());
    Loaded->AddMasked(Picture, clWhite);
    // Stored only once complete: if loading raises, Images stays null and the next call tries
    // again.
    Images = std::move(Loaded);
  }
  return *Images;
}

TImageList& EmptyMenuImages() {
  static TImageList Images(nullptr);
  return Images;
}
