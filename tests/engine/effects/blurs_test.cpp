/*
 * Compares the blurs with results worked out by hand or by a slow reference, for four-byte pixels
 * and for integer and one-byte planes. The box blur tests build on each other: single lines first,
 * then rows followed by columns, then the Gaussian blur made of three box blurs. The weighted blur
 * behind BlurBitmap is checked against its kernel written out term by term. Tests that change the
 * thread count restore it, because it is shared by later tests. Where a blur takes a stop test,
 * the tests also pin what is left in the buffers when it ends early.
 */
#include "engine/effects/Blurs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/RowTeam.h"

namespace plovik {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Ints = std::vector<std::int32_t>;

Bytes randomBitmap(int w, int h, unsigned seed) {
  // The same seed gives the same bitmap in each run, so a failure can be repeated. Alpha is random
  // as well, which makes a stray write to it visible in whole-bitmap comparisons.
  std::mt19937 random(seed);
  Bytes bitmap(std::size_t(w) * std::size_t(h) * 4);
  for (auto& b : bitmap) b = std::uint8_t(random() % 256);
  return bitmap;
}

// One value per pixel into every colour channel; alpha 7.
Bytes greyBitmap(const std::vector<int>& values) {
  Bytes bitmap;
  for (int v : values) bitmap.insert(bitmap.end(), {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), 7});
  return bitmap;
}

// Widens the bytes to int so that a channel can be compared with a plain list of numbers.
std::vector<int> channel(const Bytes& bitmap, int c) {
  std::vector<int> values;
  for (std::size_t i = 0; i < bitmap.size(); i += 4) values.push_back(bitmap[i + std::size_t(c)]);
  return values;
}

// Runs the calls at one thread and at eight.
template <typename Run>
void atOneAndEightThreads(Run&& run) {
  // A fatal assertion inside the callback leaves only the callback, so the old count is still
  // restored at the end.
  const int threads = rowThreads();
  setRowThreads(1);
  run(1);
  setRowThreads(8);
  run(8);
  setRowThreads(threads);
}

struct LineCase {
  std::vector<int> in;
  int radius;
  std::vector<int> out;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.in.size() << " values, radius " << c.radius; }

class BoxLine : public ::testing::TestWithParam<LineCase> {};

// The same line blurred as a row and as a column, of integers and (when it fits) of bytes.
TEST_P(BoxLine, EveryBoxBlurGivesTheMeansOfItsClippedWindows) {
  const LineCase& c = GetParam();
  const int n = int(c.in.size());
  const Ints in(c.in.begin(), c.in.end());
  const Ints expected(c.out.begin(), c.out.end());
  // No case expects a 99, so an element the blur fails to write shows up in the comparison.
  Ints out(in.size(), 99);
  // The line is passed as one row of n pixels here and as one column of n rows below, so both
  // directions must agree on the same numbers.
  EXPECT_TRUE(boxBlurH_Int(in.data(), out.data(), n, 1, c.radius));
  EXPECT_EQ(out, expected) << "rows";
  out.assign(in.size(), 99);
  EXPECT_TRUE(boxBlurT_Int(in.data(), out.data(), 1, n, c.radius));
  EXPECT_EQ(out, expected) << "columns";

  // Bytes cannot hold negative values, so such a line ends after the integer checks.
  if (*std::min_element(c.in.begin(), c.in.end()) < 0) return;
  const Bytes bytes = greyBitmap(c.in);
  for (const bool rows : {true, false}) {
    Bytes blurred(bytes.size(), 99);
    if (rows)
      boxBlurH_4(bytes.data(), blurred.data(), n, 1, c.radius);
    else
      boxBlurT_4(bytes.data(), blurred.data(), 1, n, c.radius);
    // Three equal colour channels go in, so a blur that mixes up channels or skips one shows in
    // its own comparison.
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(channel(blurred, ch), c.out) << rows << ch;
    EXPECT_EQ(channel(blurred, 3), std::vector<int>(std::size_t(n), 99)) << "alpha is never written";
  }
}

