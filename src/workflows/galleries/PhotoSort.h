#pragma once
// Sorting the photos of a folder into its "Portrait" and "Landscape" subfolders by the way each is
// meant to be seen, judged from its header alone. sortPhotosInFolder runs on the calling thread;
// PhotoSortRun runs it on a thread of its own so that the window stays responsive.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/MainThread.h"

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
// "/Landscape/". Each photo is opened once through openCheckedFile (never through a link, a pipe or a
// device), judged and copied from that descriptor, streamed through a buffer of fixed size (holes of a
// sparse file stay holes), and written through the whole-file writer, so an interrupted or failed copy
// never leaves a file that a later sort would take for done; a target that exists already is left
// alone and counted. counted is called after each counted photo. When stop is given and becomes true,
// the sort ends after the photo in hand, whose copy is abandoned.
PhotoSortResult sortPhotosInFolder(const std::string& folder, const std::vector<std::string>& names,
                                   const std::function<void(const PhotoSortResult&)>& counted = {},
                                   const std::atomic<bool>* stop = nullptr);

// For tests: called with each copy's target just before it is written (nullptr: none).
void setPhotoSortCopyHook(std::function<void(const std::string& target)> hook);

// The one message for the photos that could not be copied; empty when there are none.
std::string photoSortFailureMessage(const PhotoSortResult& result);

// One sort at a time on a thread of its own. Made, started and destroyed on the main thread; the
// counts and the end are posted back to it, never after the run is gone. Destroying it stops a sort
// in progress and waits for its thread.
class PhotoSortRun {
 public:
  using Progress = std::function<void(const PhotoSortResult&)>;

  PhotoSortRun() = default;
  ~PhotoSortRun();
  PhotoSortRun(const PhotoSortRun&) = delete;
  PhotoSortRun& operator=(const PhotoSortRun&) = delete;

  // Starts sorting names of folder (as sortPhotosInFolder); counted runs on the main thread after each
  // counted photo, finished once with the whole result. False, starting nothing, while a sort runs.
  bool start(std::string folder, std::vector<std::string> names, Progress counted, Progress finished);
  // Whether a sort was started and its finished has not run yet.
  bool running() const { return running_; }

 private:
  void stop();

  std::thread thread_;
  std::atomic<bool> stopping_{false};
  bool running_ = false;  // main thread only
  PostGuard guard_;       // last: a count still queued never runs once the run is gone
};

}  // namespace plovik
