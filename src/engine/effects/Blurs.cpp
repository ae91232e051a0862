#include "engine/effects/Blurs.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/ParallelRows.h"
#include "engine/PixelRules.h"
#include "engine/effects/LargePages.h"
#include "engine/effects/PlaneCopy.h"
#include "engine/effects/WeightedBlurLines.h"

namespace plovik {

namespace {

// Adjacent columns blurred side by side, so that each step down the columns reads whole cache lines.
constexpr int kColumnBlock = 16;

// Beyond this the weighted sums of BlurBitmap would no longer be exact in a double; no image needs a
// wider kernel, and the windows are clipped to the image anyway.
constexpr int kMaxWeightedRadius = 1 << 14;

std::size_t elementCount(int width, int height, int perPixel) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * std::size_t(perPixel);
}

// How far ahead a pass down a block of columns asks for its rows: each is a row apart from the last,
// farther than the processor looks ahead by itself, and would otherwise wait on memory at every step.
constexpr int kRowsAhead = 16;

// Calls body(block) for every block of [0, count) on the row team, a block at a time: a block of the
// weighted blur holds many lines, and a few of them at a time would leave the last threads idle.
template <typename Body>
void eachBlock(int count, Body&& body) {
  shareRows(count, 1, [&](int begin, int end, int) {
    for (int block = begin; block < end; ++block) body(block);
  });
}

int columnBlocks(int width) { return (width + kColumnBlock - 1) / kColumnBlock; }

// ---------------------------------------------------------------------------------------------------
// Box blur. An element type with its pixel layout: Stride elements per pixel, of which the first
// Channels are blurred.
template <typename T, int Stride, int Channels>
struct Layout {
  using Element = T;
  static constexpr int kStride = Stride;
  static constexpr int kChannels = Channels;
};
using Bytes = Layout<std::uint8_t, 4, 3>;
using Ints = Layout<std::int32_t, 1, 1>;

// Box-blurs `count` side-by-side lines of n pixels: pixel i of the block starts at in + i x Stride and
// its line steps `along` elements. The running sums are whole numbers far below 2^53, the same in a
// double or in 64-bit integers: Sum is whichever runs faster (integers along a single line, doubles
// for a block of side-by-side lines, which the processor adds as vectors).
template <typename L, typename Sum = double>
void boxLines(const typename L::Element* in, typename L::Element* out, std::ptrdiff_t along, int n, int count,
              int radius) {
  using T = typename L::Element;
  constexpr int kLanesPerPixel = L::kChannels;
  std::array<Sum, kColumnBlock * kLanesPerPixel> sums{};
  const int lanes = count * kLanesPerPixel;
  const auto offset = [](int lane) {
    return std::ptrdiff_t(lane / kLanesPerPixel) * L::kStride + lane % kLanesPerPixel;
  };
  // A window never reaches past the line, so a wider radius gives the same windows as n - 1.
  const int r = std::clamp(radius, 0, n - 1);
  for (int j = 0; j <= r; ++j) {
    const T* p = in + j * along;
    for (int lane = 0; lane < lanes; ++lane) sums[std::size_t(lane)] += Sum(p[offset(lane)]);
  }
  for (int k = 0; k < n; ++k) {
    const int first = std::max(0, k - r), last = std::min(n - 1, k + r);
    const double elements = double(last - first + 1);
    T* o = out + k * along;
    for (int lane = 0; lane < lanes; ++lane)
      o[offset(lane)] = static_cast<T>(double(sums[std::size_t(lane)]) / elements);
    if (k + r + 1 < n) {
      const T* p = in + (k + r + 1) * along;
      for (int lane = 0; lane < lanes; ++lane) sums[std::size_t(lane)] += Sum(p[offset(lane)]);
    }
    if (k - r >= 0) {
      const T* p = in + (k - r) * along;
      for (int lane = 0; lane < lanes; ++lane) sums[std::size_t(lane)] -= Sum(p[offset(lane)]);
    }
  }
}

template <typename L>
bool boxRows(const typename L::Element* in, typename L::Element* out, int width, int height, int radius,
             const StopTest& stop) {
  if (in == nullptr || out == nullptr || width <= 0 || height <= 0) return true;
  const std::ptrdiff_t rowElements = std::ptrdiff_t(width) * L::kStride;
  return parallel_rows(
      height,
      [&](int y) {
        boxLines<L, std::int64_t>(in + y * rowElements, out + y * rowElements, L::kStride, width, 1, radius);
      },
      stop);
}

template <typename L>
bool boxColumns(const typename L::Element* in, typename L::Element* out, int width, int height, int radius,
                const StopTest& stop) {
  if (in == nullptr || out == nullptr || width <= 0 || height <= 0) return true;
  const std::ptrdiff_t rowElements = std::ptrdiff_t(width) * L::kStride;
  return parallel_rows(
      columnBlocks(width),
      [&](int block) {
        const int x = block * kColumnBlock;
        const std::ptrdiff_t start = std::ptrdiff_t(x) * L::kStride;
        boxLines<L>(in + start, out + start, rowElements, height, std::min(kColumnBlock, width - x), radius);
      },
      stop);
}

// Copies a whole bitmap or plane.
template <typename T>
void copyElements(const T* from, T* to, std::size_t count) {
  if (from != nullptr && to != nullptr && count != 0) std::memcpy(to, from, count * sizeof(T));
}

// ---------------------------------------------------------------------------------------------------
// BlurBitmap's weighted kernel in O(1) a pixel. With weight (r - |j - x|)^2 + 1 for every j of the
// window and the centre corrected by -1 (it weighs r^2, not r^2 + 1), the sum splits into a left half
// j <= x, where the weight is (a + j)^2 + 1 with a = r - x, and a right half j > x, where it is
// (b - j)^2 + 1 with b = r + x. Each half is then a combination of its running sums of p, j p and
// j^2 p, all exact integers.
struct WeightedKernel {
  int radius = 1;
  // cumulative[k]: the sum of the weights (r - m)^2 + 1 for m = 0 ... k.
  std::vector<std::int64_t> cumulative;

