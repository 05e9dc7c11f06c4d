// The object store of a vector view: the template that new objects copy, the
// objects addressed by handle (the number given when each was added), their
// drawing order, the selection and the shared picture table. Handles and
// picture indexes are checked against what exists: one that names nothing
// answers no record and changes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "iechunkedlist.h"
#include "ievectpictures.h"
#include "ievectshape.h"

class TIEBitmap;

class TIEVectObjects {
 public:
  TIEVectObjects();
  virtual ~TIEVectObjects();
  TIEVectObjects(const TIEVectObjects&) = delete;
  TIEVectObjects& operator=(const TIEVectObjects&) = delete;

  // The record of a handle: an object, the template (-1) or the object added
  // last (-2); nil for all (-3), none (-4) and every handle of no object.
  TVectShapeRec* GetShape(std::int32_t hobj);
  const TVectShapeRec* GetShape(std::int32_t hobj) const;
  TVectShapeRec& Template() { return FTemplate; }
  std::int32_t ShapesCount() const { return static_cast<std::int32_t>(FShapes.size()); }
  // Handles in drawing order, first drawn first.
  const std::vector<std::int32_t>& ZOrder() const { return FZOrder; }

  // Adds Source (a copy, unless it is moved in) at the end of the drawing
  // order and answers its handle. The object owns its own data, and keeps of
  // Source's what its kind uses: texts and fonts of text kinds, points of
  // polylines, the picture (one more user of its entry), the custom part
  // (cloned in a copy).
  std::int32_t AddShape(TVectShapeRec Source);
  // Releases what a record holds (its picture entry, texts, font, points,
  // user data, custom part) and clears those fields.
  void FreeShapeData(TVectShapeRec& Record);
  // Removes every object and the selection; the shared pictures go too,
  // except the template's, which is the table's only entry afterwards.
  void ClearShapes();
  // Takes every object and the shared pictures of Loaded in place of this
  // store's, which are freed; the selection is emptied and the template
  // keeps its picture. Loaded is left without objects.
  void ReplaceShapesWith(TIEVectObjects& Loaded);
  // Adds a copy of the object to Other, with a picture of Other's table.
  void CopyShapeTo(std::int32_t hobj, TIEVectObjects& Other) const;
  // Every object in drawing order; Other may be this store.
  void CopyAllShapesTo(TIEVectObjects& Other) const;
  // From (0, 0) to one past the largest X and Y of all objects.
  TRect GetObjectsExtent() const;

  // Selection, in the order objects were selected; each object at most once.
  const std::vector<std::int32_t>& SelectedShapes() const { return FSelected; }
  // Adds a selectable object that is not selected yet; false otherwise.
  bool SelectShape(std::int32_t hobj);
  // SelectShape, telling of the change.
  void SelectShapeNotify(std::int32_t hobj);
  bool IsShapeSelected(std::int32_t hobj) const;
  // Tells of the change only when the object was selected.
  void DeselectShape(std::int32_t hobj);
  void DeselectAll();
  // Selects the object (every object for -3) whose corners lie in the
  // rectangle, borders included, and that is visible, selectable and not
  // selected yet.
  void SelectShapesInRect(std::int32_t hobj, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  // The union of the selected objects' corners, starting from the empty
  // rectangle (ImageWidth, ImageHeight) - (0, 0).
  TRect SelectionBounds(std::int32_t ImageWidth, std::int32_t ImageHeight) const;

  // Shared pictures.
  bool ShareBitmaps = true;
  // Turns ShareBitmaps on while it lives and puts the setting back when it
  // goes, however its scope is left.
  class TSharingScope {
   public:
    explicit TSharingScope(TIEVectObjects& Objects) : FObjects(Objects), FSaved(Objects.ShareBitmaps) {
      Objects.ShareBitmaps = true;
    }
    ~TSharingScope() { FObjects.ShareBitmaps = FSaved; }
    TSharingScope(const TSharingScope&) = delete;
    TSharingScope& operator=(const TSharingScope&) = delete;

   private:
    TIEVectObjects& FObjects;
    bool FSaved;
  };
  TIEVectPictureTable& SharedBitmaps() { return FPictures; }
  const TIEVectPictureTable& SharedBitmaps() const { return FPictures; }
  // Makes the object show the picture of an entry: shared (one user more)
  // or, without ShareBitmaps, as a copy of its own. A negative index leaves
  // it without a picture; an index of no picture is refused (-1 then).
  void SetShapePictureIndex(std::int32_t hobj, std::int32_t Index);
  // Makes the object show Bitmap (nil: none): an equal picture of the table
  // when ShareBitmaps is on, else a new entry holding a copy.
  void SetShapePicture(std::int32_t hobj, TIEBitmap* Bitmap);
  // Drops the free entries and renumbers the template's and the objects'
  // picture indexes to match.
  void CompactSharedBitmaps();

 protected:
  // The selection changed by a call that tells of it.
  virtual void SelectionChanged() {}

 private:
  // An object's handle taken to its number (-2 the last one); -1 when the
  // handle names no object.
  std::int32_t ObjectNumber(std::int32_t hobj) const;
  void DropPicture(TVectShapeRec& Record);
  // Frees the objects and the selection; the shared pictures stay.
  void FreeAllShapes();
  // The template's picture, copied, and the template left without one.
  std::unique_ptr<TIEBitmap> TakeTemplatePicture();
  // Gives the template Picture again, sharing an equal one of the table.
  void RestoreTemplatePicture(std::unique_ptr<TIEBitmap> Picture);

  TVectShapeRec FTemplate;
  // Each record keeps its address for its whole life, whatever is added;
  // records come a chunk at a time, which a stream of millions needs.
  TIEChunkedList<TVectShapeRec> FShapes;
  std::vector<std::int32_t> FZOrder;
  std::vector<std::int32_t> FSelected;
  TIEVectPictureTable FPictures;
};
