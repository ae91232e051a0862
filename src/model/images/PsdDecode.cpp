#include "model/images/PsdDecode.h"

#include <Magick++.h>

#include "model/images/MagickInit.h"

namespace plovik {

QImage decodePsd(const QByteArray& fileBytes, std::string& error) {
  ensureMagickInitialized();
  try {
    Magick::Image document;
    document.quiet(true);
    // The first image of a layered document is its flattened composite.
    document.subImage(0);
    document.subRange(1);
    document.magick("PSD");
    // From memory, so that no character of the path is taken for ImageMagick's own syntax.
    document.read(Magick::Blob(fileBytes.constData(), static_cast<size_t>(fileBytes.size())));
    if (document.colorSpace() != Magick::sRGBColorspace) document.colorSpace(Magick::sRGBColorspace);
    const bool transparent = document.matte();
    QImage image(static_cast<int>(document.columns()), static_cast<int>(document.rows()),
                 transparent ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    if (image.isNull()) {
      error = "Memory not allocated!";
      return {};
    }
    // Rows of a QImage are 32-bit aligned; at 4 bytes a pixel they have no gap, so one export fills it.
    document.write(0, 0, document.columns(), document.rows(), "RGBA", Magick::CharPixel, image.bits());
    return image;
  } catch (const Magick::Exception& exception) {
    error = exception.what();
    return {};
  }
}

}  // namespace plovik
