/*
 * Builds a composition in a neutral state and gives its layers and backdrop grid known content for
 * a compositing pass. placePortraitOverScene needs the output size and the buffers in place first;
 * it draws both images from one seed, measures the backdrop through the portrait's mask and fills
 * each layer at both resolutions. maskUniformAround touches no composition and only reads a mask.
 */
#include "support/CompositeFixture.h"

#include <algorithm>
#include <array>

#include "support/SizedComposition.h"
#include "support/TestImages.h"

namespace plovik::test {

std::unique_ptr<SystemInfo> compositeComposition(int width, int height, int previewWidth, int previewHeight) {
  auto si = compositionWithBuffers(width, height, previewWidth, previewHeight);
  for (BitmapInfo* layer :
       {si->pForegroundBitmapInfo.get(), si->pBackgroundBitmapInfo.get(), si->pCombinedBitmapInfo.get()}) {
    layer->BitmapDisplayInfoReset();
    layer->ResetSelectiveColor();
    layer->iOverlayColorPercent = 0;
  }
  si->pCombinedBitmapInfo->sliderWhiteAdjust = 0;
  si->iSliderClipTop = si->iSliderClipBottom = si->iSliderClipLeft = si->iSliderClipRight = 0;
  si->bUseBlueLogic = false;
  si->bUseAdaptiveBackgroundGreen = true;
  si->bShowOrgImage = si->bShowBright = si->bOutputTransparency = false;
  si->iForegroundOutputMode = si->iBackgroundOutputMode = 0;
  si->bOutputSilhouette = false;
  si->iGreenProtectMode = 0;
  si->bShowGreenProtection = false;
  si->bAdvancedHairDetectionON = false;
  si->bFoundHair = false;
  si->iHairColorCount = 0;
  si->iLightingMode = 0;
  // Starts with the two thread counts equal.
  si->iCurrentThreadCount = si->iNewThreadCount.load();
  return si;
}

// Each row copies stride bytes out of a QImage row of 4 x width bytes, so the buffer's stride must
// not exceed that.
void fillBuffer(PixelBuffer& buffer, const QImage& image) {
  const QImage rgba =
      image.scaled(buffer.width(), buffer.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
          .convertToFormat(QImage::Format_RGBA8888);
  for (int y = 0; y < buffer.height(); ++y)
    std::copy_n(rgba.constScanLine(y), buffer.stride(), buffer.row(y));
}

// Restarts from row(y) on each line, so bytes past the last pixel stay untouched. Channels are cut
// to 8 bits: 256 would become 0.
void fillBuffer(PixelBuffer& buffer, int red, int green, int blue, int alpha) {
  for (int y = 0; y < buffer.height(); ++y) {
    std::uint8_t* p = buffer.row(y);
    for (int x = 0; x < buffer.width(); ++x, p += 4) {
      p[0] = std::uint8_t(red);
      p[1] = std::uint8_t(green);
      p[2] = std::uint8_t(blue);
      p[3] = std::uint8_t(alpha);
    }
  }
}

void setUniformBackdrop(SystemInfo& si, double red, double key, double other) {
  si.baseRed = red;
  si.baseGreen = key;
  si.baseBlue = other;
  si.iBaseRedArray.fill(red);
  si.iBaseGreenArray.fill(key);
  si.iBaseBlueArray.fill(other);
}

// The mask must hold one byte per pixel and be at least as large as the image, since both are read
// at the same x and y.
void setBackdropFromMask(SystemInfo& si, const QImage& image, const QImage& mask) {
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  const int w = rgba.width(), h = rgba.height();
  std::array<std::array<double, 3>, kBackdropGridCells> sums{};
  std::array<int, kBackdropGridCells> counts{};
  std::array<double, 3> total{};
  int totalCount = 0;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* p = rgba.constScanLine(y);
    const std::uint8_t* m = mask.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      if (m[x] != 0) continue;
      // The inner division must come first, to give a whole grid row before it is multiplied by
      // 20. In a 50 x 70 image, pixel (10, 35) has row 10 and column 4, so cell 204; the last
      // pixel (49, 69) has cell 399.
      const int cell = 20 * (20 * y / h) + 20 * x / w;
      for (int c = 0; c < 3; ++c) {
        sums[cell][c] += p[4 * x + c];
        total[c] += p[4 * x + c];
      }
      ++counts[cell];
      ++totalCount;
    }
  }
  // With no backdrop pixel at all, dividing by 1 leaves the global colour at 0 instead of dividing
  // by zero.
  const double n = totalCount > 0 ? totalCount : 1;
  // Must run before the loop below: it writes the global mean into all cells, and the loop then
  // overwrites just those with pixels of their own.
  setUniformBackdrop(si, total[0] / n, total[1] / n, total[2] / n);
  for (int cell = 0; cell < kBackdropGridCells; ++cell) {
    if (counts[cell] == 0) continue;
    si.iBaseRedArray[cell] = sums[cell][0] / counts[cell];
    si.iBaseGreenArray[cell] = sums[cell][1] / counts[cell];
    si.iBaseBlueArray[cell] = sums[cell][2] / counts[cell];
  }
}

// The mask fits only the portrait at full size, so the backdrop is measured there; fillBuffer then
// scales the same images down for the low-resolution buffers.
void placePortraitOverScene(SystemInfo& si, std::uint32_t seed) {
  const int w = si.iOutputPixelWidth, h = si.iOutputPixelHeight;
  const testimages::Portrait portrait = testimages::portrait(w, h, seed);
  const QImage scene = testimages::scene(w, h, seed);
  setBackdropFromMask(si, portrait.image, portrait.mask);
  for (BitmapInfo* layer : {si.pForegroundBitmapInfo.get(), si.pBackgroundBitmapInfo.get()}) {
    const QImage& image = layer == si.pForegroundBitmapInfo.get() ? portrait.image : scene;
    fillBuffer(*layer->pBitmapData, image);
    fillBuffer(*layer->pBitmapDataLowRes, image);
  }
}

// With scale 2, x 3 and margin 1 the columns run from 4 up to but not including 10. The window is
// clipped at the mask's borders, so a pixel near an edge is judged on fewer mask pixels.
bool maskUniformAround(const QImage& mask, int scale, int x, int y, int margin, int value) {
  const int x0 = std::max(0, (x - margin) * scale), x1 = std::min(mask.width(), (x + 1 + margin) * scale);
  const int y0 = std::max(0, (y - margin) * scale), y1 = std::min(mask.height(), (y + 1 + margin) * scale);
  for (int my = y0; my < y1; ++my) {
    const uchar* row = mask.constScanLine(my);
    if (std::any_of(row + x0, row + x1, [&](uchar m) { return m != value; })) return false;
  }
  return true;
}

}  // namespace plovik::test
