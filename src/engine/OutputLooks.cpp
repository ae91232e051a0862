#include <cmath>

#include "engine/LayerAdjustments.h"
#include "engine/PackedMath.h"
#include "model/ImageDecode.h"

namespace plovik {

namespace {

// The silhouette's scale: fit by the larger ratio, then corrected so that the image covers the
// output in both directions where it can.
double silhouetteScale(int imageWidth, int imageHeight, int width, int height) {
  const double sx = static_cast<double>(imageWidth) / width;
  const double sy = static_cast<double>(imageHeight) / height;
  double s = std::max(sx, sy);
  if (s * width < imageWidth) s = sy;
  if (s * height < imageHeight) s = sx;
  if (imageWidth < s * width) s = sx;
  if (imageHeight < s * height) s = sy;
  return s;
}

}  // namespace

WorkingColor whiteAreas(WorkingColor color, double whiteAdjust, const WorkingColor& tested) {
  double r = color.r, k = color.k, o = color.o;
  if (!(k > 0)) return color;
  const double spread = (k - r) * (k - r) + (r - o) * (r - o) + (k - o) * (k - o);
  const bool pullTested = tested.o - 5 < tested.k && tested.r - 5 < tested.k;
  // Without the pull, only c below whiteAdjust changes the colour: c = sqrt(spread) 255 / k, so where
  // spread 255^2 exceeds (whiteAdjust k)^2 by a margin far wider than any rounding, the colour stays as
  // it is and its square root and division are spared. A key of 1 or more keeps the squares clear of
  // the tiny numbers whose rounding the margin would not cover.
  if (!pullTested && k >= 1 && spread * 65025 > whiteAdjust * whiteAdjust * k * k * (1 + 1e-6)) return color;
  const double c = std::sqrt(spread) * 255 / k;
  const double reach = 10 * whiteAdjust;
  if (c < reach && pullTested) {
    const double m = std::max(o, k);
    const double d = reach - c;
    // X1 = X (2000 - d) / 2000 + (d / 2000) m, then X1 (2000 - reach) / 2000 + m reach / 2000; red
    // moves only when it exceeds m. The divisions go two at a time.
    const Pair rk = divide2(r * (2000 - d), 2000, k * (2000 - d), 2000);
    const Pair od = divide2(o * (2000 - d), 2000, d, 2000);
    const double r1 = r > m ? rk.first + od.second * m : r;
    const double k1 = rk.second + od.second * m;
    const double o1 = od.first + od.second * m;
    const Pair rk2 = divide2(r1 * (2000 - reach), 2000, k1 * (2000 - reach), 2000);
    const Pair om = divide2(o1 * (2000 - reach), 2000, m * reach, 2000);
    r = rk2.first + om.second;
    k = rk2.second + om.second;
    o = om.first + om.second;
  }
  if (c < whiteAdjust) {
    // X = c X / WA + M (WA - c) / WA, M the largest channel.
    const double largest = std::max({r, k, o});
    const Pair rk = divide2(c * r, whiteAdjust, c * k, whiteAdjust);
    const Pair om = divide2(c * o, whiteAdjust, largest * (whiteAdjust - c), whiteAdjust);
    r = rk.first + om.second;
    k = rk.second + om.second;
    o = om.first + om.second;
  }
  return {r, k, o};
}

Silhouette loadSilhouette(const SystemInfo& composition) {
  Silhouette silhouette;
  // The silhouette cell of the looks panel (mode 3) draws what the silhouette check box draws.
  const bool asCheckBox = composition.bOutputSilhouette || composition.iForegroundOutputMode == 3;
  silhouette.active = asCheckBox || composition.iForegroundOutputMode == 4;
  const std::string fileName = sharedCopy(composition.sSilhouetteFileName);
  silhouette.flat = fileName.empty();
  silhouette.flatColor = {static_cast<double>(composition.iSilhouetteRed),
                          static_cast<double>(composition.iSilhouetteGreen),
                          static_cast<double>(composition.iSilhouetteBlue)};
  if (silhouette.flat || !asCheckBox) return silhouette;
  const QImage image = readPlainImage(fileName);
  // Whatever the file held (grey, palette, 16-bit, padded rows), the loop reads 4 bytes a pixel.
  if (!image.isNull()) silhouette.image = image.convertToFormat(QImage::Format_RGBA8888);
  if (silhouette.image.isNull()) {
    silhouette.unreadable = true;
    return silhouette;
  }
  silhouette.offsetX = (composition.iSliderlSilhouetteX - 50) * silhouette.image.width() / 50;
  silhouette.offsetY = (composition.iSliderlSilhouetteY - 50) * silhouette.image.height() / 50;
  return silhouette;
}

std::optional<Silhouette> prepareSilhouette(const SystemInfo& composition, int width, int height) {
  Silhouette silhouette = loadSilhouette(composition);
  if (silhouette.unreadable) return std::nullopt;
  if (!silhouette.image.isNull() && width > 0 && height > 0)
    silhouette.scale = silhouetteScale(silhouette.image.width(), silhouette.image.height(), width, height);
  return silhouette;
}

Rgb silhouetteColor(const Silhouette& silhouette, double x, double y) {
  if (silhouette.flat) return silhouette.flatColor;
  const QImage& image = silhouette.image;
  if (image.isNull()) return {};
  const double row = std::trunc(y * silhouette.scale + silhouette.offsetY);
  const double column = std::trunc(x * silhouette.scale + silhouette.offsetX);
  if (!(row >= 0 && row < image.height() && column >= 0 && column < image.width())) return {};
  const uchar* p = image.constScanLine(static_cast<int>(row)) + 4 * static_cast<int>(column);
  return {static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2])};
}

ForegroundLooks deriveForegroundLooks(const SystemInfo& composition, const BitmapInfo& foreground,
                                      const BitmapInfo& combined, Silhouette silhouette) {
  ForegroundLooks looks;
  looks.whiteAreas = !composition.bShowOrgImage;
  looks.whiteAdjust = combined.sliderWhiteAdjust;
  looks.blueLogic = composition.bUseBlueLogic;
  looks.outputMode = composition.iForegroundOutputMode;
  looks.silhouette = std::move(silhouette);
  looks.redDelta = foreground.iRedDelta;
  looks.greenDelta = foreground.iGreenDelta;
  looks.blueDelta = foreground.iBlueDelta;
  return looks;
}

WorkingColor applyForegroundLooks(WorkingColor color, const ForegroundLooks& looks, int x, int y) {
  if (looks.whiteAreas) color = whiteAreas(color, looks.whiteAdjust);
  Rgb rgb = toTrueOrder(color, looks.blueLogic);
  rgb = looks.silhouette.active ? silhouetteColor(looks.silhouette, x, y) : outputLook(rgb, looks.outputMode);
  rgb.red = clampByte(rgb.red + looks.redDelta);
  rgb.green = clampByte(rgb.green + looks.greenDelta);
  rgb.blue = clampByte(rgb.blue + looks.blueDelta);
  return toWorkingOrder(rgb, looks.blueLogic);
}

}  // namespace plovik
