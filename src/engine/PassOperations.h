#pragma once
// Every stage a pass can run, one method each, so that the order of the passes is written once
// (RenderPasses, the event render) and the stages themselves can be swapped: the engine's own
// implementation (EngineOperations) for rendering, a recorder in the tests.
//
// A stage reads the settings it needs from the composition when it runs, works on the buffers of the
// layer and resolution it is given (with their width, height and DPI), and returns early when
// context.newerRequest() turns true.
#include <string>
#include <string_view>

#include "engine/CombineHooks.h"
#include "engine/PassContext.h"
#include "model/looks/ImageFrame.h"

namespace plovik {

enum class Layer { Foreground, Background, Combined };

// The moments at which labels are drawn; a label is drawn at the level its sLevel names.
namespace label_level {
inline constexpr std::string_view kBackground = "Background";
inline constexpr std::string_view kBackgroundLayer = "Background Layer";
inline constexpr std::string_view kForeground = "Foreground";
inline constexpr std::string_view kForegroundLayer = "Foreground Layer";
inline constexpr std::string_view kFrameLayer = "Frame Layer";
}  // namespace label_level

class PassOperations {
 public:
  virtual ~PassOperations() = default;

  // Decodes the layer's source (ChangeOrgBitmap); true when it was decoded.
  virtual bool decodeSource(PassContext& context, Layer layer) = 0;
  // Draws the layer's source at its placement into both of its buffers (ChangeBitmapScale).
  virtual void placeLayer(PassContext& context, Layer layer) = 0;
  // The backdrop estimate: mode 0 from the foreground's preview, 2 from its decoded source.
  virtual void computeBaseGreen(PassContext& context, int mode) = 0;
  // The hair colour model, from the foreground's preview.
  virtual void computeHairColor(PassContext& context) = 0;
  // Keys the foreground over the background into the combined layer; the matte goes into the
  // background's alpha.
  virtual void combine(PassContext& context, Resolution resolution) = 0;
  // The combined preview drawn scaled over the whole combined full-resolution buffer.
  virtual void drawPreviewOverFull(PassContext& context) = 0;

  // The cast shadow, onto the background.
  virtual void addShadow(PassContext& context, Resolution resolution) = 0;
  // Blurs a buffer, writing back only pixels that change by less than changeThreshold.
  virtual void blurBitmap(PassContext& context, Layer layer, Resolution resolution, int changeThreshold,
                          double factor) = 0;
  // The labels of one level, into a layer's buffer.
  virtual void drawLabels(PassContext& context, Layer layer, Resolution resolution,
                          std::string_view level) = 0;
  // An overlay image file over a layer's buffer.
  virtual void drawOverlay(PassContext& context, Layer layer, Resolution resolution,
                           const std::string& path) = 0;
  // The remaining effects, on the combined layer.
  virtual void starFilter(PassContext& context, Resolution resolution) = 0;
  virtual void addReflection(PassContext& context, Resolution resolution) = 0;
  virtual void addTexture(PassContext& context, Resolution resolution) = 0;
  virtual void addFrame(PassContext& context, const ImageFrame& frame, Resolution resolution) = 0;
  // Global smoothing of a layer's buffer (the foreground's or the composite).
  virtual void smoothGlobally(PassContext& context, Layer layer, Resolution resolution) = 0;
  // Full resolution only: edge blending, skin smoothing and the sketch and cartoon looks.
  virtual void smoothHiResEdges(PassContext& context) = 0;
  virtual void softenSkin(PassContext& context) = 0;
  virtual void sketch(PassContext& context) = 0;
};

}  // namespace plovik
