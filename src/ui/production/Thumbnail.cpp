#include "ui/production/Thumbnail.h"

#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace plovik {

bool showThumbnail(QLabel* view, const std::string& path) {
  QImageReader reader(QString::fromStdString(path));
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
