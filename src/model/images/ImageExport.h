#pragma once
// Writing a layer buffer to an image file.
#include <string>

#include "model/ImageFileType.h"
#include "model/PixelBuffer.h"

namespace plovik {

// Writes buffer as an ImageFileType at dpi, replacing path whole (WholeFileWriter) (JPEG
// at quality 100, PNG at its encoder's default compression, TIFF with lossless LZW; PNG and TIFF keep
// the alpha). Returns false on failure; an unknown type or a file that cannot be written also shows
// the export alert.
bool writeImageFile(const PixelBuffer& buffer, const std::string& path, int fileType, int dpi);

class SystemInfo;

// The same for the composition's pShownComposite at its output DPI, on the main thread: what a mail
// takes while a pass may be writing the combined layer. False, with a warning, while there is none.
bool writeShownComposite(SystemInfo& composition, const std::string& path, int fileType);

}  // namespace plovik
