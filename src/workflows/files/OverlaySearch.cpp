/*
 * Finds the overlays that belong to the same set as a chosen one. automaticOverlayName strips the
 * kind prefix from the chosen file's name, and findAutomaticOverlays looks for that rest below a
 * root folder, sorting the hits into frame, foreground and background by their own prefix. Both
 * sides are upper-cased, so case never decides a match.
 */
#include "workflows/files/OverlaySearch.h"

#include <QString>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace plovik {

namespace fs = std::filesystem;

namespace {

QString upper(const fs::path& path) { return QString::fromStdString(path.string()).toUpper(); }

// Every file below root, sorted so that the last match of a kind is the same on every file system.
std::vector<fs::path> filesBelow(const fs::path& root) {
  std::vector<fs::path> files;
  std::error_code error;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
    if (!it->is_directory(error)) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::string automaticOverlayName(const std::string& chosenPath) {
  return upper(fs::path(chosenPath).filename()).mid(3).toStdString();
}

OverlayMatches findAutomaticOverlays(const std::string& root, const std::string& name) {
  OverlayMatches matches;
  // Every path ends with an empty string, so without this check any prefixed file would match.
  if (name.empty()) return matches;
  const QString wanted = QString::fromStdString(name).toUpper();
  for (const fs::path& file : filesBelow(root)) {
    // This is a suffix test on the path below root: for "BEACH.PNG" both "set/FR_BEACH.PNG" and
    // "FR_OLDBEACH.PNG" pass.
    if (!upper(file.lexically_relative(root)).endsWith(wanted)) continue;
    const QString fileName = upper(file.filename());
    // Later files overwrite earlier ones, so the last in sorted order wins for each kind.
    if (fileName.startsWith("FR_")) matches.frame = file.string();
    if (fileName.startsWith("FG_")) matches.foreground = file.string();
    if (fileName.startsWith("BG_")) matches.background = file.string();
  }
  return matches;
}

}  // namespace plovik
