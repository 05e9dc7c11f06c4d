// The palette dialog showing a 256-entry palette: a 6 x 6 x 6 colour cube
// followed by a ramp of 40 greys, so that every cell differs from its
// neighbours.
#include <array>

#include "iepalettedialog.h"
#include "scenes.h"

namespace {

// The dialog together with the colours it shows, which must outlive it.
class TPaletteScene : public TImagingPaletteDialog {
 public:
  explicit TPaletteScene(TComponent* AOwner) : TImagingPaletteDialog(AOwner) {
    constexpr std::uint8_t CubeStep = 51;
    std::size_t Index = 0;
    for (int Red = 0; Red < 6; ++Red) {
      for (int Green = 0; Green < 6; ++Green) {
        for (int Blue = 0; Blue < 6; ++Blue) {
          FColors[Index++] =
              TIEColorBGR{static_cast<std::uint8_t>(Blue * CubeStep), static_cast<std::uint8_t>(Green * CubeStep),
                          static_cast<std::uint8_t>(Red * CubeStep)};
        }
      }
    }
    for (std::size_t Grey = 0; Index < FColors.size(); ++Grey) {
      const auto Level = static_cast<std::uint8_t>(Grey * 255 / (FColors.size() - 6 * 6 * 6 - 1));
      FColors[Index++] = TIEColorBGR{Level, Level, Level};
    }
    SetPalette(FColors.data(), 0, static_cast<std::int32_t>(FColors.size()));
  }

 private:
  std::array<TIEColorBGR, 256> FColors{};
};

}  // namespace

TCustomForm* BuildPaletteScene(TComponent* Owner) { return new TPaletteScene(Owner); }
