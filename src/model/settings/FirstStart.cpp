#include "model/settings/FirstStart.h"

#include <QtGlobal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "model/settings/PLVInfo.h"
#include "model/xml/SupportXml.h"
#include "platform/Alerts.h"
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
// never over a file that appeared in the meantime. Answers why the file could not be placed, if so.
std::optional<std::string> copyUnlessPresent(const fs::path& source, const fs::path& target) {
  if (present(target)) return std::nullopt;
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  std::ifstream in(source, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  WholeFileWriter file;
  if (!in) return "the bundled file " + source.string() + " cannot be read";
  if (!file.open(target.string()) || !file.write(bytes.view()) || (!file.commitUnlessPresent() && !present(target)))
    return file.error();
  return std::nullopt;
}

struct Unseeded {
  std::vector<std::string> lines;
  void add(const fs::path& target, const std::optional<std::string>& why) {
    if (!why) return;
    qWarning("Could not place %s: %s", target.c_str(), why->c_str());
    lines.push_back(target.string() + ": " + *why);
  }
};

// Every regular file directly in from.
void copyFolderUnlessPresent(const fs::path& from, const fs::path& to, Unseeded& unseeded) {
  std::error_code error;
  for (fs::directory_iterator entries(from, error), end; !error && entries != end; entries.increment(error)) {
    if (!entries->is_regular_file()) continue;
    const fs::path target = to / entries->path().filename();
    unseeded.add(target, copyUnlessPresent(entries->path(), target));
  }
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
  Unseeded unseeded;
  if (ensureSupportXmlDir())
    for (const char* list : {"ImageSize.xml", "Printer.xml", "Delivery.xml"})
      if (present(resources / list)) unseeded.add(supportXmlPath(list), copyUnlessPresent(resources / list, supportXmlPath(list)));
  copyFolderUnlessPresent(resources / "icons", labelIconsDir(), unseeded);
  copyFolderUnlessPresent(resources / "textures", sketchTexturesDir(), unseeded);
  copyFolderUnlessPresent(resources / "demo", demoImagesDir(), unseeded);
  // Without them the composition may have no output size or template: the user must know why.
  if (!unseeded.lines.empty()) {
    std::string message = "Plovik could not place these files it needs, and tries again at the next start:";
    for (const std::string& line : unseeded.lines) message += "\n" + line;
    showAlert("Files Not Set Up", message);
  }
  writeDemoSettings();
}

}  // namespace plovik
