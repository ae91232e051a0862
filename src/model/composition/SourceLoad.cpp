/*
 * Chains decoding and canvas placement, stopping at the first step that fails; the canvas is then
 * null and error says why.
 */
#include "model/composition/SourceLoad.h"

#include "model/images/ImageDecode.h"

namespace plovik {

SourceLoad loadSource(const std::string& path, const SourceTurn& turn, LinkAtName link, Rgba8 fill) {
  SourceLoad load;
  if (path.empty()) {
    load.error = "No source image";
    return load;
  }
  DecodeResult decoded = decodeSourceFile(path, {}, link);
  if (!decoded.source) {
    load.error = std::move(decoded.error);
    load.alertMessage = std::move(decoded.alertMessage);
    return load;
  }
  // The angles simply add: orientation 90 with rotation 270 and no tilt gives 360, which
  // placeOnCanvas reduces to upright.
  const double angle = turn.rotate + decoded.source->orientation + turn.tilt;
  load.canvas = placeOnCanvas(std::move(decoded.source->image), angle, turn.flipHorizontal, fill);
  if (!load.canvas) load.error = "Memory not allocated!";
  return load;
}

}  // namespace plovik
