/*
 * Plain rules of event mode as free functions without shared state: each result depends on the
 * arguments alone, and only sampleNearest writes into something it is given. The job names made
 * here are the ones eventJobDone later looks for among the photos.
 */
#include "workflows/event/EventRules.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace plovik {

namespace {

std::string lowered(std::string text) {
  // tolower is undefined for negative values, hence the unsigned char. The length stays the same,
  // so a position found in the lowered text also fits the original.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

std::string eventJobName(const std::string& foregroundPath, long long hundredths) {
  return std::filesystem::path(foregroundPath).stem().string() + "_" + std::to_string(hundredths);
}

std::string backgroundWithoutExtension(const std::string& backgroundPath) {
  const std::size_t slash = backgroundPath.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string name = lowered(backgroundPath.substr(nameStart));
  // The order of the list decides, not the position in the name: "a.jpg.png" is cut at ".png" and
  // gives "a.jpg".
  for (const char* extension : {".tiff", ".tif", ".png", ".jpeg", ".jpg"}) {
    const std::size_t at = name.find(extension);
    if (at != std::string::npos) return backgroundPath.substr(0, nameStart + at);
  }
  return backgroundPath;
}

std::optional<std::string> layoutTwinName(const std::string& sizeName, bool toLandscape) {
  const std::string from = toLandscape ? "Vert" : "Horz", to = toLandscape ? "Horz" : "Vert";
  const std::size_t at = sizeName.find(from);
  if (at == std::string::npos) return std::nullopt;
  // Whatever follows the word is dropped: "6x4 Vert B" becomes "6x4 Horz".
  return sizeName.substr(0, at) + to;
}

int printCountUp(int count) { return std::clamp(count + 1, 1, 10); }

int printCountDown(int count) { return std::clamp(count - 1, 1, 10); }

double guestLabelPointSize(const std::string& sizeName) {
  if (sizeName == "X-Large") return 60;
  if (sizeName == "Large") return 40;
  if (sizeName == "Medium") return 25;
  if (sizeName == "Small") return 12;
  return 0;
}

void sampleNearest(const PixelBuffer& full, PixelBuffer& preview) {
  const long long W = full.width(), H = full.height(), w = preview.width(), h = preview.height();
  if (W <= 0 || H <= 0) return;
  for (long long y = 0; y < h; ++y) {
    // As y stays below h, the row stays below H: with H 1200 and h 300, the last y, 299, takes row
    // 1196.
    const std::uint8_t* source = full.row(static_cast<int>(y * H / h));
    std::uint8_t* target = preview.row(static_cast<int>(y));
    for (long long x = 0; x < w; ++x) {
      const std::uint8_t* pixel = source + 4 * (x * W / w);
      std::copy(pixel, pixel + 3, target + 4 * x);
      target[4 * x + 3] = 255;
    }
  }
}

bool eventJobDone(const std::string& job, const std::vector<std::string>& photoNames) {
  return std::any_of(photoNames.begin(), photoNames.end(), [&](const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // The whole name before the last dot must match: "A_12.jpg" completes job "A_12", but
    // "A_123.jpg" does not.
    return dot != std::string::npos && name.compare(0, dot, job) == 0 && dot == job.size();
  });
}

}  // namespace plovik
