// Label icons and sketch textures.
#include <QtGlobal>

#include "model/composition/SystemInfo.h"
#include "model/images/BufferFromImage.h"
#include "model/images/ImageDecode.h"
#include "model/settings/FirstStart.h"

namespace plovik {

namespace {
// A missing file leaves its image empty; a damaged one, or anything but a regular file, is also said in
// the log. The folders are the user's own: a link there is followed.
PixelBufferPtr loadResource(const std::string& path) {
  const CheckedFile file = openCheckedFile(path, LinkAtName::Follow);
  if (file.missing()) return nullptr;
  if (!file.ok()) {
    qWarning("%s", file.message().c_str());
    return nullptr;
  }
  CheckedImageReader opened(file);
  const QImage picture = opened.reader.read();
  if (picture.isNull())
    qWarning("Could not load %s: %s", path.c_str(), qPrintable(opened.reader.errorString()));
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
