#pragma once
// The layers' colour adjustments and the output looks, as the compositing pass applies them to one
// pixel at a time.
//
// Rules for every function here: colours are doubles on the 0-255 scale; the user's settings are
// turned into pass-wide coefficients once (the derive and prepare functions) and the per-pixel
// functions read only those, so they are pure, allocate nothing and may run on any number of rows
// at once. Colours come back finite: no division by zero or NaN reaches a byte conversion. The
// per-pixel functions are the one-lane forms of their rule templates in AdjustmentVectors-inl.h and
// ColorVectors-inl.h.
//
// Colours are in true red, green, blue order (Rgb) unless a function says it takes the keyer's
// working order (WorkingColor: red, key, other; under blue logic key is the blue byte). Looks,
// silhouette colours and colour shifts are always applied to the true channels, so blue logic never
// swaps the green and blue of a look, a silhouette or a slider.
#include <QImage>
#include <algorithm>
#include <array>
#include <optional>

#include "engine/ColorTypes.h"
#include "model/composition/BitmapInfo.h"
#include "model/PixelBuffer.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

// A colour in the keyer's working order.
struct WorkingColor {
  double r = 0, k = 0, o = 0;
};

inline Rgb toTrueOrder(const WorkingColor& c, bool blueLogic) {
  return blueLogic ? Rgb{c.r, c.o, c.k} : Rgb{c.r, c.k, c.o};
}

inline WorkingColor toWorkingOrder(const Rgb& c, bool blueLogic) {
  return blueLogic ? WorkingColor{c.red, c.blue, c.green} : WorkingColor{c.red, c.green, c.blue};
}

inline double clampByte(double value) { return std::clamp(value, 0.0, 255.0); }

// True when the layer's selective colour table differs from the neutral one (sector i: hue 30 i,
// saturation 50, intensity 100, contrast 50). The pass stores it in the layer's bApplySelectiveColor
// before deriving the layer's adjustment.
bool selectiveColorInUse(const BitmapInfo& layer);

// One sector of the selective table, ready for the pixel loop.
struct SelectiveSector {
  double hue = 0;              // the sector's hue setting
  double sectorStart = 0;      // 30 x sector
  double saturationShift = 0;  // (saturation - 50) / 100 on the background, / 50 on the foreground
  double intensity = 100;
  double contrast = 50;
};

// The pass-wide coefficients of one layer's adjustment.
struct LayerAdjustment {
  bool foreground = false;
  // The background's colour shifts, its first step (the foreground's come after its looks).
  double redDelta = 0, greenDelta = 0, blueDelta = 0;
  // Whether the hue, saturation and value steps run at all.
  bool hsvSteps = false;
  double highlightScale = 1;  // 1 - iReduceHighlights / 100
  bool lightApplies = false;  // the light map brightens this layer's value
  double brightness = 0;
  double shadowRate = 0;           // (iEnhanseShadows + 1) / -2000; 0 leaves the value as it is
  double shadowDenominator = 1;    // 1 - e^(128 shadowRate), never 0 while shadowRate is not 0
  double contrast = 50;            // iContrast
  double sharpen = 0;              // iBrightnessSharpen, used when above 0
  double saturationPercent = 100;  // iBrightnessSat + 100
  bool vibranceOn = false;         // iVibrance / 100 + 1 > 0
  double vibranceF = 1;            // iVibrance / 100 + 1
  double vibranceG = 1;            // iVibrance / 200 + 1
  double vibranceNearN = 1;        // the value stretch near the hue 30 (differs between the layers)
  double hueShift = 0;
  bool selective = false;  // bApplySelectiveColor
  double keepWhite = 0;    // iKeepWhite / 100
  std::array<SelectiveSector, kSelectiveSectors> sectors{};
  int overlayPercent = 0;  // 0 when the layer has no overlay
  int overlayRed = 0, overlayGreen = 0, overlayBlue = 0;

  // The sharpening reference is needed for this layer (it costs a 5 x 5 scan per pixel).
  bool needsSharpenReference() const { return hsvSteps && sharpen > 0; }
  // The background adjustment gives every colour of bytes back as it was: no shifts, HSV steps or
  // overlay, and the cap changes nothing at or below 255.
  bool leavesBytesUnchanged() const {
    return redDelta == 0 && greenDelta == 0 && blueDelta == 0 && !hsvSteps && overlayPercent == 0;
  }
};

