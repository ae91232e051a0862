#include "engine/effects/StarFilter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/ParallelRows.h"
#include "engine/PixelRules.h"

namespace plovik {

namespace {

// The degrees-to-radians factor the rays are turned with.
constexpr double kRadiansPerDegree = 0.0174533;
// The mask blur's factor.
constexpr double kMaskBlurFactor = 0.03;

std::size_t at(int row, int column, int width) {
  return std::size_t(row) * std::size_t(width) + std::size_t(column);
}

// The levels the mask blur works on: 255 where the brightness exceeds 3 T, else 0.
void maskBrightAreas(const std::uint8_t* pixels, std::uint8_t* levels, int width, int height, int threshold) {
  // Without a branch, and with the rows apart, so that the compiler runs it on vectors.
  const auto row = [width, limit = 3 * threshold](const std::uint8_t* __restrict p,
                                                  std::uint8_t* __restrict l) {
    for (int x = 0; x < width; ++x)
      l[x] = std::uint8_t(-std::uint8_t(p[4 * x] + p[4 * x + 1] + p[4 * x + 2] > limit));
  };
  parallel_rows(height, [&](int y) { row(pixels + at(y, 0, width) * 4, levels + at(y, 0, width)); });
}

// One row of markBoundaries, from the levels of the row, the one above and the one below. The pixels
// with both sides on the row go without a branch, so that the compiler runs them on vectors.
void markBoundaryRow(const std::uint8_t* __restrict l, const std::uint8_t* __restrict above,
                     const std::uint8_t* __restrict below, std::uint8_t* __restrict m, int width,
                     int threshold) {
  const auto code = [threshold](std::uint8_t level, bool besideBright) {
    return std::uint8_t(level > threshold ? kStarBright : besideBright ? kStarBoundary : kStarDark);
  };
  for (int x = 1; x + 1 < width; ++x)
    m[x] = code(l[x], (l[x - 1] > threshold) | (l[x + 1] > threshold) | (above[x] > threshold) |
                          (below[x] > threshold));
  const auto end = [&](int x, int side) {
    m[x] = code(l[x], (side >= 0 && l[side] > threshold) | (above[x] > threshold) | (below[x] > threshold));
  };
  end(0, width > 1 ? 1 : -1);
  if (width > 1) end(width - 1, width - 2);
}

// The mask's codes from the blurred levels: bright where the level exceeds T, dark elsewhere, and a
// dark pixel with a bright one beside, above or below it a boundary. Marking boundaries along the rows
// and then along the columns gives the same, since a boundary stays dark and no bright pixel changes.
bool markBoundaries(const std::uint8_t* levels, std::uint8_t* mask, int width, int height, int threshold,
                    const StopTest& stop) {
  return parallel_rows(
      height,
      [&](int y) {
        const std::uint8_t* l = levels + at(y, 0, width);
        // A row off the image counts as this one: where this row is bright its pixel is bright
        // already, so only a neighbour that exists can make a boundary.
        markBoundaryRow(l, y > 0 ? l - width : l, y + 1 < height ? l + width : l, mask + at(y, 0, width),
                        width, threshold);
      },
      stop);
}

// The green cross over a found spot: along the centre row and the row below it, down the centre column
// and the column right of it.
void drawCross(std::uint8_t* mask, int width, int height, const StarBox& box, int centreColumn,
               int centreRow) {
  for (int row = centreRow; row <= std::min(centreRow + 1, height - 1); ++row)
    for (int x = box.minColumn; x < box.maxColumn; ++x) mask[at(row, x, width)] = kStarCross;
  for (int column = centreColumn; column <= std::min(centreColumn + 1, width - 1); ++column)
    for (int y = box.minRow; y < box.maxRow; ++y) mask[at(y, column, width)] = kStarCross;
}

// A spot the traces found, with what its star needs: the star is drawn in the spot's colour as it was
// before any star.
struct FoundStar {
  int centreColumn, centreRow, length, spotWidth;
  std::uint8_t colour[3];
};

// The colours the mask is shown in, by code.
constexpr std::uint8_t kMaskColours[][3] = {
    {0, 0, 0}, {255, 255, 255}, {0, 0, 255}, {255, 0, 0}, {0, 255, 0}};

}  // namespace

StarSettings StarSettings::of(const SystemInfo& si) {
  StarSettings s;
  s.showSelected = si.bStarFilterShowSelected;
  s.threshold = si.iStarFilterBrightLightThreshold;
  s.maxArea = si.iStarFilterMaxArea;
  s.width = si.iStarFilterWidth;
  s.size = si.iStarFilterSize;
  s.points = si.iStarFilterNumberOfPoints;
  s.angle = si.iStarFilterStartingAngle;
  return s;
}

StarRays StarRays::of(const StarSettings& settings) {
  StarRays rays;
  // No rays at all, not a division by zero, for N = 0.
  if (settings.points <= 0) return rays;
  const double step = 360.0 / settings.points;
  double angle = settings.angle;
  for (int k = 1; k <= settings.points; ++k) {
    angle += step;
    const double t = angle * kRadiansPerDegree;
    rays.cosSin.push_back({std::cos(t), std::sin(t)});
  }
  return rays;
}

bool CheckForStar(int row, int column, int width, int height, std::uint8_t* mask, StarBox& box) {
  box = {column, column, row, row};
  mask[at(row, column, width)] = kStarTraced;
  int r = row, c = column;
  for (bool moved = true; moved;) {
    moved = false;
    for (int dr = -1; dr <= 1 && !moved; ++dr) {
      for (int dc = -1; dc <= 1 && !moved; ++dc) {
        const int nr = r + dr, nc = c + dc;
        if (nr < 0 || nr >= height || nc < 0 || nc >= width) continue;
        std::uint8_t& m = mask[at(nr, nc, width)];
        if (m != kStarBoundary) continue;
        m = kStarTraced;
        box.minColumn = std::min(box.minColumn, nc), box.maxColumn = std::max(box.maxColumn, nc);
        box.minRow = std::min(box.minRow, nr), box.maxRow = std::max(box.maxRow, nr);
        r = nr, c = nc, moved = true;
      }
    }
  }
  return std::abs(r - row) <= 1 && std::abs(c - column) <= 1;
}

void DrawStarPoints(const StarRays& rays, int centreColumn, int centreRow, const StarCanvas& canvas, double x,
                    double y, const std::uint8_t colour[3], int alpha) {
  // A point farther from the centre than the image is wide and high lands outside on every ray.
  const double reach = double(canvas.width) + double(canvas.height) + 2;
  const double distance = x * x + y * y;
  if (distance > reach * reach) return;
  // Every ray's point lies within the distance (and its rounding) of the centre's row: rows farther
  // than the distance and 2 are out of reach, compared in squares.
  const double beyond =
      std::max(double(canvas.firstRow) - centreRow, double(centreRow) - canvas.endRow + 1) - 2;
  if (beyond > 0 && distance < beyond * beyond) return;
  for (const auto& [cosT, sinT] : rays.cosSin) {
    const int row = centreRow + int(x * sinT + y * cosT + 0.5);
    if (row < canvas.firstRow || row >= canvas.endRow) continue;
    const int column = centreColumn + int(x * cosT - y * sinT + 0.5);
    if (column < 0 || column >= canvas.width) continue;
    const std::size_t i = at(row, column, canvas.width) * 4;
    const std::uint8_t* source = canvas.source + at(row - canvas.firstRow, column, canvas.width) * 4;
    std::uint8_t* target = canvas.target + i;
    int candidate[3];
    for (int c = 0; c < 3; ++c) candidate[c] = source[c] * (255 - alpha) / 255 + colour[c] * alpha / 255;
    if (candidate[0] > target[0] && candidate[1] > target[1] && candidate[2] > target[2]) {
      for (int c = 0; c < 3; ++c) target[c] = std::uint8_t(std::min(candidate[c], int(target[3])));
    }
  }
}

void DrawStarLine(const StarRays& rays, int centreColumn, int centreRow, const StarCanvas& canvas, double x0,
                  double y0, double x1, double y1, const std::uint8_t colour[3], int alpha) {
  const double dx = x1 - x0, dy = y1 - y0;
  // Steps of 1 along y for a vertical line, along x for a horizontal one, else along the longer extent;
  // the other coordinate follows the line through the two points.
  const bool alongY = dx == 0 || (dy != 0 && std::abs(dy) >= std::abs(dx));
  const double extent = std::abs(alongY ? dy : dx);
  const double direction = (alongY ? dy : dx) < 0 ? -1 : 1;
  for (double step = 0; step <= extent; step += 1) {
    double x, y;
    if (alongY) {
      y = y0 + direction * step;
      x = dx == 0 ? x0 : x0 + (y - y0) * dx / dy;
    } else {
      x = x0 + direction * step;
      y = dy == 0 ? y0 : y0 + (x - x0) * dy / dx;
    }
    DrawStarPoints(rays, centreColumn, centreRow, canvas, x, y, colour, alpha);
  }
}

int starHalfWidth(const StarSettings& settings, int spotWidth) {
  const int half = int(std::int64_t(settings.width) * spotWidth / 100);
  return half < 3 ? 2 : half;
}

void DrawStar(const StarSettings& settings, const StarRays& rays, int centreColumn, int centreRow,
              const StarCanvas& canvas, int length, int spotWidth, const std::uint8_t colour[3]) {
  if (rays.cosSin.empty()) return;
  const int half = starHalfWidth(settings, spotWidth);
  for (double o = -half; o <= half; o += 0.5) {
    const int alpha = int(0.5 * int(255 - std::abs(o) * 255 / half));
    // Transparent lines would offer each pixel its source colour, which it holds already or has
    // outgrown (a pixel is only ever raised): they can change nothing.
    if (alpha <= 0) continue;
    DrawStarLine(rays, centreColumn, centreRow, canvas, o, 0, 0, length, colour, alpha);
  }
}

bool starFilter(const StarSettings& settings, std::uint8_t* pixels, int width, int height, int dpi,
                const StopTest& stop) {
  if (pixels == nullptr || width <= 0 || height <= 0) return true;
  const std::size_t pixelCount = std::size_t(width) * std::size_t(height);
  auto levels = scratchArray<std::uint8_t>(pixelCount);
  auto mask = scratchArray<std::uint8_t>(pixelCount);
  if (!levels || !mask) {
    std::fputs("Memory not allocated!\n", stderr);
    return false;
  }
  const auto stopped = [&] { return stop && stop(); };
  if (stopped()) return false;

  maskBrightAreas(pixels, levels.get(), width, height, settings.threshold);
  // BlurBitmap's blur of the grey mask, whose channels are all equal, on one of them; its threshold of
  // 1000 lets every pixel change.
  weightedBlurPlane(levels.get(), width, height, dpi < 20 ? 300 : dpi, kMaskBlurFactor);
  if (stopped()) return false;
  if (!markBoundaries(levels.get(), mask.get(), width, height, settings.threshold, stop)) return false;

  const StarRays rays = StarRays::of(settings);
  std::vector<FoundStar> stars;
  const std::int64_t area = std::int64_t(width * (height * 0.01));
  const std::int64_t largest = area * settings.maxArea / 50;
  for (int y = 0; y < height; ++y) {
    if (stopped()) return false;
    std::uint8_t* row = mask.get() + at(y, 0, width);
    for (int x = 0; x < width; ++x) {
      const void* next = std::memchr(row + x, kStarBoundary, std::size_t(width - x));
      if (next == nullptr) break;
      x = int(static_cast<const std::uint8_t*>(next) - row);
      StarBox box;
      if (!CheckForStar(y, x, width, height, mask.get(), box)) continue;
      const int bw = box.maxColumn - box.minColumn, bh = box.maxRow - box.minRow;
      if (std::int64_t(bw) * bh >= largest) continue;
      const int centreColumn = box.minColumn + bw / 2, centreRow = box.minRow + bh / 2;
      if (settings.showSelected) {
        drawCross(mask.get(), width, height, box, centreColumn, centreRow);
        continue;
      }
      const std::int64_t length = std::max<std::int64_t>(bh, std::int64_t(bh) * settings.size * 3 / 50);
      const std::uint8_t* centre = pixels + at(centreRow, centreColumn, width) * 4;
      stars.push_back({centreColumn,
                       centreRow,
                       int(std::min<std::int64_t>(length, 1 << 30)),
                       bw < 4 ? 3 : bw,
                       {centre[0], centre[1], centre[2]}});
    }
  }
  if (!settings.showSelected) {
    // Bands of rows side by side, each drawing every star that reaches it in the order they were
    // found and writing its own rows only: each pixel meets the same candidates in the same order as
    // when the stars are drawn one after another. A band first keeps its rows as they were.
    constexpr int kBandRows = 64;
    std::atomic<bool> lackedMemory{false}, stoppedEarly{false};
    const auto drawBand = [&](int band) {
      const int firstRow = band * kBandRows, endRow = std::min(height, firstRow + kBandRows);
      const std::size_t bytes = at(endRow - firstRow, 0, width) * 4;
      const auto before = scratchArray<std::uint8_t>(bytes);
      if (!before) {
        lackedMemory.store(true, std::memory_order_relaxed);
        return;
      }
      std::memcpy(before.get(), pixels + at(firstRow, 0, width) * 4, bytes);
      const StarCanvas canvas{pixels, before.get(), width, height, firstRow, endRow};
      for (const FoundStar& star : stars) {
        const std::int64_t reach = std::int64_t(star.length) + starHalfWidth(settings, star.spotWidth) + 2;
        if (star.centreRow + reach < firstRow || star.centreRow - reach >= endRow) continue;
        DrawStar(settings, rays, star.centreColumn, star.centreRow, canvas, star.length, star.spotWidth,
                 star.colour);
      }
    };
    // A band at a time, the stop test asked before each: the bands where the stars lie cost far more
    // than the rest, and four at a time left the last threads idle.
    shareRows((height + kBandRows - 1) / kBandRows, 1, [&](int first, int end, int) {
      for (int band = first; band < end && !stoppedEarly.load(std::memory_order_relaxed); ++band) {
        if (stopped()) {
          stoppedEarly.store(true, std::memory_order_relaxed);
          return;
        }
        drawBand(band);
      }
    });
    const bool whole = !stoppedEarly.load();
    if (lackedMemory.load()) std::fputs("Memory not allocated!\n", stderr);
    return whole && !lackedMemory.load();
  }
  return parallel_rows(
      height,
      [&](int y) {
        const std::size_t start = at(y, 0, width);
        std::uint8_t* p = pixels + start * 4;
        for (int x = 0; x < width; ++x, p += 4) {
          const std::uint8_t* colour = kMaskColours[mask[start + std::size_t(x)]];
          for (int c = 0; c < 3; ++c) p[c] = std::min(colour[c], p[3]);
        }
      },
      stop);
}

void StarFilter(SystemInfo& si, std::uint8_t* pixels, int flag, const StopTest& stop) {
  const int width = flag != 0 ? si.iOutputPixelWidth : si.iOutputPixelLowResWidth;
  const int height = flag != 0 ? si.iOutputPixelHeight : si.iOutputPixelLowResHeight;
  const int dpi = flag == 1 ? si.iOutputImageDPI : si.iOutputImageLowResDPI;
  starFilter(StarSettings::of(si), pixels, width, height, dpi, stop);
}

}  // namespace plovik
