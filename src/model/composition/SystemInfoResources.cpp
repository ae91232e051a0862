// Label icons and sketch textures.
#include <QImageReader>
#include <filesystem>

#include "model/images/BufferFromImage.h"
#include "model/settings/FirstStart.h"
#include "model/composition/SystemInfo.h"

namespace plovik {

namespace {
// A missing file leaves its image empty; a damaged one is also said in the log.
PixelBufferPtr loadResource(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return nullptr;
  QImageReader reader(QString::fromStdString(path));
  const QImage picture = reader.read();
  if (picture.isNull()) qWarning("Could not load %s: %s", path.c_str(), qPrintable(reader.errorString()));
  return bufferFromImage(picture);
}
}  // namespace

void SystemInfo::LoadLabelIconsAndSketchTextures() {
  pTextIconEdit = loadResource(labelIconsDir() + "/Edit.png");
  pTextIconDelete = loadResource(labelIconsDir() + "/Delete.png");
  iTextIconWidth = pTextIconEdit ? pTextIconEdit->width() : 0;
  iTextIconHeight = pTextIconEdit ? pTextIconEdit->height() : 0;
  pPencil2 = loadResource(sketchTexturesDir() + "/PencilDenseCross.jpg");
  pPencil = loadResource(sketchTexturesDir() + "/PencilDense.jpg");
  pLightParchment = loadResource(sketchTexturesDir() + "/lightParchment.jpg");
}

}  // namespace plovik
