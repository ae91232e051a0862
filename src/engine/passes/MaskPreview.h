#pragma once
// The subject-mask preview saved beside a batch or review result, so that the review pages can show
// what the keying kept: black where the subject is, white where the backdrop was keyed away. One
// implementation for both, so the two previews never differ.
#include <string>

#include "model/PixelBuffer.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

// A copy of preview whose red, green and blue are 255 minus the matte: the alpha of the full-resolution
// background buffer at column (matte width x k) div preview width and row (matte height x i) div
// preview height. Every pixel is opaque: the buffers are premultiplied, so a composite with a
// transparent backdrop would otherwise make the mask's white an invalid pixel and the saved mask dark.
// nullptr when either buffer is empty.
PixelBufferPtr subjectMaskPreview(const PixelBuffer& matte, const PixelBuffer& preview);

// Writes the composition's mask preview at preview resolution. The layers' buffers are left as they
// are: the view may be drawing them. Returns false when there is nothing to write or it failed.
bool saveSubjectMaskPreview(const SystemInfo& si, const std::string& path, int fileType);

}  // namespace plovik