// A window is cut at the ends and divided by the values it really holds. For the 10 at the end
// with radius 2 the last three means are 10/5 = 2, 10/4 = 2 and 10/3 = 3. Division drops the
// fraction towards zero, so -10/3 gives -3 and not -4. A radius of 0 or below copies the line.
INSTANTIATE_TEST_SUITE_P(Cases, BoxLine,
                         ::testing::Values(LineCase{{7, 7, 7, 7, 7}, 2, {7, 7, 7, 7, 7}},
                                           LineCase{{0, 0, 0, 0, 10}, 2, {0, 0, 2, 2, 3}},
                                           LineCase{{-10, 0, 0}, 1, {-5, -3, 0}},
                                           LineCase{{10, 20, 40}, 5, {23, 23, 23}},
                                           LineCase{{5, 200, 9, 30}, 0, {5, 200, 9, 30}},
                                           LineCase{{5, 200, 9, 30}, -3, {5, 200, 9, 30}},
                                           LineCase{{255, 255, 0}, 1, {255, 170, 127}}),
                         [](const auto& info) { return "Line" + std::to_string(info.index); });

TEST(BoxBlur, LeavesTheRowPassInItsSourceAndTheResultInItsDestination) {
  Bytes source(5 * 5 * 4, 0);
  // Alpha is 200 in the source and 1 in the destination, so a 200 in the destination afterwards
  // must have been carried over from the source.
  for (std::size_t i = 3; i < source.size(); i += 4) source[i] = 200;
  source[(2 * 5 + 2) * 4 + 1] = 100;  // green impulse at the centre
  Bytes destination(source.size(), 1);

  boxBlur_4(source.data(), destination.data(), 5, 5, 2);

  // The centre row becomes 33, 25, 20, 25, 33 after the row pass: 100 divided by 3, 4, 5, 4, 3.
  // The columns then divide again by 3, 4, 5, 4, 3, so the first column reads 33/3 = 11, 33/4 = 8,
  // 33/5 = 6, 8, 11.
  const std::vector<int> result = {11, 8, 6, 8, 11, 8, 6, 5,  6, 8, 6, 5, 4,
                                   5,  6, 8, 6, 5,  6, 8, 11, 8, 6, 8, 11};
  std::vector<int> rowPass(25, 0);
  for (int x = 0; x < 5; ++x)
    rowPass[std::size_t(10 + x)] = std::vector<int>{33, 25, 20, 25, 33}[std::size_t(x)];
  EXPECT_EQ(channel(destination, 1), result);
  // The source is overwritten too: callers cannot count on their input surviving.
  EXPECT_EQ(channel(source, 1), rowPass);
  EXPECT_EQ(channel(destination, 0), std::vector<int>(25, 0));
  EXPECT_EQ(channel(destination, 3), std::vector<int>(25, 200));
}

// The columns run in blocks of adjacent columns: they must give what the rows give on the transposed
// plane.
TEST(BoxBlur, ColumnsEqualTheRowsOfTheTransposedPlane) {
  const int w = 21, h = 300;  // two blocks, one of them partial
  std::mt19937 random(7);
  Ints plane(std::size_t(w * h)), transposed(plane.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // One value goes to (x, y) in the plane and to (y, x) in the transposed copy. The range from
      // -1000 to 1000 also covers rounding of negative sums.
      plane[std::size_t(y * w + x)] = transposed[std::size_t(x * h + y)] = int(random() % 2001) - 1000;
    }
  }
  // 299 is the smallest radius whose window reaches the whole column from either end, and 1000
  // lies far outside the plane, so the clipping is tested at and beyond the limit.
  for (const int r : {1, 3, 40, 299, 1000}) {
    Ints columns(plane.size()), rows(plane.size());
    ASSERT_TRUE(boxBlurT_Int(plane.data(), columns.data(), w, h, r));
    // Width and height change places because the transposed plane has rows of h values.
    boxBlurH_Int(transposed.data(), rows.data(), h, w, r);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(columns[std::size_t(y * w + x)], rows[std::size_t(x * h + y)]) << r << ' ' << x << ',' << y;
    }
  }
}