  explicit WeightedKernel(int r) : radius(r), cumulative(std::size_t(r) + 1) {
    std::int64_t total = 0;
    for (int m = 0; m <= r; ++m) {
      total += std::int64_t(r - m) * (r - m) + 1;
      cumulative[std::size_t(m)] = total;
    }
  }
  // The weights used at x when the window runs from x - left to x + right.
  std::int64_t weights(int left, int right) const {
    return cumulative[std::size_t(left)] + cumulative[std::size_t(right)] - cumulative[0] - 1;
  }
};

struct Moments {
  std::int64_t p = 0, jp = 0, jjp = 0;
  void add(std::int64_t j, std::int64_t value) {
    p += value;
    jp += j * value;
    jjp += j * j * value;
  }
  void remove(std::int64_t j, std::int64_t value) {
    p -= value;
    jp -= j * value;
    jjp -= j * j * value;
  }
};

// The weighted blur of `count` side-by-side lines of n pixels of Stride elements, of which the first
// Channels are blurred (pixel i of the block starts at in + Stride i, its line steps `along` elements);
// put(x, i, channels) receives each new colour.
template <int Stride, int Channels, typename T, typename Put>
void weightedLines(const T* in, std::ptrdiff_t along, int n, int count, const WeightedKernel& kernel,
                   Put&& put) {
  constexpr int kLanes = kColumnBlock * Channels;
  std::array<Moments, kLanes> left{}, right{};
  const int r = kernel.radius;
  const int lanes = count * Channels;
  const auto value = [&](int j, int lane) {
    return std::int64_t(in[j * along + (lane / Channels) * Stride + lane % Channels]);
  };
  const auto move = [&](std::array<Moments, kLanes>& into, std::array<Moments, kLanes>* from, int j) {
    for (int lane = 0; lane < lanes; ++lane) {
      const std::int64_t v = value(j, lane);
      into[std::size_t(lane)].add(j, v);
      if (from != nullptr) (*from)[std::size_t(lane)].remove(j, v);
    }
  };
  const auto drop = [&](std::array<Moments, kLanes>& from, int j) {
    for (int lane = 0; lane < lanes; ++lane) from[std::size_t(lane)].remove(j, value(j, lane));
  };

  move(left, nullptr, 0);
  for (int j = 1; j <= std::min(n - 1, r); ++j) move(right, nullptr, j);
  std::array<T, kLanes> colours{};
  for (int x = 0; x < n; ++x) {
    const int first = std::max(0, x - r), last = std::min(n - 1, x + r);
    const double weights = double(kernel.weights(x - first, last - x));
    const std::int64_t a = r - x, b = std::int64_t(r) + x;
    for (int lane = 0; lane < lanes; ++lane) {
      const Moments& l = left[std::size_t(lane)];
      const Moments& h = right[std::size_t(lane)];
      const std::int64_t sum = (a * a + 1) * l.p + 2 * a * l.jp + l.jjp + (b * b + 1) * h.p - 2 * b * h.jp +
                               h.jjp - value(x, lane);
      // The sum is below 2^53, so the double quotient truncates exactly as the integer one would.
      colours[std::size_t(lane)] = static_cast<T>(double(sum) / weights);
    }
    for (int i = 0; i < count; ++i) put(x, i, &colours[std::size_t(i) * Channels]);
    if (x + 1 < n) move(left, &right, x + 1);
    if (x - r >= 0) drop(left, x - r);
    if (x + r + 1 < n) move(right, nullptr, x + r + 1);
  }
}

// Three box blurs as six passes that alternate between the two buffers, each pass reading the latest
// whole stage from one and writing the other, so a stop between lines never destroys the stage it
// reads. The same result as three boxBlur copies and passes, without their copies. Returns false when
// stopped; latest is the buffer that holds the latest whole stage (the bitmap when every pass ran).
template <typename L>
bool threeBoxBlurPasses(typename L::Element* bitmap, typename L::Element* scratch, int width, int height,
                        int radius, const StopTest& stop, typename L::Element*& latest) {
  typename L::Element* from = bitmap;
  typename L::Element* to = scratch;
  bool whole = true;
  for (int pass = 0; pass < 6; ++pass) {
    whole = !(stop && stop()) && (pass % 2 == 0 ? boxRows<L>(from, to, width, height, radius, stop)
                                                : boxColumns<L>(from, to, width, height, radius, stop));
    if (!whole) break;
    std::swap(from, to);
  }
  latest = from;
  return whole;
}

// The three box blurs with the latest whole stage then copied into the scratch.
template <typename L>
bool threeBoxBlurs(typename L::Element* bitmap, typename L::Element* scratch, int width, int height,
                   int radius, const StopTest& stop) {
  typename L::Element* latest = nullptr;
  const bool whole = threeBoxBlurPasses<L>(bitmap, scratch, width, height, radius, stop, latest);
  if (latest != scratch) copyElements(latest, scratch, elementCount(width, height, L::kStride));
  return whole;
}

// The weighted blur of the rows of a byte bitmap of perPixel bytes a pixel (all of them blurred) into
// out. A block of rows is laid side by side, so that the kernel reads each position of all of them
// at once, and laid back into out.
template <int perPixel>
void weightedByteRows(const std::uint8_t* in, std::uint8_t* out, int width, int height,
                      const WeightedKernel& kernel) {
  constexpr int rowsPerBlock = kWeightedBlurLanes / perPixel;
  const LineWeights weights = weightedLineWeights(kernel.radius, width);
  const std::ptrdiff_t rowBytes = std::ptrdiff_t(width) * perPixel;
  eachBlock((height + rowsPerBlock - 1) / rowsPerBlock, [&](int block) {
    const int y0 = block * rowsPerBlock, rows = std::min(rowsPerBlock, height - y0);
    const std::size_t bytes = std::size_t(width) * kWeightedBlurLanes;
    const auto across = scratchArray<std::uint8_t>(2 * bytes);
    if (!across) {
      // Without room for the side-by-side copy the rows go one at a time, to the same bytes.
      for (int y = y0; y < y0 + rows; ++y) {
        std::uint8_t* row = out + y * rowBytes;
        weightedLines<perPixel, perPixel>(in + y * rowBytes, perPixel, width, 1, kernel,
                                          [&](int x, int, const std::uint8_t* levels) {
                                            std::memcpy(row + x * perPixel, levels, perPixel);
                                          });
      }
      return;
    }
    // Rows past the bitmap's end are blurred as zeros and never laid back.
    if (rows < rowsPerBlock) std::memset(across.get(), 0, bytes);
    std::uint8_t* blurred = across.get() + bytes;
    // The copies go a tile of pixels at a time across all the rows, so that the lines of the side-by-side
    // copy they fill stay in the first cache until every row has written them.
    constexpr int kTile = 64;
    for (int x0 = 0; x0 < width; x0 += kTile) {
      const int x1 = std::min(width, x0 + kTile);
      for (int i = 0; i < rows; ++i) {
        const std::uint8_t* row = in + (y0 + i) * rowBytes;
        std::uint8_t* lane = across.get() + i * perPixel;
        for (int x = x0; x < x1; ++x)
          std::memcpy(lane + x * kWeightedBlurLanes, row + x * perPixel, perPixel);
      }
    }
    weightedBlurBlock({across.get(), kWeightedBlurLanes, blurred, kWeightedBlurLanes, width, kernel.radius,
                       weights.weights.data(), weights.inverses.data()});
    for (int x0 = 0; x0 < width; x0 += kTile) {
      const int x1 = std::min(width, x0 + kTile);
      for (int i = 0; i < rows; ++i) {
        std::uint8_t* row = out + (y0 + i) * rowBytes;
        const std::uint8_t* lane = blurred + i * perPixel;
        for (int x = x0; x < x1; ++x)
          std::memcpy(row + x * perPixel, lane + x * kWeightedBlurLanes, perPixel);
      }
    }
  });
}

// The weighted blur of the columns of a byte bitmap of perPixel bytes a pixel, a block of adjacent
// columns at a time; put(y, x0, pixels, levels) receives the new bytes of the block's pixels on row y.
template <int perPixel, typename Put>
void weightedByteColumns(const std::uint8_t* in, int width, int height, const WeightedKernel& kernel,
                         Put&& put) {
  constexpr int columnsPerBlock = kWeightedBlurLanes / perPixel;
  const LineWeights weights = weightedLineWeights(kernel.radius, height);
  const std::ptrdiff_t rowBytes = std::ptrdiff_t(width) * perPixel;
  eachBlock((width + columnsPerBlock - 1) / columnsPerBlock, [&](int block) {
    const int x0 = block * columnsPerBlock, columns = std::min(columnsPerBlock, width - x0);
    const std::size_t bytes = std::size_t(height) * kWeightedBlurLanes;
    const std::uint8_t* strip = in + std::ptrdiff_t(x0) * perPixel;
    // The block's columns are copied side by side first: the blur then steps through adjacent bytes
    // instead of a row apart, and no read of the last, narrower block passes the bitmap.
    const auto side = scratchArray<std::uint8_t>(2 * bytes);
    if (!side) {
      // Without room for the block's copies its columns go a few at a time, to the same bytes.
      for (int x = 0; x < columns; x += kColumnBlock)
        weightedLines<perPixel, perPixel>(
            strip + std::ptrdiff_t(x) * perPixel, rowBytes, height, std::min(kColumnBlock, columns - x),
            kernel, [&](int y, int i, const std::uint8_t* levels) { put(y, x0 + x + i, 1, levels); });
      return;
    }
    std::uint8_t* blurred = side.get() + bytes;
    if (columns < columnsPerBlock) std::memset(side.get(), 0, bytes);
    for (int y = 0; y < height; ++y) {
      if (y + kRowsAhead < height) __builtin_prefetch(strip + (y + kRowsAhead) * rowBytes);
      std::memcpy(side.get() + std::size_t(y) * kWeightedBlurLanes, strip + y * rowBytes,
                  std::size_t(columns) * perPixel);
    }
    weightedBlurBlock({side.get(), kWeightedBlurLanes, blurred, kWeightedBlurLanes, height, kernel.radius,
                       weights.weights.data(), weights.inverses.data()});
    for (int y = 0; y < height; ++y) put(y, x0, columns, blurred + std::size_t(y) * kWeightedBlurLanes);
  });
}

}  // namespace

