/*
 * Stores the vector objects and keeps their drawing order, selection and pictures in step. A
 * handle is an index into FShapes, and both FZOrder and FSelected hold such indexes. Pictures live
 * in a table that counts their users; a record holds only an index into it, so an index means
 * nothing in another store. The template is a record outside the list but uses the same table,
 * which is why its picture is set aside whenever the table is cleared or swapped.
 */
#include "ievectobjects.h"

#include <algorithm>
#include <cstdint>

#include "iebitmap.h"

namespace {

bool HasText(TVectShapeKind Kind) {
  return Kind == vskText || Kind == vskLabelLine || Kind == vskCustom || Kind == vskMemo || Kind == vskPicture;
}

// Rulers and angles keep a font although AddShape clears their text.
bool HasFont(TVectShapeKind Kind) {
  return Kind == vskText || Kind == vskLabelLine || Kind == vskCustom || Kind == vskMemo || Kind == vskRuler ||
         Kind == vskAngle;
}

bool HasPicture(const TVectShapeRec& Record) {
  return Record.Kind == vskPicture || (Record.Kind == vskMemo && Record.MemoHasPicture);
}

}  // namespace

TIEVectObjects::TIEVectObjects() = default;

TIEVectObjects::~TIEVectObjects() = default;

// Turns a handle into an index, or -1. With three objects, IEVectLastAdded gives 2 and a handle of
// 3 gives -1; in an empty store IEVectLastAdded gives -1 as well.
std::int32_t TIEVectObjects::ObjectNumber(std::int32_t hobj) const {
  if (hobj == IEVectLastAdded) return ShapesCount() - 1;
  return hobj >= 0 && hobj < ShapesCount() ? hobj : -1;
}

TVectShapeRec* TIEVectObjects::GetShape(std::int32_t hobj) {
  if (hobj == IEVectTemplate) return &FTemplate;
  const std::int32_t Number = ObjectNumber(hobj);
  return Number >= 0 ? &FShapes[Number] : nullptr;
}

const TVectShapeRec* TIEVectObjects::GetShape(std::int32_t hobj) const {
  // The other overload only looks the record up, so casting the const away changes nothing.
  return const_cast<TIEVectObjects*>(this)->GetShape(hobj);
}

// Appends the record, strips what its kind does not use and returns its handle. A picture index in
// Source must refer to this store's table.
std::int32_t TIEVectObjects::AddShape(TVectShapeRec Source) {
  // Kept aside because the new record starts with -1: it has no use of the entry yet, and
  // SetShapePictureIndex would otherwise release one that belongs to the source.
  const std::int32_t SourcePicture = Source.PictureIndex;
  const std::int32_t Handle = ShapesCount();
  TVectShapeRec& Record = FShapes.emplace_back(std::move(Source));
  FZOrder.push_back(Handle);
  // The copy keeps only what its kind uses.
  Record.PictureIndex = -1;
  Record.UserData.Clear();
  Record.PolyClientPoints.clear();
  if (!HasText(Record.Kind)) Record.Text.clear();
  if (!HasFont(Record.Kind)) Record.Font.reset();
  if (Record.Kind != vskText && Record.Kind != vskLabelLine && Record.Kind != vskCustom) Record.TextPath.clear();
  if (Record.Kind != vskMemo) {
    Record.MemoCharFormats.clear();
    Record.MemoFormats.clear();
  }
  if (Record.Kind != vskPolyline) Record.PolyPoints.clear();
  if (Record.Kind == vskCustom) {
    if (TVectCustomPart* Part = Record.CustomPart.Get()) {
      // The part came along with the source, so it is pointed at its new record and handle.
      Part->Record = &Record;
      Part->SetHandle(Handle);
    }
  } else {
    Record.CustomPart.Reset();
  }
  if (!Record.KeepsCornerOrder()) Record.OrderCorners();
  if (HasPicture(Record)) SetShapePictureIndex(Handle, SourcePicture);
  return Handle;
}

void TIEVectObjects::DropPicture(TVectShapeRec& Record) {
  FPictures.ReleaseSharedBitmap(Record.PictureIndex);
  // With -1 in place, dropping again cannot release the same entry a second time.
  Record.PictureIndex = -1;
}

// Empties the record but leaves it in the lists; FreeAllShapes removes it from there.
void TIEVectObjects::FreeShapeData(TVectShapeRec& Record) {
  DropPicture(Record);
  Record.Name.clear();
  Record.Font.reset();
  Record.Text.clear();
  Record.MemoCharFormats.clear();
  Record.MemoFormats.clear();
  Record.TextPath.clear();
  Record.PolyPoints.clear();
  Record.PolyClientPoints.clear();
  Record.Shadow = {};
  Record.CustomPart.Reset();
  Record.UserData.Clear();
}

