#pragma once
// Camera RAW files through LibRaw, with the camera's white balance, Adobe RGB output, linear
// interpolation and no automatic brightening.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/images/ImageDecode.h"

namespace plovik {

// Every failure asks for the load alert: a file that LibRaw cannot open is one that no decoder reads
// (a text file, or a photo under a name no other decoder claims), and the user must know why nothing
// changed.
// file is the checked file at path (named in the messages).
DecodeResult decodeRawFile(const CheckedFile& file, const std::string& path);

struct RawOutput {
  int width = 0, height = 0, colours = 0, bits = 0;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;  // bytes available at data
};

// Opaque Format_RGBX8888 pixels from a developed RAW image of 1 or 3 colours at 8 or 16 bits; a null
// image for any other layout or when data holds fewer bytes than the layout needs.
QImage imageFromRawOutput(const RawOutput& output);

}  // namespace plovik
