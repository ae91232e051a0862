#pragma once
// The subject-mask preview saved beside each batch result: white where the subject is, black where
// the backdrop was keyed away.
#include "model/PixelBuffer.h"

namespace plovik {

// For each preview pixel (x, y) reads the alpha (the matte) of the full-resolution background at
// ((x * W) / w, (y * H) / h) in integer arithmetic and writes 255 minus it into the preview pixel's
// red, green and blue, and makes the pixel opaque: the buffer is premultiplied, so a composite with a
// transparent backdrop would otherwise turn the mask's white into an invalid pixel and the saved mask
// into darkness. Nothing is drawn into an empty preview.
void drawSubjectMaskPreview(const PixelBuffer& background, PixelBuffer& preview);

}  // namespace plovik
