#include "engine/effects/Frames.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/ParallelRows.h"
#include "engine/PixelRules.h"
#include "engine/effects/Blurs.h"
#include "engine/effects/Texture.h"
#include "model/images/ImageDecode.h"
#include "platform/Random.h"

namespace plovik {

namespace {

void paintWhite(FrameMask& mask, int x, int y) {
  std::uint8_t* p = mask.row(y) + 4 * std::size_t(x);
  p[0] = p[1] = p[2] = 255;
}

std::uint8_t toChannel(double value) { return std::uint8_t(std::clamp(std::trunc(value), 0.0, 255.0)); }

void paint(FrameMask& mask, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::uint8_t* p = mask.row(y) + 4 * std::size_t(x);
  p[0] = r, p[1] = g, p[2] = b;
}

void paintRedIfInside(FrameMask& mask, int x, int y) {
  if (x >= 0 && y >= 0 && x < mask.width() && y < mask.height()) paint(mask, x, y, 255, 0, 0);
}

// The boundary lines: full red, no blue (white and green are neither).
bool isRedLine(const std::uint8_t* p) { return p[0] == 255 && p[2] == 0; }

// Coordinates far off the page stay far off it without overflowing: no page is this large.
constexpr double kFar = 1 << 24;
int coordinate(double value) { return int(std::clamp(std::trunc(value), -kFar, kFar)); }

// The part [first, last] of the span from a to b (either order) that lies in [0, size).
std::pair<int, int> clippedSpan(int a, int b, int size) {
  return {std::max(std::min(a, b), 0), std::min(std::max(a, b), size - 1)};
}

// Paints (x, y) white unless it is white already: a white pixel is only read.
void paintWhiteOnce(FrameMask& mask, int x, int y) {
  std::uint8_t* p = mask.row(y) + 4 * std::size_t(x);
  if (p[0] != 255 || p[1] != 255 || p[2] != 255) p[0] = p[1] = p[2] = 255;
}

// The indices i of [first, last] with lo <= f(i) <= hi, as [begin, end), for an f that only falls
// (or, rising, only grows) as i grows. nearBegin and nearEnd are guesses at the span's ends: the search
// starts from them and widens its steps until it passes the end, so a good guess costs a few looks.
template <typename F>
std::pair<int, int> monotoneSpan(int first, int last, F&& f, int lo, int hi, bool rising, int nearBegin,
                                 int nearEnd) {
  if (first > last) return {first, first};
  // Lines wholly beyond [lo, hi] at one end or the other are the common case: two looks settle them.
  const int low = f(rising ? first : last), high = f(rising ? last : first);
  if (high < lo || low > hi) return {first, first};
  // The first index of [first, last + 1) at which the test holds; it holds from there on.
  const auto firstWhere = [&](auto&& test, int guess) {
    // The answer lies in [begin, end]: the test fails below begin and holds at end (or end is last + 1).
    int begin = first, end = last + 1;
    const int start = std::clamp(guess, first, last);
    if (test(f(start))) {
      end = start;
      for (int step = 1; end > begin; step *= 2) {
        const int probe = std::max(begin, end - step);
        if (!test(f(probe))) {
          begin = probe + 1;
          break;
        }
        end = probe;
      }
    } else {
      begin = start + 1;
      for (int step = 1; begin < end; step *= 2) {
        const int probe = std::min(end - 1, begin + step - 1);
        if (test(f(probe))) {
          end = probe;
          break;
        }
        begin = probe + 1;
      }
    }
    while (begin < end) {
      const int middle = begin + (end - begin) / 2;
      if (test(f(middle)))
        end = middle;
      else
        begin = middle + 1;
    }
    return begin;
  };
  if (rising)
    return {low >= lo ? first : firstWhere([&](int v) { return v >= lo; }, nearBegin),
            high <= hi ? last + 1 : firstWhere([&](int v) { return v > hi; }, nearEnd)};
  return {high <= hi ? first : firstWhere([&](int v) { return v <= hi; }, nearBegin),
          low >= lo ? last + 1 : firstWhere([&](int v) { return v < lo; }, nearEnd)};
}

// One step of the oval on the rows [firstRow, endRow) of the mask: the ellipse of half-axes a and b
// (only its upper half when arched, with the straight sides below the centre), a point for each whole
// xo below a and one for each whole yo below b in each quadrant. True when any of its points lies on
// those rows. Each point's other coordinate only falls (or, for a negative half-axis, only grows) along
// its quadrant, so the points on the rows are found by a search, and the points off them cost nothing.
bool paintOvalStep(const ImageFrame& frame, FrameMask& mask, double a, double b, int firstRow, int endRow) {
  const int w = mask.width(), h = mask.height();
  const int cx = w / 2, cy = h / 2;
  // The other coordinate of the point at v along a half-axis of the given length, on an ellipse whose
  // other half-axis is across.
  const auto crossing = [](double v, double length, double across) {
    return int(std::sqrt(std::max(0.0, 1 - v * v / (length * length))) * across);
  };
  const auto yOf = [&](int xo) { return crossing(xo, a, b); };
  const auto xOf = [&](int yo) { return crossing(yo, b, a); };
  // The last whole number below an axis, held to the page: the points beyond it are off the page.
  const auto lastBelow = [](double axis, int limit) {
    if (!(axis > 0)) return -1;
    return axis > limit ? limit : int(std::ceil(axis)) - 1;
  };
  bool painted = false;
  for (const int sy : {-1, 1}) {
    if (frame.bFrameArch && sy > 0) continue;
    // The offsets from the centre row that land on the rows.
    const int yLo = sy < 0 ? cy - endRow + 1 : firstRow - cy, yHi = sy < 0 ? cy - firstRow : endRow - 1 - cy;
    // The points along x land on the same rows on either side: they are found once, for the wider side.
    // The span's ends lie near where the ellipse itself crosses the rows' edges.
    const auto [xBegin, xEnd] = monotoneSpan(0, lastBelow(a, std::max(cx, w - 1 - cx)), yOf, yLo, yHi, b < 0,
                                             crossing(yHi + 1, b, a), crossing(yLo, b, a));
    for (const int sx : {-1, 1}) {
      // The offsets from the centre column that land on the page.
      const int xLo = sx < 0 ? cx - w + 1 : -cx, xHi = sx < 0 ? cx : w - 1 - cx;
      const int xSideEnd = std::min(xEnd, lastBelow(a, xHi) + 1);
      for (int xo = xBegin; xo < xSideEnd; ++xo) paintWhiteOnce(mask, cx + sx * xo, cy + sy * yOf(xo));
      const auto [yBegin, yEnd] = monotoneSpan(std::max(0, yLo), std::min(yHi, lastBelow(b, h)), xOf, xLo,
                                               xHi, a < 0, crossing(xHi + 1, a, b), crossing(xLo, a, b));
      for (int yo = yBegin; yo < yEnd; ++yo) paintWhiteOnce(mask, cx + sx * xOf(yo), cy + sy * yo);
      painted |= xBegin < xSideEnd || yBegin < yEnd;
    }
  }
  if (frame.bFrameArch)
    for (const int sx : {-1, 1}) {
      const int column = int(cx + sx * a);
      if (column < 0 || column >= w) continue;
      for (int y = std::max(cy, firstRow); y < endRow; ++y) {
        paintWhiteOnce(mask, column, y);
        painted = true;
      }
    }
  return painted;
}

}  // namespace

void DrawRectFrame(const ImageFrame& frame, FrameMask& mask) {
  const int w = mask.width(), h = mask.height();
  const long long side = std::min(w, h);
  if (side * frame.iFrameThickness < 100) return;
  const int band = int(std::min<long long>(side * frame.iFrameThickness / 100, side));
  for (int y = 0; y < h; ++y) {
    const bool wholeRow = y < band || (!frame.bFrameArch && y >= h - band);
    for (int x = 0; x < w; ++x)
      if (wholeRow || x < band || x >= w - band) paintWhite(mask, x, y);
  }
}

void DrawOvalFrame(const ImageFrame& frame, FrameMask& mask, int threads) {
  const int w = mask.width(), h = mask.height();
  const int cx = w / 2, cy = h / 2;
  double a = (100.0 - frame.iFrameThickness) * cx / 100;
  double b = cy - std::trunc(cx - a);
  // Each step paints a slightly larger ellipse; once two in a row fall wholly off the page, every
  // pixel outside the first one is painted.
  int emptySteps = 0;
  while (emptySteps < 2 && !(a + 0.5 > 0 && b + 0.5 > 0)) {
    a += 0.5, b += 0.5;
    emptySteps = paintOvalStep(frame, mask, a, b, 0, h) ? 0 : emptySteps + 1;
  }
  if (emptySteps == 2) return;
  // With both half-axes positive, a step that paints nothing has its whole ellipse beyond the page,
  // and the larger ones after it lie farther out still: the steps go in rounds, and the first round
  // with an empty step is the last. Bands of rows run a round side by side, each painting its own rows
  // only, so no two threads write one pixel.
  constexpr int kStepsPerRound = 128, kBandRows = 64;
  std::array<double, kStepsPerRound> as{}, bs{};
  std::array<std::atomic<bool>, kStepsPerRound> painted{};
  for (bool more = true; more;) {
    for (int i = 0; i < kStepsPerRound; ++i) {
      a += 0.5, b += 0.5;
      as[std::size_t(i)] = a, bs[std::size_t(i)] = b;
      painted[std::size_t(i)].store(false, std::memory_order_relaxed);
    }
    // A band at a time: the bands on the oval's flat top cost more than those on its steep sides.
    shareRows((h + kBandRows - 1) / kBandRows, 1,
              [&](int first, int end, int) {
                for (int band = first; band < end; ++band) {
                  const int firstRow = band * kBandRows, endRow = std::min(h, firstRow + kBandRows);
                  for (std::size_t i = 0; i < kStepsPerRound; ++i)
                    if (paintOvalStep(frame, mask, as[i], bs[i], firstRow, endRow))
                      painted[i].store(true, std::memory_order_relaxed);
                }
              },
              threads);
    more = std::all_of(painted.begin(), painted.end(), [](const std::atomic<bool>& p) { return p.load(); });
  }
}

bool DrawHeartFrame(const ImageFrame& frame, FrameMask& mask, const std::function<bool()>& stop) {
  const int w = mask.width(), h = mask.height();
  // The outline steps by 1 / cy: a page under 2 pixels high (or wide) has no heart to draw.
  if (w < 2 || h < 2) return true;
  const int cx = w / 2, cy = h / 2;
  const long long band = static_cast<long long>(w) * frame.iFrameThickness / 100;
  double s = std::min(0.95, (w - double(band)) / w);
  const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
  // Row of the curve's height for one p: lobes = sqrt|p| + sqrt(1 - p^2) above, the difference below.
  const auto curveRow = [&](double lobes) {
    return h - coordinate(-0.1153675 * h + lobes * 0.8 * cy * s / 1.030725 + cy);
  };
  // The upper curve is joined by rows, each column rounded to the nearest pixel, and also by columns,
  // each row rounded: where the curve is flatter than a diagonal (on a page wider than tall), rows alone
  // would leave columns without outline, and the fill from the top would run through the heart.
  const auto joinUpper = [&](int x0, int y0, int x1, int y1) {
    if (x0 == x1 || y0 == y1) {
      DrawRedLine(x0, y0, x1, y1, mask);
      return;
    }
    const auto along = [&](int from, int to, auto&& point) {
      for (int i = from;; i += to > from ? 1 : -1) {
        point(i);
        if (i == to) break;
      }
    };
    along(y0, y1, [&](int y) {
      paintRedIfInside(mask, int(std::lround(x0 + double(y - y0) * (x1 - x0) / (y1 - y0))), y);
    });
    along(x0, x1, [&](int x) {
      paintRedIfInside(mask, x, int(std::lround(y0 + double(x - x0) * (y1 - y0) / (x1 - x0))));
    });
  };

  for (int pass = 0; pass < 3; ++pass) {
    if (stop && stop()) return false;
    s += 0.5 / cy;
    bool anyInside = false;
    // The previous points of the two curves; only two points inside the page are joined.
    struct Point {
      int x = 0, y = 0;
      bool inside = false;
    } upper, lower;
    for (int i = 0; i <= 2 * cy; ++i) {
      const double p = std::min(1.0, -1 + double(i) / cy);
      const int x = coordinate(p * cx * s + cx);
      const double root = std::sqrt(std::abs(p)), arc = std::sqrt(std::max(0.0, 1 - p * p));
      const Point nextUpper{x, curveRow(root + arc)}, nextLower{x, curveRow(root - arc)};
      const bool upperInside = inside(nextUpper.x, nextUpper.y),
                 lowerInside = inside(nextLower.x, nextLower.y);
      if (upperInside && upper.inside) joinUpper(upper.x, upper.y, nextUpper.x, nextUpper.y);
      if (lowerInside && lower.inside) DrawRedLine(lower.x, lower.y, nextLower.x, nextLower.y, mask);
      upper = {nextUpper.x, nextUpper.y, upperInside};
      lower = {nextLower.x, nextLower.y, lowerInside};
      anyInside |= upperInside || lowerInside;
    }
    if (!anyInside) break;
  }

  // Green from every edge but the bottom up to the outline.
  const auto fillGreen = [&](int x, int y, int dx, int dy) {
    for (; inside(x, y); x += dx, y += dy) {
      std::uint8_t* p = mask.row(y) + 4 * std::size_t(x);
      if (isRedLine(p)) return;
      paint(mask, x, y, 0, 255, 0);
    }
  };
  for (int y = 0; y < h; ++y) {
    if (stop && stop()) return false;
    fillGreen(0, y, 1, 0);
    fillGreen(w - 1, y, -1, 0);
  }
  for (int x = 0; x < w; ++x) {
    if (stop && stop()) return false;
    fillGreen(x, 0, 0, 1);
  }
  for (int y = 0; y < h; ++y) {
    std::uint8_t* p = mask.row(y);
    for (int x = 0; x < w; ++x, p += 4)
      if (p[0] == 255 || p[1] == 255) p[0] = p[1] = p[2] = 255;
  }
  return true;
}

void DrawJaggedFrame(const ImageFrame& frame, FrameMask& mask, int dpi) {
  const int w = mask.width(), h = mask.height();
  const long long product = static_cast<long long>(std::min(w, h)) * frame.iFrameThickness;
  if (product > -100 && product < 100) return;
  // A thickness from outside 0-100 must not overflow the coordinates.
  const int band = int(std::clamp<long long>(product / 100, -(1 << 20), 1 << 20));
  // Reseeded at every draw, so the edge is the same at every pass.
  plovik::srand(1);
  const int perInch = std::max(1, dpi);
  const int step = std::max(1, dpi / 16);
  // The draws of one cycle, in order: the peak's depth into the band, the rows (or columns) to the
  // peak and those on to the inner edge.
  struct Cycle {
    double depth;
    int toPeak, toInner;
  };
  const auto nextCycle = [&] {
    Cycle c{};
    c.depth = 0.75 * band - double(plovik::rand() % perInch) * (band / 2) / perInch;
    c.toPeak = step + plovik::rand() % step;
    c.toInner = step + plovik::rand() % step;
    return c;
  };
  // White from (x, y) along (dx, dy) for at most band + 1 pixels, through the red line and no further.
  const auto fillWhite = [&](int x, int y, int dx, int dy) {
    bool onLine = false;
    for (int n = 0; n <= band && x >= 0 && y >= 0 && x < w && y < h; ++n, x += dx, y += dy) {
      std::uint8_t* p = mask.row(y) + 4 * std::size_t(x);
      const bool red = isRedLine(p);
      if (onLine && !red) return;
      onLine |= red;
      paintWhite(mask, x, y);
    }
  };
  const bool filled = frame.iFrameThickness >= 0;

  // Each edge runs along its length from the outer edge to a peak, then to the inner edge, and on.
  // along: the position along the edge; across(depth): the position across it at that depth.
  const auto zigzag = [&](int length, const std::function<void(int, int, int, int)>& line,
                          const std::function<int(double)>& across) {
    int position = 0, at = across(0);
    while (position < length) {
      const Cycle c = nextCycle();
      const int peak = across(c.depth), peakPosition = position + c.toPeak;
      line(position, at, peakPosition, peak);
      const int inner = across(band), innerPosition = peakPosition + c.toInner;
      line(peakPosition, peak, innerPosition, inner);
      position = innerPosition, at = inner;
    }
  };
  const auto rowsLine = [&](int y0, int x0, int y1, int x1) { DrawRedLine(x0, y0, x1, y1, mask); };
  const auto columnsLine = [&](int x0, int y0, int x1, int y1) { DrawRedLine(x0, y0, x1, y1, mask); };

  zigzag(h, rowsLine, [&](double depth) { return coordinate(w - depth); });
  if (filled)
    for (int y = 0; y < h; ++y) fillWhite(w - 1, y, -1, 0);
  zigzag(w, columnsLine, [&](double depth) { return coordinate(depth); });
  if (filled)
    for (int x = 0; x < w; ++x) fillWhite(x, 0, 0, 1);
  zigzag(w, columnsLine, [&](double depth) { return coordinate(h - depth); });
  if (filled)
    for (int x = 0; x < w; ++x) fillWhite(x, h - 1, 0, -1);
  zigzag(h, rowsLine, [&](double depth) { return coordinate(depth); });
  if (filled) {
    for (int y = 0; y < h; ++y) fillWhite(0, y, 1, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool nearX = x <= band || x >= w - 1 - band, nearY = y <= band || y >= h - 1 - band;
        if (nearX && nearY) paintWhite(mask, x, y);
      }
  }
}

void DrawRedLine(int x0, int y0, int x1, int y1, FrameMask& mask) {
  const int w = mask.width(), h = mask.height();
  if (x0 == x1) {
    if (x0 < 0 || x0 >= w) return;
    const auto [first, last] = clippedSpan(y0, y1, h);
    for (int y = first; y <= last; ++y) paint(mask, x0, y, 255, 0, 0);
    return;
  }
  if (y0 == y1) {
    if (y0 < 0 || y0 >= h) return;
    const auto [first, last] = clippedSpan(x0, x1, w);
    for (int x = first; x <= last; ++x) paint(mask, x, y0, 255, 0, 0);
    return;
  }
  // In double: the end points may lie far off the page.
  const double dx = double(x1) - x0, dy = double(y1) - y0;
  const auto [firstRow, lastRow] = clippedSpan(y0, y1, h);
  for (int y = firstRow; y <= lastRow; ++y)
    paintRedIfInside(mask, coordinate(x0 + (y - double(y0)) * dx / dy), y);
  const auto [firstColumn, lastColumn] = clippedSpan(x0, x1, w);
  for (int x = firstColumn; x <= lastColumn; ++x)
    paintRedIfInside(mask, x, coordinate(y0 + (x - double(x0)) * dy / dx));
}

bool CombineFrame(const ImageFrame& frame, PixelBuffer& page, const FrameMask& mask, int dpi,
                  const std::function<bool()>& stop, const KeyerBinding* keyer, int threads) {
  const int w = page.width(), h = page.height();
  PixelBufferPtr blurred;
  if (frame.iFrameMode == 2) {
    blurred = PixelBuffer::create(w, h);
    if (blurred == nullptr) return false;
    std::memcpy(blurred->data(), page.data(), page.byteCount());
    const double factor = frame.iFrameBlur / 500.0;
    if (factor > 0.0005) BlurBitmap(blurred->data(), w, h, dpi, 1000, factor);
  }
  // The coverage is the mask's blue. A feather blurs it in a plane of its own, one byte a pixel instead
  // of four (BlurBitmap's threshold of 1000 lets every pixel change, and its channels do not mix);
  // without one the rows read it from the mask.
  const bool feathered = frame.iFrameFeather > 1;
  std::unique_ptr<std::uint8_t[]> coverage;
  if (feathered) {
    coverage = scratchArray<std::uint8_t>(std::size_t(w) * std::size_t(h));
    if (!coverage) return false;
    parallel_rows(
        h,
        [&](int y) {
          const std::uint8_t* m = mask.row(y);
          std::uint8_t* c = coverage.get() + std::size_t(y) * std::size_t(w);
          for (int x = 0; x < w; ++x) c[x] = m[4 * std::size_t(x) + 2];
        },
        {}, threads);
    weightedBlurPlane(coverage.get(), w, h, dpi, frame.iFrameFeather / 500.0);
  }
  const std::size_t coverageStep = feathered ? 1 : 4;
  const auto coverageRow = [&](int y) {
    return feathered ? coverage.get() + std::size_t(y) * std::size_t(w) : mask.row(y) + 2;
  };

  std::optional<TextureMap> texture;
  if (frame.oTexture.bHaveTexture) {
    texture = setUpTexture(frame.oTexture.sTextureFileName, w, h);
    if (!texture) return false;
  }
  QImage image;
  double scale = 0;
  if (frame.iFrameMode == 4 && !frame.sFrameImagePath.empty()) {
    image = readPlainImage(frame.sFrameImagePath).convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull()) return false;
    // Real divisions: an image smaller than the page is stretched, not collapsed to one pixel.
    scale = std::min(double(image.width()) / w, double(image.height()) / h);
  }
  const bool blends = frame.iFrameMode == 1 || frame.iFrameMode == 2 || (frame.iFrameMode == 3 && keyer) ||
                      (frame.iFrameMode == 4 && !image.isNull());
  const double opacity = 1 - frame.iFrameTransparency / 100.0;
  // The share of the fill at each coverage, held to 0-1: a transparency outside 0-100 from a project
  // file must not overshoot.
  std::array<double, 256> shares{};
  for (std::size_t c = 0; c < shares.size(); ++c)
    shares[c] = std::clamp(double(c) / 255.0 * opacity, 0.0, 1.0);

