#pragma once
// Camera RAW files through LibRaw, with the camera's white balance, Adobe RGB output, linear
// interpolation and no automatic brightening.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/ImageDecode.h"

namespace plovik {

// A failure to open or develop the file leaves alertMessage empty: a file that is not a RAW file is
// passed over silently. Output that cannot be converted asks for the alert.
DecodeResult decodeRawFile(const std::string& path);

struct RawOutput {
  int width = 0, height = 0, colours = 0, bits = 0;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;  // bytes available at data
};

// Opaque Format_RGBX8888 pixels from a developed RAW image of 1 or 3 colours at 8 or 16 bits; a null
// image for any other layout or when data holds fewer bytes than the layout needs.
QImage imageFromRawOutput(const RawOutput& output);

}  // namespace plovik
