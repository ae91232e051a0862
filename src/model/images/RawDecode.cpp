#include "model/images/RawDecode.h"

#include <libraw/libraw.h>

#include <cstring>
#include <memory>

namespace plovik {

namespace {

struct MemImageRelease {
  void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};

void setDevelopParameters(libraw_output_params_t& params) {
  params.use_camera_wb = 1;
  params.use_auto_wb = 0;
  params.output_color = 2;  // Adobe RGB
  params.output_tiff = 1;
  params.user_qual = 0;  // linear interpolation
  params.no_auto_bright = 1;
  params.no_interpolation = 0;
}

}  // namespace

QImage imageFromRawOutput(const RawOutput& output) {
  const int bytesPerSample = output.bits / 8;
  if (output.width <= 0 || output.height <= 0 || !output.data ||
      (output.colours != 1 && output.colours != 3) || (output.bits != 8 && output.bits != 16))
    return {};
  const std::size_t pixelBytes = static_cast<std::size_t>(output.colours) * bytesPerSample;
  const std::size_t rowBytes = static_cast<std::size_t>(output.width) * pixelBytes;
  if (rowBytes / pixelBytes != static_cast<std::size_t>(output.width) ||
      static_cast<std::size_t>(output.height) > output.size / rowBytes)
    return {};
  QImage image(output.width, output.height, QImage::Format_RGBX8888);
  if (image.isNull()) return {};
  for (int y = 0; y < output.height; ++y) {
    const std::uint8_t* in = output.data + rowBytes * static_cast<std::size_t>(y);
    std::uint8_t* out = image.scanLine(y);
    // The usual output, three 8-bit colours, is copied straight.
    if (pixelBytes == 3) {
      for (int x = 0; x < output.width; ++x, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 255;
      }
      continue;
    }
    for (int x = 0; x < output.width; ++x, in += pixelBytes, out += 4) {
      for (int c = 0; c < 3; ++c) {
        const std::uint8_t* sample = in + (output.colours == 3 ? c : 0) * bytesPerSample;
        // LibRaw hands 16-bit samples over in the machine's byte order.
        std::uint16_t wide = sample[0];
        if (bytesPerSample == 2) std::memcpy(&wide, sample, 2);
        out[c] = bytesPerSample == 1 ? sample[0] : static_cast<std::uint8_t>(wide >> 8);
      }
      out[3] = 255;
    }
  }
  return image;
}

DecodeResult decodeRawFile(const CheckedFile& file, const std::string& path) {
  DecodeResult result;
  // The processor is large: keep it off the stack of the rendering thread.
  auto processor = std::make_unique<LibRaw>();
  setDevelopParameters(processor->imgdata.params);
  // LibRaw opens by name and streams the file (a raw file of hundreds of megabytes is never held
  // whole): the descriptor's own name reaches the checked file, whatever stands at path by now.
  int code = processor->open_file(file.descriptorPath().c_str());
  if (code == LIBRAW_SUCCESS) code = processor->unpack();
  if (code == LIBRAW_SUCCESS) code = processor->dcraw_process();
  std::unique_ptr<libraw_processed_image_t, MemImageRelease> developed;
  if (code == LIBRAW_SUCCESS) developed.reset(processor->dcraw_make_mem_image(&code));
  if (code != LIBRAW_SUCCESS || !developed) {
    result.error = std::string("LibRaw: ") + libraw_strerror(code);
    result.alertMessage = loadFailureMessage(path);
    return result;
  }
  const RawOutput output{developed->width, developed->height, developed->colors,
                         developed->bits,  developed->data,   developed->data_size};
  QImage image = developed->type == LIBRAW_IMAGE_BITMAP ? imageFromRawOutput(output) : QImage();
  if (image.isNull()) {
    result.error = "LibRaw gave " + std::to_string(output.colours) + " colours of " +
                   std::to_string(output.bits) + " bits, which cannot be read";
    result.alertMessage = loadFailureMessage(path);
    return result;
  }
  result.source = DecodedSource{std::move(image), 0};
  return result;
}

}  // namespace plovik
