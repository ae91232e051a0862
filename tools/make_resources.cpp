// Draws the resources the project makes itself into the folder given as the only argument:
// textures/, icons/plovik.png and demo/. Exits with 1 when a file cannot be written.
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>

#include "AppIcon.h"
#include "SketchTextures.h"
#include "support/TestImages.h"

namespace {

bool write(const QImage& image, const QString& folder, const QString& name) {
  const QString path = folder + "/" + name;
  QDir().mkpath(QFileInfo(path).path());
  QImageWriter writer(path);
  if (path.endsWith(".jpg")) writer.setQuality(90);
  if (writer.write(image)) return true;
  std::fprintf(stderr, "Could not write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]);
  using namespace plovik;

  // The demo images match the default output size, 5 x 7 inches at 200 dots per inch.
  constexpr int kDemoWidth = 1000, kDemoHeight = 1400;
  constexpr int kTextureSize = 1200;
  const bool written =
      write(resources::pencilDenseCross(kTextureSize, kTextureSize), out, "textures/PencilDenseCross.jpg") &&
      write(resources::pencilDense(kTextureSize, kTextureSize), out, "textures/PencilDense.jpg") &&
      write(resources::lightParchment(kTextureSize, kTextureSize), out, "textures/lightParchment.jpg") &&
      write(resources::applicationIcon(256), out, "icons/plovik.png") &&
      write(testimages::portrait(kDemoWidth, kDemoHeight, 12).image, out, "demo/GreenScreenPortrait.jpg") &&
      write(testimages::scene(kDemoWidth, kDemoHeight, 7), out, "demo/Scene.jpg");
  return written ? 0 : 1;
}