// Whether the light map brightens the background (a map exists and iLightingMode is 4 or
// iLightingApplyTo is 2) or the foreground (a map exists and iLightingApplyTo is 1).
bool lightAppliesToBackground(const SystemInfo& composition, bool lightMapExists);
bool lightAppliesToForeground(const SystemInfo& composition, bool lightMapExists);

LayerAdjustment deriveBackgroundAdjustment(const BitmapInfo& layer, bool lightApplies);
LayerAdjustment deriveForegroundAdjustment(const BitmapInfo& layer, bool lightApplies);

// The sharpening reference N at (x, y): the mean, over the up to 24 neighbours of the 5 x 5
// neighbourhood inside the buffer, of each neighbour's largest colour byte (the pixel's own largest
// byte when it has no neighbour).
double sharpenReference(const PixelBuffer& buffer, int x, int y);

// One background pixel (true order bytes as doubles): shifts, the HSV steps, overlay and cap.
// lightValue is the light map's value at the pixel (ignored unless the light applies);
// sharpenRef is N (ignored unless needsSharpenReference()).
Rgb adjustBackground(Rgb color, const LayerAdjustment& adjustment, double lightValue, double sharpenRef);

// The keyed output colour of one foreground pixel (true order): the HSV steps, overlay and cap.
// amount is the pixel's foreground amount, which scales the light.
Rgb adjustForeground(Rgb color, const LayerAdjustment& adjustment, double lightValue, double amount,
                     double sharpenRef);

// The white-area correction of the keyed foreground, in working order; whiteAdjust is the combined
// layer's sliderWhiteAdjust. A colour with no key (K at most 0) is left as it is. The pull towards the
// largest channel needs red and other less than 5 above the key of tested, the colour itself unless
// the caller tests another (the keyer tests the white-balanced colour it was given).
WorkingColor whiteAreas(WorkingColor color, double whiteAdjust, const WorkingColor& tested);
inline WorkingColor whiteAreas(WorkingColor color, double whiteAdjust) {
  return whiteAreas(color, whiteAdjust, color);
}

// iForegroundOutputMode or iBackgroundOutputMode: 1 grey, 2 sepia, anything else unchanged.
Rgb outputLook(Rgb color, int mode);

// The silhouette look for one pass.
struct Silhouette {
  bool active = false;  // bOutputSilhouette set or iForegroundOutputMode 3 or 4
  bool flat = false;    // no silhouette file: every pixel gets flatColor
  Rgb flatColor;
  QImage image;             // Format_RGBA8888; null when no image was loaded (samples are black)
  bool unreadable = false;  // a file was named and drawn (as below), but it could not be read
  double scale = 1;
  int offsetX = 0, offsetY = 0;  // (slider - 50) x image size, integer-divided by 50
};

// The silhouette look of a composition, with its image loaded when a file is named and
// bOutputSilhouette is set or iForegroundOutputMode is 3 (the looks panel's silhouette cell, which
// draws what the check box draws, without mode 4's transparent output), converted to 8-bit RGBA
// whatever the file held, and its offsets taken.
// The scale is left at 1: each user fits the image to its output its own way.
Silhouette loadSilhouette(const SystemInfo& composition);

// The silhouette of a pass at output size width x height, fitted by the compositor's rule. Returns
// nothing when the named file cannot be read: the pass must end without writing a pixel.
std::optional<Silhouette> prepareSilhouette(const SystemInfo& composition, int width, int height);

// The silhouette colour at output position (x, y); black outside the image.
Rgb silhouetteColor(const Silhouette& silhouette, double x, double y);

// The foreground's looks of one pass: the output mode, the silhouette, the white areas and the
// foreground's colour shifts.
struct ForegroundLooks {
  bool whiteAreas = false;  // off with bShowOrgImage
  double whiteAdjust = 0;
  bool blueLogic = false;
  int outputMode = 0;
  Silhouette silhouette;
  double redDelta = 0, greenDelta = 0, blueDelta = 0;
};

ForegroundLooks deriveForegroundLooks(const SystemInfo& composition, const BitmapInfo& foreground,
                                      const BitmapInfo& combined, Silhouette silhouette);

// White areas, then the output look or silhouette, then the colour shifts (each channel clamped to
// [0, 255]) of the keyed foreground at output pixel (x, y), in working order.
WorkingColor applyForegroundLooks(WorkingColor color, const ForegroundLooks& looks, int x, int y);

}  // namespace plovik
