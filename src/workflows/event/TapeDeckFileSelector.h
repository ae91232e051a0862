#pragma once
// A shot strip: five slots showing a window of five consecutive photos of one folder, in the order in
// which they arrived, with the selected one switched on, navigation by first / back five / next /
// forward five / last, and a search by name. Event mode has two: the foreground strip over the folder
// of new shots (its captions grey once a shot has a job in the output folder) and the background strip.
// The selector holds no widgets: it draws through a TapeDeckView. Main thread only.
#include <QImage>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/MainThread.h"
#include "workflows/folders/NextFileInFolder.h"
#include "workflows/event/ShotThumbnails.h"

namespace plovik {

class IdleSteps;

// Five slots, slot 0 first, each an image button with a caption under it.
class TapeDeckView {
 public:
  virtual ~TapeDeckView() = default;
  // Draws slot 0..4: its image (null for none), its caption, the caption greyed, the button on.
  virtual void showSlot(int slot, const QImage& image, const std::string& caption, bool grey, bool on) = 0;
};

class TapeDeckFileSelector {
 public:
  static constexpr int kSlots = 5;

  explicit TapeDeckFileSelector(ShotThumbnails::Decoder decoder = decodeShotThumbnail);
  TapeDeckFileSelector(const TapeDeckFileSelector&) = delete;
  TapeDeckFileSelector& operator=(const TapeDeckFileSelector&) = delete;

  // Where the slots are drawn (not owned; nullptr draws nothing).
  void setView(TapeDeckView* view) { view_ = view; }
  TapeDeckView* view() const { return view_; }
  // The event output folder whose project files mark shots that have a job; only the foreground strip
  // has one. An empty folder removes it.
  void setOutputFolder(const std::string& folder);

  // Shows folder from the start: no selection, the arrival order begun afresh, then a rescan.
  void updateFolder(const std::string& path);
  // Rescans the folder; the strip is refilled only when the number of photos changed.
  void updateImagesInFolder();
  // 1 first, 2 back five, 3 next, 4 forward five, 5 last; anything else does nothing.
  void tapeDeckButtonPushed(int button);
  // Selects the photo of slot 1..5 when the slot shows one.
  void imageSelected(int slot);
  // Shows the first photo (in arrival order) whose name contains text, in any case, in slot 1 and
  // returns its name; "File Not Found", or "Could not load Image" when its picture could not be read.
  std::string tapeDeckSearch(const std::string& text);
  // Draws the five slots.
  void updateUI();
  // The full path of the selected photo; empty when nothing is selected or its slot shows no photo.
  std::string getSelectedImageName() const;

  // The worker's idle cycle rescans this strip's folder through the main thread, and waits for it,
  // while the batch and event tab shows.
  void registerIdleStep(IdleSteps& steps);
  // Ends the idle step's wait and keeps it from waiting again: called on the main thread before the
  // worker is stopped, which would otherwise wait for a worker that waits for the main thread.
  void closeIdleStep();

  std::string folder() const { return myNextFileInFolder.sFolderToCheck(); }

  // The state of the strip, as drawn by updateUI.
  std::array<QImage, kSlots> imageBufferArray;
  std::array<std::string, kSlots> stringBufferArray;
  std::array<std::string, kSlots> sPathArray;
  NextFileInFolder myNextFileInFolder;
  std::unique_ptr<NextFileInFolder> myNextFileInOutputFolder;
  std::vector<std::string> oOrderedFiles;
  int32_t iCursor = -1;
  int32_t iCursorBase = 0;
  int32_t iNumberOfImages = 0;
  int32_t iOldNumberOfImages = -1;

 private:
  void resetSlots();
  // Fills the slots from iCursorBase with pictures only for the four strip extensions; false when a
  // picture could not be read.
  bool fillSlotsForRescan();
  // Fills every slot from iCursorBase with whatever picture the decoder reads.
  void fillSlotsForNavigation();
  std::string pathOf(int32_t index) const;
  std::string caption(int32_t index) const;
  void clampWindow();

  std::mutex idleMutex_;
  std::condition_variable idleDone_;
  bool idleClosed_ = false;
  TapeDeckView* view_ = nullptr;
  // The photo count when the strip was last refilled; a forced refill (-1 above) keeps it.
  int32_t countAtLastRefill_ = -1;
  ShotThumbnails thumbnails_;
  PostGuard guard_;  // last: a rescan still queued never runs once the selector is gone
};

}  // namespace plovik
