#pragma once
// Galleries: the current foreground over every picture of the pick folder, or the composition with
// twelve keying variants, rendered one picture at a time in the worker's idle cycles into a page of
// the temporary folder, where a "Select" button under each picture applies that background or preset.
//
// Threads: the starters, the picks and the page queries run on the main thread; the steps on the
// worker between passes. The run's list, its counters, page text and page path are read and written
// under the settings lock, held only while they are copied; the flags are atomic. A start while a run
// is in progress begins the run again from its first picture (each start counts one generation, and a
// step that finds the generation or the run's position changed under it keeps nothing of its work). A
// step whose run has no valid next item (its index outside its list, a count that is not the list's)
// does nothing at all.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/passes/IdleSteps.h"
#include "platform/MainThread.h"

namespace plovik {

class SystemInfo;

enum class GalleryKind { Background, Adjustment };

inline constexpr int kAdjustmentPresetCount = 12;

// The page's pieces: its header, the cell of picture index (its size follows the output's
// orientation) and its end.
std::string galleryPageHeader();
std::string galleryCell(GalleryKind kind, int index, bool portraitOutput);
std::string galleryPageEnd();
// The page file and the picture files in the temporary folder.
std::string galleryPageName(GalleryKind kind);
std::string galleryPictureName(GalleryKind kind, int index);

// Applies keying preset index (0-11) to the composition: the base values, then the preset's changes.
// Requests no pass. A change of blue-backdrop keying asks for a new backdrop estimate.
void SelectAdjustGallerSettings(SystemInfo& composition, int index);

// The pictures of a pick folder: the JPEG, TIFF and PNG files directly in it, sorted by name, each a
// full path. Subfolders are skipped.
std::vector<std::string> galleryPicturesIn(const std::string& pickDirectory);

class GalleryRun {
 public:
  // tempFolder: where pictures, pages and the saved composition go.
  GalleryRun(SystemInfo& composition, std::string tempFolder);
  GalleryRun(const GalleryRun&) = delete;
  GalleryRun& operator=(const GalleryRun&) = delete;

  // --- Main thread ---
  // Whether the batch is running: galleries and the batch drive the same composition, so neither
  // starts while the other runs.
  void setBatchRunning(std::function<bool()> batchRunning) { batchRunning_ = std::move(batchRunning); }
  // Runs on the main thread when a run's page is written (the controller's showGalleryViewer).
  void setViewer(std::function<void()> showViewer) { showViewer_ = std::move(showViewer); }

  // Start a background or adjustment gallery run. Refused, with an alert, while the batch runs.
  bool LoadGalleryNamesToProcess();
  bool SetupAdjustGallery();
  // The page the viewer shows; setting names one of the two pages of the temporary folder.
  std::string galleryToViewPath() const;
  void setGalleryToView(GalleryKind kind);
  // A "Select" link of the viewed page: its last path component must be the index of a picture of
  // the run (0-11 on the adjustment page), and no run may be in progress. Applies it and requests a
  // pass; false when it is no pick.
  bool pick(const std::string& link);
  // Whether the viewed page is the adjustment gallery's.
  bool viewingAdjustments() const;

  // --- Worker ---
  void NextGalleryImageToProcess(SystemInfo& composition);
  void NextAdjustmentToProcess(SystemInfo& composition);
  // Registers both steps; the run must outlive the worker's use of steps.
  void registerIdleSteps(IdleSteps& steps);

 private:
  struct StepState {
    unsigned generation = 0;
    int next = -1;
    int count = 0;
    bool operator==(const StepState&) const = default;
  };
  // The run's position, read under the settings lock; none when the fields allow no step.
  std::optional<StepState> stepState(const SystemInfo& si, GalleryKind kind) const;
  void step(SystemInfo& si, GalleryKind kind);
  // Page written or not, the run ends: previews-only and the composition restored.
  void finish(SystemInfo& si, GalleryKind kind, unsigned generation);
  void restoreComposition(SystemInfo& si, GalleryKind kind);

  SystemInfo& composition_;
  const std::string tempFolder_;
  std::function<bool()> batchRunning_;
  std::function<void()> showViewer_;
  // Under the settings lock.
  unsigned generation_ = 0;
  bool skipHiResFound_ = false;

  // Last, so that it closes first.
  PostGuard mainThread_;
};

}  // namespace plovik
