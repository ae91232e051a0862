#include "engine/effects/Sketch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/ParallelRows.h"
#include "engine/effects/LargePages.h"
#include "engine/effects/SketchEdgeBlur.h"
#include "engine/effects/SketchRows.h"
#include "engine/effects/SketchSmoothing.h"
#include "engine/effects/SketchWindow.h"

namespace plovik {

namespace {

constexpr int kSeedBlock = 5000;

std::size_t pixelCount(int width, int height) { return std::size_t(width) * std::size_t(height); }

int clampByte(int v) { return std::clamp(v, 0, 255); }

// a / b of two positive integers below 2^24, through a double division, several times quicker than the
// integer one: a true quotient that is not whole lies at least 1 / b from the next integer, far beyond
// the division's rounding, so the double quotient has the same integer part.
int quotient(int a, int b) { return int(double(a) / double(b)); }

void setGrey(std::uint8_t* p, int grey) { p[0] = p[1] = p[2] = std::uint8_t(grey); }

// A texture read at the pixel (x, y) of an image stretched over width x height, by the texture's own
// size so that a file of any size is read inside its bounds.
const std::uint8_t* texel(const PixelBuffer& texture, int x, int y, int width, int height) {
  const int t = int(std::int64_t(x) * texture.width() / width);
  const int u = int(std::int64_t(y) * texture.height() / height);
  return texture.data() + std::size_t(u) * texture.stride() + std::size_t(t) * 4;
}

// The newer-request test, not asked while the lighting forces a whole result.
StopTest unlessForced(const SystemInfo& si, const StopTest& stop) {
  return [&si, &stop] { return stop && !si.bLightingForceCompute.load() && stop(); };
}

bool usable(const PixelBufferPtr& texture) {
  return texture && texture->data() != nullptr && texture->width() > 0 && texture->height() > 0;
}

// Step 4: each pixel flattened to the mean of its 7 x 7 neighbourhood where most of it is near that
// mean, otherwise kept and its edge strength raised. base is the base grey; flat receives the grey and
// edges the edge plane, (255 - strength) x 255.
bool flatten(const SystemInfo& si, const std::uint8_t* base, std::uint8_t* flat, std::uint16_t* edges,
             int width, int height, const StopTest& stop) {
  const int tolerance = si.iSliderCartoonEffectSmoothing / 16;
  const std::size_t w = std::size_t(width);
  return parallel_rows(
      height,
      [&](int y) {
        const int y0 = std::max(0, y - 3), y1 = std::min(height - 1, y + 3);
        // The window's column sums, then a running sum along the row for the mean.
        std::vector<int> columns(w, 0);
        for (int j = y0; j <= y1; ++j) {
          const std::uint8_t* row = base + std::size_t(j) * w;
          for (std::size_t x = 0; x < w; ++x) columns[x] += row[x];
        }
        std::vector<std::int16_t> means(w), near(w), nearSum(w);
        int sum = 0;
        for (int i = 0; i <= std::min(width - 1, 3); ++i) sum += columns[std::size_t(i)];
        for (int x = 0; x < width; ++x) {
          const int x0 = std::max(0, x - 3), x1 = std::min(width - 1, x + 3);
          means[std::size_t(x)] = std::int16_t(quotient(sum, (y1 - y0 + 1) * (x1 - x0 + 1)));
          if (x + 4 < width) sum += columns[std::size_t(x + 4)];
          if (x - 3 >= 0) sum -= columns[std::size_t(x - 3)];
        }
        countNearMean(base, width, y0, y1, means.data(), tolerance, near.data(), nearSum.data());
        const std::size_t row = std::size_t(y) * w;
        flattenRow(base + row, means.data(), near.data(), nearSum.data(), y1 - y0 + 1, width, flat + row,
                   edges + row);
      },
      stop);
}

// Step 6: the flat grey dodged by the blurred edges.
bool dodge(int type, std::uint8_t* flat, const std::uint8_t* base, const std::uint16_t* edges, int width,
           int height, const StopTest& stop) {
  return parallel_rows(
      height,
      [&](int y) {
        const std::size_t row = std::size_t(y) * std::size_t(width);
        dodgeRow(type, flat + row, base + row, edges + row, width);
      },
      stop);
}

// Step 8: the colours, textures and final contrast of each type, from the grey plane and the colours
// still in the buffer. binary: every grey but 255 counts as black (the despeckle's last step, for every
// column, the last one too: a region it filled with 100 there would otherwise stay grey).
bool finish(const SystemInfo& si, std::uint8_t* buffer, const std::uint8_t* grey, bool binary, int width,
            int height, const StopTest& stop) {
  const int type = si.iCartoonEffectType;
  const PixelBuffer* dense = usable(si.pPencil) ? si.pPencil.get() : nullptr;
  const PixelBuffer* cross = usable(si.pPencil2) ? si.pPencil2.get() : nullptr;
  const PixelBuffer* parchment = usable(si.pLightParchment) ? si.pLightParchment.get() : nullptr;
  return parallel_rows(
      height,
      [&](int y) {
        const std::size_t row = std::size_t(y) * std::size_t(width);
        std::uint8_t* pixels = buffer + row * 4;
        if (type != 3 && type != 4) return finishRow(type == 1, pixels, grey + row, binary, width);
        // The pencil-stroke textures shade the greys first.
        std::vector<std::uint8_t> shaded(grey + row, grey + row + width);
        for (int x = 0; x < width; ++x) {
          int o = shaded[std::size_t(x)];
          if (o >= 127 && o <= 249) {
            if (dense != nullptr) {
              const double q = texel(*dense, x, y, width, height)[0] / 255.0;
              const double shade = ((q * 255 + o * (1 - q)) - 255) * 4 + 255;
              o = int(std::clamp(shade, 0.0, 255.0));
            }
          } else if (o <= 126) {
            if (cross != nullptr) o = texel(*cross, x, y, width, height)[0];
          }
          shaded[std::size_t(x)] = std::uint8_t(o);
        }
        if (type == 3) return finishRow(false, pixels, shaded.data(), false, width);
        // On parchment.
        for (int x = 0; x < width; ++x) {
          std::uint8_t* p = pixels + std::size_t(x) * 4;
          const int o = shaded[std::size_t(x)];
          const int v = o >= 128 ? 2 * o - 255 : 0;
          const std::uint8_t* paper = parchment != nullptr ? texel(*parchment, x, y, width, height) : nullptr;
          // Premultiplied: no channel above the pixel's alpha.
          for (int k = 0; k < 3; ++k)
            p[k] =
                std::uint8_t(std::min(clampByte((paper != nullptr ? paper[k] : 255) * v / 255), int(p[3])));
        }
      },
      stop);
}

}  // namespace

void ConvertBitmapToBlackAndWhite(std::uint8_t* buffer, int width, int height, int bytesPerPixel,
                                  int rowStride, int type) {
  if (buffer == nullptr || width <= 0 || height <= 0 || bytesPerPixel < 3) return;
  parallel_rows(height, [&](int y) {
    std::uint8_t* row = buffer + std::size_t(y) * std::size_t(rowStride);
    const auto pixel = [&](int x) { return row + std::size_t(x) * std::size_t(bytesPerPixel); };
    // The tone curve reads pixels of four bytes.
    std::vector<std::uint8_t> four, grey(std::size_t(width), 0);
    if (bytesPerPixel != 4) {
      four.resize(std::size_t(width) * 4);
      for (int x = 0; x < width; ++x) std::copy_n(pixel(x), 3, &four[std::size_t(x) * 4]);
    }
    toneRow(four.empty() ? row : four.data(), width, type, grey.data());
    for (int x = 0; x < width; ++x) setGrey(pixel(x), grey[std::size_t(x)]);
  });
}

bool GaussianContrast(SystemInfo& si, const std::uint8_t* grey, std::uint8_t* contrasted, int width,
                      int height, int dpi, const StopTest& stop) {
  if (grey == nullptr || contrasted == nullptr || width <= 0 || height <= 0) return true;
  const int d = dpi < 20 ? 300 : dpi;
  const LargePageArray<float> smoothed = largePageArray<float>(pixelCount(width, height));
  if (!smoothed) {
    std::fputs("Memory not allocated!\n", stderr);
    return false;
  }
  parallel_rows(height, [&](int y) {
    const std::size_t row = std::size_t(y) * std::size_t(width);
    for (std::size_t at = row; at < row + std::size_t(width); ++at)
      smoothed[at] = grey[at] > 245 ? 255.0f : float(grey[at]);
  });
  const double lambda = double((d / 12) * d * 10 / 300);
  if (!smoothGreyPlane(smoothed.get(), width, height, lambda, stop)) return false;
  const int contrast = si.iSliderCartoonSketchContrast;
  const std::size_t w = std::size_t(width);
  return parallel_rows(
      height,
      [&](int y) {
        // Each grey's absolute differences from its neighbours inside the image.
        std::vector<std::int32_t> differences(w), neighbours(w);
        const std::uint8_t* row = grey + std::size_t(y) * w;
        const auto around = [&](int x) {
          const int g = row[x];
          const int x0 = std::max(0, x - 1), x1 = std::min(width - 1, x + 1);
          int sum = 0, count = 0;
          for (int j = std::max(0, y - 1); j <= std::min(height - 1, y + 1); ++j) {
            const std::uint8_t* near = grey + std::size_t(j) * w;
            for (int i = x0; i <= x1; ++i) sum += std::abs(g - near[i]);
            count += x1 - x0 + 1;
          }
          // The grey itself adds nothing to the sum.
          differences[std::size_t(x)] = sum;
          neighbours[std::size_t(x)] = count - 1;
        };
        if (y == 0 || y == height - 1 || width < 3) {
          for (int x = 0; x < width; ++x) around(x);
        } else {
          // Inside the image every grey has eight neighbours: one loop without bounds, which the
          // compiler runs on vectors.
          around(0);
          const std::uint8_t* up = row - w;
          const std::uint8_t* down = row + w;
          for (int x = 1; x < width - 1; ++x) {
            const int g = row[x];
            differences[std::size_t(x)] = std::abs(g - up[x - 1]) + std::abs(g - up[x]) +
                                          std::abs(g - up[x + 1]) + std::abs(g - row[x - 1]) +
                                          std::abs(g - row[x + 1]) + std::abs(g - down[x - 1]) +
                                          std::abs(g - down[x]) + std::abs(g - down[x + 1]);
            neighbours[std::size_t(x)] = 8;
          }
          around(width - 1);
        }
        contrastRow(row, smoothed.get() + std::size_t(y) * w, differences.data(), neighbours.data(), width,
                    contrast, contrasted + std::size_t(y) * w);
      },
      unlessForced(si, stop));
}

bool GaussianBlurBitmap(SystemInfo& si, std::uint16_t* plane, int width, int height, int radius,
                        const StopTest& stop) {
  if (plane == nullptr || width <= 0 || height <= 0) return true;
  const int r = radius < 2 ? 1 : radius;
  const StopTest rows = unlessForced(si, stop);
  const std::size_t pixels = pixelCount(width, height);
  if (r < kExactEdgeRadius) {
    const LargePageArray<std::uint16_t> scratch = largePageArray<std::uint16_t>(pixels);
    if (!scratch) {
      std::fputs("Memory not allocated!\n", stderr);
      return false;
    }
    return blurEdgePlane(plane, scratch.get(), width, height, r, rows);
  }
  // Beyond the vectors' exact sums: the integer blur, on four values a pixel.
  const LargePageArray<std::uint16_t> wide = largePageArray<std::uint16_t>(pixels * 8);
  if (!wide) {
    std::fputs("Memory not allocated!\n", stderr);
    return false;
  }
  std::uint16_t* four = wide.get();
  for (std::size_t i = 0; i < pixels; ++i) std::fill_n(four + i * 4, 4, plane[i]);
  const bool whole = weightedBlur16(four, four + pixels * 4, width, height, r, rows);
  for (std::size_t i = 0; i < pixels; ++i) plane[i] = four[i * 4];
  return whole;
}

bool checkStackSize(SystemInfo& si, int top) {
  if (top + 5 < si.iFillStackSize) return true;
  try {
    const std::size_t size = std::size_t(si.iFillStackSize) + kSeedBlock;
    si.xSeedList.resize(size);
    si.ySeedList.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  si.iFillStackSize += kSeedBlock;
  return true;
}

namespace {

// The scanline flood fill of floodFillScanlineDespecial on an image of step bytes a pixel.
void fillRegion(SystemInfo& si, int x, int y, std::uint8_t* buffer, std::uint8_t newValue,
                std::uint8_t oldValue, std::size_t step) {
  si.iNextSeed = -1;
  si.iFloodCount = 0;
  si.iFillStackMax = 0;
  const int w = si.iFloodWidth, h = si.iFloodHeight;
  if (buffer == nullptr || newValue == oldValue || w <= 0 || h <= 0 || si.xSeedList.empty() ||
      std::size_t(si.iFillStackSize) > si.xSeedList.size() || si.ySeedList.size() != si.xSeedList.size())
    return;
  // The fill keeps its counters and the seed lists' addresses in locals while it runs, and hands them
  // back as it ends: to the compiler every byte it writes could be one of the composition's.
  const std::size_t stride = std::size_t(si.iFloodStride);
  int next = -1, count = 0, deepest = 0, capacity = si.iFillStackSize;
  int* xs = si.xSeedList.data();
  int* ys = si.ySeedList.data();
  struct HandBack {
    SystemInfo& si;
    const int &next, &count, &deepest;
    ~HandBack() {
      si.iNextSeed = next;
      si.iFloodCount = count;
      si.iFillStackMax = deepest;
    }
  } handBack{si, next, count, deepest};
  const auto value = [&](int i, int j) -> std::uint8_t& {
    return buffer[std::size_t(j) * stride + std::size_t(i) * step];
  };
  const auto push = [&](int i, int j) {
    if (next + 1 + 5 >= capacity) {
      if (!checkStackSize(si, next + 1)) return false;
      capacity = si.iFillStackSize;
      xs = si.xSeedList.data();
      ys = si.ySeedList.data();
    }
    ++next;
    deepest = std::max(deepest, next);
    xs[next] = i;
    ys[next] = j;
    return true;
  };
  if (!push(x, y)) return;
  while (next >= 0) {
    const int sx = std::clamp(xs[next], 0, w - 1);
    const int sy = std::clamp(ys[next], 0, h - 1);
    --next;
    if (value(sx, sy) != oldValue) continue;
    int left = sx;
    while (left > 0 && value(left - 1, sy) == oldValue) --left;
    int right = sx;
    while (right < w - 1 && value(right + 1, sy) == oldValue) ++right;
    for (int i = left; i <= right; ++i) value(i, sy) = newValue;
    count += right - left + 1;
    // One seed for every run of the old value met above and below the filled run.
    for (const int j : {sy - 1, sy + 1}) {
      if (j < 0 || j >= h) continue;
      bool inRun = false;
      for (int i = left; i <= right; ++i) {
        const bool old = value(i, j) == oldValue;
        if (old && !inRun && !push(i, j)) return;
        inRun = old;
      }
    }
  }
}

// Step 7: small black specks of the grey plane turn white and larger black regions stay; the plane
// is cut to pure black and white as the cartoon is finished.
void despeckle(SystemInfo& si, std::uint8_t* grey, int width, int height, int d) {
  const int limit = 10 * (si.iSliderCartoonDespeckle * d / 300);
  si.iFillStackSize = kSeedBlock;
  si.iLargestFillStack = 0;
  try {
    si.xSeedList.assign(kSeedBlock, 0);
    si.ySeedList.assign(kSeedBlock, 0);
  } catch (const std::bad_alloc&) {
    si.xSeedList = {};
    si.ySeedList = {};
  }
  si.iFloodWidth = width;
  si.iFloodHeight = height;
  si.iFloodStride = width;
  if (!si.xSeedList.empty() && !si.ySeedList.empty()) {
    for (int y = 0; y < height && width >= 2; ++y) {
      const std::uint8_t* row = grey + std::size_t(y) * std::size_t(width);
      for (int x = 0; x <= width - 2; ++x) {
        // Straight to the next black grey of the row.
        const void* black = std::memchr(row + x, 0, std::size_t(width - 1 - x));
        if (black == nullptr) break;
        x = int(static_cast<const std::uint8_t*>(black) - row);
        fillRegion(si, x, y, grey, 100, 0, 1);
        si.iLargestFillStack = std::max(si.iLargestFillStack, si.iFillStackMax);
        const int count = si.iFloodCount;
        if (count > 0 && count < limit) {
          fillRegion(si, x, y, grey, 255, 100, 1);
          if (si.iFloodCount != count) break;
        }
      }
    }
  }
  si.xSeedList = {};
  si.ySeedList = {};
}

}  // namespace

void floodFillScanlineDespecial(SystemInfo& si, int x, int y, std::uint8_t* buffer, std::uint8_t newValue,
                                std::uint8_t oldValue) {
  fillRegion(si, x, y, buffer, newValue, oldValue, 4);
}

bool Sketch(SystemInfo& si, std::uint8_t* buffer, int width, int height, int dpi, const StopTest& stop) {
  const int type = si.iCartoonEffectType;
  if (buffer == nullptr || width <= 0 || height <= 0 || type <= 0) return true;
  const int d = dpi < 20 ? 300 : dpi;
  // While the lighting forces a whole result only the smoother keeps asking.
  const StopTest rows = unlessForced(si, stop);
  if (rows()) return false;

  // The steps work on planes of one value a pixel; the buffer keeps its colours until the last step.
  const std::size_t pixels = pixelCount(width, height);
  const LargePageArray<std::uint8_t> base = largePageArray<std::uint8_t>(pixels);
  const LargePageArray<std::uint8_t> flat = largePageArray<std::uint8_t>(pixels);
  const LargePageArray<std::uint16_t> edges = largePageArray<std::uint16_t>(pixels);
  if (!base || !flat || !edges) {
    std::fputs("Memory not allocated!\n", stderr);
    return false;
  }
  // The cartoon's tone grey waits in the flat plane, free until the flattening, for its contrast.
  std::uint8_t* tone = type == 1 ? flat.get() : base.get();
  parallel_rows(height, [&](int y) {
    const std::size_t row = std::size_t(y) * std::size_t(width);
    toneRow(buffer + row * 4, width, type, tone + row);
  });
  if (type == 1 && !GaussianContrast(si, tone, base.get(), width, height, d, stop)) return false;
  if (!flatten(si, base.get(), flat.get(), edges.get(), width, height, rows)) return false;
  int radius = si.iSliderCartoonEffectsWidth * d / 200;
  if (radius < 3) radius = 2;
  if (!GaussianBlurBitmap(si, edges.get(), width, height, radius, stop)) return false;
  if (!dodge(type, flat.get(), base.get(), edges.get(), width, height, rows)) return false;
  const bool despeckled = type == 1 && si.iSliderCartoonDespeckle >= 2;
  if (despeckled) despeckle(si, flat.get(), width, height, d);
  return finish(si, buffer, flat.get(), despeckled, width, height, rows);
}

}  // namespace plovik