TEST(GaussBlur, BytesAndIntegersGiveTheSameThreeBoxBlursAtAnyThreadCount) {
  const int w = 45, h = 150, r = 4;  // columns in three blocks, one of them partial
  const Bytes original = randomBitmap(w, h, 3);
  std::vector<Bytes> byteResults;
  std::vector<Ints> planeResults;
  atOneAndEightThreads([&](int) {
    // Fresh copies for each run, since the blur uses both buffers as working space.
    Bytes bitmap = original, scratch(original.size(), 0);
    gaussBlur_4(bitmap.data(), scratch.data(), w, h, r);
    // The result is taken from the second buffer, which is where the third box blur ends.
    byteResults.push_back(scratch);
    EXPECT_EQ(channel(scratch, 3), channel(original, 3)) << "the scratch takes the bitmap's alpha";
    const std::vector<int> green = channel(original, 1);
    Ints plane(green.begin(), green.end()), planeScratch(plane.size(), 0);
    EXPECT_TRUE(gaussBlur_Int(plane.data(), planeScratch.data(), w, h, r));
    planeResults.push_back(planeScratch);
  });
  EXPECT_EQ(byteResults[0], byteResults[1]);
  EXPECT_EQ(planeResults[0], planeResults[1]);
  const std::vector<int> green = channel(byteResults[0], 1);
  // Equality with the byte version requires the integer version to drop fractions after each pass
  // as well; carrying more precision would break it.
  EXPECT_EQ(planeResults[0], Ints(green.begin(), green.end()));
  // Rules out that both versions agree merely because neither changed anything.
  EXPECT_NE(green, channel(original, 1));
}

// Every whole stage of gaussBlur_Int: the input, then each row pass and each box blur.
std::vector<Ints> gaussStages(const Ints& input, int w, int h, int r) {
  // Gives seven entries: the input, then a row pass and a full box blur for each of three rounds.
  // Their order is the order of progress, and the stop test compares positions in this list.
  std::vector<Ints> stages{input};
  for (int blur = 0; blur < 3; ++blur) {
    Ints rows(input.size()), columns(input.size());
    // Each round reads the previous round's finished box blur, so both passes must be done before
    // their results are appended.
    boxBlurH_Int(stages.back().data(), rows.data(), w, h, r);
    boxBlurT_Int(rows.data(), columns.data(), w, h, r);
    stages.push_back(rows);
    stages.push_back(columns);
  }
  return stages;
}

TEST(GaussBlurInt, AStopLeavesTheLatestWholeStageInTheScratch) {
  const int w = 20, h = 40, r = 2;  // two column blocks
  const std::vector<int> green = channel(randomBitmap(w, h, 5), 1);
  const Ints input(green.begin(), green.end());
  const std::vector<Ints> stages = gaussStages(input, w, h, r);
  const int threads = rowThreads();
  // With one thread the stop test is called in a fixed order, so the plain counter in the lambda
  // needs no locking and the same count stops at the same place each time.
  setRowThreads(1);
  std::size_t reached = 0;
  // Each turn lets one more stop test answer no before the first yes. At 0 the blur is told to
  // stop at once, and the loop ends when it runs through without being stopped.
  for (int asks = 0;; ++asks) {
    // No stage can contain -1, as means of values from 0 to 255 are never negative. Even an
    // immediate stop must therefore have put the input into the scratch, or the search below
    // fails.
    Ints plane = input, scratch(input.size(), -1);
    int asked = 0;
    const bool whole = gaussBlur_Int(plane.data(), scratch.data(), w, h, r, [&] { return ++asked > asks; });
    const auto stage = std::find(stages.begin(), stages.end(), scratch);
    ASSERT_NE(stage, stages.end()) << "stopped after " << asks << " tests";
    // Stops later never leave an earlier stage.
    EXPECT_GE(std::size_t(stage - stages.begin()), reached) << asks;
    reached = std::size_t(stage - stages.begin());
    if (whole) break;
  }
  setRowThreads(threads);
  // A full run must end on the third box blur and not on an earlier stage that happened to be
  // whole.
  EXPECT_EQ(reached, stages.size() - 1);
}

