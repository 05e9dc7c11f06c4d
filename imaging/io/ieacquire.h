// The settings objects that an I/O component owns for acquisition and
// printing, and the geometry that makes an image's pixels square when its
// horizontal and vertical resolutions differ. The TWAIN acquisition and the
// print preview that would read these settings are not part of this system:
// the objects hold their values from creation to destruction.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ielists.h"
#include "ietwain.h"
#include "object.h"

class TComponent;

struct TIEDoubleRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};

// The capabilities negotiated with a TWAIN source.
struct TIETWainCapabilities {
  TIEDoubleList XResolution;
  TIEDoubleList YResolution;
  TIEDoubleList XScaling;
  TIEDoubleList YScaling;
  TIEIntegerList PixelType;
  TIEIntegerList BitDepth;
  double Gamma = 0;
  double Contrast = 0;
  double Brightness = 0;
  bool FeederEnabled = false;
  TIEIntegerList Orientation;
  bool UndefinedImageSize = false;
  TIEDoubleRect AcquireFrame;
  bool ShowSettingsDialog = false;
  bool ShowProgressIndicators = false;
  bool ModalDialog = false;
  bool AutoFeed = false;
  bool DuplexEnabled = false;
  bool AutoDeskew = false;
  bool AutoRotate = false;
  bool AutoBorderDetection = false;
  TIEDoubleList Threshold;
  TIEDoubleList Rotation;
  TIEDoubleList Shadow;
  TIEDoubleList Highlight;
  bool AutoBright = false;
  TIEIntegerList Compression;
  bool AcquireAllPages = false;
  bool BufferedMemoryTransfer = false;
  bool FileTransfer = false;
  bool NativeTransfer = false;
  bool AutoScan = false;
  bool ClearPage = false;
  double PhysicalWidth = 0;
  double PhysicalHeight = 0;
};

class TIETWainParams : public TObject {
 public:
  // Owner is the I/O component (nil allowed). MultiImageOwner tells that it
  // is a multi-image component, which acquires every page of a feeder.
  TIETWainParams(TComponent* Owner, bool MultiImageOwner);
  // Releases what a TWAIN session left in Shared (ReleaseTwainShared).
  ~TIETWainParams() override;
  TIETWainParams(const TIETWainParams&) = delete;
  TIETWainParams& operator=(const TIETWainParams&) = delete;

  TComponent* Owner() const { return FOwner; }

  // Frees the source records, empties every value list and gives every
  // setting its reset value.
  void ClearSourcesAndCapabilities();

  bool SelectSourceOnAcquire = true;
  // Records that the acquisition layer allocates, one per source.
  std::vector<std::unique_ptr<TObject>> Sources;
  std::int32_t SelectedSource = 0;
  bool SourceListValid = false;
  bool CapabilitiesValid = false;
  TIETWainCapabilities Capabilities;
  std::string AppVersionInfo;
  std::string AppManufacturer;
  std::string AppProductFamily;
  std::string AppProductName;
  bool CompatibilityMode = false;
  // The proxy window and source-manager library of a TWAIN session.
  TwainSharedState Shared;
  std::uint32_t LastError = 0;
  std::string LastErrorText;

 private:
  TComponent* FOwner;
  bool FMultiImageOwner;
};

struct TIOPrintPreviewParams : public TObject {
  double MarginLeft = 1.0;
  double MarginTop = 1.0;
  double MarginRight = 1.0;
  double MarginBottom = 1.0;
  std::uint8_t Position = 4;
  std::uint8_t Size = 1;
  double Width = -1.0;
  double Height = -1.0;
  double Gamma = 1.0;
};

// The size and resolution of an image resampled to square pixels.
struct TIESquarePixelGeometry {
  std::int32_t Width;
  std::int32_t Height;
  std::int32_t DpiX;
  std::int32_t DpiY;
};

// The geometry of a Width x Height image at DpiX x DpiY once its pixels are square:
// a landscape image (Height < Width) gets its height scaled by DpiX / DpiY and
// DpiY := DpiX, any other its width scaled by DpiY / DpiX and DpiX := DpiY.
// Nothing (no change) for equal resolutions, a resolution or a side below 1,
// and a result beyond the 32-bit range. A scaled side is at least 1 pixel.
std::optional<TIESquarePixelGeometry> SquarePixelGeometry(std::int32_t Width, std::int32_t Height, std::int32_t DpiX,
                                                          std::int32_t DpiY);
