#pragma once
// The scratch maps that the compositor consults and other parts of the engine build: the backdrop
// protection map and the light map. A hook left empty means the map is off for the pass, exactly as
// when its setting is off.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/compositing/LayerAdjustments.h"
#include "engine/PassContext.h"
#include "model/composition/KeptLightMap.h"

namespace plovik {

enum class Resolution { Preview = 0, Full = 1 };

// Codes of the protection map, one byte a pixel.
enum ProtectionCode : std::uint8_t {
  kProtectBorderBackdrop = 70,   // backdrop-like, reached from the image border
  kProtectInsideBackdrop = 150,  // backdrop-like, enclosed by the subject
  kProtectShirt = 180,
  kProtectRing = 200,
  kProtectEdge = 240,
  kProtectSubject = 255,
};

struct ProtectionMap {
  std::vector<std::uint8_t> codes;  // w x h, rows of w bytes, top row first
  WorkingColor shirt;               // the detected shirt colour (mode 2)
};

struct CombineHooks {
  // Builds the protection map of a pass whose iGreenProtectMode is not 0, from the pass's foreground
  // buffer at w x h. May give up early when a newer request arrives.
  std::function<std::optional<ProtectionMap>(PassContext& context, const PixelBuffer& foreground, int w,
                                             int h)>
      protectionMap;
  // Fills map (w x h thousandths, zeroed) for light, the composition's lighting fields as the pass took
  // them.
  std::function<void(SystemInfo& composition, const LightingSettings& light, std::vector<int>& map, int w,
                     int h, Resolution resolution)>
      lightMap;
};

}  // namespace plovik
