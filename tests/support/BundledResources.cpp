/*
 * Fills a folder with two lists copied from the source tree and with images drawn in code. The
 * images go through write, which creates missing parent folders and throws when a file cannot be
 * written. A failed copy throws too, so a returned path means that the whole set was written.
 */
#include "support/BundledResources.h"

#include <QImage>
#include <stdexcept>

#include "support/Files.h"
#include "support/FixtureFiles.h"
#include "support/TestImages.h"

namespace fs = std::filesystem;

namespace plovik::test {

namespace {
void write(const QImage& image, const fs::path& path) {
  fs::create_directories(path.parent_path());
  if (!testimages::writeImageFile(image, QString::fromStdString(path.string()), 100))
    throw std::runtime_error("cannot write " + path.string());
}
}  // namespace

fs::path writeBundledResources(const fs::path& path) {
  fs::create_directories(path);
  for (const char* list : {"ImageSize.xml", "Printer.xml"})
    fs::copy_file(sourceResourcesDir() / list, path / list, fs::copy_options::overwrite_existing);

  QImage icon(5, 3, QImage::Format_RGBA8888);
  icon.fill(QColor(200, 100, 50, 128));
  write(icon, path / "icons/Edit.png");
  // scaled ignores the aspect ratio by default, so the 5 x 3 icon becomes exactly 4 x 4.
  write(icon.scaled(4, 4), path / "icons/Delete.png");
  write(icon.scaled(16, 16), path / "icons/plovik.png");

  // Grey rows of an odd width: the decoded image pads its rows, the loaded pixels must not.
  QImage texture(5, 4, QImage::Format_Grayscale8);
  // QImage aligns rows to 4 bytes, so a row takes 8 bytes, of which only the first 5 are set.
  for (int y = 0; y < texture.height(); ++y) std::fill_n(texture.scanLine(y), texture.width(), 50 * y + 20);
  for (const char* name : {"PencilDenseCross.jpg", "PencilDense.jpg", "lightParchment.jpg"})
    write(texture, path / "textures" / name);

  write(testimages::portrait(50, 70, 12).image, path / "demo/GreenScreenPortrait.jpg");
  write(testimages::scene(50, 70, 7), path / "demo/Scene.jpg");
  return path;
}

}  // namespace plovik::test