  const auto combineRow = [&](int y) {
    std::uint8_t* row = page.row(y);
    const std::uint8_t* covered = coverageRow(y);
    for (int x = 0; x < w; ++x, covered += coverageStep) {
      const double v = shares[*covered];
      std::uint8_t* p = row + 4 * std::size_t(x);
      if (blends && v > 0) {
        std::uint8_t fill[3];
        if (frame.iFrameMode == 1) {
          fill[0] = toChannel(frame.iFrameColorRed), fill[1] = toChannel(frame.iFrameColorGreen),
          fill[2] = toChannel(frame.iFrameColorBlue);
        } else if (frame.iFrameMode == 2) {
          std::memcpy(fill, blurred->row(y) + 4 * std::size_t(x), 3);
        } else if (frame.iFrameMode == 3) {
          const Rgba8 background = keyer->colorAdj(x, y).background;
          fill[0] = background.red, fill[1] = background.green, fill[2] = background.blue;
        } else {
          const int ix = std::min(int(x * scale), image.width() - 1);
          const int iy = std::min(int(y * scale), image.height() - 1);
          std::memcpy(fill, image.constScanLine(iy) + 4 * std::size_t(ix), 3);
        }
        for (int c = 0; c < 3; ++c) p[c] = toChannel(fill[c] * v + p[c] * (1 - v));
      }
      if (texture) {
        const std::uint8_t blended[3] = {p[0], p[1], p[2]};
        SetTextureAtPoint(frame.oTexture, *texture, page, page, x, y);
        for (int c = 0; c < 3; ++c) p[c] = toChannel(p[c] * v + blended[c] * (1 - v));
      }
      // The page is premultiplied: no channel may exceed its alpha.
      for (int c = 0; c < 3; ++c) p[c] = std::min(p[c], p[3]);
    }
  };
  // Without displacement a pixel's texture reads only that pixel and draws nothing from the generator,
  // and the keyer's colorAdj keeps no state: rows are then independent. A displacing texture reads
  // pixels combined just before, so the rows go in order.
  const bool independentRows = !texture || frame.oTexture.iTextureOffsetPercent == 0;
  return parallel_rows(h, combineRow, stop, independentRows ? threads : 1);
}

void AddFrame(const ImageFrame& frame, PixelBuffer& page, int dpi, const std::function<bool()>& stop,
              const KeyerBinding* keyer, int threads) {
  const PixelBufferPtr mask = PixelBuffer::create(page.width(), page.height());
  if (mask == nullptr) return;
  switch (frame.iFrameType) {
    case 1:
      DrawRectFrame(frame, *mask);
      break;
    case 2:
      DrawOvalFrame(frame, *mask, threads);
      break;
    case 3:
      if (!DrawHeartFrame(frame, *mask, stop)) return;
      break;
    case 4:
      DrawJaggedFrame(frame, *mask, dpi);
      break;
    default:
      return;
  }
  CombineFrame(frame, page, *mask, dpi, stop, keyer, threads);
}

}  // namespace plovik
