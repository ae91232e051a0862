/*
 * Exercises edge-preserving smoothing at three depths: the conversion of strength and resolution
 * into sigma and lambda, the solver FGS on float pixels, and FastGlobalImageSmoothing on RGBA
 * bytes. Inputs come from seeded random bitmaps or a drawn step, and denseSolve supplies an
 * independent answer for the solver in double precision. The last two tests change the
 * process-wide row thread count and put the earlier value back before they end.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/effects/GlobalSmoothing.h"
#include "platform/RowTeam.h"

namespace plovik {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes randomBitmap(int w, int h, unsigned seed, int low = 0, int high = 255) {
  std::mt19937 random(seed);
  Bytes bitmap(std::size_t(w) * std::size_t(h) * 4);
  // Every fourth byte is an opaque alpha; the others span low to high inclusive, so 20 and 200
  // give 20 + random % 181. The standard fixes the output of mt19937, so a seed gives the same
  // bytes with any library.
  for (std::size_t i = 0; i < bitmap.size(); ++i)
    bitmap[i] = i % 4 == 3 ? 255 : std::uint8_t(low + int(random() % unsigned(high - low + 1)));
  return bitmap;
}

TEST(SmoothingStrength, IntegerQuotientsOfTheStrengthAndTheResolution) {
  struct Case {
    int strength, dpi;
    double sigma, lambda;
  };
  // Sigma is the strength over 20 with the fraction dropped: 40 gives 2 and 19 gives 0. Lambda is
  // strength x dpi / 300, also cut: 7 x 299 / 300 = 6.97 gives 6. At 10 dpi the expected lambda is
  // the whole 1000, not the scaled 33, and the last lambda, 4e9, does not fit 32 bits.
  for (const Case& c :
       {Case{40, 300, 2, 40}, Case{19, 300, 0, 19}, Case{1000, 72, 50, 240}, Case{7, 299, 0, 6},
        Case{1000, 10, 50, 1000}, Case{-5, 300, 0, 0}, Case{2000000000, 600, 100000000, 4e9}}) {
    const SmoothingStrength s = smoothingStrength(c.strength, c.dpi);
    EXPECT_EQ(s.sigma, c.sigma) << c.strength << ' ' << c.dpi;
    EXPECT_EQ(s.lambda, c.lambda) << c.strength << ' ' << c.dpi;
  }
}

TEST(GlobalSmoothing, NoStrengthLeavesTheBitmapAsItWas) {
  const Bytes original = randomBitmap(23, 17, 4);
  for (const int strength : {0, -50}) {
    Bytes bitmap = original;
    EXPECT_TRUE(FastGlobalImageSmoothing(bitmap.data(), 23, 17, 300, strength));
    EXPECT_EQ(bitmap, original) << strength;
  }
  // The solver itself: with no weight every system is the identity.
  std::optional<FloatImage> image = FloatImage::create(23, 17);
  ASSERT_TRUE(image);
  // Halves and quarters of byte values are exact in a float, so the comparison after the solve can
  // demand equality, and a solver that rounded to whole levels would show.
  for (int i = 0; i < 23 * 17; ++i) {
    for (int c = 0; c < 3; ++c)
      image->at(i / 23, i % 23)[c] = original[std::size_t(i * 4 + c)] * 0.5f + 0.25f;
  }
  EXPECT_TRUE(FGS(*image, 3, 0, 0, 4));
  for (int i = 0; i < 23 * 17; ++i) {
    for (int c = 0; c < 3; ++c)
      ASSERT_EQ(image->at(i / 23, i % 23)[c], original[std::size_t(i * 4 + c)] * 0.5f + 0.25f) << i;
  }
}

TEST(GlobalSmoothing, KeepsAStepOfAHundredLevels) {
  const int w = 40, h = 30;
  Bytes bitmap(std::size_t(w * h * 4));
  for (int i = 0; i < w * h; ++i) {
    const std::uint8_t level = i % w < w / 2 ? 50 : 150;
    bitmap[std::size_t(i * 4)] = bitmap[std::size_t(i * 4 + 1)] = bitmap[std::size_t(i * 4 + 2)] = level;
    bitmap[std::size_t(i * 4 + 3)] = 255;
  }
  const Bytes original = bitmap;
  // Strength 40 at 300 dpi means sigma 2. The step's colour distance is 100 x sqrt(3), about 173,
  // so its tie is scaled by exp(-86.6), practically zero, and the two halves do not mix. One level
  // is left for rounding.
  EXPECT_TRUE(FastGlobalImageSmoothing(bitmap.data(), w, h, 300, 40));
  for (std::size_t i = 0; i < bitmap.size(); ++i) EXPECT_LE(std::abs(bitmap[i] - original[i]), 1) << i;
}

TEST(GlobalSmoothing, AnImageOnePixelWideSmoothsOnlyDownItsColumn) {
  const int n = 40;
  const Bytes column = randomBitmap(1, n, 6, 20, 200);
  Bytes wide = column, tall = column;  // the same pixels as one column and as one row
  // With a single pixel across, a row has no neighbour to be tied to, so just one direction does
  // any work. Equal bytes therefore mean that the row and column solves agree.
  EXPECT_TRUE(FastGlobalImageSmoothing(tall.data(), 1, n, 300, 1000));
  EXPECT_TRUE(FastGlobalImageSmoothing(wide.data(), n, 1, 300, 1000));
  EXPECT_EQ(tall, wide);
  EXPECT_NE(tall, column);
}

// One iteration solved with dense matrices: the rows, then the columns from the rows' results.
using Pixel = std::array<double, 3>;

// Replaces line by the solution of (I + ties) x = line. The ties must all be taken from the
// incoming colours before elimination starts, because line also serves as the right-hand side and
// is overwritten.
void denseSolve(std::vector<Pixel>& line, double lambda, double sigma) {
  const std::size_t n = line.size();
  std::vector<std::vector<double>> a(n, std::vector<double>(n, 0));
  for (std::size_t k = 0; k < n; ++k) a[k][k] = 1;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    double distance = 0;
    for (int c = 0; c < 3; ++c) distance += (line[k][c] - line[k + 1][c]) * (line[k][c] - line[k + 1][c]);
    // 195075 is 3 x 255 x 255, the largest squared distance between two byte colours. Equal
    // neighbours get the full lambda; with lambda 10 and sigma 50, a squared distance of 2500
    // gives 10 x exp(-1), about 3.68.
    const double tie = lambda * std::exp(-std::sqrt(std::floor(std::min(distance, 195075.0))) / sigma);
    // Adding the tie to both diagonals and subtracting it beside them keeps each row's sum at 1,
    // so a line of one colour stays as it is.
    a[k][k] += tie;
    a[k + 1][k + 1] += tie;
    a[k][k + 1] = a[k + 1][k] = -tie;
  }
  for (std::size_t col = 0; col < n; ++col) {  // Gauss-Jordan; the matrix is diagonally dominant
    for (std::size_t row = 0; row < n; ++row) {
      if (row == col) continue;
      const double f = a[row][col] / a[col][col];
      for (std::size_t j = 0; j < n; ++j) a[row][j] -= f * a[col][j];
      for (int c = 0; c < 3; ++c) line[row][c] -= f * line[col][c];
    }
  }
  // Elimination has left only the diagonal, so one division per row finishes the solve.
  for (std::size_t k = 0; k < n; ++k) {
    for (int c = 0; c < 3; ++c) line[k][c] /= a[k][k];
  }
}

class FGSDense : public ::testing::TestWithParam<int> {};

// Seven columns, all solved one at a time; 20, a whole vector block of columns and a narrower one.
INSTANTIATE_TEST_SUITE_P(Widths, FGSDense, ::testing::Values(7, 20));

TEST_P(FGSDense, OneIterationEqualsADenseSolveOfItsRowsAndThenItsColumns) {
  const int w = GetParam(), h = 6;
  const double sigma = 50, lambda = 20;
  const Bytes source = randomBitmap(w, h, 8);
  std::optional<FloatImage> image = FloatImage::create(w, h);
  ASSERT_TRUE(image);
  std::vector<std::vector<Pixel>> expected(std::size_t(h), std::vector<Pixel>(std::size_t(w), Pixel{}));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        image->at(y, x)[c] = source[std::size_t((y * w + x) * 4 + c)];
        expected[std::size_t(y)][std::size_t(x)][std::size_t(c)] = source[std::size_t((y * w + x) * 4 + c)];
      }
    }
  }
  // One iteration smooths with half the strength: 1.5 x 4^0 / (4^1 - 1).
  for (auto& row : expected) denseSolve(row, lambda / 2, sigma);
  // The column ties come from the colours the row solves produced, not from the source, so the
  // order of the two directions matters.
  for (int x = 0; x < w; ++x) {
    std::vector<Pixel> column;
    for (int y = 0; y < h; ++y) column.push_back(expected[std::size_t(y)][std::size_t(x)]);
    denseSolve(column, lambda / 2, sigma);
    for (int y = 0; y < h; ++y) expected[std::size_t(y)][std::size_t(x)] = column[std::size_t(y)];
  }

  // The full lambda of 20 goes in here while the reference used 10, so a match also covers the
  // solver's own scaling per iteration.
  EXPECT_TRUE(FGS(*image, 1, sigma, lambda, 4));

  double largestChange = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        const double want = expected[std::size_t(y)][std::size_t(x)][std::size_t(c)];
        EXPECT_NEAR(image->at(y, x)[c], want, 1e-3) << x << ',' << y << ',' << c;
        largestChange = std::max(largestChange, std::abs(want - source[std::size_t((y * w + x) * 4 + c)]));
      }
    }
  }
  EXPECT_GT(largestChange, 10);  // the systems are far from the identity
}

TEST(GlobalSmoothing, GivesTheSameBytesAtOneAndEightThreads) {
  const int w = 45, h = 31;  // columns in more than one block, one of them partial
  const Bytes original = randomBitmap(w, h, 9);
  std::vector<Bytes> results;
  const int threads = rowThreads();
  for (const int team : {1, 8}) {
    setRowThreads(team);
    Bytes bitmap = original;
    EXPECT_TRUE(FastGlobalImageSmoothing(bitmap.data(), w, h, 300, 300));
    results.push_back(bitmap);
  }
  setRowThreads(threads);
  EXPECT_EQ(results[0], results[1]);
  EXPECT_NE(results[0], original);
}

TEST(GlobalSmoothing, AStopBetweenRowsWritesBackTheRowsSolvedSoFar) {
  const int w = 30, h = 20;
  const Bytes original = randomBitmap(w, h, 10);
  Bytes bitmap = original;
  const int threads = rowThreads();
  // One thread makes the rows run in order and lets the callback count in a plain int. Calls 1 to
  // 11 return false, covering the start and rows 0 to 9; call 12 stops before row 10.
  setRowThreads(1);
  int asked = 0;
  // The test before the first iteration, then one before each row: half the rows run.
  EXPECT_FALSE(FastGlobalImageSmoothing(bitmap.data(), w, h, 300, 1000, [&] { return ++asked > 1 + h / 2; }));
  setRowThreads(threads);
  const std::size_t rowBytes = std::size_t(w) * 4;
  for (int y = 0; y < h; ++y) {
    const bool same = std::equal(bitmap.begin() + std::ptrdiff_t(rowBytes * y),
                                 bitmap.begin() + std::ptrdiff_t(rowBytes * (y + 1)),
                                 original.begin() + std::ptrdiff_t(rowBytes * y));
    EXPECT_EQ(same, y >= h / 2) << y;
  }
}

}  // namespace
}  // namespace plovik
