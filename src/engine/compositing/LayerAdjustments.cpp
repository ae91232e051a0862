/*
 * Turns a layer's settings into the coefficients the pixel loop reads, and runs the adjustments on
 * single pixels. Both derive functions go through deriveCommon, whose foreground flag picks the
 * few formulas that differ. The result then goes, with the light value and the sharpening mean, to
 * adjustBackground or adjustForeground, which put each number in one lane and run the vector
 * templates. No state is kept between calls.
 */
#include "engine/compositing/LayerAdjustments.h"

#include <cmath>
#include <cstdlib>

#include "engine/compositing/AdjustmentVectors-inl.h"
#include "engine/vectors/OnePixel.h"

namespace plovik {

namespace {

int sumOfSliders(const BitmapInfo& layer) {
  return layer.iBrightness + layer.iBrightnessSat + layer.iVibrance + layer.iHueSlider +
         layer.iBrightnessSharpen + layer.iEnhanseShadows + layer.iReduceHighlights;
}

LayerAdjustment deriveCommon(const BitmapInfo& layer, bool lightApplies, bool foreground) {
  LayerAdjustment adjustment;
  adjustment.foreground = foreground;
  adjustment.redDelta = layer.iRedDelta;
  adjustment.greenDelta = layer.iGreenDelta;
  adjustment.blueDelta = layer.iBlueDelta;
  adjustment.selective = layer.bApplySelectiveColor != 0;
  adjustment.lightApplies = lightApplies;
  // Contrast is neutral at 50, so it is tested apart from the sliders that are neutral at 0. Light
  // turns the steps on by itself because it acts on the value they work with.
  adjustment.hsvSteps =
      adjustment.selective || layer.iContrast != 50 || lightApplies || sumOfSliders(layer) != 0;
  adjustment.highlightScale = 1 - layer.iReduceHighlights / 100.0;
  adjustment.brightness = layer.iBrightness;
  adjustment.shadowRate = (layer.iEnhanseShadows + 1) / -2000.0;
  // A slider of 0 gives the rate -0.0005 and a denominator of about 0.062. Only a slider of -1
  // gives the rate 0, where this formula would yield 0, so the default of 1 stays.
  if (adjustment.shadowRate != 0) adjustment.shadowDenominator = 1 - std::exp(128 * adjustment.shadowRate);
  adjustment.contrast = layer.iContrast;
  adjustment.sharpen = layer.iBrightnessSharpen;
  adjustment.saturationPercent = layer.iBrightnessSat + 100;
  adjustment.vibranceF = layer.iVibrance / 100.0 + 1;
  // At iVibrance -100 the factor is 0 and vibrance is off; at -50 it is 0.5 and still on.
  adjustment.vibranceOn = adjustment.vibranceF > 0;
  adjustment.vibranceG = layer.iVibrance / 200.0 + 1;
  adjustment.vibranceNearN = foreground ? layer.iVibrance / 600.0 + 1 : adjustment.vibranceG / 600 + 1;
  adjustment.hueShift = layer.iHueSlider;
  adjustment.keepWhite = layer.iKeepWhite / 100.0;
  // A double, so that the shift keeps its fraction: a saturation of 75 gives 0.5 on the foreground
  // and 0.25 on the background.
  const double saturationDivisor = foreground ? 50 : 100;
  for (int i = 0; i < kSelectiveSectors; ++i) {
    SelectiveSector& sector = adjustment.sectors[i];
    sector.hue = layer.iSelectiveHSI[4 * i];
    sector.sectorStart = 30.0 * i;
    sector.saturationShift = (layer.iSelectiveHSI[4 * i + 1] - 50) / saturationDivisor;
    sector.intensity = layer.iSelectiveHSI[4 * i + 2];
    sector.contrast = layer.iSelectiveHSI[4 * i + 3];
  }
  // The foreground blends only a positive overlay amount in; the background any amount but 0.
  const bool overlay = foreground ? layer.iOverlayColorPercent > 0 : layer.iOverlayColorPercent != 0;
  adjustment.overlayPercent = overlay ? layer.iOverlayColorPercent.load() : 0;
  adjustment.overlayRed = layer.iOverlayColorRed;
  adjustment.overlayGreen = layer.iOverlayColorGreen;
  adjustment.overlayBlue = layer.iOverlayColorBlue;
  return adjustment;
}

}  // namespace

// Sums absolute distances, so a setting above neutral cannot cancel one below it: a hue of 70 in
// sector 2, neutral at 60, adds 10.
bool selectiveColorInUse(const BitmapInfo& layer) {
  int sum = 0;
  for (int i = 0; i < kSelectiveSectors; ++i) {
    sum += std::abs(layer.iSelectiveHSI[4 * i] - 30 * i) + std::abs(layer.iSelectiveHSI[4 * i + 1] - 50) +
           std::abs(layer.iSelectiveHSI[4 * i + 2] - 100) + std::abs(layer.iSelectiveHSI[4 * i + 3] - 50);
  }
  return sum > 0;
}

// Mode 4 lights the background whatever iLightingApplyTo holds, so with iLightingApplyTo 1 both
// layers are lit.
bool lightAppliesToBackground(const SystemInfo& composition, bool lightMapExists) {
  return lightMapExists && (composition.iLightingMode == 4 || composition.iLightingApplyTo == 2);
}

bool lightAppliesToForeground(const SystemInfo& composition, bool lightMapExists) {
  return lightMapExists && composition.iLightingApplyTo == 1;
}

LayerAdjustment deriveBackgroundAdjustment(const BitmapInfo& layer, bool lightApplies) {
  return deriveCommon(layer, lightApplies, false);
}

LayerAdjustment deriveForegroundAdjustment(const BitmapInfo& layer, bool lightApplies) {
  return deriveCommon(layer, lightApplies, true);
}

// The mean of the neighbours' largest byte: sharpening then pushes the pixel's value (its own largest
// channel) away from the average value around it, an unsharp mask on the same scale.
double sharpenReference(const PixelBuffer& buffer, int x, int y) {
  const int width = buffer.width(), height = buffer.height();
  double sum = 0;
  int count = 0;
  for (int nx = x - 2; nx <= x + 2; ++nx) {
    if (nx < 0 || nx >= width) continue;
    for (int ny = y - 2; ny <= y + 2; ++ny) {
      // Positions outside the buffer are skipped, not repeated from the edge, so a corner pixel of
      // a large buffer averages 8 neighbours.
      if (ny < 0 || ny >= height || (nx == x && ny == y)) continue;
      const std::uint8_t* p = buffer.row(ny) + 4 * static_cast<std::size_t>(nx);
      sum += std::max({p[0], p[1], p[2]});
      ++count;
    }
  }
  // For a pixel inside the buffer, count is 0 only when the buffer is 1 x 1; the fallback avoids 0
  // / 0.
  if (count > 0) return sum / count;
  const std::uint8_t* p = buffer.row(y) + 4 * static_cast<std::size_t>(x);
  return std::max({p[0], p[1], p[2]});
}

Rgb adjustBackground(Rgb color, const LayerAdjustment& adjustment, double lightValue, double sharpenRef) {
  return one::color(HWY_NAMESPACE::adjustBackground(one::D(), one::lanes(color), adjustment, one::lane(lightValue),
                                                    one::lane(sharpenRef)));
}

Rgb adjustForeground(Rgb color, const LayerAdjustment& adjustment, double lightValue, double amount,
                     double sharpenRef) {
  return one::color(HWY_NAMESPACE::adjustForeground(one::D(), one::lanes(color), adjustment, one::lane(lightValue),
                                                    one::lane(amount), one::lane(sharpenRef)));
}

}  // namespace plovik
