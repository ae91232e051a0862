/*
 * Applies a layer's colour sliders to single pixels. The sliders are first turned into a
 * LayerAdjustment, once per layer, so that the per-pixel work uses ready factors. Background
 * pixels then take the channel deltas, the HSV steps, the overlay and the cap in that order;
 * foreground pixels skip the deltas and have their light scaled by the keyed amount.
 * sharpenReference supplies the neighbourhood level that the sharpening step compares against, and
 * the caller passes it in with the light value.
 */
#include "engine/LayerAdjustments.h"

#include <cmath>
#include <cstdlib>

namespace plovik {

namespace {

// Any hue into [0, 360): a hue shift and a selective sector's hue may together carry it more than
// one turn away.
double wrapHue(double hue) {
  // fmod keeps the sign, so -400 becomes -40 and then 320.
  hue = std::fmod(hue, 360.0);
  if (hue < 0) hue += 360;
  // Adding 360 to a tiny negative remainder can round to exactly 360, which must become 0 to stay
  // in range.
  return hue >= 360 ? 0 : hue;
}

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
  // When this is false the pixel bypasses hsvSteps altogether. Contrast is neutral at 50, unlike
  // the summed sliders, so it is compared separately.
  adjustment.hsvSteps =
      adjustment.selective || layer.iContrast != 50 || lightApplies || sumOfSliders(layer) != 0;
  adjustment.highlightScale = 1 - layer.iReduceHighlights / 100.0;
  adjustment.brightness = layer.iBrightness;
  adjustment.shadowRate = (layer.iEnhanseShadows + 1) / -2000.0;
  // Dividing by the curve's value at 128 makes it map 0 to 0 and 128 to 128, so it joins the
  // untouched upper half without a jump. With iEnhanseShadows 19 the rate is -0.01 and a value of
  // 64 rises to about 84.
  if (adjustment.shadowRate != 0) adjustment.shadowDenominator = 1 - std::exp(128 * adjustment.shadowRate);
  adjustment.contrast = layer.iContrast;
  adjustment.sharpen = layer.iBrightnessSharpen;
  adjustment.saturationPercent = layer.iBrightnessSat + 100;
  adjustment.vibranceF = layer.iVibrance / 100.0 + 1;
  adjustment.vibranceOn = adjustment.vibranceF > 0;
  adjustment.vibranceG = layer.iVibrance / 200.0 + 1;
  adjustment.vibranceNearN = foreground ? layer.iVibrance / 600.0 + 1 : adjustment.vibranceG / 600 + 1;
  adjustment.hueShift = layer.iHueSlider;
  adjustment.keepWhite = layer.iKeepWhite / 100.0;
  const double saturationDivisor = foreground ? 50 : 100;
  for (int i = 0; i < kSelectiveSectors; ++i) {
    SelectiveSector& sector = adjustment.sectors[i];
    sector.hue = layer.iSelectiveHSI[4 * i];
    sector.sectorStart = 30.0 * i;
    // A setting of 50 means no shift; 75 adds 0.5 to a foreground pixel's saturation but 0.25 to a
    // background pixel's.
    sector.saturationShift = (layer.iSelectiveHSI[4 * i + 1] - 50) / saturationDivisor;
    sector.intensity = layer.iSelectiveHSI[4 * i + 2];
    sector.contrast = layer.iSelectiveHSI[4 * i + 3];
  }
  // The foreground blends only a positive overlay amount in; the background any amount but 0.
  const bool overlay = foreground ? layer.iOverlayColorPercent > 0 : layer.iOverlayColorPercent != 0;
  adjustment.overlayPercent = overlay ? layer.iOverlayColorPercent : 0;
  adjustment.overlayRed = layer.iOverlayColorRed;
  adjustment.overlayGreen = layer.iOverlayColorGreen;
  adjustment.overlayBlue = layer.iOverlayColorBlue;
  return adjustment;
}

// The hue, saturation and value steps shared by both layers; lightFactor multiplies the value when
// the light applies.
Rgb hsvSteps(const Rgb& color, const LayerAdjustment& adj, double lightFactor, double sharpenRef) {
  const Hsv hsv = rgb2hsv(color.red, color.green, color.blue);
  double hue = hsv.hue, saturation = hsv.saturation, value = hsv.value;
  // The selective step tests the saturation and value as they were on entry, so the other sliders
  // cannot move a pixel across its thresholds.
  const double noteSaturation = saturation, noteValue = value;

  const double hl = adj.highlightScale;
  // The second knee works on the result of the first. At scale 0.5, 240 becomes 200 here and 196
  // on the next line.
  if (value > 160) value = (value - 160) * hl + 160;
  if (value > 192) value = (value - 192) * hl + 192;
  if (adj.lightApplies) value = value * lightFactor;
  value = value + adj.brightness;
  // At rate 0 the curve's limit is the identity; the formula itself would give 0 / 0.
  if (value < 128 && adj.shadowRate != 0)
    value = (1 - std::exp(adj.shadowRate * value)) * 128 / adj.shadowDenominator;
  // Contrast pivots on 128: at 75, a value of 168 becomes 188.
  value = (value - 128) * adj.contrast / 50 + 128;
  // Sharpening follows contrast, so the adjusted value is compared with a reference taken from the
  // buffer. Value 150 against reference 130 at sharpen 25 gives 160.
  if (adj.sharpen > 0) value = value + (value - sharpenRef) * adj.sharpen / 50;
  saturation = saturation * adj.saturationPercent / 100;
  if (adj.vibranceOn) {
    const double s = saturation / 100;
    const double f2 = adj.vibranceF * (s + 1 - s * s);
    const double hd = std::abs(std::trunc(hue - 30));
    // Hues close to 30 get a gentler boost. With vibranceF 1.5, f2 is about 1.5: hue 60 gives hd
    // 30 and a factor of 1.3, while hue 150 takes f2 itself.
    saturation = saturation * (hd / 180 < f2 - 1 ? hd / 100 + 1 : f2);
    const double g = adj.vibranceG;
    const double n = hd / 180 < g - 1 ? adj.vibranceNearN : g;
    // The distance below 255 is scaled, so 255 stays fixed and n above 1 darkens: 155 at n 1.25
    // becomes 130.
    value = (value - 255) * n + 255;
  }
  if (adj.foreground) {
    saturation = std::clamp(saturation, 0.0, 1.0);
    value = clampByte(value);
  }
  hue = wrapHue(hue + adj.hueShift);
  if (adj.selective && noteSaturation > adj.keepWhite && noteValue > 30) {
    // Adding 15 centres each 30-degree sector on its multiple of 30: hue 44 falls in sector 1, and
    // hue 350 gives 365 and goes to sector 0. The index relies on hue having just been wrapped.
    const int shifted = static_cast<int>(hue + 15);
    const SelectiveSector& sector = adj.sectors[shifted >= 360 ? 0 : shifted / 30];
    // The offset within the sector is kept and only its base moves. The result can leave the
    // circle, as 350 in sector 0 with hue 20 gives 370, hence the second wrap below.
    hue = std::trunc(hue - sector.sectorStart + sector.hue);
    value = (value * sector.intensity / 100 - 128) * sector.contrast / 50 + 128;
    saturation = saturation + sector.saturationShift;
  }
  hue = wrapHue(hue);
  saturation = adj.foreground ? std::max(saturation, 0.0) : std::clamp(saturation, 0.0, 1.0);
  value = clampByte(value);
  return hsv2rgb(hue, saturation, value);
}

double blendOverlay(double channel, int overlay, int percent) {
  // The overlay term is an integer division and drops its fraction: 255 at 33 percent adds 84, not
  // 84.15.
  return channel * (100 - percent) / 100 + (overlay * percent) / 100;
}

Rgb overlayAndCap(Rgb color, const LayerAdjustment& adj) {
  if (adj.overlayPercent != 0) {
    color.red = blendOverlay(color.red, adj.overlayRed, adj.overlayPercent);
    color.green = blendOverlay(color.green, adj.overlayGreen, adj.overlayPercent);
    color.blue = blendOverlay(color.blue, adj.overlayBlue, adj.overlayPercent);
  }
  return capColor(color);
}

}  // namespace

