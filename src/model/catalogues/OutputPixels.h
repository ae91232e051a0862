#pragma once
// The pixel sizes an output size makes, and the bound on them. Every place that chooses or applies an
// output size asks here, so an entry is measured one way only.
#include <cstdint>
#include <optional>
#include <string>

namespace plovik {

struct ImageSize;
struct PrinterPage;

// The largest output made: a 40 x 60 inch print at 300 dpi is 216 megapixels; an entry far beyond
// (4 x 1000 inches at 300 dpi) would take gigabytes and many seconds before anything is shown.
inline constexpr std::int64_t kMaxOutputPixels = 250'000'000;

struct OutputPixels {
  int width = 0, height = 0;  // full resolution
  int previewDpi = 0;         // about 300,000 pixels on the page
  int previewWidth = 0, previewHeight = 0;
  std::int64_t count() const { return std::int64_t(width) * height; }
};

// The pixel sizes of a page in inches at dpi; none when the page has no area or a size does not fit an
// int (a preview resolution for a tiny page included).
std::optional<OutputPixels> outputPixelsOf(double widthInches, double heightInches, int dpi);

// The message that refuses an output size above kMaxOutputPixels, naming it; empty when the size is
// within the bound or makes no pixels at all (that refusal is ChangeImageSize's).
std::string oversizeRefusal(const std::string& name, double widthInches, double heightInches, int dpi);
std::string oversizeRefusal(const ImageSize& size);

inline constexpr char kOversizeTitle[] = "Output size too large";
// What a refusal adds when no size was applied before and the list's first entry is refused too.
inline constexpr char kNoOutputSize[] = "No output size is in use until one that fits is chosen.";

// A print template is laid out and printed on a canvas of its page at 600 pixels an inch, within the
// same bound as outputs and within the 32767 pixels a side that drawing on an image can address.
inline constexpr int kTemplateCanvasDpi = 600;
inline constexpr int kLargestTemplateSide = 32767;

struct TemplateCanvasPixels {
  int width = 0, height = 0;
};
// The canvas of the page; none when the page has no area or the canvas would be too large.
std::optional<TemplateCanvasPixels> templateCanvasPixels(const PrinterPage& page);
// The message that refuses a page whose canvas would be too large, naming its size; empty when the
// canvas is within the bounds or the page has no area.
std::string templateOversizeRefusal(const PrinterPage& page);

inline constexpr char kTemplateOversizeTitle[] = "Print template too large";

}  // namespace plovik
