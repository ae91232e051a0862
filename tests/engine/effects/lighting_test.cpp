/*
 * Checks light maps against values worked out by hand or by geometry. A test puts slider values
 * into a composition, then runs the whole lighting pass, or calls the circle's generator directly
 * to see its rings before the blur. For sheets and circles the expected light at a slider value v
 * is (v - 50) x 30, for the glow (v - 50) x 50. Maps are stored row by row, so cell (x, y) is at y
 * * w + x.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/keying/BackdropEstimate.h"
#include "engine/effects/Lighting.h"
#include "support/CompositeFixture.h"

namespace plovik::test {
namespace {

struct Lights {
  int mode = 1, start = 50, end = 50, angle = 0, size = 100, x = 100, y = 100;
};

// Writes every field, defaults included, so that nothing of the previous case stays behind in a
// composition that several cases share.
void setLights(SystemInfo& si, const Lights& l) {
  si.iLightingMode = l.mode;
  si.iLightingSliderStartLight = l.start;
  si.iLightingSliderEndLight = l.end;
  si.iLightingSliderAngle = l.angle;
  si.iLightingSliderSize = l.size;
  si.iLightingSliderXLoc = l.x;
  si.iLightingSliderYLoc = l.y;
}

// The fill shows which cells the pass leaves alone. The force flag is raised before each run
// because a run can clear it, as the glow test checks.
std::vector<int> lightMap(SystemInfo& si, int w, int h, int fill = 0) {
  std::vector<int> map(std::size_t(w) * std::size_t(h), fill);
  PassContext context{si};
  si.bLightingForceCompute = true;
  EffectsLighting(context, lightingSettings(si), map, w, h, Resolution::Full);
  return map;
}

// Start 71 is 630 and end 0 is -1500, a fall of 2130 / 8 = 266.25 a row, cut toward zero: row 1 is
// 363.75, so 363. From the top, row 0 is step 0 and -1500 is never reached; at 180 the bottom row
// is already step 1 and the top row step 8, so 630 is missing instead.
TEST(Lighting, SheetRowsAndColumns) {
  auto si = compositeComposition(5, 8, 5, 8);
  struct Case {
    int angle;
    std::vector<int> rows;
  } cases[] = {
      {0, {630, 363, 97, -168, -435, -701, -967, -1233}},
      {3, {630, 363, 97, -168, -435, -701, -967, -1233}},
      {180, {-1500, -1233, -967, -701, -435, -168, 97, 363}},
  };
  for (const Case& c : cases) {
    setLights(*si, {.mode = 1, .start = 71, .end = 0, .angle = c.angle});
    const std::vector<int> map = lightMap(*si, 5, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(map[std::size_t(y * 5 + x)], c.rows[std::size_t(y)]) << c.angle;
  }
  // Columns: 90 starts at the left, 270 at the right.
  setLights(*si, {.mode = 1, .start = 71, .end = 0, .angle = 88});
  std::vector<int> map = lightMap(*si, 5, 8);
  EXPECT_EQ(map[0], 630);
  EXPECT_EQ(map[4], int(630 - 2130 * 4 / 5.0));
  setLights(*si, {.mode = 1, .start = 71, .end = 0, .angle = 270});
  map = lightMap(*si, 5, 8);
  EXPECT_EQ(map[4], int(630 - 2130 * 1 / 5.0));
  EXPECT_EQ(map[0], -1500);
}

// Less than 5 degrees from a multiple of 90 snaps to it, exactly 5 does not. Angles outside the
// circle are not wrapped: 400 gives 0, not 40.
TEST(Lighting, AngleSnapping) {
  const int cases[][2] = {{3, 0},     {357, 0},   {4, 0},     {5, 5},     {88, 90},   {94, 90},
                          {95, 95},   {176, 180}, {266, 270}, {355, 355}, {-10, 0},   {400, 0}};
  for (const auto& c : cases) EXPECT_EQ(snappedSheetAngle(c[0]), c[1]) << c[0];
}

TEST(Lighting, SlantedSheetFollowsTheDiagonalFromTheStartCorner) {
  const int w = 40, h = 30;
  auto si = compositeComposition(w, h, w, h);
  for (int angle : {45, 225}) {
    setLights(*si, {.mode = 1, .start = 100, .end = 0, .angle = angle});
    const std::vector<int> map = lightMap(*si, w, h, INT_MIN);
    const double D = std::sqrt(double(w * w + h * h)), steps = std::trunc(D);
    // The corner where the light starts: top left for 45, bottom right for 225.
    const double cx = angle > 180 && angle < 270 ? w : angle > 270 ? w : 0;
    const double cy = angle > 90 && angle < 270 ? h : 0;
    const double ux = (w - 2 * cx) / D, uy = (h - 2 * cy) / D;
    const double a = angle * M_PI / 180, dx = std::cos(a), dy = -std::sin(a);
    const double step = 3000 / steps;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The line of direction d through the cell's centre meets the diagonal at distance s.
        const double px = x + 0.5 - cx, py = y + 0.5 - cy;
        // Crossing both sides with d removes the unknown distance along the line and leaves s
        // alone.
        const double s = (px * dy - py * dx) / (ux * dy - uy * dx);
        const double expected = 1500 - 3000 * s / steps;
        const int value = map[std::size_t(y * w + x)];
        ASSERT_NE(value, INT_MIN) << angle << " cell " << x << "," << y;
        // The diagonal of 40 x 30 is 50 long, so a step is 60; the tolerance is one step, plus 1
        // for the cut to an integer.
        EXPECT_LE(std::abs(value - expected), step + 1) << angle << " cell " << x << "," << y;
      }
  }
  // Every angle covers every cell.
  for (int angle : {10, 80, 100, 130, 200, 260, 280, 300, 350}) {
    // INT_MIN lies far outside the range of -1500 to 1500, so one left over is a cell that no line
    // reached. None of these angles is near enough to an axis to snap.
    setLights(*si, {.mode = 1, .start = 100, .end = 0, .angle = angle});
    const std::vector<int> map = lightMap(*si, w, h, INT_MIN);
    EXPECT_EQ(std::count(map.begin(), map.end(), INT_MIN), 0) << angle;
  }
}

// Both ends at 50 mean no light in any shape. Modes 0 and 5 get start 100, which would show up as
// 1500 if something were drawn.
TEST(Lighting, NeutralSlidersAndOtherModesWriteZeros) {
  auto si = compositeComposition(30, 20, 30, 20);
  const Lights cases[] = {
      {.mode = 1, .angle = 0}, {.mode = 1, .angle = 45}, {.mode = 1, .angle = 200},
      {.mode = 2, .x = 50},    {.mode = 3, .angle = 30}, {.mode = 0, .start = 100},
      {.mode = 5, .start = 100},
  };
  for (const Lights& l : cases) {
    setLights(*si, l);
    for (int v : lightMap(*si, 30, 20)) ASSERT_EQ(v, 0) << l.mode << " " << l.angle;
  }
}

TEST(Lighting, CircleRingsStayOnTheMapWithTheCentreOffIt) {
  const int w = 20, h = 20;
  auto si = compositeComposition(w, h, w, h);
  setLights(*si, {.mode = 2, .start = 100, .end = 0, .size = 100, .x = -20, .y = 200});
  // R = 2000 / 200 = 10, centre (-1, 10).
  std::vector<int> map(std::size_t(w * h), 0);
  PassContext context{*si};
  si->bLightingForceCompute = true;
  ASSERT_TRUE(EffectsLightingCircle(context, lightingSettings(*si), map, w, h));
  EXPECT_EQ(map[std::size_t(10 * w + 9)], -1500);  // the rim, E, at (cx + R, cy)
  // At distance 2 of 10 the light is 1500 - 3000 x 2 / 10 = 900, the lower bound below.
  const int inner = map[std::size_t(10 * w + 0)];   // one from the centre: a ring of l <= 2
  EXPECT_GE(inner, 900);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double r = std::hypot(x + 1, y - 10);
      // The slack of 1.5 allows for ring points rounded to whole cells: in row 10, column 10 (r =
      // 11) is not checked, column 11 (r = 12) must be 0.
      if (r > 10 + 1.5) {
        EXPECT_EQ(map[std::size_t(y * w + x)], 0) << x << "," << y;
      }
    }
  // The blurred map spreads light beyond the rim but keeps its sign at the centre.
  const std::vector<int> blurred = lightMap(*si, w, h);
  EXPECT_GT(blurred[std::size_t(10 * w + 0)], 0);
}

TEST(Lighting, GlowLightsTheKeyedSubjectAndKeepsTheMode) {
  const int w = 40, h = 40;
  struct Case {
    int end;
    bool force;
    int inside;  // at the subject's centre
  } cases[] = {{50, true, 0}, {100, false, 2500}, {0, false, -2500}, {100, true, 0}};
  for (const Case& c : cases) {
    auto si = compositeComposition(w, h, w, h);
    fillBuffer(*si->pForegroundBitmapInfo->pBitmapData, 40, 200, 40);
    fillBuffer(*si->pBackgroundBitmapInfo->pBitmapData, 90, 90, 90);
    setUniformBackdrop(*si, 40, 200, 40);
    // The base colour is global and outlives a composition, so each case sets it to match the
    // backdrop.
    baseRed = 40, baseGreen = 200, baseBlue = 40;
    PixelBuffer& fg = *si->pForegroundBitmapInfo->pBitmapData;
    for (int y = 10; y < 30; ++y)
      for (int x = 10; x < 30; ++x) {
        std::uint8_t* p = fg.row(y) + x * 4;
        p[0] = 200, p[1] = 60, p[2] = 50;
      }
    setLights(*si, {.mode = 4, .end = c.end, .size = 100});
    // 77 is no expected value, so the zeros outside the subject prove that the pass wrote there
    // too.
    std::vector<int> map(std::size_t(w * h), 77);
    PassContext context{*si};
    si->bLightingForceCompute = c.force;
    EffectsLighting(context, lightingSettings(*si), map, w, h, Resolution::Full);
    EXPECT_EQ(si->iLightingMode, 4);
    EXPECT_FALSE(si->bLightingForceCompute.load());
    // Without the blur the light area is hard-edged; the blur (radius 40 x 100 / 800 = 5) softens it.
    const int centre = map[std::size_t(20 * w + 20)], edge = map[std::size_t(20 * w + 10)];
    // Only a forced run is blurred here. At end 50 there is no light to blur, so that case takes
    // the exact checks; the inside value of the last case is not read.
    if (c.force && c.end != 50) {
      EXPECT_GT(centre, 2000);
      EXPECT_LT(centre, 2500);
      EXPECT_GT(edge, 0);
      EXPECT_LT(edge, centre);
    } else {
      // Column 10 is the first of the subject and column 9 the last of the backdrop, so the full
      // value must drop to 0 between the two.
      EXPECT_EQ(centre, c.inside) << c.end;
      EXPECT_EQ(edge, c.inside) << c.end;
      EXPECT_EQ(map[std::size_t(20 * w + 9)], 0) << c.end;
      EXPECT_EQ(map[std::size_t(1 * w + 1)], 0) << c.end;
    }
  }
}

}  // namespace
}  // namespace plovik::test
