#pragma once
// The hair colour model, built from the foreground's preview for the compositor's hair step: up to five
// hair colours (mean colours of hair samples met just before skin, scanning down and in from the sides)
// and the hair-detect bitmap, a level per pixel of how much fine, backdrop-interrupted texture its
// 9 x 9 neighbourhood holds.
//
// Colours are read in the keyer's working order (red, key, other), the bins and the backdrop too; only
// the skin weights read the plain red, green and blue.
#include <array>
#include <cstdint>
#include <optional>

#include "engine/keying/HairPresets.h"
#include "engine/compositing/LayerAdjustments.h"
#include "engine/effects/Blurs.h"
#include "engine/effects/SkinModel.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

// The most colours the model finds.
constexpr int kHairModelBins = 5;

struct HairBins {
  bool found = false;  // at least one colour
  int count = 0;
  std::array<HairColor, kHairModelBins> colours{};
};

struct HairModelInput {
  const std::uint8_t* foreground = nullptr;  // the foreground's preview, layer buffer layout
  int width = 0, height = 0;
  bool blueLogic = false;
  WorkingColor backdrop;          // the composition's backdrop estimate
  bool computeSkinColor = false;  // the user's bComputeSkinColor, for the skin test
  bool automatic = false;         // find the hair colours (iMacroHairColor 6)
};

// The skin tolerance of the hair model's skin map: the smoothing's rule at a fixed tolerance, with the
// green-to-red difference truncated before its absolute value is taken.
SkinTolerance hairSkinTolerance();

// The hair-detect level of every pixel into the red, green and blue of detect (width x height x 4 bytes,
// alpha untouched), rows in parallel: along a square spiral through the 80 neighbours, each backdrop-like
// or dark neighbour turns into a level whose difference from the one before it (the pixel's own grey at
// first) adds up; the level is 8 times the mean, at most 255. Returns false when stop ended it early
// (each row then wholly written or untouched). levels is a scratch plane of width x height.
bool hairDetectBitmap(const HairModelInput& input, std::int32_t* levels, std::uint8_t* detect,
                      const StopTest& stop = {});

struct HairModelResult {
  bool complete = false;         // false: stopped early, or no scratch memory
  std::optional<HairBins> bins;  // the colours, once the automatic choice has found them
};

// The model: estimates the face colour from the preview into the skin model (whatever the user's
// setting), weighs and blurs the skin, for the automatic choice finds the hair colours, then writes the
// hair-detect bitmap into detect. When scratch memory cannot be had it writes "Memory not allocated!"
// to standard error and changes nothing.
HairModelResult hairColorModel(SkinModel& model, const HairModelInput& input, std::uint8_t* detect,
                               const StopTest& stop = {});

// The model of a composition from its foreground preview and backdrop estimate, with the engine's skin
// model: the hair-detect bitmap always, and for the automatic hair choice (iMacroHairColor 6) the bins,
// iHairColorCount and bFoundHair. A foreground preview or bitmap of another size than the preview's
// leaves everything as it was.
void ComputeHairColor(SystemInfo& composition, const StopTest& stop = {});

}  // namespace plovik