StopTest newerRequestUnlessForced(const PassContext& context) {
  return [&context] { return !context.composition.bLightingForceCompute.load() && context.newerRequest(); };
}

int blurRadius(int dpi, double factor) {
  const double r = std::trunc(double(dpi) * factor);
  if (!(r >= 2)) return 1;
  return r > kMaxWeightedRadius ? kMaxWeightedRadius : int(r);
}

void BlurBitmap(std::uint8_t* bitmap, int width, int height, int dpi, int threshold, double factor,
                const StopTest& stop) {
  if (bitmap == nullptr || width <= 0 || height <= 0) return;
  // Not cleared: the row pass writes all of it.
  const auto working = largePageArray<std::uint8_t>(elementCount(width, height, 4));
  if (!working) {
    std::fputs("Memory not allocated!\n", stderr);
    return;
  }
  const WeightedKernel kernel(blurRadius(dpi, factor));
  if (stop && stop()) return;
  const std::ptrdiff_t rowBytes = std::ptrdiff_t(width) * 4;
  weightedByteRows<4>(bitmap, working.get(), width, height, kernel);
  weightedByteColumns<4>(working.get(), width, height, kernel,
                         [&](int y, int x0, int pixels, const std::uint8_t* rgba) {
                           std::uint8_t* p = bitmap + y * rowBytes + std::ptrdiff_t(x0) * 4;
                           if (y + kRowsAhead < height) __builtin_prefetch(p + kRowsAhead * rowBytes, 1);
                           for (int i = 0; i < pixels; ++i, p += 4, rgba += 4)
                             if (std::abs(rgba[0] - p[0]) + std::abs(rgba[1] - p[1]) < threshold)
                               std::memcpy(p, rgba, 3);
                         });
}