// In place, the plane ends as gaussBlur_Int's scratch does, whole or stopped at any stage.
TEST(GaussBlurInt, InPlaceLeavesInThePlaneWhatTheScratchWouldHold) {
  const int w = 20, h = 40, r = 2;
  const std::vector<int> green = channel(randomBitmap(w, h, 7), 1);
  const Ints input(green.begin(), green.end());
  const int threads = rowThreads();
  setRowThreads(1);
  for (int asks = 0;; ++asks) {
    // The separate-buffer version serves as the reference, stopped after the same number of tests.
    Ints plane = input, scratch(input.size(), -1);
    int asked = 0;
    const bool whole = gaussBlur_Int(plane.data(), scratch.data(), w, h, r, [&] { return ++asked > asks; });
    Ints inPlace = input, working(input.size(), -1);
    // The counter starts again so that the in-place version stops at the same point. This holds
    // only while both versions ask equally often and at the same stages.
    asked = 0;
    EXPECT_EQ(gaussBlurInPlace_Int(inPlace.data(), working.data(), w, h, r, [&] { return ++asked > asks; }),
              whole);
    EXPECT_EQ(inPlace, scratch) << "stopped after " << asks << " tests";
    if (whole) break;
  }
  setRowThreads(threads);
}

TEST(GaussBlurInt, ANewerRequestStopsItUnlessLightingIsForced) {
  auto si = std::make_unique<SystemInfo>();
  si->iNewThreadCount = 2;  // a newer request is pending
  PassContext context{*si};
  const Ints input = {0, 90, 0, 30, 60, 0};
  for (const bool forced : {false, true}) {
    // Set before the stop function is made from the context, so the flag is in place whichever
    // moment it is read.
    si->bLightingForceCompute = forced;
    Ints plane = input, scratch(input.size(), 0);
    EXPECT_EQ(gaussBlur_Int(plane.data(), scratch.data(), 3, 2, 1, newerRequestUnlessForced(context)),
              forced);
    // A stopped blur leaves the untouched input in the scratch, while a forced one ignores the
    // request and leaves blurred values.
    EXPECT_EQ(scratch == input, !forced) << forced;
  }
}

// BlurBitmap written out term by term: the kernel (r - |d|)^2 + 1 with r^2 at the centre.
Bytes directBlur(const Bytes& in, int w, int h, int r, int threshold) {
  // At radius 1 the three weights are all 1, which makes the kernel a plain box; from radius 2 on
  // the centre weighs more than its neighbours.
  const auto weight = [r](int d) {
    return d == 0 ? std::int64_t(r) * r : std::int64_t(r - std::abs(d)) * (r - std::abs(d)) + 1;
  };
  // Rows go into work and columns read from it, so no column sum sees a pixel that has already
  // been replaced. Starting out as a copy of the input keeps alpha and any pixel the threshold
  // rejects.
  Bytes work(in.size(), 0), out = in;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        std::int64_t sum = 0, weights = 0;
        for (int d = -r; d <= r; ++d) {
          // Positions outside the image add neither value nor weight, so edges are averaged over
          // what exists and do not darken.
          if (x + d < 0 || x + d >= w) continue;
          sum += weight(d) * in[std::size_t((y * w + x + d) * 4 + c)];
          weights += weight(d);
        }
        // The fraction is dropped after the rows and again after the columns; rounding only once
        // would give other bytes.
        work[std::size_t((y * w + x) * 4 + c)] = std::uint8_t(sum / weights);
      }
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t rgb[3];
      for (int c = 0; c < 3; ++c) {
        std::int64_t sum = 0, weights = 0;
        for (int d = -r; d <= r; ++d) {
          if (y + d < 0 || y + d >= h) continue;
          sum += weight(d) * work[std::size_t(((y + d) * w + x) * 4 + c)];
          weights += weight(d);
        }
        rgb[c] = std::uint8_t(sum / weights);
      }
      std::uint8_t* p = &out[std::size_t((y * w + x) * 4)];
      // p still holds the original colour here, so the shift is measured against the input. Red
      // and green decide, the limit itself is excluded, and blue follows their decision.
      if (std::abs(rgb[0] - p[0]) + std::abs(rgb[1] - p[1]) < threshold) std::copy(rgb, rgb + 3, p);
    }
  }
  return out;
}

