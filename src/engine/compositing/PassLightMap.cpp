/*
 * Returns the pass's light map, calling the hook only when the inputs differ from those stored
 * with the kept map. The pointer leads into the composition's own storage, so a later call that
 * remakes the map at that resolution changes or frees what it points to.
 */
#include "engine/compositing/PassLightMap.h"

#include "engine/LayerBuffers.h"
#include "engine/effects/PlaneCopy.h"
#include "engine/keying/BackdropEstimate.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

const std::vector<int>* lightMapOfPass(SystemInfo& si, Resolution resolution, int w, int h,
                                       const CombineHooks& hooks) {
  const LightingSettings light = lightingSettings(si);
  if (light.mode == 0 || !hooks.lightMap) return nullptr;
  LightMapInputs inputs{light, w, h, layerBuffer(si, Layer::Combined, resolution).dpi};
  if (light.mode == 4) {
    inputs.foregroundGeneration = si.foregroundGeneration;
    inputs.backdrop = {baseRed, baseGreen, baseBlue};
  }
  KeptLightMap& kept = si.oKeptLightMaps[std::size_t(resolution)];
  if (kept.inputs == inputs && !kept.values.empty()) return &kept.values;
  // Cleared before the values are touched and set again only after the hook returns, so a hook
  // that throws cannot leave a partial map under its old inputs.
  kept.inputs = {};
  const std::size_t cells = std::size_t(w) * std::size_t(h);
  if (kept.values.size() == cells) {
    fillPlane(kept.values.data(), h, std::size_t(w), 0);
  } else {
    // The old map goes first, so that maps of both sizes are never held at once.
    std::vector<int>().swap(kept.values);
    kept.values.resize(cells);
  }
  si.bLightingForceCompute = true;
  hooks.lightMap(si, light, kept.values, w, h, resolution);
  si.bLightingForceCompute = false;
  kept.inputs = inputs;
  return &kept.values;
}

}  // namespace plovik
