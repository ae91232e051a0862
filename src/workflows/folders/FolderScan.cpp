/*
 * Lists the files of a folder by extension and puts them into a repeatable order, since a
 * directory iterator gives them in no particular one. The listing functions collect names through
 * forEachFile, filter them with upperExtension or isPhotoName, and sort at the end. A folder that
 * can't be opened yields an empty list.
 */
#include "workflows/folders/FolderScan.h"

#include <QCollator>
#include <QString>
#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace plovik {

namespace {

constexpr std::array<std::string_view, 15> kPhotoExtensions{"JPG", "JPEG", "TIF", "TIFF", "DNG",
                                                            "NEF", "CR2",  "RAF", "ARW",  "RW2",
                                                            "ORF", "SR2",  "SRF", "NRW",  "PNG"};

// Calls visit with the name of every regular file directly in folder. Anything else is skipped: a
// folder named like a photo is not a photo, reading a pipe would block the thread for good, and a link
// is never read through (its files are opened without following one).
void forEachFile(const fs::path& folder, const std::function<void(const std::string&)>& visit) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return;
  for (const fs::directory_entry& entry : entries) {
    std::error_code ignored;
    // symlink_status does not follow links, so a link to a photo is not a regular file here and is
    // left out.
    if (fs::is_regular_file(entry.symlink_status(ignored))) visit(entry.path().filename().string());
  }
}

}  // namespace

// "a.tar.gz" gives "GZ", ".jpg" gives "JPG", and a name ending in a dot gives an empty string.
std::string upperExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return extension;
}

// Extensions are compared whole and in upper case, so entries in kPhotoExtensions have to be upper
// case too.
bool isPhotoName(std::string_view name) {
  const std::string extension = upperExtension(name);
  return std::find(kPhotoExtensions.begin(), kPhotoExtensions.end(), extension) != kPhotoExtensions.end();
}

std::vector<std::string> listPhotos(const std::string& folder) {
  std::vector<std::string> names;
  forEachFile(folder, [&](const std::string& name) {
    if (isPhotoName(name)) names.push_back(name);
  });
  sortPhotoNames(names);
  return names;
}

std::vector<std::string> listPhotosInSubfolders(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return names;
  for (const fs::directory_entry& entry : entries) {
    std::error_code ignored;
    // Unlike the file check, is_directory follows links, so a linked folder is listed as a
    // subfolder.
    if (!entry.is_directory(ignored)) continue;
    const std::string subfolder = entry.path().filename().string();
    forEachFile(entry.path(), [&](const std::string& name) {
      if (isPhotoName(name)) names.push_back(subfolder + "/" + name);
    });
  }
  // Sorting takes in the subfolder part, as the names are compared whole.
  sortPhotoNames(names);
  return names;
}

std::vector<std::string> listFilesWithExtension(const std::string& folder, std::string_view upperExt) {
  std::vector<std::string> names;
  forEachFile(folder, [&](const std::string& name) {
    // Only the file's side is upper-cased, so upperExt has to arrive in upper case or nothing
    // matches.
    if (upperExtension(name) == upperExt) names.push_back(name);
  });
  // Plain byte order, not photo order: "B.plv" comes before "a.plv".
  std::sort(names.begin(), names.end());
  return names;
}

void sortPhotoNames(std::vector<std::string>& names) {
  QCollator collator;  // the default locale, which the application sets from the user's
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  collator.setNumericMode(false);
  // Pairs each name with its QString, so the conversion is done once per name and not at every
  // comparison.
  std::vector<std::pair<QString, std::string>> keyed;
  keyed.reserve(names.size());
  // std::move is only a cast; the string is moved inside emplace_back, after fromStdString has
  // read it.
  for (std::string& name : names) keyed.emplace_back(QString::fromStdString(name), std::move(name));
  std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    const int order = collator.compare(a.first, b.first);
    // The collator treats "a.jpg" and "A.jpg" as equal; the byte comparison then puts "A.jpg"
    // first, whatever order they came in.
    return order != 0 ? order < 0 : a.second < b.second;
  });
  for (size_t i = 0; i < names.size(); ++i) names[i] = std::move(keyed[i].second);
}

}  // namespace plovik
