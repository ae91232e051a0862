// The brush editor's colour-range selection: pixels near a picked colour are protected from every
// brush, shown with a checker, their true colours kept in the snapshot.
#include "ui/editor/ColorRangeSelection.h"

#include <algorithm>
#include <cmath>

#include "engine/ParallelRows.h"
#include "ui/editor/BrushEditor.h"

namespace plovik {

namespace {

// The checker that marks protected pixels: squares of this side, lighter or darker by this much.
constexpr int kCheckerSide = 10;
constexpr int kCheckerShift = 50;

// The matte returns to the background's fourth byte in both cases, while the composite takes it
// only when the output is transparent and is opaque otherwise. The background's colour bytes are
// not touched.
void restoreFromSnapshot(const PLVPixel& saved, std::uint8_t* combined, std::uint8_t* background,
                         bool transparency) {
  combined[0] = saved.red;
  combined[1] = saved.green;
  combined[2] = saved.blue;
  combined[3] = transparency ? saved.matte : 255;
  background[3] = saved.matte;
}

// Clamping loses information: 230 + 50 becomes 255, and 30 - 50 becomes 0. The checker can't be
// undone by arithmetic, which is why the snapshot is needed.
std::uint8_t shifted(std::uint8_t value, int by) { return static_cast<std::uint8_t>(std::clamp(value + by, 0, 255)); }

}  // namespace

// Compares whole steps, so tiny differences vanish: saturations of 0.5 and 0.505 both give 50, and
// values of 200 and 201 both give 100. Halving makes value count less than it otherwise would.
double selectionDistance(const HsvDelta& colour, double pickedHue, double pickedSaturation, double pickedValue) {
  return hsvDistance(std::trunc(colour.hue) - std::trunc(pickedHue),
                     std::trunc(100 * colour.saturation) - std::trunc(100 * pickedSaturation),
                     std::trunc(colour.value / 2) - std::trunc(pickedValue / 2));
}

bool BrushEditor::selectionBound() const {
  const std::size_t pixels = static_cast<std::size_t>(iWidth) * static_cast<std::size_t>(iHeight);
  // The row loops index the mask and snapshot by y * width + x without further checks, so both
  // must match the image. The width is tested as well because 200 by 100 and 100 by 200 have the
  // same pixel count but different rows.
  return open_ && pC && pB && pixels > 0 && pMaskSelection.size() == pixels && oSnapShot.size() == pixels &&
         iSnapShotWidth == iWidth;
}

void BrushEditor::SelectColorRange() { selectColorRangeOn(0); }

void BrushEditor::selectColorRangeOn(int threads) {
  const bool byForeground = iSelectionMode == 0;
  // A refused run returns before bSelected is set, so the flag doesn't claim marks that were not
  // made. Mode 0 also needs the keyer, because binding is dereferenced for it below.
  if (bSelected || iSelectionMode == 4 || !selectionBound() || (byForeground && !keyer)) return;
  bSelected = true;
  bInvertSelection = oBrushInfo[kSelectBrushSlot].bCheckBoxValue;
  const bool invert = bInvertSelection, transparency = bOutputTransparency;
  const double tolerance = dSelectTolerance * 255;
  const double pickedHue = HSelectColor, pickedSaturation = SSelectColor, pickedValue = VSelectColor;
  const int width = static_cast<int>(iWidth);
  const KeyerBinding* binding = keyer ? &*keyer : nullptr;
  PixelBuffer& combinedBuffer = *pC;
  PixelBuffer& backgroundBuffer = *pB;

  // Pixels are independent, so rows may run in any order and on any thread.
  parallel_rows(
      static_cast<int>(iHeight),
      [&](int y) {
        std::uint8_t* combinedRow = combinedBuffer.row(y);
        std::uint8_t* backgroundRow = backgroundBuffer.row(y);
        std::uint8_t* maskRow = pMaskSelection.data() + static_cast<std::size_t>(y) * width;
        PLVPixel* savedRow = oSnapShot.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
          std::uint8_t* combined = combinedRow + 4 * static_cast<std::size_t>(x);
          std::uint8_t* background = backgroundRow + 4 * static_cast<std::size_t>(x);
          PLVPixel& saved = savedRow[x];
          // A mask of 0 means protected and 1 means free to paint. A pixel still marked gets its
          // true colour back first, or the checker's shade would be judged and saved as the
          // original.
          if (maskRow[x] == 0) restoreFromSnapshot(saved, combined, background, transparency);
          maskRow[x] = 1;
          HsvDelta hsv;
          if (byForeground) {
            const Rgba8 adjusted = binding->colorAdj(x, y).foreground;
            hsv = rgb_to_hsv(adjusted.red, adjusted.green, adjusted.blue);
          } else {
            hsv = rgb_to_hsv(combined[0], combined[1], combined[2]);
          }
          const double distance = selectionDistance(hsv, pickedHue, pickedSaturation, pickedValue);
          // Skips pixels outside the tolerance, or inside it when inverted. With a
          // dSelectTolerance of 0.25 the limit is 63.75, so a distance of 40 is protected normally
          // and left free when inverted.
          if ((distance <= tolerance) == invert) continue;
          saved.red = combined[0];
          saved.green = combined[1];
          saved.blue = combined[2];
          saved.matte = background[3];
          maskRow[x] = 0;
          // Neighbouring squares alternate: the pixel at 0, 0 is darkened, x = 10 in the same row
          // is lightened, and 10, 10 is darkened again.
          const int shift = (y / kCheckerSide + x / kCheckerSide) % 2 == 1 ? kCheckerShift : -kCheckerShift;
          for (int channel = 0; channel < 3; ++channel) combined[channel] = shifted(combined[channel], shift);
        }
      },
      {}, threads);
  host_.redrawView();
}

