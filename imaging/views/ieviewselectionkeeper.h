// Registers an image view's selection with the processing component for the
// view's whole life, so that undo entries of the selection reach it.
#pragma once

#include "ieselectionkeeper.h"

class TImagingView;

class TIEViewSelectionKeeper : public TIESelectionKeeper {
 public:
  explicit TIEViewSelectionKeeper(TImagingView& View);
  ~TIEViewSelectionKeeper() override;
  TIEViewSelectionKeeper(const TIEViewSelectionKeeper&) = delete;
  TIEViewSelectionKeeper& operator=(const TIEViewSelectionKeeper&) = delete;

  void WriteSelectionState(TStream& Stream) override;
  void ReadSelectionState(TStream& Stream) override;

 private:
  TImagingView& FView;
};
