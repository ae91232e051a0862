#pragma once
// The small rules of event mode: job names, the background's companion project, the portrait and
// landscape twins of an output size, the print count, the guest label's point sizes and the picture
// sampled down for a text message.
#include <optional>
#include <string>
#include <vector>

#include "model/PixelBuffer.h"

namespace plovik {

// The job of a request for the shot at foregroundPath: its file name without extension, "_" and the
// stamp in hundredths of a second.
std::string eventJobName(const std::string& foregroundPath, long long hundredths);

// The path of a background with its extension cut: before the first ".tiff", else ".tif", ".png",
// ".jpeg", ".jpg" of the file name (any case); the folders are never cut. A name with none of them
// is kept whole.
std::string backgroundWithoutExtension(const std::string& backgroundPath);

// The layout toggle's titles: the toggle names the layout it goes to.
inline constexpr char kGoToLandscape[] = "Go to Landscape Layout";
inline constexpr char kGoToPortrait[] = "Go to Portrait Layout";

// The size of the other layout: the name up to the first "Vert" followed by "Horz" (toLandscape), or
// up to the first "Horz" followed by "Vert"; none when the name lacks the word.
std::optional<std::string> layoutTwinName(const std::string& sizeName, bool toLandscape);

// The print count after the up and down buttons: 1 to 10.
int printCountUp(int count);
int printCountDown(int count);

// The guest label's point size for a size name; 0 for a name that keeps the label's default.
double guestLabelPointSize(const std::string& sizeName);

// Copies full into preview by nearest pixel (preview (x, y) takes full ((x * W) / w, (y * H) / h)),
// red, green and blue, with alpha 255.
void sampleNearest(const PixelBuffer& full, PixelBuffer& preview);

// Whether job is done: a photo named job plus an extension is among photoNames.
bool eventJobDone(const std::string& job, const std::vector<std::string>& photoNames);

}  // namespace plovik
