#pragma once
// Sorting the photos of a folder into its "Portrait" and "Landscape" subfolders by the way each is
// meant to be seen, judged from its header alone. Runs on the calling thread (the main thread).
#include <functional>
#include <string>
#include <vector>

namespace plovik {

// A portrait: turned a quarter by its orientation, or at least as tall as wide. A file that cannot be
// read counts as a portrait.
bool isPortraitPhoto(const std::string& path);

struct PhotoSortResult {
  bool started = false;  // false when there was no folder to sort
  int portrait = 0;      // copied to "Portrait", or already there under that name
  int landscape = 0;
  std::vector<std::string> failed;  // names that could not be copied
};

// Copies each name of names (relative to folder, in their order) into folder + "/Portrait/" or
// "/Landscape/". The photo is read through readGuardedFile (never through a link) and the copy written
// through the whole-file writer, so an interrupted or failed copy never leaves a file that a later sort
// would take for done; a target that exists already is left alone and counted. counted is called
// after each counted photo.
PhotoSortResult sortPhotosInFolder(const std::string& folder, const std::vector<std::string>& names,
                                   const std::function<void(const PhotoSortResult&)>& counted = {});

// For tests: called with each copy's target just before it is written (nullptr: none).
void setPhotoSortCopyHook(std::function<void(const std::string& target)> hook);

// The one message for the photos that could not be copied; empty when there are none.
std::string photoSortFailureMessage(const PhotoSortResult& result);

}  // namespace plovik
