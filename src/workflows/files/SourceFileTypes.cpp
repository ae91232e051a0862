/*
 * Holds the list of extensions offered to the user and tests names against it. The two differ on
 * purpose-built exceptions: "plv" is listed but is no image, and "tiff" is an image though not
 * listed.
 */
#include "workflows/files/SourceFileTypes.h"

#include <QString>

#include "workflows/folders/FolderScan.h"

namespace plovik {

const std::vector<std::string>& sourceFileTypes() {
  static const std::vector<std::string> types{"jpg", "jpeg", "gif", "png", "psd", "tif", "nef", "plv", "DNG",
                                              "CR2", "RAF",  "ARW", "RW2", "orf", "sr2", "srf", "nrw"};
  return types;
}

bool isSourceImageName(std::string_view name) {
  const std::string extension = upperExtension(name);
  if (extension == "TIFF") return true;
  if (extension == "PLV") return false;
  // The list mixes cases, so each entry is upper-cased to meet the upper-cased extension. A name
  // without a dot has an empty extension and matches none.
  for (const std::string& type : sourceFileTypes())
    if (QString::fromStdString(type).toUpper().toStdString() == extension) return true;
  return false;
}

}  // namespace plovik
