/*
 * Shows a folder's photos as a row of slots, a window that moves over a list kept in arrival
 * order. A rescan merges the folder's names into that list, corrects cursor and window, refills
 * the slots and hands them to the view. Buttons, clicks and searches move the cursor or the window
 * and end in the same redraw. The cursor and the window's base are indexes into the list, so the
 * selected slot is their difference. The idle step does not rescan by itself: it posts the rescan
 * through guard_ and waits for it to finish.
 */
#include "workflows/event/TapeDeckFileSelector.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/passes/IdleSteps.h"
#include "platform/MainThread.h"

namespace plovik {
namespace {

// The strip shows pictures after a rescan or a search only for these; navigation shows any photo.
bool hasStripExtension(const std::string& path) {
  const std::string lower = QString::fromStdString(path).toLower().toStdString();
  // ".tif" also accepts ".tiff", since the text may continue after the match.
  for (const char* ext : {".jpg", ".png", ".tif", ".gif"})
    if (lower.find(ext) != std::string::npos) return true;
  return false;
}

std::string stemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace

TapeDeckFileSelector::TapeDeckFileSelector(ShotThumbnails::Decoder decoder)
    : thumbnails_(std::move(decoder)) {}

void TapeDeckFileSelector::setOutputFolder(const std::string& folder) {
  // Without an output folder there are no projects to compare with, so updateUI marks no shot as
  // used.
  if (folder.empty()) {
    myNextFileInOutputFolder.reset();
    return;
  }
  if (!myNextFileInOutputFolder) myNextFileInOutputFolder = std::make_unique<NextFileInFolder>();
  myNextFileInOutputFolder->setFolderToCheck(folder);
}

// The list is emptied so that names of the previous folder do not keep their place in the new
// order. Both counts become -1, which no scan can equal, so even an empty folder gets through to a
// refill.
void TapeDeckFileSelector::updateFolder(const std::string& path) {
  myNextFileInFolder.setFolderToCheck(path);
  iCursor = -1;
  iCursorBase = 0;
  iOldNumberOfImages = -1;
  countAtLastRefill_ = -1;
  oOrderedFiles.clear();
  updateImagesInFolder();
}

std::string TapeDeckFileSelector::pathOf(int32_t index) const {
  // The index is not checked here; callers keep it from 0 to below iNumberOfImages.
  return myNextFileInFolder.sFolderToCheck() + "/" + oOrderedFiles[static_cast<std::size_t>(index)];
}

std::string TapeDeckFileSelector::caption(int32_t index) const {
  return QString::asprintf("%u/%u", static_cast<unsigned>(index + 1), static_cast<unsigned>(iNumberOfImages))
      .toStdString();
}

void TapeDeckFileSelector::resetSlots() {
  imageBufferArray.fill(QImage());
  stringBufferArray.fill(std::string());
  sPathArray.fill(std::string());
}

void TapeDeckFileSelector::updateImagesInFolder() {
  myNextFileInFolder.FindPhotosInFolder();
  const std::vector<std::string> scan = myNextFileInFolder.oFilesInFolder();
  const auto n = static_cast<int32_t>(scan.size());
  // Only the number of files is compared. An iOldNumberOfImages of -1 therefore forces a refill.
  if (n == iOldNumberOfImages) return;

  // Arrival order: names gone are dropped, the order of the rest kept, new names appended sorted.
  const std::set<std::string> present(scan.begin(), scan.end());
  std::erase_if(oOrderedFiles, [&](const std::string& name) { return !present.contains(name); });
  const std::set<std::string> known(oOrderedFiles.begin(), oOrderedFiles.end());
  for (const std::string& name : scan)
    if (!known.contains(name)) oOrderedFiles.push_back(name);
  iNumberOfImages = static_cast<int32_t>(oOrderedFiles.size());

  resetSlots();
  const int32_t count = iNumberOfImages;
  if (iCursor >= count) iCursor = count - 1;
  // The inner max keeps the upper bound from falling below 0, which clamp does not allow: with
  // fewer photos than slots the window starts at 0.
  iCursorBase = std::clamp(iCursorBase, 0, std::max(0, count - kSlots));
  if (iCursor > iCursorBase + kSlots - 1) iCursor = iCursorBase + kSlots - 1;
  // After updateFolder the cursor is -1 and the base 0, so the first photo becomes selected. In an
  // empty folder slot 0 has no path, and getSelectedImageName still answers with an empty string.
  if (iCursor < iCursorBase) iCursor = 0;

  // A new shot while the last slots are selected moves the window so that it shows. Measured against
  // the last refill, not against a refill forced by an unreadable picture, which would otherwise
  // move the window at every rescan.
  if (count > countAtLastRefill_ && iCursor >= 4 && iCursor - iCursorBase >= kSlots - 2 &&
      iCursorBase < count - kSlots)
    ++iCursorBase;

  qInfo("iCurser=%u iCurserBase=%u iSelected=%u Number of files %u", static_cast<unsigned>(iCursor),
        static_cast<unsigned>(iCursorBase), static_cast<unsigned>(iCursor - iCursorBase),
        static_cast<unsigned>(count));
  // Must come before the fill, which sets iOldNumberOfImages back to -1 when a picture cannot be
  // read; set afterwards, the count would cancel that retry.
  iOldNumberOfImages = count;
  countAtLastRefill_ = count;

  if (!fillSlotsForRescan()) return;
  updateUI();
}

// Expects slots already cleared by resetSlots. It stops at the first unreadable picture, leaving
// that slot and the later ones empty; a file without a strip extension only leaves its own slot
// blank.
bool TapeDeckFileSelector::fillSlotsForRescan() {
  std::vector<std::string> paths(kSlots);
  for (int i = 0; i < kSlots && iCursorBase + i < iNumberOfImages; ++i) {
    const std::string path = pathOf(iCursorBase + i);
    if (hasStripExtension(path)) paths[static_cast<std::size_t>(i)] = path;
  }
  // Read in parallel; a file read before and unchanged since is not read again.
  const std::vector<QImage> images = thumbnails_.get(paths);
  for (int i = 0; i < kSlots; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    if (paths[slot].empty()) continue;
    if (images[slot].isNull()) {
      std::error_code error;
      if (!std::filesystem::exists(paths[slot], error))
        qInfo("Image is Nil returning");
      else
        qInfo("Invalid Image returning");
      // The next rescan tries again; the file is decoded again only once it has changed.
      iOldNumberOfImages = -1;
      return false;
    }
    sPathArray[slot] = paths[slot];
    imageBufferArray[slot] = images[slot];
    stringBufferArray[slot] = caption(iCursorBase + i);
  }
  return true;
}

// Takes a null picture as it is, so an unreadable photo still has its path and caption and can be
// selected. Slots past the end need no clearing: the clamped window is either full or starts at 0.
void TapeDeckFileSelector::fillSlotsForNavigation() {
  std::vector<std::string> paths(kSlots);
  for (int i = 0; i < kSlots && iCursorBase + i < iNumberOfImages; ++i)
    paths[static_cast<std::size_t>(i)] = pathOf(iCursorBase + i);
  const std::vector<QImage> images = thumbnails_.get(paths);
  for (int i = 0; i < kSlots && iCursorBase + i < iNumberOfImages; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    sPathArray[slot] = paths[slot];
    imageBufferArray[slot] = images[slot];
    stringBufferArray[slot] = caption(iCursorBase + i);
  }
}

void TapeDeckFileSelector::tapeDeckButtonPushed(int button) {
  const int32_t before = iCursorBase;
  const int32_t count = iNumberOfImages;
  switch (button) {
    case 1:
      iCursor = 0;
      iCursorBase = 0;
      break;
    case 2:
      iCursorBase -= kSlots;
      iCursor -= kSlots;
      break;
    case 3:
      ++iCursor;
      // Scrolling by one: the refill below takes the four pictures it has and decodes the new one.
      if (iCursor > iCursorBase + kSlots - 1 && iCursorBase < count - kSlots) ++iCursorBase;
      break;
    case 4:
      iCursorBase += kSlots;
      iCursor += kSlots;
      break;
    case 5:
      iCursorBase = count - kSlots;
      iCursor = count - 1;
      break;
    default:
      return;
  }
  // The cases above may overshoot at both ends and rely on this: with fewer photos than slots,
  // button 5 gives a negative base, which becomes 0.
  iCursorBase = std::clamp(iCursorBase, 0, std::max(0, count - kSlots));
  iCursor = count == 0 ? -1 : std::clamp(iCursor, 0, count - 1);
  // A cursor that moves inside the same window needs only the redraw.
  if (iCursorBase != before) fillSlotsForNavigation();
  updateUI();
}

void TapeDeckFileSelector::imageSelected(int slot) {
  // Slots count from 1 here, and a click on a blank one is ignored: with 7 photos and a base of 5,
  // slot 2 selects the last photo and slot 3 does nothing.
  if (slot < 1 || slot > kSlots || iNumberOfImages < iCursorBase + slot) return;
  iCursor = iCursorBase + slot - 1;
  updateUI();
}

std::string TapeDeckFileSelector::tapeDeckSearch(const std::string& text) {
  static const std::string kNotFound = "File Not Found";
  if (iNumberOfImages == 0) return kNotFound;
  const QString wanted = QString::fromStdString(text);
  const auto found = std::find_if(oOrderedFiles.begin(), oOrderedFiles.end(), [&](const std::string& name) {
    // The first match in arrival order wins, and an empty text matches the first photo.
    return QString::fromStdString(name).contains(wanted, Qt::CaseInsensitive);
  });
  if (found == oOrderedFiles.end()) return kNotFound;
  resetSlots();
  // The match goes into the first slot, even near the end of the list, where the slots after the
  // last photo stay blank. The next button or refilling rescan clamps the base again.
  iCursor = iCursorBase = static_cast<int32_t>(found - oOrderedFiles.begin());
  if (!fillSlotsForRescan()) return "Could not load Image";
  updateUI();
  return *found;
}

void TapeDeckFileSelector::updateUI() {
  std::vector<std::string> projects;
  if (myNextFileInOutputFolder) {
    myNextFileInOutputFolder->FindPLVInFolder();
    projects = myNextFileInOutputFolder->oFilesInFolder();
  }
  if (!view_) return;
  for (int i = 0; i < kSlots; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    bool used = false;
    if (!sPathArray[slot].empty()) {
      // Follows the form of eventJobName: the shot "IMG_7.jpg" counts as used once a project such
      // as "IMG_7_1234" exists. The underscore keeps "IMG_71_1234" from matching.
      const std::string prefix = stemOf(sPathArray[slot]) + "_";
      used = std::any_of(projects.begin(), projects.end(),
                         [&](const std::string& name) { return name.starts_with(prefix); });
    }
    const bool on = iCursor >= 0 && iCursor - iCursorBase == i;
    view_->showSlot(i, imageBufferArray[slot], stringBufferArray[slot], used, on);
  }
}

std::string TapeDeckFileSelector::getSelectedImageName() const {
  const int32_t slot = iCursor - iCursorBase;
  // The cursor can lie outside the window, and then there is no slot to read a path from.
  if (iCursor < 0 || slot < 0 || slot >= kSlots) return {};
  return sPathArray[static_cast<std::size_t>(slot)];
}

void TapeDeckFileSelector::registerIdleStep(IdleSteps& steps) {
  steps.add(IdleSteps::Kind::EventBrowser, [this](SystemInfo&) {
    // Shared with the posted task, because the wait below can end on closing or quitting before
    // that task has run.
    auto done = std::make_shared<bool>(false);
    {
      std::lock_guard lock(idleMutex_);
      if (idleClosed_) return;
    }
    guard_.post([this, done] {
      updateImagesInFolder();
      {
        // Set under the mutex the waiting step holds while it looks at the flag, so the two
        // threads never touch it at once.
        std::lock_guard lock(idleMutex_);
        *done = true;
      }
      idleDone_.notify_all();
    });
    std::unique_lock lock(idleMutex_);
    // The quit is nobody's to signal here: looked at every 20 ms.
    while (!*done && !idleClosed_ && !isQuitting()) idleDone_.wait_for(lock, std::chrono::milliseconds(20));
  });
}

// Ends a wait in progress and makes later idle steps return before posting. It does not withdraw a
// rescan already posted.
void TapeDeckFileSelector::closeIdleStep() {
  {
    std::lock_guard lock(idleMutex_);
    idleClosed_ = true;
  }
  idleDone_.notify_all();
}

}  // namespace plovik
