/*
 * Turns page sizes into pixel sizes and words the messages that refuse the ones that are too
 * large. Output sizes are computed in doubles and become ints only after a range check, while
 * template canvases are computed in 64-bit integers. Each refusal measures with the same helpers
 * as the size functions, so the message and the limit agree. A page without area also gives an
 * empty message, so an empty one alone does not mean that the size can be used.
 */
#include "model/catalogues/OutputPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "model/catalogues/ImageSize.h"

namespace plovik {

namespace {

constexpr double kPreviewPixels = 300000;

// trunc(v + 0.5) as a pixel count, or 0 when it is not a usable one.
int pixelCount(double value) {
  const double rounded = std::trunc(value + 0.5);
  // Both comparisons are false for NaN, and the largest int is exact as a double, so the cast only
  // sees values that fit.
  return rounded >= 1 && rounded <= std::numeric_limits<int>::max() ? static_cast<int>(rounded) : 0;
}

// Six significant digits without trailing zeros: 8.5 stays 8.5 and 8.0 becomes 8.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

std::optional<OutputPixels> outputPixelsOf(double widthInches, double heightInches, int dpi) {
  const double area = widthInches * heightInches;
  // The negated comparisons also turn away NaN. The area is checked as well because two tiny sides
  // can multiply to 0 and two huge ones to infinity.
  if (!(widthInches > 0) || !(heightInches > 0) || dpi <= 0 || !std::isfinite(area) || !(area > 0))
    return std::nullopt;
  // A tiny page would ask for a preview resolution no int holds.
  const double previewDpi = std::sqrt(std::trunc(kPreviewPixels / area));
  if (!(previewDpi <= std::numeric_limits<int>::max())) return std::nullopt;
  OutputPixels pixels;
  // For 4 x 6 inches the area is 24, 300000 / 24 is 12500 and its root 111.8, so the preview gets
  // 111 dpi and 444 x 666 pixels.
  pixels.previewDpi = static_cast<int>(previewDpi);
  pixels.width = pixelCount(dpi * widthInches);
  pixels.height = pixelCount(dpi * heightInches);
  pixels.previewWidth = pixelCount(pixels.previewDpi * widthInches);
  pixels.previewHeight = pixelCount(pixels.previewDpi * heightInches);
  // A page above 300000 square inches ends here: its preview resolution is 0, and so are its
  // preview sides.
  if (pixels.width == 0 || pixels.height == 0 || pixels.previewWidth == 0 || pixels.previewHeight == 0)
    return std::nullopt;
  return pixels;
}

std::string oversizeRefusal(const std::string& name, double widthInches, double heightInches, int dpi) {
  const std::optional<OutputPixels> pixels = outputPixelsOf(widthInches, heightInches, dpi);
  if (!pixels || pixels->count() <= kMaxOutputPixels) return {};
  return "The output size \"" + name + "\", " + number(widthInches) + " x " + number(heightInches) +
         " inches at " + std::to_string(dpi) + " dpi, would be " + std::to_string(pixels->width) + " x " +
         std::to_string(pixels->height) + " pixels (" + std::to_string(pixels->count() / 1'000'000) +
         " megapixels). Outputs of up to " + std::to_string(kMaxOutputPixels / 1'000'000) +
         " megapixels are made: choose a smaller size or a lower resolution.";
}

namespace {

// The canvas pixels of a page side in hundredths of an inch; 0 when the side has no length, and a
// count beyond any bound (never an overflow) for an absurd one.
std::int64_t canvasSide(std::int64_t hundredths) {
  constexpr std::int64_t kAbsurd = std::int64_t{1} << 40;
  if (hundredths <= 0) return 0;
  // Multiplying first keeps the hundredths: 850 gives 850 * 600 / 100 = 5100 pixels.
  return std::min(hundredths, kAbsurd) * kTemplateCanvasDpi / 100;
}

}  // namespace

std::optional<TemplateCanvasPixels> templateCanvasPixels(const PrinterPage& page) {
  const std::int64_t width = canvasSide(page.iPageWidth), height = canvasSide(page.iPageHeight);
  // The sides are checked before the product, which therefore stays small enough for 64 bits. Both
  // limits are needed: 18000 x 18000 passes the side check but makes 324 million pixels.
  if (width == 0 || height == 0 || width > kLargestTemplateSide || height > kLargestTemplateSide ||
      width * height > kMaxOutputPixels)
    return std::nullopt;
  return TemplateCanvasPixels{static_cast<int>(width), static_cast<int>(height)};
}

std::string templateOversizeRefusal(const PrinterPage& page) {
  const std::int64_t width = canvasSide(page.iPageWidth), height = canvasSide(page.iPageHeight);
  // Once both sides have a length, a missing canvas can only mean one that is too large.
  if (width == 0 || height == 0 || templateCanvasPixels(page)) return {};
  return "The print template \"" + page.sPageTitle + "\", " + number(double(page.iPageWidth) / 100) + " x " +
         number(double(page.iPageHeight) / 100) + " inches, would be a canvas of " + std::to_string(width) +
         " x " + std::to_string(height) + " pixels at " + std::to_string(kTemplateCanvasDpi) + " dpi (" +
         std::to_string(width * height / 1'000'000) + " megapixels). Print templates of up to " +
         std::to_string(kMaxOutputPixels / 1'000'000) + " megapixels and " +
         std::to_string(kLargestTemplateSide) + " pixels a side are made: choose a smaller page.";
}

std::string oversizeRefusal(const ImageSize& size) {
  return oversizeRefusal(size.sName, size.dWidth, size.dHeight, size.dotsPerInch);
}

}  // namespace plovik
