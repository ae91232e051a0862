/*
 * Prepares the looks of the keyed foreground once per pass and applies them to single pixels.
 * prepareSilhouette loads and fits the image, deriveForegroundLooks takes over that silhouette
 * with the remaining settings, and applyForegroundLooks reads the result for each pixel. The
 * per-pixel functions only wrap their arguments in one lane and call the vector templates, so a
 * change to a look's rule belongs there.
 */
#include <cmath>

#include "engine/compositing/AdjustmentVectors-inl.h"
#include "engine/compositing/LayerAdjustments.h"
#include "engine/vectors/OnePixel.h"
#include "model/images/ImageDecode.h"

namespace plovik {

namespace {

// The silhouette's scale: fit by the larger ratio, then corrected so that the image covers the
// output in both directions where it can.
double silhouetteScale(int imageWidth, int imageHeight, int width, int height) {
  // Both ratios are image pixels per output pixel, and the tests below end on the smaller one. A
  // 200 x 100 image on a 100 x 100 output gives 2 and 1; s starts at 2, the last test finds 100 <
  // 200 and sets 1, so the full height is used and half the width. The output size must not be 0.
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
  return one::color(HWY_NAMESPACE::whiteAreas(one::D(), one::lanes(color), whiteAdjust, one::lanes(tested)));
}

Rgb outputLook(Rgb color, int mode) {
  return one::color(HWY_NAMESPACE::outputLook(one::D(), one::lanes(color), mode));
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
  // In mode 4 without the check box a named file is not opened: the image stays null but
  // unreadable stays false, so the pass still runs.
  if (silhouette.flat || !asCheckBox) return silhouette;
  const QImage image = readPlainImage(fileName);
  // Whatever the file held (grey, palette, 16-bit, padded rows), the loop reads 4 bytes a pixel.
  if (!image.isNull()) silhouette.image = image.convertToFormat(QImage::Format_RGBA8888);
  // Testing the converted image catches a failed read and a failed conversion alike.
  if (silhouette.image.isNull()) {
    silhouette.unreadable = true;
    return silhouette;
  }
  // Multiplying before dividing keeps the fraction of the slider: 75 on a width of 801 gives 25 *
  // 801 / 50 = 400, while 25 / 50 first would give 0. A slider of 50 means no offset.
  silhouette.offsetX = (composition.iSliderlSilhouetteX - 50) * silhouette.image.width() / 50;
  silhouette.offsetY = (composition.iSliderlSilhouetteY - 50) * silhouette.image.height() / 50;
  return silhouette;
}

std::optional<Silhouette> prepareSilhouette(const SystemInfo& composition, int width, int height) {
  Silhouette silhouette = loadSilhouette(composition);
  if (silhouette.unreadable) return std::nullopt;
  // A flat look has no image to fit, and an empty output would divide by 0; both keep the scale 1.
  if (!silhouette.image.isNull() && width > 0 && height > 0)
    silhouette.scale = silhouetteScale(silhouette.image.width(), silhouette.image.height(), width, height);
  return silhouette;
}

Rgb silhouetteColor(const Silhouette& silhouette, double x, double y) {
  return one::color(HWY_NAMESPACE::silhouetteColor(one::D(), silhouette, one::lane(x), one::lane(y)));
}

ForegroundLooks deriveForegroundLooks(const SystemInfo& composition, const BitmapInfo& foreground,
                                      const BitmapInfo& combined, Silhouette silhouette) {
  ForegroundLooks looks;
  looks.whiteAreas = !composition.bShowOrgImage;
  // The white adjustment comes from the combined layer, but the colour shifts below come from the
  // foreground layer.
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
  return one::color(HWY_NAMESPACE::applyForegroundLooks(one::D(), one::lanes(color), looks, one::lane(x), one::lane(y)));
}

}  // namespace plovik
