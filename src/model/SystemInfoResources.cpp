// Label icons and sketch textures.
#include <QImageReader>

#include "model/BufferFromImage.h"
#include "model/SystemInfo.h"
#include "platform/Paths.h"

namespace plovik {

namespace {
PixelBufferPtr loadResource(const std::string& relativePath) {
  QImageReader reader(QString::fromStdString(homeResourceDir() + "/" + relativePath));
  const QImage picture = reader.read();
  if (picture.isNull())
    qWarning("Could not load %s: %s", relativePath.c_str(), qPrintable(reader.errorString()));
  return bufferFromImage(picture);
}
}  // namespace

void SystemInfo::LoadLabelIconsAndSketchTextures() {
  pTextIconEdit = loadResource("EditTextIcons/Edit.png");
  pTextIconDelete = loadResource("EditTextIcons/Delete.png");
  iTextIconWidth = pTextIconEdit ? pTextIconEdit->width() : 0;
  iTextIconHeight = pTextIconEdit ? pTextIconEdit->height() : 0;
  pPencil2 = loadResource("Texture/Sketch/PencilDenseCross.jpg");
  pPencil = loadResource("Texture/Sketch/PencilDense.jpg");
  pLightParchment = loadResource("Texture/Sketch/lightParchment.jpg");
}

}  // namespace plovik
