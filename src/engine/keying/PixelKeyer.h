#pragma once
// The per-pixel keyer: for one position of the output page, how much of the foreground is subject and
// its colour without the backdrop (spill), and the foreground's and background's colours after their
// layer adjustments (colorAdj). Brushes, the colour-range selection, the reflection, the glow light
// map and the frame fill ask it one pixel at a time.
//
// It shares the compositor's backdrop model (the 20 x 20 grid, white balance in YUV, an amount search
// that unmixes the backdrop) but has tests, limits and clean-up steps of its own, so it keys a pixel
// differently from Combine on purpose.
//
// A user binds the keyer once (bindKeyer) and keeps the binding: a value that holds copies of every
// setting it reads and shares the two buffers, so a later change to the composition does not reach it.
// spill and colorAdj are const and keep no state: rows may be keyed in parallel from one binding with
// no lock, and two users on two threads each key through their own binding. The caller keeps the
// bound buffers unchanged while it keys.
#include <QImage>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "engine/compositing/LayerAdjustments.h"
#include "model/PixelBuffer.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

enum class KeyerUser {
  Editor,     // the brush editor and the colour-range selection: backdrop threshold 40
  Effect,     // the reflection and the glow: the combined layer's sliderRemoveGreenAreas
  FrameFill,  // binds only what colorAdj reads; spill then keys with every slider at 0
};

// The level steps of the keyer's adjustment for one largest channel: each channel c becomes
// c x stretch + floor.
struct LevelStretch {
  double stretch = 0, floor = 0;
};

// One layer's adjustment as the keyer applies it, computed at binding.
struct KeyerAdjustment {
  bool inColorAdj = false;       // colorAdj adjusts this layer (bHaveColorChange, vibrance, hue or lighting)
  bool inSpill = false;          // spill adjusts the keyed colour (foreground only)
  double hue = 0;                // iHueSlider / 255
  double vibrance = 0;           // iVibrance / 255
  double sharpen = 0;            // iBrightnessSharpen, used when above 0
  double shadowRate = 0;         // (iEnhanseShadows + 1) / -2000; 0 leaves the level as it is
  double shadowDenominator = 1;  // 1 - e^(128 shadowRate)
  double brightness = 0;
  double saturation = 0;      // iBrightnessSat, taken off the floor
  double factorSpill = 1;     // (iContrast + 0.25 iBrightness) / 50
  double factorColorAdj = 1;  // (iContrast + iBrightness div 4) / 50
  double highlightScale = 1;  // 1 - iReduceHighlights / 100
  double redDelta = 0, greenDelta = 0, blueDelta = 0;
  std::array<LevelStretch, 256> wholeLevels{};  // colorAdj's level steps at the largest channels 0 to 255
};

// What spill gives for one pixel, in key-channel order (green and blue exchanged under blue logic).
struct KeyedColor {
  WorkingColor colour;    // each channel 0 to 255
  double amount = 0;      // how much is subject, 0 to 1
  WorkingColor backdrop;  // the local backdrop colour after white balance (each at least 1)
};

// What colorAdj gives: both colours in true red, green, blue order, alpha 255.
struct AdjustedColors {
  Rgba8 foreground;
  Rgba8 background;
};

// The keyer bound to one composition and the two buffers of one resolution.
struct KeyerBinding {
  PixelBufferPtr foreground, background;
  int width = 0, height = 0;  // 0 when a buffer was missing or the two sizes differ

  // Backdrop model: the grid in key-channel order and the composition's backdrop green.
  std::array<double, kBackdropGridCells> gridRed{}, gridKey{}, gridOther{};
  double baseGreen = 0;

  // Keying sliders.
  double adjustBaseGreen = 0;      // percent
  double removeGreenAreas = 0;     // RG: projection and quick backdrop tests
  double protectHair = 0;          // the hair test's strength, off at 5 or below
  double restoredDarkAreas = 0;    // DA each call starts from
  double whiteAdjust = 0;          // WA: the white-areas pull
  double greenTintAreas = 0;       // GT
  double blueAreas = 0;            // BA
  double transparencyAdjust = 0;   // TA, neutral 100
  double transparencyScaling = 0;  // TS, neutral 50
  double vMult = 0;                // white balance: sliderWhiteBalance - 100
  int clipTop = 0, clipBottom = 0, clipRight = 0, clipLeft = 0;  // margins in pixels
  bool showOriginal = false;                                     // bShowOrgImage
  bool blueLogic = false;
  bool showBright = false;
  bool showColors = false;  // diagnostic markers: the combined layer's bShowSelectedAreas

  // Adjustments and looks.
  KeyerAdjustment foregroundAdjustment, backgroundAdjustment;
  int foregroundOutputMode = 0, backgroundOutputMode = 0;
  Silhouette silhouette;  // scaled by the smaller of the two size ratios

  // The light map at the bound size, shared between copies of the binding; null when there is none.
  std::shared_ptr<const std::vector<int>> light;
  int lightApplyTo = 0, lightMode = 0;

  // Keys one foreground colour, passed in key-channel order, at position (x, y) of the bound buffers.
  KeyedColor spill(double x, double y, double r, double g, double b) const;

  // The adjusted foreground and background colours at (x, y); a position outside the buffers is
  // clamped to their edge.
  AdjustedColors colorAdj(int x, int y) const;
};

// Binds the keyer to a composition's settings and to its foreground and background buffers of one
// resolution. Reads the silhouette file when loadSilhouette would (a file that cannot be read leaves
// no image: its samples are black). With a missing buffer, or two buffers of different sizes, the
// binding has size 0 and every call answers black (amount 0, backdrop black).
KeyerBinding bindKeyer(const SystemInfo& composition, PixelBufferPtr foreground, PixelBufferPtr background,
                       KeyerUser user);
// The same with the fields that decide the amounts as keying holds them (taken from the composition
// before), so that what a user made from the amounts can be told apart from what other fields would
// give.
KeyerBinding bindKeyer(const SystemInfo& composition, PixelBufferPtr foreground, PixelBufferPtr background,
                       KeyerUser user, const SubjectKeying& keying);

// The spread of partial amounts: an amount strictly between 0.01 and 1 becomes
// (a - 0.5) x scaling / 50 + 0.5 + (adjust - 100) / 100, then every amount is clamped to 0-1.
inline double keyerShapedAmount(double amount, double scaling, double adjust) {
  if (amount > 0.01 && amount < 1) amount = (amount - 0.5) * scaling / 50 + 0.5 + (adjust - 100) / 100;
  return std::clamp(amount, 0.0, 1.0);
}

}  // namespace plovik
