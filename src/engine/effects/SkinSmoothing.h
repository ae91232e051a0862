#pragma once
// Skin smoothing of a finished composite: a skin weight per pixel from the foreground photo, blurred,
// mixes a blurred copy of the composite and a makeup tint of the face colour into the composite.
//
// Alpha is never written. The composite is premultiplied: where a pixel is not opaque the tint is
// scaled by its alpha, the lift reads its unpremultiplied red, and no written channel exceeds alpha
// (opaque pixels are unaffected by this).
#include <cstdint>

#include "engine/effects/Blurs.h"
#include "engine/effects/SkinModel.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

// The composition's smoothing settings, read once at the start of a call.
struct SkinSmoothingSettings {
  int colorDelta = 0;       // iColorDelta: blur size
  int numberOfSamples = 0;  // iNumberOfSamples: smoothing strength, 80 = full
  int redRequired = 0;      // iRedRequired: skin tolerance
  bool noise = false;       // iSmoothNoise
  int makeup = 0;           // iMakeup, percent
  bool showSelection = false;     // bShowSkinSelection
  bool computeSkinColor = false;  // bComputeSkinColor

  static SkinSmoothingSettings of(const SystemInfo& composition);
};

// The images of one call, in the layer buffer layout. The foreground and the target have the same size.
struct SkinImages {
  const std::uint8_t* foreground = nullptr;
  const std::uint8_t* foregroundPreview = nullptr;
  std::uint8_t* target = nullptr;
  int width = 0, height = 0, previewWidth = 0, previewHeight = 0, dpi = 0;
};

// The composite's blur radius: trunc(colorDelta / 100 x D x 0.125), D the dpi or 300 below 20.
int skinBlurRadius(int colorDelta, int dpi);

// Estimates the face colour on the foreground preview into the model, weighs the foreground's pixels
// and blends the target (or, showing the selection, paints the weights and the face colour's band over
// rows 0-99). With the noise on, the blend takes one rand() a pixel, in row order, whether or not it runs
// to its end. Returns false when a scratch plane cannot be had ("Memory not allocated!" on standard
// error) or stop answers true: before the blend the target is then unchanged, during it each row is
// wholly blended or untouched.
bool softenSkin(SkinModel& model, const SkinSmoothingSettings& settings, const SkinImages& images,
                const StopTest& stop = {});

// The smoothing of a composition's target buffer with the engine's skin model: a flag other than 0
// takes the output pixel size (0 the preview's), the flag 1 the output resolution (else the preview's).
void SoftenMac(SystemInfo& composition, const std::uint8_t* foreground, const std::uint8_t* foregroundPreview,
               std::uint8_t* target, int flag, const StopTest& stop = {});

}  // namespace plovik
