#pragma once
// Work the worker does when no pass is pending, in this order, before it sleeps. Each step may load
// its next item and call StartUpdate. The default does nothing.
namespace plovik {

class SystemInfo;

class IdleSteps {
 public:
  virtual ~IdleSteps() = default;
  // The background gallery's next image.
  virtual void NextGalleryImageToProcess(SystemInfo& composition) {}
  // The adjustment gallery's next variant.
  virtual void NextAdjustmentToProcess(SystemInfo& composition) {}
  // The batch's next job; does nothing while the production controller does not exist.
  virtual void nextBatchImageToProcess(SystemInfo& composition) {}
  // Rescans the event shot browser's folder on the main thread and waits for it; called only while
  // the batch/event tab shows. Does nothing while the browser does not exist.
  virtual void updateImagesInFolder(SystemInfo& composition) {}
};

}  // namespace plovik
