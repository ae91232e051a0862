#pragma once
// The subject-mask preview saved beside a batch or review result, so that the review pages can show
// what the keying kept.
#include <string>

#include "model/PixelBuffer.h"
#include "model/SystemInfo.h"

namespace plovik {

// A copy of preview whose red, green and blue are 255 minus the matte: the alpha of the full-resolution
// background buffer at column (matte width x k) div preview width and row (matte height x i) div
// preview height. The preview's own alpha is kept. nullptr when either buffer is empty.
PixelBufferPtr subjectMaskPreview(const PixelBuffer& matte, const PixelBuffer& preview);

// Writes the composition's mask preview at preview resolution. The layers' buffers are left as they
// are: the view may be drawing them. Returns false when there is nothing to write or it failed.
bool saveSubjectMaskPreview(const SystemInfo& si, const std::string& path, int fileType);

}  // namespace plovik