void TIEVectObjects::FreeAllShapes() {
  // Each picture is released while its record still holds the index; clearing the list first would
  // leave the uses counted in the table.
  for (TVectShapeRec& Record : FShapes) FreeShapeData(Record);
  FShapes.clear();
  FZOrder.clear();
  FSelected.clear();
}

// Returns a copy of its own, as the table entry may be freed by the drop that follows. Null means
// the template had no picture.
std::unique_ptr<TIEBitmap> TIEVectObjects::TakeTemplatePicture() {
  std::unique_ptr<TIEBitmap> Kept;
  if (TIEBitmap* Picture = FPictures.GetSharedBitmap(FTemplate.PictureIndex)) {
    Kept = std::make_unique<TIEBitmap>();
    Kept->Assign(Picture);
  }
  DropPicture(FTemplate);
  return Kept;
}

void TIEVectObjects::RestoreTemplatePicture(std::unique_ptr<TIEBitmap> Picture) {
  if (!Picture) return;
  const TSharingScope Sharing(*this);
  SetShapePicture(IEVectTemplate, Picture.get());
}

void TIEVectObjects::ClearShapes() {
  FreeAllShapes();
  // The template's picture survives the table it was in.
  std::unique_ptr<TIEBitmap> Kept = TakeTemplatePicture();
  FPictures.Clear();
  if (Kept) SetShapePicture(IEVectTemplate, Kept.get());
}

// Takes over the objects and pictures of Loaded and leaves it empty. This store keeps its own
// template, and its selection ends up empty.
void TIEVectObjects::ReplaceShapesWith(TIEVectObjects& Loaded) {
  std::unique_ptr<TIEBitmap> Kept = TakeTemplatePicture();
  FreeAllShapes();
  // Loaded's template stays behind while its table moves here, so its use of a picture has to end
  // first.
  Loaded.DropPicture(Loaded.FTemplate);
  FShapes.swap(Loaded.FShapes);
  FZOrder.swap(Loaded.FZOrder);
  // The records swapped above hold indexes into this table, so the two must move together.
  FPictures.Swap(Loaded.FPictures);
  Loaded.FreeAllShapes();
  Loaded.FPictures.Clear();
  RestoreTemplatePicture(std::move(Kept));
}

void TIEVectObjects::CopyShapeTo(std::int32_t hobj, TIEVectObjects& Other) const {
  const TVectShapeRec* Record = GetShape(hobj);
  if (Record == nullptr || hobj == IEVectTemplate) return;
  // The picture index names an entry of this table: Other is given the
  // picture itself once the object is there.
  TVectShapeRec Source = *Record;
  Source.PictureIndex = -1;
  const std::int32_t Added = Other.AddShape(Source);
  // Goes through the bitmap, because the index is valid in this table only.
  if (HasPicture(*Record)) Other.SetShapePicture(Added, FPictures.GetSharedBitmap(Record->PictureIndex));
}

void TIEVectObjects::CopyAllShapesTo(TIEVectObjects& Other) const {
  // The order as it is now: copying into this store adds to it.
  const std::vector<std::int32_t> Order = FZOrder;
  for (const std::int32_t hobj : Order) CopyShapeTo(hobj, Other);
}

// The extent always starts at 0,0. A furthest corner at 99 gives 100, and a store without objects
// gives 0 because the search starts at -1.
TRect TIEVectObjects::GetObjectsExtent() const {
  // The largest corner is kept, then made one past: a corner at the
  // largest integer stays there rather than overflowing.
  std::int32_t Right = -1;
  std::int32_t Bottom = -1;
  for (const TVectShapeRec& Record : FShapes) {
    Right = std::max({Right, Record.X1, Record.X2});
    Bottom = std::max({Bottom, Record.Y1, Record.Y2});
  }
  auto OnePast = [](std::int32_t V) { return V < INT32_MAX ? V + 1 : V; };
  return {0, 0, OnePast(Right), OnePast(Bottom)};
}

// Returns true only if the object was added; an unknown, unselectable or already selected one
// gives false. It sends no notification, so a caller adding many can send a single one at the end.
bool TIEVectObjects::SelectShape(std::int32_t hobj) {
  const std::int32_t Number = ObjectNumber(hobj);
  if (Number < 0 || !FShapes[Number].HasFlag(vsfSelectable) || IsShapeSelected(Number)) return false;
  FSelected.push_back(Number);
  return true;
}

void TIEVectObjects::SelectShapeNotify(std::int32_t hobj) {
  if (SelectShape(hobj)) SelectionChanged();
}

