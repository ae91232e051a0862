#include "engine/passes/EngineOperations.h"

#include <QPainter>
#include <optional>

#include "engine/LayerBuffers.h"
#include "engine/compositing/Combine.h"
#include "engine/effects/Blurs.h"
#include "engine/effects/EdgeBlending.h"
#include "engine/effects/Frames.h"
#include "engine/effects/GlobalSmoothing.h"
#include "engine/effects/HairModel.h"
#include "engine/effects/Labels.h"
#include "engine/effects/Lighting.h"
#include "engine/effects/ProtectionMap.h"
#include "engine/effects/Reflection.h"
#include "engine/effects/Shadow.h"
#include "engine/effects/Sketch.h"
#include "engine/effects/SkinSmoothing.h"
#include "engine/effects/StarFilter.h"
#include "engine/effects/Texture.h"
#include "engine/keying/BackdropEstimate.h"
#include "engine/keying/PixelKeyer.h"
#include "model/SettingsLock.h"
#include "platform/RowTeam.h"

namespace plovik {

EngineOperations::EngineOperations() {
  hooks_.protectionMap = [](PassContext& context, const PixelBuffer& foreground, int w, int h) {
    return buildProtectionMap(context, foreground, w, h);
  };
  // The compositing pass holds bLightingForceCompute while the map is made: it runs to its end.
  hooks_.lightMap = [](SystemInfo& composition, const LightingSettings& light, std::vector<int>& map, int w,
                       int h, Resolution resolution) {
    PassContext context{composition};
    EffectsLighting(context, light, map, w, h, resolution);
  };
}

bool EngineOperations::decodeSource(PassContext& context, Layer layer) {
  return context.composition.ChangeOrgBitmap(layerInfo(context.composition, layer));
}

void EngineOperations::placeLayer(PassContext& context, Layer layer) {
  context.composition.ChangeBitmapScale(layerInfo(context.composition, layer));
}

void EngineOperations::computeBaseGreen(PassContext& context, int mode) {
  ComputeBaseGreen(context.composition, mode);
}

void EngineOperations::computeHairColor(PassContext& context) {
  ComputeHairColor(context.composition, newerRequestUnlessForced(context));
}

void EngineOperations::combine(PassContext& context, Resolution resolution) {
  // The pass notices a newer request itself; an unreadable silhouette leaves the last composite.
  Combine(context, resolution, {hooks_});
}

void EngineOperations::drawPreviewOverFull(PassContext& context) {
  SystemInfo& si = context.composition;
  const LayerBuffer preview = layerBuffer(si, Layer::Combined, Resolution::Preview);
  const LayerBuffer full = layerBuffer(si, Layer::Combined, Resolution::Full);
  if (preview.pixels == nullptr || full.pixels == nullptr) return;
  PixelBuffer& target = *full.pixels;
  const PixelBuffer& picture = *preview.pixels;
  // Bands of rows on the row team, each painter clipped to its band: every pixel of the drawing
  // depends only on where it lies, so the bands give the bytes of one painter over the whole layer.
  constexpr int kBandRows = 64;
  // Each band's image covers its rows alone, so that the bands are seen to write apart.
  shareRows((target.height() + kBandRows - 1) / kBandRows, 1, [&](int begin, int end, int) {
    const int top = begin * kBandRows;
    QImage band = target.imageOfRows(top, end * kBandRows);
    QPainter painter(&band);
    // The combined layer is replaced whole, alpha included; it holds no matte to keep.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(0, -top);
    painter.drawImage(QRect(0, 0, target.width(), target.height()), picture.image());
  });
}

void EngineOperations::addShadow(PassContext& context, Resolution resolution) {
  AddShadow(context, resolution);
}

void EngineOperations::blurBitmap(PassContext& context, Layer layer, Resolution resolution,
                                  int changeThreshold, double factor) {
  const LayerBuffer buffer = layerBuffer(context.composition, layer, resolution);
  if (buffer.pixels == nullptr) return;
  BlurBitmap(buffer.pixels->data(), buffer.width, buffer.height, buffer.dpi, changeThreshold, factor,
             [&context] { return context.newerRequest(); });
}

void EngineOperations::drawLabels(PassContext& context, Layer layer, Resolution resolution,
                                  std::string_view level) {
  DrawTextAtLevel(context, layerBuffer(context.composition, layer, resolution), level, resolution);
}

void EngineOperations::drawOverlay(PassContext& context, Layer layer, Resolution resolution,
                                   const std::string& path) {
  DrawOverlayImage(layerBuffer(context.composition, layer, resolution), path);
}

void EngineOperations::starFilter(PassContext& context, Resolution resolution) {
  const LayerBuffer buffer = layerBuffer(context.composition, Layer::Combined, resolution);
  if (buffer.pixels == nullptr || buffer.pixels->width() != buffer.width ||
      buffer.pixels->height() != buffer.height)
    return;
  StarFilter(context.composition, buffer.pixels->data(), resolution == Resolution::Full ? 1 : 0,
             newerRequestUnlessForced(context));
}

void EngineOperations::addReflection(PassContext& context, Resolution resolution) {
  AddReflection(context, resolution);
}

void EngineOperations::addTexture(PassContext& context, Resolution resolution) {
  SystemInfo& si = context.composition;
  const LayerBuffer buffer = layerBuffer(si, Layer::Combined, resolution);
  if (buffer.pixels == nullptr || si.oImageTexture == nullptr) return;
  // A copy of the settings: the panels and the file picker may change them while the pixels are walked.
  const ImageTexture settings = sharedCopy(*si.oImageTexture);
  AddTexture(settings, *buffer.pixels, newerRequestUnlessForced(context));
}

void EngineOperations::addFrame(PassContext& context, const ImageFrame& shared, Resolution resolution) {
  SystemInfo& si = context.composition;
  // A copy of the settings: the panels and the file picker may change them while the frame is drawn.
  const ImageFrame frame = sharedCopy(shared);
  const LayerBuffer buffer = layerBuffer(si, Layer::Combined, resolution);
  if (buffer.pixels == nullptr) return;
  std::optional<KeyerBinding> keyer;
  if (frame.iFrameMode == 3) {
    const auto layer = [&](Layer which) {
      const BitmapInfo& info = layerInfo(si, which);
      return resolution == Resolution::Full ? info.pBitmapData : info.pBitmapDataLowRes;
    };
    keyer = bindKeyer(si, layer(Layer::Foreground), layer(Layer::Background), KeyerUser::FrameFill);
  }
  AddFrame(frame, *buffer.pixels, buffer.dpi, newerRequestUnlessForced(context), keyer ? &*keyer : nullptr);
}

void EngineOperations::smoothGlobally(PassContext& context, Layer layer, Resolution resolution) {
  SystemInfo& si = context.composition;
  // While the view's layer is dragged the full-resolution foreground is blank until the release.
  const std::atomic<bool>* mouseDown = si.pViewMouseDown.load();
  const bool dragging = mouseDown != nullptr && mouseDown->load();
  if (layer == Layer::Foreground && resolution == Resolution::Full && dragging) return;
  const LayerBuffer buffer = layerBuffer(si, layer, resolution);
  if (buffer.pixels == nullptr) return;
  if (layer == Layer::Foreground) ++si.foregroundGeneration;
  FastGlobalImageSmoothing(buffer.pixels->data(), buffer.width, buffer.height, buffer.dpi,
                           si.iGlobalSmoothingLambda, [&context] { return context.newerRequest(); });
}

void EngineOperations::smoothHiResEdges(PassContext& context) { SmoothHiResEdges(context.composition); }

void EngineOperations::softenSkin(PassContext& context) {
  SystemInfo& si = context.composition;
  const LayerBuffer foreground = layerBuffer(si, Layer::Foreground, Resolution::Full);
  const LayerBuffer preview = layerBuffer(si, Layer::Foreground, Resolution::Preview);
  const LayerBuffer target = layerBuffer(si, Layer::Combined, Resolution::Full);
  // The smoothing reads every buffer at the output sizes: one of another size is left alone.
  const auto fits = [](const LayerBuffer& b) {
    return b.pixels != nullptr && b.pixels->width() == b.width && b.pixels->height() == b.height;
  };
  if (!fits(foreground) || !fits(preview) || !fits(target)) return;
  SoftenMac(si, foreground.pixels->data(), preview.pixels->data(), target.pixels->data(), 1,
            newerRequestUnlessForced(context));
}

void EngineOperations::sketch(PassContext& context) {
  SystemInfo& si = context.composition;
  const LayerBuffer buffer = layerBuffer(si, Layer::Combined, Resolution::Full);
  if (buffer.pixels == nullptr) return;
  // A stop leaves the buffer half drawn; the pass notices the newer request itself and is abandoned.
  Sketch(si, buffer.pixels->data(), buffer.pixels->width(), buffer.pixels->height(), buffer.dpi,
         [&context] { return context.newerRequest(); });
}

}  // namespace plovik