TEST(BlurBitmap, RadiusFollowsTheResolutionAndIsAtLeastOne) {
  struct Case {
    int dpi;
    double factor;
    int radius;
  };
  // The product of DPI and factor is cut, not rounded: 72 * 0.0277 = 1.99 gives 1. Zero and
  // negative products are raised to 1, and a huge one is held at 16384.
  for (const Case& c : {Case{300, 0.02, 6}, Case{300, 0.1, 30}, Case{72, 0.0277, 1}, Case{100, 0.02, 2},
                        Case{300, 0, 1}, Case{300, -4, 1}, Case{0, 3, 1}, Case{300, 1e12, 16384}}) {
    EXPECT_EQ(blurRadius(c.dpi, c.factor), c.radius) << c.dpi << ' ' << c.factor;
  }
}

// An empty blue list means a grey image whose blue must match red; otherwise only blue carries the
// bright pixel.
struct GreyCase {
  int threshold;
  std::vector<int> red;  // and green
  std::vector<int> blue;
};

void PrintTo(const GreyCase& c, std::ostream* os) { *os << "threshold " << c.threshold; }

class BlurBitmapThreshold : public ::testing::TestWithParam<GreyCase> {};

TEST_P(BlurBitmapThreshold, WritesOnlyColoursThatChangeByLessThanTheThreshold) {
  const GreyCase& c = GetParam();
  Bytes bitmap = greyBitmap({0, 0, 0, 0, 90, 0, 0, 0, 0});
  if (c.blue.empty()) {
    // 100 * 0.01 gives radius 1. The 90 spreads along its row as 45, 30, 45, and the columns turn
    // that into 22, 15, 22 at the top and bottom and 15, 10, 15 in the middle.
    BlurBitmap(bitmap.data(), 3, 3, 100, c.threshold, 0.01);
    EXPECT_EQ(channel(bitmap, 2), c.red);
  } else {
    // Only blue differs: it is not compared, so the smallest threshold lets it through.
    for (std::size_t i = 0; i < bitmap.size(); i += 4) bitmap[i] = bitmap[i + 1] = 0;
    BlurBitmap(bitmap.data(), 3, 3, 100, c.threshold, 0.01);
    EXPECT_EQ(channel(bitmap, 2), c.blue);
  }
  EXPECT_EQ(channel(bitmap, 0), c.red);
  EXPECT_EQ(channel(bitmap, 1), c.red);
  EXPECT_EQ(channel(bitmap, 3), std::vector<int>(9, 7));
}