void weightedBlurPlane(std::uint8_t* plane, int width, int height, int dpi, double factor) {
  if (plane == nullptr || width <= 0 || height <= 0) return;
  const auto working = largePageArray<std::uint8_t>(elementCount(width, height, 1));
  if (!working) {
    std::fputs("Memory not allocated!\n", stderr);
    return;
  }
  const WeightedKernel kernel(blurRadius(dpi, factor));
  weightedByteRows<1>(plane, working.get(), width, height, kernel);
  weightedByteColumns<1>(working.get(), width, height, kernel,
                         [&](int y, int x0, int pixels, const std::uint8_t* levels) {
                           std::uint8_t* p = plane + std::ptrdiff_t(y) * width + x0;
                           if (y + kRowsAhead < height) __builtin_prefetch(p + kRowsAhead * width, 1);
                           std::memcpy(p, levels, std::size_t(pixels));
                         });
}

bool weightedBlur16(std::uint16_t* plane, std::uint16_t* scratch, int width, int height, int radius,
                    const StopTest& stop) {
  if (plane == nullptr || scratch == nullptr || width <= 0 || height <= 0) return true;
  const WeightedKernel kernel(std::clamp(radius, 1, kMaxWeightedRadius));
  const std::ptrdiff_t rowElements = std::ptrdiff_t(width) * 4;
  const bool rows = parallel_rows(
      height,
      [&](int y) {
        std::uint16_t* out = scratch + y * rowElements;
        weightedLines<4, 3>(plane + y * rowElements, 4, width, 1, kernel,
                            [&](int x, int, const std::uint16_t* rgb) {
                              std::memcpy(out + x * 4, rgb, 3 * sizeof(std::uint16_t));
                            });
      },
      stop);
  if (!rows) return false;
  return parallel_rows(
      columnBlocks(width),
      [&](int block) {
        const int x0 = block * kColumnBlock;
        weightedLines<4, 3>(scratch + x0 * 4, rowElements, height, std::min(kColumnBlock, width - x0), kernel,
                            [&](int y, int i, const std::uint16_t* rgb) {
                              std::memcpy(plane + y * rowElements + (x0 + i) * 4, rgb,
                                          3 * sizeof(std::uint16_t));
                            });
      },
      stop);
}

