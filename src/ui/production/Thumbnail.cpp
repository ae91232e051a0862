#include "ui/production/Thumbnail.h"

#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QtGlobal>

#include "model/images/ImageDecode.h"

namespace plovik {

bool showThumbnail(QLabel* view, const std::string& path) {
  // Files the user named (a project may name them too): a link is followed, but a pipe or a device is
  // refused at once, never waited on by the main thread.
  const CheckedFile file = openCheckedFile(path, LinkAtName::Follow);
  if (!file.ok()) {
    if (!file.missing()) qWarning("%s", file.message().c_str());
    view->clear();
    return false;
  }
  CheckedImageReader opened(file);
  QImageReader& reader = opened.reader;
  const QSize full = reader.size();
  if (full.isValid()) reader.setScaledSize(full.scaled(view->size(), Qt::KeepAspectRatio).expandedTo({1, 1}));
  const QImage thumbnail = reader.read();
  if (thumbnail.isNull()) {
    view->clear();
    return false;
  }
  view->setPixmap(QPixmap::fromImage(thumbnail));
  return true;
}

}  // namespace plovik