// At threshold 100 the centre moves by 80 in red and 80 in green, 160 in all, and stays 90, while
// a corner moves by 44 and is written. At 0 nothing passes, because no sum is below 0. At 1 a
// pixel passes only if red and green stay equal.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlurBitmapThreshold,
    ::testing::Values(GreyCase{10000, {22, 15, 22, 15, 10, 15, 22, 15, 22}, {}},
                      GreyCase{100, {22, 15, 22, 15, 90, 15, 22, 15, 22}, {}},
                      GreyCase{0, {0, 0, 0, 0, 90, 0, 0, 0, 0}, {}},
                      GreyCase{1, std::vector<int>(9, 0), {22, 15, 22, 15, 10, 15, 22, 15, 22}}),
    [](const auto& info) {
      return "Threshold" + std::to_string(info.param.threshold) + (info.param.blue.empty() ? "" : "BlueOnly");
    });

TEST(BlurBitmap, RadiusTwoWeighsOneTwoFourTwoOne) {
  Bytes row = greyBitmap({0, 0, 0, 0, 10});
  BlurBitmap(row.data(), 5, 1, 100, 10000, 0.02);
  // The last pixel sees weights 1, 2, 4, so 4 * 10 / 7 = 5. Its neighbour gets 2 * 10 / 9 = 2 and
  // the middle 1 * 10 / 10 = 1. With a single row the column pass divides by the weight it
  // multiplied with and changes nothing.
  EXPECT_EQ(channel(row, 0), (std::vector<int>{0, 0, 1, 2, 5}));
}

TEST(BlurBitmap, APendingRequestChangesNothing) {
  const Bytes original = randomBitmap(9, 7, 1);
  Bytes bitmap = original;
  // The stop test says yes from the first call, so neither pass may have written to the bitmap by
  // the time the blur returns.
  BlurBitmap(bitmap.data(), 9, 7, 300, 10000, 0.1, [] { return true; });
  EXPECT_EQ(bitmap, original);
}

TEST(BlurBitmap, EqualsTheKernelWrittenOutAtEveryRadiusAndThreadCount) {
  const int w = 37, h = 23;  // narrower and wider than the kernels; three column blocks
  const Bytes original = randomBitmap(w, h, 2);
  // The largest radii exceed both the width and the height, so windows clipped on both sides at
  // once are covered.
  for (int r = 1; r <= 40; ++r) {
    const Bytes expected = directBlur(original, w, h, r, 150);
    atOneAndEightThreads([&](int threads) {
      Bytes bitmap = original;
      // A DPI of 1 makes the factor the radius itself. Radius 1 is requested as 0.5, which is cut
      // to 0 and then raised to the minimum.
      BlurBitmap(bitmap.data(), w, h, 1, 150, r == 1 ? 0.5 : double(r));
      ASSERT_EQ(bitmap, expected) << "radius " << r << ", threads " << threads;
    });
  }
}

// The one-byte plane takes the red of BlurBitmap's blur of the grey bitmap made of it.
TEST(WeightedBlurPlane, EqualsBlurBitmapOnAGreyBitmap) {
  const int w = 37, h = 23;
  std::mt19937 random(3);
  std::vector<int> levels(std::size_t(w) * h);
  // Roughly a third of the levels are forced to 255, giving saturated pixels next to arbitrary
  // ones.
  for (int& v : levels) v = random() % 3 == 0 ? 255 : int(random() % 256);
  for (const double factor : {0.5, 3.0, 11.0, 40.0}) {
    Bytes grey = greyBitmap(levels);
    // A threshold of 1000 is above the largest possible shift of 510, so each pixel takes its
    // blurred value, as in the plane, which has no threshold.
    BlurBitmap(grey.data(), w, h, 1, 1000, factor);
    atOneAndEightThreads([&](int threads) {
      // The plane is blurred in place, so each thread count needs its own fresh copy of the
      // levels.
      Bytes plane(levels.begin(), levels.end());
      weightedBlurPlane(plane.data(), w, h, 1, factor);
      ASSERT_EQ(std::vector<int>(plane.begin(), plane.end()), channel(grey, 0))
          << factor << ", threads " << threads;
    });
  }
}

}  // namespace
}  // namespace plovik
