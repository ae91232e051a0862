#pragma once
// Listings of one folder for the production workflows: names relative to the folder, regular files
// only (folders, pipes and dangling links are never listed, whatever their names), and always in a
// fixed order so that a batch works through the same folder the same way on every file system.
#include <string>
#include <string_view>
#include <vector>

namespace plovik {

// The extension of a file name as the workflows see it: the text after the last ".", upper-cased;
// empty when the name has no ".".
std::string upperExtension(std::string_view name);

// True for the 15 photo extensions the workflows accept (JPEG, TIFF, PNG and camera RAW).
bool isPhotoName(std::string_view name);

// Photos directly in folder, in photo order (see sortPhotoNames). A missing or unreadable folder gives
// an empty list.
std::vector<std::string> listPhotos(const std::string& folder);

// Photos one level down, each as "subfolder/name"; photos directly in folder are not listed.
std::vector<std::string> listPhotosInSubfolders(const std::string& folder);

// Files directly in folder whose extension is upperExt in any case, sorted by name.
std::vector<std::string> listFilesWithExtension(const std::string& folder, std::string_view upperExt);

// Photo order: case-insensitive in the user's locale, digits compared as characters (IMG_10 before
// IMG_2); names equal but for case keep a fixed order by their bytes.
void sortPhotoNames(std::vector<std::string>& names);

}  // namespace plovik
