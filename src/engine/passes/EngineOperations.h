/*
 * Carries out the stages of a pass by looking up the layer buffer for the requested resolution and
 * handing its pixels to the effect functions. The stages share the composition through the
 * context, and the drawing ones that check for a buffer leave the picture as it is when there is
 * none.
 */
#pragma once
// The stages as the engine runs them.
#include "engine/PassOperations.h"

namespace plovik {

class EngineOperations : public PassOperations {
 public:
  // Fills hooks_ with the builders of the protection and light maps, which combine hands to the
  // compositing pass.
  EngineOperations();

  bool decodeSource(PassContext& context, Layer layer) override;
  void placeLayer(PassContext& context, Layer layer) override;
  void computeBaseGreen(PassContext& context, int mode) override;
  void computeHairColor(PassContext& context) override;
  void combine(PassContext& context, Resolution resolution) override;
  void drawPreviewOverFull(PassContext& context) override;

  void addShadow(PassContext& context, Resolution resolution) override;
  void blurBitmap(PassContext& context, Layer layer, Resolution resolution, int changeThreshold,
                  double factor) override;
  void drawLabels(PassContext& context, Layer layer, Resolution resolution, std::string_view level) override;
  void drawOverlay(PassContext& context, Layer layer, Resolution resolution,
                   const std::string& path) override;
  void starFilter(PassContext& context, Resolution resolution) override;
  void addReflection(PassContext& context, Resolution resolution) override;
  void addTexture(PassContext& context, Resolution resolution) override;
  void addFrame(PassContext& context, const ImageFrame& frame, Resolution resolution) override;
  // Raises foregroundGeneration before it changes the foreground's pixels.
  void smoothGlobally(PassContext& context, Layer layer, Resolution resolution) override;
  void smoothHiResEdges(PassContext& context) override;
  // Needs both foreground buffers and the full-resolution composite at their output sizes.
  void softenSkin(PassContext& context) override;
  void sketch(PassContext& context) override;

 private:
  // The scratch maps of every compositing pass, the event render's included.
  CombineHooks hooks_;
};

}  // namespace plovik
