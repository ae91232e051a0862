#include "engine/keying/BackdropEstimate.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "engine/Color.h"
#include "platform/RowTeam.h"

namespace plovik {

double baseRed = 0, baseGreen = 0, baseBlue = 0;

namespace {

constexpr int kHueBins = 360;
constexpr int kSaturationBins = 200;
// Saturations this low are never taken as the backdrop's, however common.
constexpr int kLowestSaturationBin = 15;
constexpr int kHueTolerance = 4;
constexpr int kGridHueTolerance = 19;
// A cell with fewer accepted pixels is too sparse to say anything: it takes the global colour.
constexpr int kLeastCellCount = 6;

// Taken when nothing in the image looks like backdrop.
constexpr int kFallbackHue = 107;
constexpr int kFallbackSaturationBin = 127;
constexpr double kFallbackGreen = 100;

// Counts of a sweep over rows [0, rows): row(y, counts) adds row y's. Each thread of the row team
// counts into its own copy and the copies are added up: whole numbers, so the same at any thread count.
template <std::size_t kCounts, typename Row>
std::array<std::int64_t, kCounts> countRows(int rows, Row&& row) {
  const int threads = rowThreads();
  std::vector<std::array<std::int64_t, kCounts>> seats(std::size_t(threads),
                                                       std::array<std::int64_t, kCounts>{});
  shareRows(
      rows, kRowChunk,
      [&](int begin, int end, int seat) {
        for (int y = begin; y < end; ++y) row(y, seats[std::size_t(seat)]);
      },
      threads);
  std::array<std::int64_t, kCounts> total = seats[0];
  for (std::size_t seat = 1; seat < seats.size(); ++seat)
    for (std::size_t i = 0; i < kCounts; ++i) total[i] += seats[seat][i];
  return total;
}

struct Levels {
  double red, green, blue;
};

Levels readLevels(const std::uint8_t* pixel, bool blueLogic) {
  return {double(pixel[0]), double(pixel[blueLogic ? 2 : 1]), double(pixel[blueLogic ? 1 : 2])};
}

// The histogram passes treat a 0 byte as 1.
Levels readLevelsNoZero(const std::uint8_t* pixel, bool blueLogic) {
  const Levels raw = readLevels(pixel, blueLogic);
  return {std::max(raw.red, 1.0), std::max(raw.green, 1.0), std::max(raw.blue, 1.0)};
}

int wholeHue(const HsvDelta& hsv) { return static_cast<int>(hsv.hue); }

bool looksLikeBackdrop(const Levels& c, const HsvDelta& hsv) {
  return c.green > 30 && c.green > c.blue + 10 && c.green > c.red + 10 && hsv.saturation > 0.2;
}

// Lowest index of the largest count in [first, count), or fallback when all are 0.
int peakBin(const std::int64_t* bins, int first, int count, int fallback) {
  int peak = fallback;
  std::int64_t best = 0;
  for (int i = first; i < count; ++i) {
    if (bins[i] > best) {
      best = bins[i];
      peak = i;
    }
  }
  return peak;
}

int sampledRows(int height, int rowStep) { return height <= 0 ? 0 : (height + rowStep - 1) / rowStep; }

int peakHueOf(const PixelBuffer& source, int rowStep, bool blueLogic) {
  const int width = source.width();
  const int rows = sampledRows(source.height(), rowStep);
  const auto bins = countRows<kHueBins>(rows, [&](int i, std::array<std::int64_t, kHueBins>& counts) {
    const std::uint8_t* row = source.row(i * rowStep);
    for (int x = 0; x < width; x += 5) {
      const Levels c = readLevelsNoZero(row + 4 * x, blueLogic);
      const HsvDelta hsv = rgb_to_hsv(c.red, c.green, c.blue);
      if (looksLikeBackdrop(c, hsv)) ++counts[std::size_t(wholeHue(hsv))];
    }
  });
  return peakBin(bins.data(), 0, kHueBins, kFallbackHue);
}

struct SaturationAndKey {
  int saturationBin;
  double green;
};

// The saturation histogram and the mean key level of the pixels near the peak hue, in one sweep.
SaturationAndKey saturationAndKeyOf(const PixelBuffer& source, int rowStep, bool blueLogic, int peakHue) {
  const int width = source.width();
  const int rows = sampledRows(source.height(), rowStep);
  // The saturation bins, then the key level's sum and count.
  constexpr std::size_t kGreenSum = kSaturationBins, kGreenCount = kSaturationBins + 1;
  using Counts = std::array<std::int64_t, kGreenCount + 1>;
  const Counts counts = countRows<kGreenCount + 1>(rows, [&](int i, Counts& sums) {
    const std::uint8_t* row = source.row(i * rowStep);
    for (int x = 0; x < width; ++x) {
      const Levels c = readLevelsNoZero(row + 4 * x, blueLogic);
      const HsvDelta hsv = rgb_to_hsv(c.red, c.green, c.blue);
      if (std::abs(wholeHue(hsv) - peakHue) > kHueTolerance || !(hsv.saturation > 0.2)) continue;
      // With no byte below 1 the saturation stays below 1: the bin is at most 199.
      if (looksLikeBackdrop(c, hsv)) ++sums[static_cast<std::size_t>(hsv.saturation * kSaturationBins)];
      if (c.green > 30 && c.green > c.blue && c.green > c.red) {
        sums[kGreenSum] += static_cast<std::int64_t>(c.green);
        ++sums[kGreenCount];
      }
    }
  });
  const std::int64_t greenCount = counts[kGreenCount];
  return {peakBin(counts.data(), kLowestSaturationBin, kSaturationBins, kFallbackSaturationBin),
          greenCount > 0 ? double(counts[kGreenSum]) / double(greenCount) : kFallbackGreen};
}

// Red and blue from hue, saturation and key level, the HSV model inside the green sector.
void reconstructColour(BackdropEstimate& e) {
  const double hue = e.peakHue;
  const double saturation = e.peakSaturationBin / double(kSaturationBins);
  const double value = e.green;
  if (hue <= 120) {
    e.blue = value - value * saturation;
    e.red = e.blue + (value - e.blue) * (120 - hue) / 60;
  } else {
    e.red = value - value * saturation;
    e.blue = e.red + (value - e.red) * (hue - 120) / 60;
  }
  e.red = std::max(e.red, 1.0);
  e.green = std::max(e.green, 1.0);
  e.blue = std::max(e.blue, 1.0);
}

// Per cell, cell after cell: the sums of red, green and blue over its accepted pixels, and their count.
enum CellSum { kRedSum, kGreenSum, kBlueSum, kCellCount, kCellSums };
using CellSums = std::array<std::int64_t, std::size_t{kCellSums} * kBackdropGridCells>;

std::int64_t cellSum(const CellSums& sums, int cell, CellSum which) {
  return sums[std::size_t(kCellSums * cell + which)];
}

// Sums every pixel that has the backdrop's hue, is clearly coloured and not too dark, per cell.
CellSums sumCells(const PixelBuffer& source, bool blueLogic, const BackdropEstimate& e) {
  const int width = source.width();
  const int height = source.height();
  const int baseHue = wholeHue(rgb_to_hsv(e.red, e.green, e.blue));
  const double leastGreen = 0.2 * e.green;
  return countRows<std::tuple_size_v<CellSums>>(height, [&](int y, CellSums& sums) {
    const std::uint8_t* row = source.row(y);
    const int bandRow = static_cast<int>(std::int64_t{kBackdropGridSize} * y / height);
    for (int x = 0; x < width; ++x) {
      const Levels c = readLevels(row + 4 * x, blueLogic);
      const HsvDelta hsv = rgb_to_hsv(c.red, c.green, c.blue);
      if (hsv.delta < 10 || !(hsv.saturation > 0.5) ||
          std::abs(wholeHue(hsv) - baseHue) > kGridHueTolerance || !(c.green > leastGreen))
        continue;
      const int bandColumn = static_cast<int>(std::int64_t{kBackdropGridSize} * x / width);
      std::int64_t* cell = &sums[std::size_t(kCellSums * (kBackdropGridSize * bandRow + bandColumn))];
      cell[kRedSum] += static_cast<std::int64_t>(c.red);
      cell[kGreenSum] += static_cast<std::int64_t>(c.green);
      cell[kBlueSum] += static_cast<std::int64_t>(c.blue);
      ++cell[kCellCount];
    }
  });
}

// A well covered cell keeps its own mean, a sparse one leans towards the global colour. The weight
// stops at 1: bands of uneven size make some cells larger than the average, and their colour must not
// overshoot their own mean (out of the 0-255 range, even). An image of fewer than 400 pixels has no
// average cell: every cell takes the global colour.
void fillGrid(const CellSums& sums, std::int64_t pixels, BackdropEstimate& e) {
  const std::int64_t averageCell = pixels / kBackdropGridCells;
  for (int cell = 0; cell < kBackdropGridCells; ++cell) {
    const std::int64_t count = cellSum(sums, cell, kCellCount);
    e.gridCount[cell] = static_cast<int>(count);
    if (count < kLeastCellCount || averageCell == 0) {
      e.gridRed[cell] = e.red;
      e.gridGreen[cell] = e.green;
      e.gridBlue[cell] = e.blue;
      continue;
    }
    const double weight = std::min(double(count) / double(averageCell), 1.0);
    const auto blend = [&](std::int64_t sum, double global) {
      return weight * (double(sum) / double(count)) + (1 - weight) * global;
    };
    e.gridRed[cell] = blend(cellSum(sums, cell, kRedSum), e.red);
    e.gridGreen[cell] = blend(cellSum(sums, cell, kGreenSum), e.green);
    e.gridBlue[cell] = blend(cellSum(sums, cell, kBlueSum), e.blue);
  }
}

}  // namespace

int backdropRowStep(int mode, int width, int height) {
  if (mode == 0) return 1;
  return std::max(1, std::min(width / 500, height / 500));
}

BackdropEstimate estimateBackdrop(const PixelBuffer* source, int rowStep, bool blueLogic) {
  BackdropEstimate e;
  e.peakHue = kFallbackHue;
  e.peakSaturationBin = kFallbackSaturationBin;
  e.green = kFallbackGreen;
  if (source != nullptr) {
    rowStep = std::max(rowStep, 1);
    e.peakHue = peakHueOf(*source, rowStep, blueLogic);
    const SaturationAndKey found = saturationAndKeyOf(*source, rowStep, blueLogic, e.peakHue);
    e.peakSaturationBin = found.saturationBin;
    e.green = found.green;
  }
  reconstructColour(e);
  CellSums sums{};
  std::int64_t pixels = 0;
  if (source != nullptr) {
    sums = sumCells(*source, blueLogic, e);
    pixels = std::int64_t{source->width()} * source->height();
  }
  fillGrid(sums, pixels, e);
  return e;
}

void ComputeBaseGreen(SystemInfo& composition, int mode) {
  const BitmapInfo* foreground = composition.pForegroundBitmapInfo.get();
  const PixelBuffer* source = nullptr;
  if (foreground != nullptr)
    source = (mode == 0 ? foreground->pBitmapDataLowRes : foreground->orgBitmapData).get();
  // The buffer's own size, not the size fields, so a field that disagrees never reads past the end.
  const int rowStep = source != nullptr ? backdropRowStep(mode, source->width(), source->height()) : 1;
  const BackdropEstimate e = estimateBackdrop(source, rowStep, composition.bUseBlueLogic);

  plovik::baseRed = composition.baseRed = e.red;
  plovik::baseGreen = composition.baseGreen = e.green;
  plovik::baseBlue = composition.baseBlue = e.blue;
  composition.iBaseRedArray = e.gridRed;
  composition.iBaseGreenArray = e.gridGreen;
  composition.iBaseBlueArray = e.gridBlue;
  composition.iBaseArrayCount = e.gridCount;
}

}  // namespace plovik