void BrushEditor::DeselectColorRange() {
  if (!bSelected) return;
  // Cleared even when the buffers no longer fit, so a later selection isn't refused because of
  // marks that can't be lifted.
  bSelected = false;
  if (!selectionBound()) return;
  const bool transparency = bOutputTransparency;
  const int width = static_cast<int>(iWidth);
  PixelBuffer& combinedBuffer = *pC;
  PixelBuffer& backgroundBuffer = *pB;
  parallel_rows(static_cast<int>(iHeight), [&](int y) {
    std::uint8_t* combinedRow = combinedBuffer.row(y);
    std::uint8_t* backgroundRow = backgroundBuffer.row(y);
    std::uint8_t* maskRow = pMaskSelection.data() + static_cast<std::size_t>(y) * width;
    const PLVPixel* savedRow = oSnapShot.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      if (maskRow[x] == 0)
        restoreFromSnapshot(savedRow[x], combinedRow + 4 * static_cast<std::size_t>(x),
                            backgroundRow + 4 * static_cast<std::size_t>(x), transparency);
      maskRow[x] = 1;
    }
  });
}

void BrushEditor::selectionChanged() {
  // The old marks must go first, since SelectColorRange does nothing while bSelected is set.
  if (bSelected) DeselectColorRange();
  SelectColorRange();
}

// The composition is not touched here: it may be gone already. The marks are registered only while
// the editor is open (open and close).
BrushEditor::~BrushEditor() = default;

// True tells the caller that marks were really removed. On false the pixels and bSelected are
// unchanged.
bool BrushEditor::liftMarks() {
  if (!bSelected || !open_) return false;
  DeselectColorRange();
  return true;
}

// Judges the pixels afresh instead of bringing back the old mask, so the protected area follows
// any change made to the image in between.
void BrushEditor::restoreMarks() { SelectColorRange(); }

void BrushEditor::updateSelectColor() {
  const GUI_BrushInfo& brush = activeBrush();
  const HsvDelta hsv = rgb_to_hsv(brush.red, brush.green, brush.blue);
  HSelectColor = hsv.hue;
  SSelectColor = hsv.saturation;
  VSelectColor = hsv.value;
  selectionChanged();
}

void BrushEditor::changeSelectionRedue(std::int64_t slider, std::int64_t tolerance) {
  activeBrush().dBrushSlider = slider / 100.0;
  dSelectTolerance = tolerance / 100.0;
  if (bSelected) DeselectColorRange();
  SelectColorRange();
  // Needed even though a selection redraws by itself: in mode 4 SelectColorRange returns early,
  // and the lifted marks would stay on screen.
  host_.redrawView();
}

}  // namespace plovik
