#include "model/settings/FirstStart.h"

#include <QtGlobal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/settings/PLVInfo.h"
#include "model/xml/SupportXml.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"

namespace fs = std::filesystem;

namespace plovik {

namespace {

constexpr const char* kDemoForeground = "GreenScreenPortrait.jpg";
constexpr const char* kDemoBackground = "Scene.jpg";

bool present(const fs::path& path) {
  std::error_code error;
  // A link, even a broken one, is the user's: it counts as present.
  return fs::exists(fs::symlink_status(path, error));
}

// Copies source to target unless target is present. The copy is written to a temporary file of its own
// (created exclusively, never through a link planted at its name) and moved in only when whole, and
// never over a file that appeared in the meantime.
void copyUnlessPresent(const fs::path& source, const fs::path& target) {
  if (present(target)) return;
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  std::ifstream in(source, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  WholeFileWriter file;
  if (!in || !file.open(target.string()) || !file.write(bytes.view())) {
    qWarning("Could not copy %s to %s: %s", source.c_str(), target.parent_path().c_str(),
             file.error().c_str());
    return;
  }
  if (!file.commitUnlessPresent() && !present(target))
    qWarning("Could not place %s: %s", target.c_str(), file.error().c_str());
}

// Every regular file directly in from.
void copyFolderUnlessPresent(const fs::path& from, const fs::path& to) {
  std::error_code error;
  for (fs::directory_iterator entries(from, error), end; !error && entries != end; entries.increment(error))
    if (entries->is_regular_file()) copyUnlessPresent(entries->path(), to / entries->path().filename());
}

void writeDemoSettings() {
  if (present(settingsFilePath())) return;
  const fs::path foreground = fs::path(demoImagesDir()) / kDemoForeground;
  const fs::path background = fs::path(demoImagesDir()) / kDemoBackground;
  if (!present(foreground) || !present(background)) return;
  PLVInfo settings;
  // A first start waits for no new batch files: the batch stops when its work is done.
  settings.bLastBatchCheckForNewFiles = false;
  settings.sStartupFileForegroundPath = foreground.string();
  settings.sStartupFileBackgroundPath = background.string();
  if (settings.SavePLVFile()) qInfo("First start: the demo images are the start-up images");
}

}  // namespace

std::string labelIconsDir() { return homeResourceDir() + "/EditTextIcons"; }
std::string sketchTexturesDir() { return homeResourceDir() + "/Texture/Sketch"; }
std::string demoImagesDir() { return homeResourceDir() + "/Demo"; }

void seedFirstStart(const std::string& resourcesDir) {
  // Saves of the lists and settings that a killed run left half done are never finished.
  removeLeftoversIn(supportXmlDir());
  const fs::path resources(resourcesDir);
  std::error_code error;
  if (!fs::is_directory(resources, error)) {
    qWarning("Plovik's resources were not found in %s; nothing was seeded", resourcesDir.c_str());
    return;
  }
  if (ensureSupportXmlDir())
    for (const char* list : {"ImageSize.xml", "Printer.xml", "Delivery.xml"})
      if (present(resources / list)) copyUnlessPresent(resources / list, supportXmlPath(list));
  copyFolderUnlessPresent(resources / "icons", labelIconsDir());
  copyFolderUnlessPresent(resources / "textures", sketchTexturesDir());
  copyFolderUnlessPresent(resources / "demo", demoImagesDir());
  writeDemoSettings();
}

}  // namespace plovik
