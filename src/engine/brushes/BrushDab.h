#pragma once
// The brush editor's pixel work: one dab of a brush, the refresh of the snapshot after a stroke and
// the rebuild of the composite from it. The rules of PixelRules.h hold, with these exceptions: the
// editor writes the matte into the background buffer's alpha itself, and it runs on the GUI thread
// while the worker idles.
//
// A stroke never piles up on itself: every dab starts from the snapshot (the composite before the
// stroke) and mixes towards the brush's target by the largest strength the stroke has reached at each
// pixel, kept in the snapshot pixel's fifth byte.
//
// Under transparency output the combined buffer holds premultiplied colour and so does the snapshot;
// brushes read it straight (unpremultiplied by the matte) and the write premultiplies once.
#include <cstdint>

#include "engine/keying/PixelKeyer.h"
#include "engine/brushes/PLVPixel.h"
#include "model/PixelBuffer.h"

namespace plovik {

// The brush kinds by slot; slot 17 is the colour-range selection and never paints.
enum BrushSlot : int {
  kBlendForeground = 1,
  kPaint = 2,
  kEraseForeground = 3,
  kRestoreForeground = 4,
  kBrightness = 5,
  kContrast = 6,
  kRemoveGreenSpill = 7,
  kRestoreBlack = 8,
  kMakeWhiter = 9,
  kBlendEdge = 10,
  kFilterColor = 11,
  kBlur = 13,
  kSmooth = 14,
  kCopy = 15,
  kRestoreHair = 16,
  kSelectionBrush = 17,
};

// What a row of the snapshot holds since the last refresh.
enum SnapshotRowFlag : std::uint8_t {
  kRowWritten = 1,   // a dab wrote into the composite there: refreshed and saved as an undo step
  kRowStrength = 2,  // a dab stored a strength there, perhaps without writing
};

// The editor's buffers as one dab sees them. All of one size; snapshot holds width x height pixels,
// rowFlags and mask one entry per row and per pixel.
struct BrushCanvas {
  PixelBuffer* combined = nullptr;          // colours, read and written
  PixelBuffer* background = nullptr;        // its alpha is the matte, written
  const PixelBuffer* foreground = nullptr;  // keyed by the spill brushes
  PLVPixel* snapshot = nullptr;
  std::uint8_t* rowFlags = nullptr;
  const std::uint8_t* mask = nullptr;  // 0 where the selection protects
  int width = 0, height = 0;
  bool blueLogic = false, outputTransparency = false;
};

// The active brush's settings for one dab.
struct BrushSettings {
  int slot = 0;
  std::uint8_t red = 0, green = 0, blue = 0;
  double slider = 0, hardness = 0, transparency = 0;
  bool checkbox = false;
  int radius = 0;  // output pixels
};

// The copy brush's anchor, in output pixels; orgX -1 while unset.
struct CopyAnchor {
  double orgX = -1, orgY = -1, offsetX = 0, offsetY = 0;
  bool firstTime = false;
  bool shown = false;
};

// The brush colour a dab paints with and its hue, saturation and value: green and blue exchanged for
// the erase, filter and hair brushes under blue logic.
struct DabColor {
  double red = 0, green = 0, blue = 0, hue = 0, saturation = 0, value = 0;
};
DabColor dabColor(const BrushSettings& brush, bool blueLogic);

// One dab centred on output pixel (cx, cy), which must lie inside the output. The keyer is the
// editor's binding over the same foreground and background buffers (its grid and backdrop green are
// the composition's). Rows run on `threads` threads (0: the row team's default) with the same bytes at any
// count; the copy brush, which reads other pixels of the disc, runs on one.
void brushDab(const BrushCanvas& canvas, const KeyerBinding& keyer, const BrushSettings& brush, int cx,
              int cy, CopyAnchor& anchor, int threads = 0);

// After a stroke: rows a dab wrote take the composite again where the mask byte is exactly 1, and
// every flagged row's strengths go back to 0; the flags are cleared.
void refreshSnapshot(const BrushCanvas& canvas, int threads = 0);

// After an undo or redo: the whole composite from the snapshot (the combined alpha is the matte under
// transparency output, else 255), strengths back to 0.
void rebuildFromSnapshot(const BrushCanvas& canvas, int threads = 0);

}  // namespace plovik
