/*
 * Dabs brushes on small canvases of known or seeded pixels and checks the composite bytes, the
 * mattes and the stroke strengths kept in the snapshot. A test fills the three buffers, calls
 * take() to copy the composite into the snapshot and clear old strengths, and only then dabs;
 * pixels put in later would be missing from the snapshot. The matte lies in the alpha of the
 * background buffer, so expectations about it read that buffer. Single pixels are compared with
 * numbers worked out by hand, repeated dabs and thread counts by comparing whole copies of the
 * buffers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

#include "engine/PixelBytes.h"
#include "engine/brushes/BrushCanvasFixture.h"

namespace plovik::test {
namespace {

// One row of the table below: brush settings, the pixel before the dab, and the composite and
// matte expected after it.
struct OnePixelCase {
  const char* name;
  int slot;
  Rgba8 brushColour;
  // transparency is the strength of the dab: at 0.5 a brush red of 40 over a composite of 100
  // gives 70. slider depends on the brush: for blend foreground it is the share of the foreground,
  // so 0.3 of red 150 over a background of 10 gives 52, and for restore black it is the tolerance.
  double slider, transparency;
  // The checkbox also changes meaning with the brush: paint keeps grey levels, erase touches only
  // green, restore takes green areas as well.
  bool checkbox, outputTransparency;
  Rgba8 foreground, background, composite;
  // Written to the background's alpha in all nine pixels, and expectedMatte is read back from the
  // centre of the same buffer.
  int matte;
  Rgba8 backdrop;  // the grid's one colour; its green is also the backdrop green
  Bytes expectedComposite;
  int expectedMatte;
  // The eight pixels around the centre, where they differ from it: the neighbours of the blend-edge,
  // blur and smooth brushes.
  std::optional<Rgba8> foregroundAround = std::nullopt, compositeAround = std::nullopt;
};

// The centre of a 3 x 3 output under a dab of radius 10, hardness 1, which covers all nine pixels:
// each brush by its rule where the rule gives a clear answer. The keyed cases go through the whole
// keyer (white balance round trip, amount search, unmixing), and the unmixing brushes through the
// coarse and the fine search, each worked out by hand from the rules.
TEST(BrushDab, EachBrushOnOnePixel) {
  // pureGreen has equal red and blue, so its hue is exactly 120 degrees and the two erase cases
  // are plain offsets from it: blue 75 gives 60 * (75 - 40) / 140 = 15 degrees, blue 110 gives 30.
  // The other green, with blue 60, already lies about 8.6 degrees off.
  const Rgba8 green{40, 180, 60, 255}, pureGreen{40, 180, 40, 255}, black{0, 0, 0, 255};
  // The background differs from the grey in each channel, so an untouched pixel cannot be mistaken
  // for a mixed one. For the same greenish subject, restoring gives (66, 65, 64) over this
  // background, and blending goes half way on from there to (38, 42, 47).
  const Rgba8 background{10, 20, 30, 255}, grey{100, 100, 100, 255};
  // clang-format off
  const OnePixelCase cases[] = {
      {"paint at half strength", kPaint, {40, 40, 150, 255}, 0.5, 0.5, false, false, {0, 0, 0, 255}, {0, 0, 0, 255},
       {100, 100, 100, 255}, 255, green, {70, 70, 125, 255}, 255},
      {"paint keeping grey levels", kPaint, {40, 40, 150, 255}, 0.5, 1, true, false, {0, 0, 0, 255}, {0, 0, 0, 255},
       {75, 75, 75, 255}, 255, green, {20, 20, 75, 255}, 255},
      {"contrast at full", kContrast, {}, 1.0, 1, false, false, {0, 0, 0, 255}, {0, 0, 0, 255},
       {100, 100, 100, 255}, 200, green, {73, 73, 73, 255}, 200},
      {"brightness keeps a semi-transparent pixel", kBrightness, {}, 0.5, 1, false, true, {0, 0, 0, 255},
       {0, 0, 0, 255}, {77, 40, 20, 128}, 128, green, {77, 40, 20, 128}, 128},
      {"brightness at full", kBrightness, {}, 1.0, 1, false, false, {0, 0, 0, 255}, {0, 0, 0, 255},
       {100, 200, 40, 255}, 255, green, {150, 255, 60, 255}, 255},
      {"erase takes the background", kEraseForeground, {}, 0, 1, false, false, {90, 60, 50, 255},
       {10, 20, 30, 255}, {90, 60, 50, 255}, 255, green, {10, 20, 30, 255}, 0},
      {"erase only green: 15 degrees off is erased", kEraseForeground, {}, 0, 1, true, false, {40, 180, 75, 255},
       {10, 20, 30, 255}, {90, 60, 50, 255}, 255, pureGreen, {10, 20, 30, 255}, 0},
      {"erase only green: 30 degrees off is kept", kEraseForeground, {}, 0, 1, true, false, {40, 180, 110, 255},
       {10, 20, 30, 255}, {90, 60, 50, 255}, 255, pureGreen, {90, 60, 50, 255}, 255},
      {"erase under transparency clears", kEraseForeground, {}, 0, 1, false, true, {90, 60, 50, 255},
       {10, 20, 30, 255}, {90, 60, 50, 255}, 255, green, {0, 0, 0, 0}, 0},
      {"restore green areas takes the foreground", kRestoreForeground, {}, 0, 1, true, false, {90, 60, 50, 255},
       {10, 20, 30, 255}, {10, 20, 30, 255}, 0, green, {90, 60, 50, 255}, 255},
      {"restore black below the tolerance", kRestoreBlack, {}, 0.5, 1, false, false, {30, 20, 90, 255},
       {0, 0, 0, 255}, {90, 60, 50, 255}, 255, green, {25, 25, 25, 255}, 255},
      {"restore black above the tolerance", kRestoreBlack, {}, 0.1, 1, false, false, {30, 20, 90, 255},
       {0, 0, 0, 255}, {90, 60, 50, 255}, 255, green, {90, 60, 50, 255}, 255},
      {"make whiter", kMakeWhiter, {}, 1.0, 1, false, false, {90, 80, 70, 255}, {0, 0, 0, 255},
       {1, 2, 3, 255}, 255, green, {90, 86, 83, 255}, 255},
      {"make whiter leaves saturated colours", kMakeWhiter, {}, 1.0, 1, false, false, {90, 60, 30, 255},
       {0, 0, 0, 255}, {1, 2, 3, 255}, 255, green, {1, 2, 3, 255}, 255},
      {"hair: dark hair colour takes the matte from the green excess", kRestoreHair, {30, 20, 10, 255}, 0.5, 1, false,
       false, {60, 85, 40, 255}, {100, 100, 100, 255}, {0, 0, 0, 255}, 255, {40, 150, 60, 255},
       {65, 60, 55, 255}, 127},
      {"hair on its own colour", kRestoreHair, {120, 80, 60, 255}, 0.5, 1, false, false, {120, 80, 60, 255},
       {10, 20, 30, 255}, {0, 0, 0, 255}, 0, green, {120, 80, 60, 255}, 255},
      {"hair on the backdrop", kRestoreHair, {120, 80, 60, 255}, 0.5, 1, false, false, {40, 180, 60, 255},
       {10, 20, 30, 255}, {0, 0, 0, 255}, 255, green, {10, 20, 30, 255}, 0},
      {"black filter colour over a grey pixel", kFilterColor, {0, 0, 0, 255}, 0.5, 1, false, false, {100, 96, 94, 255},
       {10, 20, 30, 255}, {7, 7, 7, 255}, 100, green, {0, 0, 0, 255}, 255},
      {"black filter colour where the backdrop is grey in red and green", kFilterColor, {0, 0, 0, 255}, 0.5, 1, false,
       false, {100, 96, 94, 255}, {10, 20, 30, 255}, {7, 7, 7, 255}, 100, {100, 100, 60, 255}, {7, 7, 7, 255},
       100},
      // A green-leaning subject keyed to amount 0.5 and colour (123.34, 110.73, 98.34): half of that over
      // the background, then half way to the background.
      {"blend foreground keys a greenish subject", kBlendForeground, black, 0.5, 1, false, false, {90, 150, 80, 255},
       background, grey, 255, green, {38, 42, 47, 255}, 255},
      {"blend foreground mixes any other subject", kBlendForeground, black, 0.3, 1, false, false, {150, 100, 80, 255},
       background, grey, 255, green, {52, 44, 45, 255}, 255},
      {"blend foreground leaves the backdrop", kBlendForeground, black, 0.5, 1, false, false, {44, 176, 64, 255},
       background, grey, 255, green, {100, 100, 100, 255}, 255},
      // A strong red keeps amount 1: its colour only goes through the white balance, green 99.92.
      {"spill removal on a strong colour", kRemoveGreenSpill, {}, 0.5, 1, false, false, {200, 100, 50, 255},
       background, grey, 200, green, {200, 99, 50, 255}, 200},
      {"spill removal takes the unmixed colour", kRemoveGreenSpill, {}, 0.5, 1, false, false, {120, 140, 100, 255},
       background, grey, 200, green, {131, 125, 112, 255}, 200},
      {"spill removal leaves the backdrop", kRemoveGreenSpill, {}, 0.5, 1, false, false, {40, 180, 60, 255},
       background, grey, 200, green, {100, 100, 100, 255}, 200},
      {"restore without green areas keys the subject", kRestoreForeground, {}, 0, 1, false, false, {90, 150, 80, 255},
       background, grey, 0, green, {66, 65, 64, 255}, 255},
      {"restore without green areas leaves the backdrop", kRestoreForeground, {}, 0, 1, false, false,
       {44, 176, 64, 255}, background, grey, 0, green, {100, 100, 100, 255}, 0},
      // Green nearby and a spread of 10 a neighbour: v = 40 / 255 of the neighbours' mean.
      {"blend edge beside green", kBlendEdge, {}, 0.25, 1, false, false, grey, background, grey, 255, green,
       {115, 90, 103, 255}, 255, Rgba8{100, 110, 100, 255}, Rgba8{200, 40, 120, 255}},
      {"blend edge without green nearby", kBlendEdge, {}, 0.25, 1, false, false, grey, background, grey, 255, green,
       {100, 100, 100, 255}, 255, Rgba8{110, 100, 100, 255}, Rgba8{200, 40, 120, 255}},
      {"smooth brightens towards brighter neighbours", kSmooth, {}, 0.25, 1, false, false, grey, background,
       {90, 70, 50, 255}, 255, green, {120, 93, 66, 255}, 255, std::nullopt, Rgba8{30, 120, 20, 255}},
      {"smooth darkens half way towards darker neighbours", kSmooth, {}, 0.25, 1, false, false, grey, background,
       {90, 70, 50, 255}, 255, green, {65, 50, 36, 255}, 255, std::nullopt, Rgba8{40, 30, 20, 255}},
      // The coarse search keeps 0.4, the fine one 0.31; the closeness 0.256 is the smaller share.
      {"filter colour: the closeness limits the backdrop share", kFilterColor, {180, 140, 90, 255}, 0.5, 1, false,
       false, {138, 152, 81, 255}, background, grey, 255, green, {137, 108, 74, 255}, 189},
      // The coarse search keeps 0.6, the fine one 0.51, below the closeness 0.546.
      {"filter colour: the fine search limits the backdrop share", kFilterColor, {180, 140, 90, 255}, 0.5, 1, false,
       false, {110, 160, 75, 255}, background, grey, 255, green, {94, 78, 59, 255}, 124},
  };
  // clang-format on
  for (const OnePixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new canvas for each case, so no strength, row flag or backdrop is carried over from the
    // one before.
    BrushCanvasFixture f(3, 3, c.outputTransparency);
    f.setBackdrop(c.backdrop.red, c.backdrop.green, c.backdrop.blue);
    // The neighbours' colours go on all nine pixels first and the centre is put over them; the
    // other way round the centre would be lost. Without neighbour colours the whole canvas is
    // uniform.
    f.fill(c.foregroundAround.value_or(c.foreground), c.background, c.compositeAround.value_or(c.composite), c.matte);
    BrushCanvasFixture::put(f.foreground(), 1, 1, c.foreground.red, c.foreground.green, c.foreground.blue, 255);
    // The composite keeps its own alpha, which is 128 in the semi-transparent brightness case,
    // equal to the matte there.
    BrushCanvasFixture::put(f.combined(), 1, 1, c.composite.red, c.composite.green, c.composite.blue,
                            c.composite.alpha);
    // Must follow the last put, or the snapshot would hold the neighbours' colour at the centre.
    f.take();
    BrushSettings brush = brushOf(c.slot);
    brush.red = c.brushColour.red, brush.green = c.brushColour.green, brush.blue = c.brushColour.blue;
    brush.slider = c.slider;
    brush.transparency = c.transparency;
    brush.checkbox = c.checkbox;
    f.dab(brush, 1, 1);
    EXPECT_EQ(pixelAt(f.combined(), 1, 1), c.expectedComposite);
    EXPECT_EQ(pixelAt(f.background(), 1, 1)[3], c.expectedMatte);
  }
}

// Neither the composite nor the stored strength may change, so a selection dab cannot hold back a
// later paint dab.
TEST(BrushDab, SelectionBrushNeverPaints) {
  BrushCanvasFixture f(3, 3);
  f.fill({1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, 200);
  f.take();
  BrushSettings brush = brushOf(kSelectionBrush);
  f.dab(brush, 1, 1);
  EXPECT_EQ(pixelAt(f.combined(), 1, 1), (Bytes{7, 8, 9, 255}));
  EXPECT_EQ(f.at(1, 1).stroke, 0);
}

TEST(BrushDab, StrengthFallsFromTheHardCoreToTheRim) {
  // With the centre at 10 and radius 10 the disc runs from 0 to 20 and just fits, so no part of
  // the fall is cut off by the border.
  BrushCanvasFixture f(21, 21);
  f.fill({0, 0, 0, 255}, {0, 0, 0, 255}, {100, 100, 100, 255}, 255);
  f.take();
  BrushSettings brush = brushOf(kBrightness);
  brush.hardness = 0.5;
  f.dab(brush, 10, 10);
  // The hard core reaches hardness * radius = 5 pixels. From there the strength falls in a
  // straight line to the rim, 255 * (10 - d) / 5: 204 at distance 6, 102 at 8, 0 at 10. At 9 the
  // exact value is 51 and the expected byte is 50, so the rounding down is pinned as well.
  const int expected[] = {255, 204, 153, 102, 50, 0};
  for (int d = 5; d <= 10; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(f.at(10 + d, 10).stroke, expected[d - 5]);
    // The same distances straight up from the centre, to show that the fall does not depend on the
    // direction.
    EXPECT_EQ(f.at(10, 10 - d).stroke, expected[d - 5]);
  }
  EXPECT_EQ(f.at(10, 10).stroke, 255);
  // Outside the disc nothing is touched.
  EXPECT_EQ(f.at(18, 18).stroke, 0);
}

// Everything a dab can change.
struct Written {
  // Whole buffers with their alpha bytes, so the background carries the matte into the comparison.
  // Row flags and the copy anchor are not compared.
  std::vector<std::uint8_t> combined, background;
  std::vector<PLVPixel> snapshot;
  // The snapshots are compared field by field, strength included. Giving std::equal both ends of
  // both ranges makes snapshots of different length unequal instead of reading past the shorter
  // one.
  bool operator==(const Written& o) const {
    return combined == o.combined && background == o.background &&
           std::equal(snapshot.begin(), snapshot.end(), o.snapshot.begin(), o.snapshot.end(),
                      [](const PLVPixel& a, const PLVPixel& b) {
                        return a.red == b.red && a.green == b.green && a.blue == b.blue &&
                               a.matte == b.matte && a.stroke == b.stroke;
                      });
  }
};

// Returns copies, so a result stays as it was when the fixture is dabbed again.
Written written(BrushCanvasFixture& f) {
  const auto bytes = [](PixelBuffer& b) {
    return std::vector<std::uint8_t>(b.data(), b.data() + b.byteCount());
  };
  return {bytes(f.combined()), bytes(f.background()), f.snapshot};
}

// A canvas of random photos and composite with a soft matte.
void randomCanvas(BrushCanvasFixture& f, unsigned seed) {
  // Equal seeds give equal canvases within one build. The distribution's exact values and the
  // order of the three colour draws are left open by the language, so tests using this compare
  // fixtures or compute their expectation from the pixels, and hold no fixed numbers.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> level(0, 255);
  for (PixelBuffer* b : {&f.foreground(), &f.background(), &f.combined()})
    for (int y = 0; y < b->height(); ++y)
      for (int x = 0; x < b->width(); ++x) {
        // Drawn even where the alpha ends up as 255, so the random sequence is the same with and
        // without transparency.
        const int a = level(random);
        const bool premultiplied = b == &f.combined() && f.si->bOutputTransparency;
        // A premultiplied colour cannot exceed its alpha: 200 at alpha 128 becomes 100.
        const auto c = [&](int v) { return premultiplied ? v * a / 255 : v; };
        BrushCanvasFixture::put(*b, x, y, c(level(random)), c(level(random)), c(level(random)),
                                b == &f.combined() && !f.si->bOutputTransparency ? 255 : a);
      }
  // The combined alpha is the matte under transparency output.
  if (f.si->bOutputTransparency)
    for (int y = 0; y < f.combined().height(); ++y)
      for (int x = 0; x < f.combined().width(); ++x)
        f.background().row(y)[4 * x + 3] = f.combined().row(y)[4 * x + 3];
}

TEST(BrushDab, OneDabTwiceIsOnceAndAStrongerSecondIsTheStrongerAlone) {
  BrushCanvasFixture once(32, 24), twice(32, 24), strongAlone(32, 24), both(32, 24);
  // One brush that takes a fixed colour, one that reads neighbours and one that uses the
  // foreground and background photos.
  for (const int slot : {int(kPaint), int(kBlur), int(kBlendForeground)}) {
    SCOPED_TRACE(slot);
    BrushSettings weak = brushOf(slot), strong = brushOf(slot);
    weak.hardness = strong.hardness = 0.3;
    weak.transparency = 0.4;
    strong.transparency = 0.9;
    // Refilling from the same seed makes the four canvases equal again, and take() clears the
    // strengths left by the previous slot.
    const auto fresh = [](BrushCanvasFixture& f) {
      randomCanvas(f, 7);
      f.take();
    };
    for (BrushCanvasFixture* f : {&once, &twice, &strongAlone, &both}) fresh(*f);
    once.dab(weak, 15, 12);
    twice.dab(weak, 15, 12);
    twice.dab(weak, 15, 12);
    // The second dab reaches no pixel with more than the stored strength, so it must change
    // nothing. Blur would show a mistake here at once, since blurring its own result gives other
    // bytes.
    EXPECT_TRUE(written(once) == written(twice));
    strongAlone.dab(strong, 15, 12);
    both.dab(weak, 15, 12);
    both.dab(strong, 15, 12);
    // The stronger dab has to mix from the snapshot and replace the weak result. Mixed on top of
    // it, 0.4 and then 0.9 would cover 1 - 0.6 * 0.1 = 0.94 in the core instead of 0.9.
    EXPECT_TRUE(written(strongAlone) == written(both));
    // Keeps the two checks above from passing merely because a brush did nothing.
    EXPECT_FALSE(written(once) == written(both));
  }
}

TEST(BrushDab, AWeakerStrokeAfterAnAllSkippedOnePaints) {
  BrushCanvasFixture f(21, 21);
  f.fill({200, 200, 200, 255}, {0, 0, 0, 255}, {100, 100, 100, 255}, 255);
  f.take();
  // Restore Black with tolerance 0 leaves every light pixel, but the stroke still reaches full strength.
  BrushSettings skipping = brushOf(kRestoreBlack);
  skipping.slider = 0;
  f.dab(skipping, 10, 10);
  EXPECT_EQ(pixelAt(f.combined(), 10, 10), (Bytes{100, 100, 100, 255}));
  // Starts a new stroke: the strengths are cleared. Left at 255 by the skipping brush, they would
  // outrank the half-strength paint below and it would leave the pixel alone.
  refreshSnapshot(f.canvas());
  BrushSettings paint = brushOf(kPaint);
  paint.red = 0, paint.green = 0, paint.blue = 200;
  paint.transparency = 0.5;
  f.dab(paint, 10, 10);
  // Half of the grey 100 and half of the colour: red and green (100 + 0) / 2 = 50, blue (100 +
  // 200) / 2 = 150.
  EXPECT_EQ(pixelAt(f.combined(), 10, 10), (Bytes{50, 50, 150, 255}));
}

TEST(BrushDab, ProtectedPixelsAndPixelsOutsideTheDiscStay) {
  BrushCanvasFixture f(21, 21);
  f.fill({0, 0, 0, 255}, {0, 0, 0, 255}, {100, 100, 100, 255}, 255);
  f.take();
  // Protects the pixel at (11, 10), right beside the centre and well inside the disc.
  f.mask[std::size_t(10 * 21 + 11)] = 0;
  BrushSettings paint = brushOf(kPaint);
  paint.radius = 3;
  f.dab(paint, 10, 10);
  EXPECT_EQ(pixelAt(f.combined(), 10, 10), (Bytes{0, 0, 0, 255}));
  EXPECT_EQ(pixelAt(f.combined(), 11, 10), (Bytes{100, 100, 100, 255}));
  // Distance 3 is still inside a radius of 3 and, at hardness 1, painted in full. One row down the
  // squared distance is 10, more than 9, so that pixel stays.
  EXPECT_EQ(pixelAt(f.combined(), 13, 10), (Bytes{0, 0, 0, 255}));
  EXPECT_EQ(pixelAt(f.combined(), 13, 11), (Bytes{100, 100, 100, 255}));
  // take() left the flags at 0, so both bits come from this dab. Row 14 lies four rows below the
  // centre and gets none.
  EXPECT_EQ(f.flags[10], kRowWritten | kRowStrength);
  EXPECT_EQ(f.flags[14], 0);
}

// The blur's running sums give the plain mean of the usable neighbours.
TEST(BrushDab, BlurIsThePlainMeanOfTheOpaqueNeighbours) {
  for (const bool transparency : {false, true}) {
    SCOPED_TRACE(transparency);
    BrushCanvasFixture f(30, 26, transparency);
    randomCanvas(f, 3);
    f.take();
    // Copied before the dab, because the expected means are built from the pixels as they were
    // before the stroke.
    const std::vector<PLVPixel> before = f.snapshot;
    BrushSettings blur = brushOf(kBlur);
    blur.slider = 0.25;  // reach 3
    blur.radius = 12;
    f.dab(blur, 14, 12);
    int checked = 0;
    for (int y = 0; y < 26; ++y)
      for (int x = 0; x < 30; ++x) {
        // Compares the 317 pixels within distance 10, well inside the brush's radius of 12.
        if ((x - 14) * (x - 14) + (y - 12) * (y - 12) > 100) continue;
        double sum[3] = {0, 0, 0};
        int n = 0;
        // The window is cut at the canvas border: at y = 2 it covers rows 0 to 5, six rows instead
        // of seven.
        for (int v = std::max(0, y - 3); v <= std::min(25, y + 3); ++v)
          for (int u = std::max(0, x - 3); u <= std::min(29, x + 3); ++u) {
            const PLVPixel& p = before[std::size_t(v * 30 + u)];
            // The pixel itself never counts, and under transparency neither does a neighbour with
            // a matte of 199 or less.
            if ((u == x && v == y) || (transparency && p.matte <= 199)) continue;
            const int c[3] = {p.red, p.green, p.blue};
            // Under transparency the colours are premultiplied, so they are divided by the matte,
            // rounded up and capped at 255: 100 at matte 200 gives (25500 + 199) / 200 = 128. The
            // mean is taken of these full colours.
            for (int i = 0; i < 3; ++i)
              sum[i] += transparency ? std::min(255, (c[i] * 255 + p.matte - 1) / p.matte) : c[i];
            ++n;
          }
        const PLVPixel& own = before[std::size_t(y * 30 + x)];
        const Bytes got = pixelAt(f.combined(), x, y);
        // Without a usable neighbour there is no mean, and nothing is expected of the pixel here.
        if (n == 0) continue;
        const int alpha = transparency ? own.matte : 255;
        for (int i = 0; i < 3; ++i) {
          const int mean = int(sum[i] / n);
          // The mean is cut to a whole number first and then multiplied by the pixel's own matte,
          // again rounding down: 128 at matte 200 gives 100.
          EXPECT_EQ(got[i], transparency ? mean * alpha / 255 : mean) << x << "," << y;
        }
        ++checked;
      }
    // Makes sure the skipped pixels have not emptied the test in either mode.
    EXPECT_GT(checked, 100);
  }
}

TEST(BrushDab, CopyTakesTheAnchoredPixel) {
  BrushCanvasFixture f(21, 21);
  f.fill({0, 0, 0, 255}, {0, 0, 0, 255}, {100, 100, 100, 255}, 255);
  BrushCanvasFixture::put(f.combined(), 3, 4, 11, 22, 33, 255);
  // A matte unlike the 255 around it, to show that copying brings the matte along with the colour.
  f.background().row(4)[4 * 3 + 3] = 77;
  f.take();
  BrushSettings copy = brushOf(kCopy);
  copy.radius = 1;
  f.dab(copy, 10, 10);
  EXPECT_EQ(pixelAt(f.combined(), 10, 10), (Bytes{100, 100, 100, 255}));  // no anchor yet
  f.anchor = {3, 4, 0, 0, true, false};
  // Paints although the dab before had the same place and strength, so a copy without an anchor
  // must not store a strength.
  f.dab(copy, 10, 10);
  EXPECT_EQ(pixelAt(f.combined(), 10, 10), (Bytes{11, 22, 33, 255}));
  EXPECT_EQ(pixelAt(f.background(), 10, 10)[3], 77);
  // The first dab fixes the offset as source minus centre: 3 - 10 = -7 and 4 - 10 = -6. The dab
  // changes the caller's anchor, so the offset is there for the next one.
  EXPECT_EQ(f.anchor.offsetX, -7);
  EXPECT_EQ(f.anchor.offsetY, -6);
  EXPECT_FALSE(f.anchor.firstTime);
  EXPECT_TRUE(f.anchor.shown);
}

TEST(BrushDab, EveryBrushWritesTheSameBytesOnOneAndEightThreads) {
  for (const bool transparency : {false, true}) {
    BrushCanvasFixture one(48, 40, transparency), eight(48, 40, transparency);
    for (const int slot : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16}) {
      SCOPED_TRACE(testing::Message() << "slot " << slot << " transparency " << transparency);
      for (BrushCanvasFixture* f : {&one, &eight}) {
        randomCanvas(*f, 11);
        // Alternates the blue logic between slots; both fixtures must get the same value, and
        // before the canvas is made from it.
        f->si->bUseBlueLogic = slot % 2 == 0;
        f->take();
        // Set again for each slot, since a copy dab changes the anchor's offsets and flags.
        f->anchor = {5, 6, 0, 0, true, false};
      }
      BrushSettings brush = brushOf(slot);
      // The disc covers rows 2 to 36, enough to be shared among eight threads, and stays inside
      // the canvas.
      brush.radius = 17;
      brush.hardness = 0.4;
      brush.red = 150, brush.green = 110, brush.blue = 70;
      one.dab(brush, 22, 19, 1);
      eight.dab(brush, 22, 19, 8);
      // A brush that read pixels another thread had already written would differ here.
      EXPECT_TRUE(written(one) == written(eight));
    }
  }
}

TEST(Snapshot, RebuildWritesTheSameBytesOnOneAndEightThreads) {
  for (const bool transparency : {false, true}) {
    BrushCanvasFixture one(64, 50, transparency), eight(64, 50, transparency);
    for (BrushCanvasFixture* f : {&one, &eight}) {
      randomCanvas(*f, 5);
      std::mt19937 random(9);
      // Random values unrelated to the buffers, strength included, so a match can only come from
      // the snapshot. The braces fix the order of the draws, and the generator starts anew for
      // each fixture, so both get the same snapshot.
      for (PLVPixel& p : f->snapshot)
        p = {std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()),
             std::uint8_t(random())};
    }
    rebuildFromSnapshot(one.canvas(), 1);
    rebuildFromSnapshot(eight.canvas(), 8);
    EXPECT_TRUE(written(one) == written(eight));
    const PLVPixel& p = one.at(7, 9);
    // Colours come back unchanged; the alpha is the matte under transparency and 255 otherwise.
    EXPECT_EQ(pixelAt(one.combined(), 7, 9), (Bytes{p.red, p.green, p.blue, transparency ? p.matte : 255}));
    EXPECT_EQ(pixelAt(one.background(), 7, 9)[3], p.matte);
    EXPECT_EQ(p.stroke, 0);
  }
}

TEST(Snapshot, RefreshTakesWrittenRowsWhereTheMaskIsOneAndClearsStrengths) {
  BrushCanvasFixture f(4, 3);
  f.fill({0, 0, 0, 255}, {0, 0, 0, 255}, {10, 20, 30, 255}, 40);
  f.take();
  // Changes the composite after take(), so 50 and 10 in red tell a refreshed pixel from a stale
  // one.
  fillPixels(f.combined(), {50, 60, 70, 255});
  f.mask[1] = 0;
  for (PLVPixel& p : f.snapshot) p.stroke = 9;
  // One row of each kind: written, strength only, and untouched.
  f.flags = {kRowWritten, kRowStrength, 0};
  refreshSnapshot(f.canvas());
  EXPECT_EQ(f.at(0, 0).red, 50);
  EXPECT_EQ(f.at(1, 0).red, 10);  // protected
  EXPECT_EQ(f.at(0, 1).red, 10);  // only a strength stored
  EXPECT_EQ(f.at(0, 0).stroke, 0);
  EXPECT_EQ(f.at(0, 1).stroke, 0);
  // A row without flags is skipped entirely, so even its strength stays.
  EXPECT_EQ(f.at(0, 2).stroke, 9);
  // Refreshing uses up the flags; the next refresh handles only rows flagged since.
  EXPECT_EQ(f.flags, (std::vector<std::uint8_t>{0, 0, 0}));
}

}  // namespace
}  // namespace plovik::test