bool selectiveColorInUse(const BitmapInfo& layer) {
  int sum = 0;
  for (int i = 0; i < kSelectiveSectors; ++i) {
    // Neutral settings are the sector's own hue, 50, 100 and 50, matching the steps in hsvSteps.
    // Absolute differences stop opposite changes from cancelling.
    sum += std::abs(layer.iSelectiveHSI[4 * i] - 30 * i) + std::abs(layer.iSelectiveHSI[4 * i + 1] - 50) +
           std::abs(layer.iSelectiveHSI[4 * i + 2] - 100) + std::abs(layer.iSelectiveHSI[4 * i + 3] - 50);
  }
  return sum > 0;
}

bool lightAppliesToBackground(const SystemInfo& composition, bool lightMapExists) {
  // Mode 4 lights the background whatever the target is, so with target 1 both layers are lit.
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
      // The window is five by five without its centre, clipped at the borders: 24 neighbours
      // inside the image, 8 in a corner of a large one. Writing adjusted pixels back into this
      // buffer during a pass would change later references.
      if (ny < 0 || ny >= height || (nx == x && ny == y)) continue;
      const std::uint8_t* p = buffer.row(ny) + 4 * static_cast<std::size_t>(nx);
      sum += std::max({p[0], p[1], p[2]});
      ++count;
    }
  }
  // For a position inside the buffer, no neighbours means a single-pixel image; its own level then
  // avoids dividing by zero.
  if (count > 0) return sum / count;
  const std::uint8_t* p = buffer.row(y) + 4 * static_cast<std::size_t>(x);
  return std::max({p[0], p[1], p[2]});
}

Rgb adjustBackground(Rgb color, const LayerAdjustment& adjustment, double lightValue, double sharpenRef) {
  color.red = clampByte(color.red + adjustment.redDelta);
  color.green = clampByte(color.green + adjustment.greenDelta);
  color.blue = clampByte(color.blue + adjustment.blueDelta);
  // A light value of 0 leaves the factor at 1, and 500 makes it 1.5.
  if (adjustment.hsvSteps) color = hsvSteps(color, adjustment, 1 + lightValue / 1000, sharpenRef);
  return overlayAndCap(color, adjustment);
}

Rgb adjustForeground(Rgb color, const LayerAdjustment& adjustment, double lightValue, double amount,
                     double sharpenRef) {
  // The light fades with the pixel's amount: 500 at amount 0.4 gives a factor of 1.2 rather than
  // 1.5.
  if (adjustment.hsvSteps) color = hsvSteps(color, adjustment, 1 + (lightValue / 1000) * amount, sharpenRef);
  return overlayAndCap(color, adjustment);
}

}  // namespace plovik
