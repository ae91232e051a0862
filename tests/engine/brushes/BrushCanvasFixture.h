#pragma once
// A composition of a few pixels with the editor's snapshot, row flags and selection mask beside it,
// its backdrop grid one colour, for dabbing brushes on real buffers and the real keyer.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/keying/PixelKeyer.h"
#include "engine/brushes/BrushDab.h"
#include "model/composition/SystemInfo.h"
#include "support/SizedComposition.h"

namespace plovik::test {

struct BrushCanvasFixture {
  BrushCanvasFixture(int width, int height, bool transparency = false)
      : si(compositionWithBuffers(width, height, 1, 1)),
        snapshot(std::size_t(width) * std::size_t(height)),
        flags(std::size_t(height), kRowWritten),
        mask(std::size_t(width) * std::size_t(height), 1) {
    si->bOutputTransparency = transparency;
    setBackdrop(40, 180, 60);
  }

  void setBackdrop(double red, double green, double blue) {
    si->iBaseRedArray.fill(red);
    si->iBaseGreenArray.fill(green);
    si->iBaseBlueArray.fill(blue);
    si->baseGreen = green;
  }
  PixelBuffer& layer(BitmapInfo& info) { return *info.pBitmapData; }
  PixelBuffer& combined() { return layer(*si->pCombinedBitmapInfo); }
  PixelBuffer& background() { return layer(*si->pBackgroundBitmapInfo); }
  PixelBuffer& foreground() { return layer(*si->pForegroundBitmapInfo); }

  static void put(PixelBuffer& b, int x, int y, int r, int g, int bl, int a) {
    std::uint8_t* p = b.row(y) + 4 * x;
    p[0] = std::uint8_t(r), p[1] = std::uint8_t(g), p[2] = std::uint8_t(bl), p[3] = std::uint8_t(a);
  }
  // Every pixel: the foreground photo, the background photo, the composite and its matte.
  void fill(Rgba8 fg, Rgba8 bg, Rgba8 composite, int matte) {
    fillPixels(foreground(), fg);
    fillPixels(background(), {bg.red, bg.green, bg.blue, std::uint8_t(matte)});
    fillPixels(combined(), composite);
  }

  BrushCanvas canvas() {
    return {&combined(), &background(),      &foreground(),       snapshot.data(),   flags.data(),
            mask.data(), combined().width(), combined().height(), si->bUseBlueLogic, si->bOutputTransparency};
  }
  // The snapshot of the composite as it stands, as on entering the editor.
  void take() {
    std::fill(flags.begin(), flags.end(), std::uint8_t(kRowWritten));
    refreshSnapshot(canvas());
  }
  void dab(const BrushSettings& brush, int x, int y, int threads = 0) {
    const KeyerBinding keyer = bindKeyer(*si, si->pForegroundBitmapInfo->pBitmapData,
                                         si->pBackgroundBitmapInfo->pBitmapData, KeyerUser::Editor);
    brushDab(canvas(), keyer, brush, x, y, anchor, threads);
  }
  const PLVPixel& at(int x, int y) const {
    return snapshot[std::size_t(y) * std::size_t(snapshotWidth()) + x];
  }
  int snapshotWidth() const { return si->pCombinedBitmapInfo->pBitmapData->width(); }

  std::unique_ptr<SystemInfo> si;
  std::vector<PLVPixel> snapshot;
  std::vector<std::uint8_t> flags, mask;
  CopyAnchor anchor;
};

// A brush of one slot: full strength, hardness 1, radius 10, unless changed.
inline BrushSettings brushOf(int slot) {
  BrushSettings b;
  b.slot = slot;
  b.hardness = 1;
  b.transparency = 1;
  b.radius = 10;
  b.slider = 0.5;
  return b;
}

}  // namespace plovik::test
