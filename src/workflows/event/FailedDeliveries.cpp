#include "workflows/event/FailedDeliveries.h"

#include <QFile>
#include <algorithm>

#include "platform/WholeFile.h"

namespace plovik {

std::string failedDeliveriesPath(const std::string& outputFolder) {
  return outputFolder + "/" + kFailedDeliveriesName;
}

bool recordFailedDelivery(const std::string& outputFolder, const std::string& photo, const std::string& cause,
                          const QDateTime& when) {
  const std::string path = failedDeliveriesPath(outputFolder);
  std::string record;
  if (QFile file(QString::fromStdString(path)); file.open(QIODevice::ReadOnly))
    record = file.readAll().toStdString();
  std::string oneLine = cause;
  std::replace_if(
      oneLine.begin(), oneLine.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  record += when.toString("yyyy-MM-dd HH:mm:ss").toStdString() + "\t" + photo + "\t" + oneLine + "\n";
  return writeWholeFile(path, record);
}

}  // namespace plovik
