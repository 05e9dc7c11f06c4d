/*
 * Wraps a common-controls image list that is created when Handle() is first called, with the size
 * stored by then. Adding and drawing go through Handle(); counting, clearing and resizing do
 * without a list while there is none.
 */
#include "exceptions.h"
#include "imglist.h"

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

TImageList::~TImageList() {
  if (FHandle != nullptr) ImageList_Destroy(FHandle);
}

void TImageList::SetSize(std::int32_t AWidth, std::int32_t AHeight) {
  Clear();
  FWidth = AWidth;
  FHeight = AHeight;
  // Without a list the stored size is enough, since Handle() creates the list from it.
  if (FHandle != nullptr) ImageList_SetIconSize(FHandle, AWidth, AHeight);
}

HIMAGELIST TImageList::Handle() {
  if (FHandle == nullptr) {
    FHandle = ImageList_Create(FWidth, FHeight, ILC_COLOR24 | ILC_MASK, 4, 4);
    if (FHandle == nullptr) throw Exception("Error creating image list");
  }
  return FHandle;
}

int TImageList::Count() const { return FHandle != nullptr ? ImageList_GetImageCount(FHandle) : 0; }

int TImageList::AddMasked(TBitmap& Image, TColor MaskColor) {
  // The list copies the pixels: a bitmap selected into a context cannot be
  // given to it, so a copy is made outside any context.
  TBitmap Copy;
  Copy.Assign(&Image);
  const HDC Screen = GetDC(nullptr);
  const HDC Work = CreateCompatibleDC(Screen);
  const HBITMAP Loose = CreateCompatibleBitmap(Screen, Image.Width(), Image.Height());
  ReleaseDC(nullptr, Screen);
  const HGDIOBJ Previous = SelectObject(Work, Loose);
  BitBlt(Work, 0, 0, Image.Width(), Image.Height(), Copy.Canvas().Handle(), 0, 0, SRCCOPY);
  SelectObject(Work, Previous);
  DeleteDC(Work);
  // With pictures 16 wide, an image 48 wide adds three and the index of the first comes back.
  const int Index = ImageList_AddMasked(Handle(), Loose, static_cast<COLORREF>(ColorToRGB(MaskColor)));
  // Deleted before the result is tested, so a refused image does not leave the bitmap behind.
  DeleteObject(Loose);
  if (Index < 0) throw Exception("Error adding an image to the image list");
  return Index;
}

void TImageList::Clear() {
  // Index -1 removes the pictures together and keeps the list itself.
  if (FHandle != nullptr) ImageList_Remove(FHandle, -1);
}

void TImageList::Draw(TCanvas& Canvas, std::int32_t X, std::int32_t Y, int Index, bool Enabled) {
  // An index such as -1, for no picture, draws nothing.
  if (Index < 0 || Index >= Count()) return;
  ImageList_DrawEx(Handle(), Index, Canvas.Handle(), X, Y, 0, 0, CLR_NONE, CLR_DEFAULT,
                   Enabled ? ILD_TRANSPARENT : ILD_TRANSPARENT | ILD_BLEND50);
}