bool TIEVectObjects::IsShapeSelected(std::int32_t hobj) const {
  const std::int32_t Number = ObjectNumber(hobj);
  return Number >= 0 && std::find(FSelected.begin(), FSelected.end(), Number) != FSelected.end();
}

void TIEVectObjects::DeselectShape(std::int32_t hobj) {
  // An unknown handle becomes -1, which is never in the list, so nothing happens.
  const auto At = std::find(FSelected.begin(), FSelected.end(), ObjectNumber(hobj));
  if (At == FSelected.end()) return;
  FSelected.erase(At);
  SelectionChanged();
}

void TIEVectObjects::DeselectAll() {
  FSelected.clear();
  // Sent even when nothing was selected.
  SelectionChanged();
}

void TIEVectObjects::SelectShapesInRect(std::int32_t hobj, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                                        std::int32_t Y2) {
  auto Consider = [&](std::int32_t Number) {
    const TVectShapeRec& Record = FShapes[Number];
    const TRect Corners = Record.OrderedCorners();
    // The object must lie wholly inside, edges included: a rectangle from 10 to 50 takes an object
    // ending at 50, not one ending at 51.
    if (Record.HasFlag(vsfVisible) && Corners.Left >= X1 && Corners.Top >= Y1 && Corners.Right <= X2 &&
        Corners.Bottom <= Y2)
      SelectShape(Number);
  };
  if (hobj == IEVectAllObjects) {
    for (const std::int32_t Number : FZOrder) Consider(Number);
  } else if (const std::int32_t Number = ObjectNumber(hobj); Number >= 0) {
    Consider(Number);
  }
}

TRect TIEVectObjects::SelectionBounds(std::int32_t ImageWidth, std::int32_t ImageHeight) const {
  // Starts inside out so that the first object sets the bounds. With nothing selected it stays so:
  // an image of 100 by 80 gives left 100, top 80, right 0, bottom 0.
  TRect Bounds{ImageWidth, ImageHeight, 0, 0};
  for (const std::int32_t Number : FSelected) {
    const TRect Corners = FShapes[Number].OrderedCorners();
    Bounds.Left = std::min(Bounds.Left, Corners.Left);
    Bounds.Top = std::min(Bounds.Top, Corners.Top);
    Bounds.Right = std::max(Bounds.Right, Corners.Right);
    Bounds.Bottom = std::max(Bounds.Bottom, Corners.Bottom);
  }
  return Bounds;
}

void TIEVectObjects::SetShapePictureIndex(std::int32_t hobj, std::int32_t Index) {
  TVectShapeRec* Record = GetShape(hobj);
  if (Record == nullptr) return;
  // The new entry is taken before the old one is let go: both may be the
  // same entry, whose last user would otherwise free the picture first.
  std::int32_t Taken = -1;
  // With sharing the entry gains a user; without it the object gets a copy of its own. An index
  // the table does not know leaves the object with no picture.
  if (TIEBitmap* Picture = FPictures.GetSharedBitmap(Index))
    Taken = ShareBitmaps ? (FPictures.AddUse(Index), Index) : FPictures.AddCopy(*Picture);
  DropPicture(*Record);
  Record->PictureIndex = Taken;
}

void TIEVectObjects::SetShapePicture(std::int32_t hobj, TIEBitmap* Bitmap) {
  TVectShapeRec* Record = GetShape(hobj);
  if (Record == nullptr) return;
  std::int32_t Taken = -1;
  if (Bitmap != nullptr) {
    // With sharing on, a matching picture in the table is used again instead of being stored
    // twice.
    Taken = ShareBitmaps ? FPictures.FindSharedBitmap(*Bitmap) : -1;
    if (Taken >= 0)
      FPictures.AddUse(Taken);
    else
      Taken = FPictures.AddCopy(*Bitmap);
  }
  // Dropped last, because Bitmap may be the very entry this record uses.
  DropPicture(*Record);
  Record->PictureIndex = Taken;
}

// Compacting moves the entries, so each stored index, the template's included, has to be
// translated at once. If the table returned is 0, -1, 1, a record with index 2 gets 1.
void TIEVectObjects::CompactSharedBitmaps() {
  const std::vector<std::int32_t> NewIndex = FPictures.Compact();
  auto Renumber = [&](TVectShapeRec& Record) {
    if (Record.PictureIndex < 0) return;
    const auto Old = static_cast<std::size_t>(Record.PictureIndex);
    Record.PictureIndex = Old < NewIndex.size() ? NewIndex[Old] : -1;
  };
  Renumber(FTemplate);
  for (const std::int32_t Number : FZOrder) Renumber(FShapes[Number]);
}