void gaussBlur_4(std::uint8_t* bitmap, std::uint8_t* scratch, int width, int height, int radius) {
  if (bitmap == nullptr || scratch == nullptr || width <= 0 || height <= 0) return;
  threeBoxBlurs<Bytes>(bitmap, scratch, width, height, radius, {});
}

void boxBlur_4(std::uint8_t* source, std::uint8_t* destination, int width, int height, int radius) {
  if (width <= 0 || height <= 0) return;
  copyElements(source, destination, elementCount(width, height, 4));
  boxRows<Bytes>(destination, source, width, height, radius, {});
  boxColumns<Bytes>(source, destination, width, height, radius, {});
}

void boxBlurH_4(const std::uint8_t* in, std::uint8_t* out, int width, int height, int radius) {
  boxRows<Bytes>(in, out, width, height, radius, {});
}

void boxBlurT_4(const std::uint8_t* in, std::uint8_t* out, int width, int height, int radius) {
  boxColumns<Bytes>(in, out, width, height, radius, {});
}

bool gaussBlur_Int(std::int32_t* plane, std::int32_t* scratch, int width, int height, int radius,
                   const StopTest& stop) {
  qInfo("w=%i h=%i r=%i", width, height, radius);
  if (plane == nullptr || scratch == nullptr || width <= 0 || height <= 0) return true;
  return threeBoxBlurs<Ints>(plane, scratch, width, height, radius, stop);
}

