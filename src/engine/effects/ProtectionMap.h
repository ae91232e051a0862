#pragma once
// The backdrop protection map (the green guard): one code a pixel (ProtectionCode, CombineHooks.h)
// that tells the compositor where the foreground keeps its own colour whatever the keyer decides: the
// subject and the backdrop-like areas it encloses (iGreenProtectMode 1), or the shirt (mode 2).
//
// Built at the start of a compositing pass, with the engine mutex held; everything it needs lives in
// one FloodState for that build. Classification, the boundary and most of the ring run in parallel by
// rows; the fills and the choice of ring centres run in scan order, because each depends on what the
// ones before it left.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/CombineHooks.h"
#include "engine/PassContext.h"

namespace plovik {

// Seeds the fills' stack holds. A seed that does not fit is dropped, so that part of a region too
// ragged for the stack stays unfilled.
constexpr int kFloodSeedCapacity = 6100;

// Bits of FloodState::shirtLikeness: the pixel's distance to the shirt colour is below the shirt
// threshold, below 1.5 times it, below 0.75 times it.
enum ShirtLikeness : std::uint8_t { kShirtSeed = 1, kShirtNear = 2, kShirtVeryNear = 4 };

// The working state of one map build.
struct FloodState {
  int w = 0, h = 0;
  std::vector<std::uint8_t> codes;  // the map, w x h, rows of w bytes, top row first
  std::vector<int> xSeedList = std::vector<int>(kFloodSeedCapacity);
  std::vector<int> ySeedList = std::vector<int>(kFloodSeedCapacity);
  int iNextSeed = -1;  // index of the top seed, -1 when the stack is empty
  // Asked before every pixel a fill sets; a fill returns at once on a newer request. nullptr: never.
  const PassContext* context = nullptr;
  // Per pixel, how near it is to the shirt colour (ShirtLikeness bits); empty outside shirt mode.
  std::vector<std::uint8_t> shirtLikeness;
  bool removeInsideBackdrop = false;  // bRemoveInsideBaseGreen
};

// A FloodState with a w x h map of code 255.
FloodState floodState(int w, int h);

// Replaces the 4-connected region of oldCode containing (x, y) with newCode.
void floodFillScanline(FloodState& state, int x, int y, std::uint8_t newCode, std::uint8_t oldCode);

// Fills with newCode the 4-connected region of shirt-like pixels (isShirtColor) containing (x, y),
// never crossing pixels that already hold newCode. Stops early once more than 6001 seeds are pending.
void floodFillScanlineShirtColor(FloodState& state, int x, int y, std::uint8_t newCode);

// Whether the pixel may belong to the shirt: never a border-connected backdrop pixel, nor an enclosed
// one while enclosed backdrop is keyed after all; a ring pixel must be twice as near to the colour.
bool isShirtColor(const FloodState& state, int x, int y);

// The map of a pass with iGreenProtectMode 1 or 2 over the foreground buffer (w x h), with the
// composition's backdrop colour and green-guard settings. Mode 2 gives the detected shirt colour too.
// A newer request cuts the fills short; the partly flooded map is still given. nullopt only when the
// buffer is not w x h. threads 0 uses the row team's default.
std::optional<ProtectionMap> buildProtectionMap(PassContext& context, const PixelBuffer& foreground, int w,
                                                int h, int threads = 0);

}  // namespace plovik