bool gaussBlurInPlace_Int(std::int32_t* plane, std::int32_t* scratch, int width, int height, int radius,
                          const StopTest& stop) {
  qInfo("w=%i h=%i r=%i", width, height, radius);
  if (plane == nullptr || scratch == nullptr || width <= 0 || height <= 0) return true;
  std::int32_t* latest = nullptr;
  const bool whole = threeBoxBlurPasses<Ints>(plane, scratch, width, height, radius, stop, latest);
  if (latest != plane) copyPlane(latest, plane, height, std::size_t(width));
  return whole;
}

bool boxBlur_Int(std::int32_t* source, std::int32_t* destination, int width, int height, int radius,
                 const StopTest& stop) {
  if (source == nullptr || destination == nullptr || width <= 0 || height <= 0) return true;
  if (stop && stop()) return false;
  copyElements(source, destination, elementCount(width, height, 1));
  if (stop && stop()) return false;
  if (!boxRows<Ints>(destination, source, width, height, radius, stop)) return false;
  if (stop && stop()) return false;
  return boxColumns<Ints>(source, destination, width, height, radius, stop);
}

bool boxBlurH_Int(const std::int32_t* in, std::int32_t* out, int width, int height, int radius,
                  const StopTest& stop) {
  return boxRows<Ints>(in, out, width, height, radius, stop);
}

bool boxBlurT_Int(const std::int32_t* in, std::int32_t* out, int width, int height, int radius,
                  const StopTest& stop) {
  return boxColumns<Ints>(in, out, width, height, radius, stop);
}

}  // namespace plovik
